#pragma once
// The decisions of start-up that depend only on what was stored: whether the
// settings are thrown away, what the start counter shows, whether deleted
// undo files are reported, and the music font's face.

#include <cstdint>
#include <functional>
#include <string>

namespace lyr {

// Settings written by another version (neither 0, a fresh profile, nor the
// current one) are deleted; so are they when the user holds Shift and Ctrl
// and the beep answers.
bool SettingsAreToBeDeleted(unsigned iniVersion, bool shiftCtrlWithBeep);

// The start counter: the new count (wrapping at 16 bits), whether the
// congratulation for a multiple of 1000 is shown and whether the About box
// opens (first start, or after the congratulation).
struct StartCount {
    std::uint16_t count = 0;
    bool congratulate = false;
    bool showAbout = false;
};
StartCount NextStartCount(std::uint16_t previous);

// More than this many undo files of earlier runs are reported (string 60).
inline constexpr int kSilentlyDeletedUndoFiles = 16;

// The music font's face: "Vireli05" down to "Vireli01", the first that
// `exists` knows; "Vireli01" when none does. Version 05 is the one the
// drawing expects; any other is warned about (string 105).
struct MusicFontChoice {
    std::string face;
    int version = 0;  // 0 when none was found
};
MusicFontChoice ChooseMusicFontFace(const std::function<bool(const std::string& face)>& exists);

}  // namespace lyr
