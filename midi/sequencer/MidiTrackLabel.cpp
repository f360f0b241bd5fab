// The track's label: "Track  3 : Bass", " 3 : Bass", " 3" or "Bass".

#include <cstdio>

#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {
namespace {

constexpr int kTrackNameMeta = 3;

}  // namespace

int CMidiTrack::FormatTrackName(std::string& text, std::uint16_t capacity, int flags) const {
    text.clear();
    if (capacity == 0) return 0;
    const std::size_t room = capacity - 1u;

    if (flags & kLabelNumber) {
        char number[32];
        std::snprintf(number, sizeof number, (flags & kLabelWord) ? "Track %2u" : "%2u",
                      static_cast<unsigned>(m_nDisplayNumber));
        text = number;
    }

    if (flags & kLabelName) {
        // The last Track Name meta event at the time of the track's first object.
        const CMidiEvent* name = nullptr;
        MidiNode pos = m_objects.Head();
        if (const CMidiEvent* first = EventAt(pos)) {
            const std::int32_t time = first->GetAbsTime();
            while (const CMidiEvent* event = StepEvent(pos, true)) {
                if (event->GetAbsTime() != time) break;
                if (event->IsMetaType(kTrackNameMeta)) name = event;
            }
        }
        if (name) {
            if (flags & kLabelNumber) text += " : ";
            // A name of up to 4 bytes sits inline in the event, where GetDataLength
            // (which counts block data only) does not see it.
            std::string bytes;
            if (const auto* meta = dynamic_cast<const CMetaEvent*>(name)) {
                bytes = meta->Text();
            } else {
                const std::uint8_t* data = name->GetDataPointer();
                if (data) bytes.assign(reinterpret_cast<const char*>(data), name->GetDataLength());
                name->UnlockData();
            }
            text += bytes.substr(0, bytes.find('\0'));
        }
    }

    if (text.size() > room) text.resize(room);
    return static_cast<int>(text.size());
}

}  // namespace lyr
