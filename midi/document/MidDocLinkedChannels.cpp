// The MIDI document's channel table, solo, console rows and note preview as
// the channel events of a linked score's rendering use them.

#include <algorithm>

#include "midi/document/MidDoc.h"
#include "midi/document/MidDocLinked.h"
#include "midi/sequencer/MidiPlayer.h"

namespace lyr {

int MidDocLinked::ColorMode() { return m_doc.GetColorMode(); }

MidiChannelEntry* MidDocLinked::ChannelEntry(int key) { return m_doc.ChannelEntry(key); }

std::uint16_t MidDocLinked::SoloKey() const { return m_doc.m_wSoloKey; }

void MidDocLinked::SoloChannel(std::uint16_t key) { m_doc.SoloChannel(key); }

void MidDocLinked::EndSolo() {
    m_doc.m_wSoloKey = CMidDoc::kAllChannels;
    m_doc.UnmuteAllChannels();
}

void MidDocLinked::ConsoleUpdateRows(int key, int firstColumn, int lastColumn) {
    m_doc.ConsoleUpdateRows(key, firstColumn, lastColumn);
}

void MidDocLinked::WriteNoteVelocityToScore(const CMidiEvent& note) { m_doc.WriteNoteVelocityToScore(note); }

bool MidDocLinked::PreviewNote(std::uint16_t key, std::uint8_t pitch, std::uint8_t velocity, std::int32_t ticks) {
    constexpr std::int64_t kLongestMs = 10000;
    CMidiPlayer& player = m_doc.Transport().Player();
    if (player.IsPlaying()) return false;
    std::uint32_t tempo = 500000;  // microseconds per quarter
    m_doc.m_Song.GetTempoAt(tempo, 0);
    const std::int64_t whole = std::max<std::int64_t>(m_doc.m_timeBase.wholeNoteTicks, 1);
    const std::int64_t ms = std::clamp<std::int64_t>(std::int64_t{ticks} * tempo * 4 / whole / 1000, 1, kLongestMs);
    player.StartNotePreview(static_cast<std::uint8_t>(key & 15), pitch, velocity, static_cast<std::uint8_t>(key >> 4 & 31),
                            false);
    // The delay is counted in tenths of a millisecond.
    player.StopNotePreview(0, static_cast<int>(ms * 10));
    return true;
}

}  // namespace lyr
