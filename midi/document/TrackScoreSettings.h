#pragma once
// What a MIDI track's settings write into the voice of the linked score that
// renders it (CMidDoc::ApplyTrackSettingsToScore). A field at its leave
// value is not written.

#include <cstdint>

namespace lyr {

struct TrackScoreSettings {
    std::int32_t scorePart = 0;  // required, 0 to 254
    std::int32_t part = 0;       // required, 0 to 254
    std::int32_t voice = 0;      // 0 to 3
    const char* name = nullptr;  // the part's name
    // Output port and channel, written together when either differs from
    // the voice's; negative keeps the voice's own.
    std::int8_t port = -1;
    std::int8_t channel = -1;
    std::uint8_t program = 255;          // the voice's key byte
    std::uint8_t mute = 255;             // on/off: non-zero mutes
    std::uint8_t selectedChannel = 255;  // non-zero marks the voice's channel as the score's selected one
    std::uint8_t volume = 255;
    std::int8_t pan = 127;
    std::int8_t transposition = 127;
    std::uint8_t active = 255;  // non-zero: the voice plays
    // Marks the score document modified when anything was written.
    bool markScoreModified = false;
};

}  // namespace lyr
