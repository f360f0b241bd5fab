#pragma once
// The music font at start-up: "Vireli05" down to "Vireli01", each looked for
// as a file where the build installs it (next to the program's prefix, then
// the configured install folder, then the build tree), then as a family the
// system's fonts (fontconfig) already know. The first found becomes the
// music face; any other than version 05 is warned about (string 105).

#include <functional>
#include <string>

namespace lyr {

// The file of a face ("Vireli05" → ".../Vireli05.ttf") where the build
// installs it; empty when there is none.
std::string FindMusicFontFile(const std::string& face);

// How start-up looks for a face: its file to register (may be empty), and
// whether the system's fonts have the family without one.
struct MusicFontSources {
    std::function<std::string(const std::string& face)> fileOf;
    std::function<bool(const std::string& face)> systemHas;
};
MusicFontSources InstalledMusicFontSources();

// Finds and registers the face, sets MusicFontFace() to it and shows the
// warning once when it is not version 05 (none found: Vireli01). True when
// version 05 was found.
bool SetUpMusicFont(const MusicFontSources& sources);
inline bool RegisterMusicFont() { return SetUpMusicFont(InstalledMusicFontSources()); }

}  // namespace lyr
