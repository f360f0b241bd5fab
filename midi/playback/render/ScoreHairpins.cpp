// Hairpins over a measure grade the notes its rendering just put there.

#include "midi/playback/render/ScoreHairpins.h"

#include "midi/playback/render/AnchorPlacement.h"
#include "midi/sequencer/MidiSpanEvents.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {
namespace {

CHairpinEvent* VoiceHairpin(CMidiEvent* event, std::uint8_t voice) {
    CHairpinEvent* hairpin = AsHairpin(event);
    return hairpin && hairpin->m_byVoice == voice ? hairpin : nullptr;
}

}  // namespace

// Works in track order: the nearest earlier start first, then the hairpins from the anchor on.
int ScoreMidi_CloseVoiceHairpins(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchorId,
                                 std::uint16_t endId, std::uint8_t voice) {
    PartAnchor at(header, data, scorePart, part, anchorId);
    CScoreAnchor* anchor = at ? at.Anchor() : nullptr;
    if (!anchor) return 0;
    // A voice above 7 has no bit in the byte. With bits 0x04, voice 2 gives 0x04 >> 2 & 1 = 1 and
    // goes on, while voice 1 gives 0 and returns 1 with nothing graded.
    if (voice > 7 || (anchor->m_bySpanBits >> voice & 1u) == 0) return 1;
    CMidiTrack& track = at.Track();
    const CScoreAnchor* end = AnchorById(&track, endId);

    MidiNode pos = anchor->m_nNode;
    // This step only moves off the anchor, so the loop begins with the event before it.
    track.StepEvent(pos, false);
    while (CMidiEvent* event = track.StepEvent(pos, false)) {
        CHairpinEvent* hairpin = VoiceHairpin(event, voice);
        if (hairpin && hairpin->IsSpanStart()) {
            hairpin->Apply(voice, false);
            break;
        }
    }

    bool started = false;
    pos = anchor->m_nNode;
    while (CMidiEvent* event = track.StepEvent(pos, true)) {
        // An end id that names no anchor leaves `end` null, and the walk runs to the track's end.
        if (end && event == end) break;
        CHairpinEvent* hairpin = VoiceHairpin(event, voice);
        if (!hairpin) continue;
        // Span ends met before the first start are skipped; after it, ends are applied too.
        started = started || hairpin->IsSpanStart();
        if (started) hairpin->Apply(voice, false);
    }
    return 1;
}

}  // namespace lyr
