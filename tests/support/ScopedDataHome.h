#pragma once
// Points XDG_DATA_HOME at a fresh temporary folder for the guard's lifetime,
// so that the user data folder (UserDataFolder) is the test's own.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace lyr::test {

class ScopedDataHome {
public:
    ScopedDataHome() {
        if (const char* previous = std::getenv("XDG_DATA_HOME")) m_previous = previous;
        std::string pattern = (std::filesystem::temp_directory_path() / "data-home-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_root = pattern;
        setenv("XDG_DATA_HOME", m_root.c_str(), 1);
    }
    ~ScopedDataHome() {
        if (m_previous) setenv("XDG_DATA_HOME", m_previous->c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        std::error_code error;
        if (!m_root.empty()) std::filesystem::remove_all(m_root, error);
    }
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

    // The program's folder below it ("lyrandelle"), made when asked.
    std::filesystem::path ProgramFolder(bool make = true) const {
        const std::filesystem::path folder = std::filesystem::path(m_root) / "lyrandelle";
        std::error_code error;
        if (make) std::filesystem::create_directories(folder, error);
        return folder;
    }

private:
    std::string m_root;
    std::optional<std::string> m_previous;
};

}  // namespace lyr::test
