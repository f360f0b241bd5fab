/*
 * Answers the questions an event list has about single events: whether one is listed, where it
 * ends, whether it belongs at the start or end of a track, and what a newly made one contains. The
 * functions keep no state and do not alter the events they are given. MakeNewEvent draws on
 * InitialMetaData for meta events and returns null for a kind or subtype it cannot make, so its
 * result has to be tested.
 */
#include "midi/views/eventlist/EventListRules.h"

#include <vector>

#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/views/dialogs/NewEventKinds.h"

namespace lyr {
namespace {

// The initial data of a new meta event of a type.
std::vector<std::uint8_t> InitialMetaData(int type) {
    // The lengths follow the type: three bytes for a tempo, five for an SMPTE offset, four for a
    // time signature, two for a key signature and none for an end of track. Types without a case
    // get two bytes.
    switch (type) {
        case CMetaEvent::kLyric: return {'?'};
        case CMetaEvent::kChannelPrefix: return {0};
        case CMetaEvent::kEndOfTrack: return {};
        case CMetaEvent::kTempo: return {0x10, 0x10, 0x10};
        case CMetaEvent::kSmpteOffset: return {0, 0, 0, 0, 0};
        case CMetaEvent::kTimeSignature: return {4, 2, 24, 8};
        case CMetaEvent::kKeySignature: return {0, 0};
        default: break;
    }
    return {'?', 0};
}

}  // namespace

bool IsListedEvent(const CMidiEvent& event) { return event.m_byKind >= 0x80 && !event.IsAnchor(); }

std::int32_t EventEndTick(const CMidiEvent& event) {
    const std::int32_t start = event.GetAbsTime();
    // A note-off side ends where it stands.
    if (event.IsNote() && !event.IsNoteOn()) return start;
    const std::int32_t duration = event.GetDuration();
    // Starting at 480 with a duration of 120, an event ends at 600. With a duration of 0 or
    // kNoTime it ends at 480, so the marker value is not added to the start.
    return duration > 0 && duration != CMidiEvent::kNoTime ? start + duration : start;
}

bool IsPlacedAtStart(const CMidiEvent& event) {
    return event.m_byKind == 0xFF && (event.IsMetaType(0) || event.IsMetaType(2) || event.IsMetaType(3) ||
                                      event.IsMetaType(CMetaEvent::kSmpteOffset));
}

bool IsPlacedAtEnd(const CMidiEvent& event) { return event.IsEndOfTrackMeta(); }

std::unique_ptr<CMidiEvent> MakeNewEvent(int kind, int subtype) {
    switch (kind) {
        case newevent::kNoteOn: return std::make_unique<CNoteEvent>(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        case newevent::kNoteOff: return std::make_unique<CNoteEvent>(0, CNoteEvent::kNoVoice);
        case newevent::kPolyPressure: return std::make_unique<CPolyPressureEvent>();
        case newevent::kControlChange: {
            // Controllers share the subtype numbering from kFirstController upwards, so that value
            // maps to controller 0. Results outside 0 to 127 are refused before the cast to a byte
            // could wrap them.
            const int controller = subtype - newevent::kFirstController;
            if (controller < 0 || controller > 127) return nullptr;
            return std::make_unique<CControlChangeEvent>(0, static_cast<std::uint8_t>(controller), 0);
        }
        case newevent::kProgramChange: return std::make_unique<CProgramChangeEvent>();
        case newevent::kChannelPressure: return std::make_unique<CChannelPressureEvent>();
        case newevent::kPitchBend: return std::make_unique<CPitchBendEvent>();
        case newevent::kSystemExclusive: return std::make_unique<CSysExEvent>();
        case newevent::kMetaEvent: {
            const int type = MetaTypeOfKind(subtype);
            if (type < 0) return nullptr;
            const std::vector<std::uint8_t> data = InitialMetaData(type);
            // An end of track has no data and is built with size 0 and a null pointer, as data()
            // of an empty vector need not be null.
            return std::make_unique<CMetaEvent>(static_cast<std::uint8_t>(type), static_cast<std::uint32_t>(data.size()),
                                                data.empty() ? nullptr : data.data());
        }
        default: return nullptr;
    }
}

}  // namespace lyr
