// The key columns of the event list: a note's and a key pressure's key
// shown by its name, as the keyboard names it.

#include <stdexcept>
#include <string>

#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/KeyBoardKey.h"

namespace lyr {
namespace {

// The naming system the event's track uses for its channel: a drum set on a
// drum channel. Without a track, or with a route to no instrument set, the
// first system.
int NamingRowOf(const CMidiEvent& event) {
    const CMidiTrack* track = event.GetTrackObject();
    if (!track) return 0;
    try {
        const int row = track->GetNameTable(event.GetChannel());
        return row < 0 ? 0 : row;
    } catch (const std::invalid_argument&) {
        return 0;
    }
}

std::string KeyName(const CMidiEvent& event, std::uint8_t key) {
    return CKeyBoardKey(key).GetNameText(NamingRowOf(event));
}

}  // namespace

void CNoteEvent::GetP1Text(std::string& text) const { text = KeyName(*this, m_byPitch); }

void CPolyPressureEvent::GetP1Text(std::string& text) const { text = KeyName(*this, Key()); }

}  // namespace lyr
