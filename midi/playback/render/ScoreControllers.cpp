// Volume and sustain pedal controllers of a score's rendering.

#include "midi/playback/render/ScoreControllers.h"

#include "midi/playback/render/AnchorPlacement.h"
#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {
namespace {

// Shared by volume and pedal: finds the anchor, gets the track slot of the voice and instrument,
// and places a controller event for that slot at the given offset from the anchor. 0 when the
// anchor is not found or the event could not be placed.
int AddController(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchorId,
                  const ScoreController& place, std::uint8_t controller, std::uint8_t value) {
    PartAnchor at(header, data, scorePart, part, anchorId);
    if (!at) return 0;
    const std::uint8_t slot = at.Track().AddVoiceKey(place.voice, place.instrument, at.Doc().ColorMode());
    CControlChangeEvent change(slot, controller, value);
    return PlaceOnAnchor(at.Track(), change, at.Anchor(), place.offset, place.recordOffset, place.replace) ? 1 : 0;
}

}  // namespace

int ScoreMidi_AddVolume(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                        const ScoreController& place, std::uint8_t volume) {
    // Controller values have seven bits, so the top bit is dropped: 200 becomes 72, not 127.
    return AddController(header, data, scorePart, part, anchor, place, kVolumeController,
                         static_cast<std::uint8_t>(volume & 0x7F));
}

int ScoreMidi_AddPedal(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                       const ScoreController& place, bool down) {
    // The pedal is sent as one of the two extremes, 127 for down and 0 for up, with no half-pedal
    // values.
    return AddController(header, data, scorePart, part, anchor, place, kSustainController, down ? 127 : 0);
}

}  // namespace lyr
