#pragma once
// Where drum styles live: the "Style" folder of the user's data folder,
// where new styles are written, then that of the installed data folder and
// that of the build tree, which hold the demo styles. A style found in an
// earlier folder hides one of the same name in a later one.

#include <string>
#include <vector>

namespace lyr {

std::string UserDrumStyleFolder();
std::string InstalledDrumStyleFolder();
std::string BuildDrumStyleFolder();
// The three, in the order they are searched.
std::vector<std::string> DrumStyleFolders();

// One style file as the Automatic Drum Track dialog lists it.
struct DrumStyleRow {
    std::string name;       // the file name without ".qvd"
    std::string styleName;  // from the style-name table
    int beats = 0;
    int measures = 0;
};

// Every readable style file of both folders, sorted by name.
std::vector<DrumStyleRow> ListDrumStyles();

}  // namespace lyr
