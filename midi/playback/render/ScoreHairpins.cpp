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

int CloseVoiceHairpinsAt(CMidiTrack& track, MidiNode anchorNode, MidiNode end, std::uint8_t voice) {
    CScoreAnchor* anchor = AnchorAt(track, anchorNode);
    if (!anchor) return 0;
    if (voice > 7 || (anchor->m_bySpanBits >> voice & 1u) == 0) return 1;

    MidiNode pos = anchorNode;
    track.StepEvent(pos, false);
    while (CMidiEvent* event = track.StepEvent(pos, false)) {
        CHairpinEvent* hairpin = VoiceHairpin(event, voice);
        if (hairpin && hairpin->IsSpanStart()) {
            hairpin->Apply(voice, false);
            break;
        }
    }

    const MidiNode stop = end == kEndNode ? kNoNode : end;
    bool started = false;
    pos = anchorNode;
    for (MidiNode here = pos; CMidiEvent* event = track.StepEvent(pos, true); here = pos) {
        if (stop != kNoNode && here == stop) break;
        CHairpinEvent* hairpin = VoiceHairpin(event, voice);
        if (!hairpin) continue;
        started = started || hairpin->IsSpanStart();
        if (started) hairpin->Apply(voice, false);
    }
    return 1;
}

}  // namespace lyr
