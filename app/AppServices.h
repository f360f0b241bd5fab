#pragma once
// Small services of the application that other subsystems call: opening a
// text or web address with the desktop, choosing a folder, splitting paths,
// resizing a memory block, the graphical-controller display mode, MIDI thru
// and the warnings' do-not-show-again answers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/MemBlock.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

// Opens the text of a string number with the desktop, with the wait cursor
// shown meanwhile; false when there is no such string or it could not be opened.
bool OpenStringTarget(UINT nID);
// The same for a given text (a web address or a file).
bool ShellOpenWithWaitCursor(const std::string& target);

inline constexpr int kFolderChosen = 1;
inline constexpr int kFolderNotChosen = 2;
// The folder chooser with the main window as owner and the string `nTitleID`
// as title, starting at `path`; on a choice `path` receives the folder.
int BrowseForFolder(UINT nTitleID, std::string& path);

// The part after the last '/' (the whole path when there is none).
std::string FileNameOfPath(std::string_view path);
// The part before the last '/', with it when `bWithSeparator`; empty when there is none.
std::string PathWithoutFileName(std::string_view path, bool bWithSeparator);

// The same block when it already has `newSize` bytes; otherwise a new block
// of that size with the first min(old, new) bytes copied, the old block left
// to the caller. A null block (nothing allocated) when allocating fails or
// the old block cannot be read.
MemBlock GlobalResize(MemBlock block, std::size_t newSize);

// The do-nothing progress or notification callback.
inline void NoOpCallback(std::intptr_t) {}

// MIDI thru: bit 0x400 of the Application block's flags; switching it also
// tells the MIDI inputs.
bool IsThruEnabled();
void SetThruEnabled(bool bOn);

// View > Reset Warnings: every warning with a do-not-show-again box shows again.
void ResetWarnings();
// Whether the warning of `bit` is to be shown, and the answer that it is not
// (a do-not-show-again box that came back checked).
bool IsWarningShown(std::uint32_t bit);
void SuppressWarning(std::uint32_t bit);

}  // namespace lyr
