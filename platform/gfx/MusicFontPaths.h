#pragma once
// Where the music font is. The paths are compiled into one generated file
// (MusicFontPaths.cpp.in).

namespace lyr {

// The font file made by the build (build tree).
extern const char* const kBuildMusicFontFile;
// The folder the font is installed into; start-up looks for the music font
// there first, then in the build tree.
extern const char* const kInstalledMusicFontFolder;
// The file name of the music font of the version the program draws with.
inline constexpr const char* kMusicFontFileName = "Vireli05.ttf";

}  // namespace lyr
