#pragma once
// The settings store: profile values named by string numbers, the string
// settings (remembered files and folders), and loading and saving every
// settings block (SettingsBlocks.h) at start and exit. Loading also hands the
// engines their part (the score documents' block, the backup paths) and
// saving takes back what they changed.

#include <cstdint>
#include <span>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

// Profile values by the number of their "Section\nKey\nDefault" string.
std::string ProfileGetString(UINT nID);
// The default text parsed as a decimal number.
unsigned ProfileGetInt(UINT nID);
// Copies min(stored size, buffer size) bytes into the buffer; false (buffer
// untouched) when the value is missing.
bool ProfileGetBinary(UINT nID, std::span<std::uint8_t> buffer);
bool ProfileWriteString(UINT nID, const std::string& text);
bool ProfileWriteInt(UINT nID, int value);
bool ProfileWriteBinary(UINT nID, std::span<const std::uint8_t> bytes);
// An 8-byte value of four signed 16-bit numbers left, top, right, bottom;
// false when it is missing or shorter.
bool ProfileGetRect(UINT nID, RECT& rect);
bool ProfileWriteRect(UINT nID, const RECT& rect);

// The remembered files and folders, and the program folder.
struct StringSettings {
    std::string autoSaveFile;
    std::string lastAutoSavedFile;
    std::string instrNamesFile;
    std::string dirSaveEmf;
    std::string dirSaveMidi;
    std::string dirSaveImage;
    std::string dirRecog;
    std::string dirManual;
    std::string programFolder;  // without a trailing separator
};
StringSettings& SettingsStrings();

// The first entry of the recent-file list without its file name (an entry
// without a folder stays whole); the user's documents folder when the list
// is empty.
std::string GetRecentFolder();

// The program's folder in the user's XDG data folder: the automatic backup
// files live there (made by LoadSettings).
std::string AppDataFolder();
// The user's documents folder (XDG), or the home folder when there is none:
// where file dialogs start before anything was saved.
std::string UserDocumentsFolder();

// Milliseconds of a steady clock (wraps like a 32-bit tick count), and the
// tick of the start; the running seconds added at exit count from it.
std::uint32_t GetTickCount();
std::uint32_t& StartTick();

// Loads every block and string setting; always true.
bool LoadSettings();
// Adds the running seconds, writes every block, the version and the string
// settings, and writes the profile file.
void SaveSettings();

// The settings version written at exit.
inline constexpr int kIniVersion = 93;

}  // namespace lyr
