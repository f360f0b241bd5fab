/*
 * Converts a tempo to microseconds per quarter and sets it at the start of a linked song.
 */
#include "midi/playback/link/LinkedSongTempo.h"

#include <cstdlib>

#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/sequencer/HandleList.h"
#include "midi/sequencer/MidiSong.h"

namespace lyr {

int MicrosecondsPerQuarter(int bpm) {
    // Widened first, since the lowest int has no positive int counterpart.
    const long long beats = std::llabs(static_cast<long long>(bpm));
    if (beats == 0) return 0;
    // Adding half the divisor rounds to the nearest: 7 bpm gives (3 + 60000000) / 7 = 8571429, not
    // 8571428.
    return static_cast<int>((beats / 2 + 60'000'000) / beats);
}

int SetLinkedSongTempo(LinkedMidiDoc& doc, int bpm) {
    const int micros = MicrosecondsPerQuarter(bpm);
    if (micros == 0 || doc.Song().GetTrack(0) == nullptr) return 0;
    doc.MakeCurrent();
    const MidiBusyScope busy(doc);
    const MidiNode node = doc.Song().SetTempoAt(static_cast<std::uint32_t>(micros), 0, false, true, kEndNode, true, 100);
    return node != kEndNode && node != kNoNode ? 1 : 0;
}

}  // namespace lyr
