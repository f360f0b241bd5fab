// What the channel events of a linked score's rendering ask of the
// document beyond its song: the end of a solo and a note heard at once.

#include <algorithm>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiPlayer.h"

namespace lyr {

void CMidDoc::EndSolo() {
    m_wSoloKey = kAllChannels;
    UnmuteAllChannels();
}

bool CMidDoc::PreviewNote(std::uint16_t key, std::uint8_t pitch, std::uint8_t velocity, std::int32_t ticks) {
    constexpr std::int64_t kLongestMs = 10000;
    CMidiPlayer& player = Transport().Player();
    if (player.IsPlaying()) return false;
    std::uint32_t tempo = 500000;  // microseconds per quarter
    m_Song.GetTempoAt(tempo, 0);
    const std::int64_t whole = std::max<std::int64_t>(m_timeBase.wholeNoteTicks, 1);
    const std::int64_t ms = std::clamp<std::int64_t>(std::int64_t{ticks} * tempo * 4 / whole / 1000, 1, kLongestMs);
    player.StartNotePreview(static_cast<std::uint8_t>(key & 15), pitch, velocity, static_cast<std::uint8_t>(key >> 4 & 31),
                            false);
    // The delay is given in tenths of a millisecond.
    player.StopNotePreview(0, static_cast<int>(ms * 10));
    return true;
}

}  // namespace lyr
