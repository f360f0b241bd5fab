#pragma once
// Profile settings: integer, string and binary values by section and key,
// kept in an INI file in the XDG config folder ($XDG_CONFIG_HOME, else
// ~/.config) as <company>/<application>.ini, by default
// Corvant/Lyrandelle.ini. A section is a group of the file ("Settings",
// "ControlBars/ToolBarVOV"); it may name nested groups with '\' or '/'.
// Keys are compared with their case.
//
// One QSettings serves the whole process. Values written stay in memory
// until FlushProfile writes the file (at exit and after an explicit save).
//
// Defaults can come from a ProfileSpec, the "Section\nKey\nDefault" text
// the program's string table holds for each value.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Geometry.h"

class QWidget;

namespace lyr {

struct ProfileSpec {
    std::string section;
    std::string key;
    std::string defaultText;

    // Missing parts are empty.
    static ProfileSpec Parse(std::string_view text);
    // The decimal number the default text starts with (0 when it starts with none).
    int DefaultInt() const;
};

// Where the values live: the company and application names (SetRegistryKey).
void SetProfileRoot(std::string_view company, std::string_view application);
// The INI file in use (follows XDG_CONFIG_HOME at every call).
std::string ProfileFilePath();
// Writes the values to the file; false when it could not be written.
bool FlushProfile();

int GetProfileInt(std::string_view section, std::string_view key, int nDefault);
int GetProfileInt(const ProfileSpec& value);
bool WriteProfileInt(std::string_view section, std::string_view key, int value);
bool WriteProfileInt(const ProfileSpec& value, int number);

std::string GetProfileString(std::string_view section, std::string_view key, std::string_view defaultText = {});
std::string GetProfileString(const ProfileSpec& value);
bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value);
bool WriteProfileString(const ProfileSpec& value, std::string_view text);

// A binary value; nothing when it is missing or not binary.
std::optional<std::vector<std::uint8_t>> GetProfileBinary(std::string_view section, std::string_view key);
bool WriteProfileBinary(std::string_view section, std::string_view key, std::span<const std::uint8_t> bytes);

// Deletes a section with every value and section below it; an empty path
// deletes everything of the application. The Write and Delete calls answer
// false when the settings cannot be kept (the file is not writable).
bool DeleteProfileTree(std::string_view sectionPath);

// A window's place: its normal (restored) rectangle and how it was shown.
struct WindowPlacement {
    enum Show { Normal = 0, Maximized = 1, Minimized = 2 };
    RECT rcNormal{};
    int showCmd = Normal;
};
WindowPlacement GetWindowPlacementOf(const QWidget& window);
void ApplyWindowPlacement(QWidget& window, const WindowPlacement& placement);
bool WriteWindowPlacement(std::string_view section, std::string_view key, const WindowPlacement& placement);
// Nothing when the value is missing or malformed (an empty rectangle, an unknown show state).
std::optional<WindowPlacement> GetWindowPlacement(std::string_view section, std::string_view key);

}  // namespace lyr
