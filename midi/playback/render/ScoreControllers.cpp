// Volume and sustain pedal controllers of a score's rendering.

#include "midi/playback/render/ScoreControllers.h"

#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/render/AnchorPlacement.h"
#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {
namespace {

constexpr std::uint8_t kVolumeController = 7;
constexpr std::uint8_t kSustainController = 64;

int AddController(LinkedMidiDoc& doc, CMidiTrack& track, MidiNode anchorNode, const ScoreController& place,
                  std::uint8_t controller, std::uint8_t value) {
    CScoreAnchor* anchor = AnchorAt(track, anchorNode);
    if (anchorNode != kNoNode && !anchor) return 0;
    const std::uint8_t slot = track.AddVoiceKey(place.voice, place.instrument, doc.ColorMode());
    CControlChangeEvent change(slot, controller, value);
    return PlaceOnAnchor(track, change, anchor, place.offset, place.recordOffset, place.replace) ? 1 : 0;
}

}  // namespace

int AddVolumeAt(LinkedMidiDoc& doc, CMidiTrack& track, MidiNode anchor, const ScoreController& place,
                std::uint8_t volume) {
    return AddController(doc, track, anchor, place, kVolumeController, static_cast<std::uint8_t>(volume & 0x7F));
}

int AddPedalAt(LinkedMidiDoc& doc, CMidiTrack& track, MidiNode anchor, const ScoreController& place, bool down) {
    return AddController(doc, track, anchor, place, kSustainController, down ? 127 : 0);
}

}  // namespace lyr
