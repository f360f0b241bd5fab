#pragma once
// The music font at start-up: "Vireli05.ttf" is registered with the
// application from where the build installs it, so every drawing of music
// symbols finds its face.

#include <string>

namespace lyr {

// The font file start-up uses: the installed one (next to the program's
// prefix, then the configured install folder), else the build tree's;
// empty when none exists.
std::string FindMusicFontFile();

// Registers the font; false (after the warning of string 105) when there is
// no font file or it cannot be loaded.
bool RegisterMusicFont();

}  // namespace lyr
