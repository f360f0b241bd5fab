#pragma once
// Where drum styles live: the "Style" folder of the user's data folder,
// where new styles are written, and that of the installed data folder,
// which holds the demo styles. A style of the user's hides a demo style of
// the same name.

#include <string>
#include <vector>

namespace lyr {

std::string UserDrumStyleFolder();
std::string InstalledDrumStyleFolder();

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
