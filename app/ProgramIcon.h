#pragma once
// The program's icon and its score files' icon, drawn by code at any size:
// the window icon of every window, and the pictures the desktop shows for
// the program and for ".vov" files, written into the user's XDG icon theme
// folder ("hicolor") under the names the desktop entry and the MIME type use.

#include <QIcon>

#include <string>

namespace lyr {

// A beamed pair of notes on a staff, white on the program's blue.
QIcon ProgramIcon();
// A page with a staff and notes.
QIcon ScoreFileIcon();

// The sizes written for the desktop.
inline constexpr int kDesktopIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Which drawings the pictures in the theme folder hold, kept there beside
// them under kIconStampName: change it with DrawProgram or DrawScoreFile.
inline constexpr const char* kIconStampName = "lyrandelle-icons.stamp";
inline constexpr const char* kIconDrawings = "program and score file, drawings 1\n";

// Writes <dataHome>/icons/hicolor/<n>x<n>/apps/lyrandelle.png and
// .../mimetypes/lyrandelle-1.png at every desktop size, unless all are there
// and the stamp says they hold today's drawings; false when a file cannot be
// written.
bool InstallProgramIcon(const std::string& dataHome);

}  // namespace lyr
