#pragma once
// A throw-away user data folder (XDG_DATA_HOME) for the style files a test
// writes, and a few drum patterns to write there.

#include <gtest/gtest.h>

#include <string>

#include "midi/playback/drums/DrumData.h"
#include "midi/playback/drums/DrumStyleFolders.h"
#include "tests/support/ScopedDataHome.h"

namespace lyr::test {

using ScopedStyleFolder = ScopedDataHome;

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
