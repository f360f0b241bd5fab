#pragma once
// A throw-away user data folder (XDG_DATA_HOME) for the style files a test
// writes, and a few drum patterns to write there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "midi/playback/drums/DrumData.h"
#include "midi/playback/drums/DrumStyleFolders.h"

namespace lyr::test {

// Points XDG_DATA_HOME at a temporary folder for its lifetime.
class ScopedStyleFolder {
public:
    ScopedStyleFolder() {
        if (const char* previous = std::getenv("XDG_DATA_HOME")) m_previous = previous;
        std::string pattern = (std::filesystem::temp_directory_path() / "drums-XXXXXX").string();
        m_root = mkdtemp(pattern.data()) ? pattern : std::string();
        setenv("XDG_DATA_HOME", m_root.c_str(), 1);
    }
    ~ScopedStyleFolder() {
        if (m_previous) setenv("XDG_DATA_HOME", m_previous->c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        std::error_code error;
        if (!m_root.empty()) std::filesystem::remove_all(m_root, error);
    }

    ScopedStyleFolder(const ScopedStyleFolder&) = delete;
    ScopedStyleFolder& operator=(const ScopedStyleFolder&) = delete;

private:
    std::string m_root;
    std::optional<std::string> m_previous;
};

class StyleFolderTest : public ::testing::Test {
public:
    std::string Folder() const { return UserDrumStyleFolder(); }

    static DrumHit Hit(int measure, int beat, int fraction, int key, int duration = 100, int velocity = 90) {
        return DrumHit{static_cast<std::uint16_t>(measure), static_cast<std::uint8_t>(beat),
                       static_cast<std::uint16_t>(fraction), static_cast<std::uint8_t>(key),
                       static_cast<std::uint16_t>(duration), static_cast<std::uint8_t>(velocity)};
    }
    // Saves a style of these hits under the name.
    static void SaveStyle(const std::string& name, std::initializer_list<DrumHit> hits, int style = 0) {
        CDrumData pattern;
        pattern.SetName(name);
        pattern.style = static_cast<std::uint8_t>(style);
        for (const DrumHit& hit : hits) pattern.AddHit(hit);
        ASSERT_TRUE(pattern.Save()) << pattern.LastError();
    }

private:
    ScopedStyleFolder m_folder;
};

}  // namespace lyr::test
