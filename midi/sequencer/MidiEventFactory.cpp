// Making an event of the class a MIDI status byte names (the file reader and
// the recorder then fill it in).

#include <new>

#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSpanEvents.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {

// A byte below 0x80 is data and not a status, so it makes no event. Null can also mean that memory
// ran out, since the allocations do not throw. The caller owns the event.
CMidiEvent* CreateEventForStatus(std::uint8_t status) {
    if ((status & 0x80) == 0) return nullptr;
    // The low four bits of a channel status are the channel, so only the high four choose the
    // class: 0x93 is matched as 0x90. The channel itself is set later, by CChannelEvent::ReadData.
    switch (status & 0xF0) {
        case 0x80: return new (std::nothrow) CNoteEvent(0, CNoteEvent::kNoVoice);
        case 0x90: return new (std::nothrow) CNoteEvent(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        case 0xA0: return new (std::nothrow) CPolyPressureEvent();
        case 0xB0: return new (std::nothrow) CControlChangeEvent();
        case 0xC0: return new (std::nothrow) CProgramChangeEvent();
        case 0xD0: return new (std::nothrow) CChannelPressureEvent();
        case 0xE0: return new (std::nothrow) CPitchBendEvent();
        default: break;
    }
    // Statuses from 0xF0 up carry no channel, so the whole byte decides.
    switch (status) {
        case 0xF0: return new (std::nothrow) CSysExEvent();
        case 0xF1: return new (std::nothrow) CTimeCodeEvent();
        case 0xF2: return new (std::nothrow) CSongPositionEvent();
        case 0xF3: return new (std::nothrow) CSongSelectEvent();
        case 0xFF: return new (std::nothrow) CMetaEvent();
        // This also takes statuses that CSimpleEvent::ReadData refuses: 0xF4 gets an object here,
        // but reading it returns false. An object from this function does not yet mean a readable
        // record.
        default: return new (std::nothrow) CSimpleEvent();
    }
}

// Makes an empty object for ReadImage to fill. Unlike CreateEventForStatus it also reaches classes
// that no status byte names, such as the score anchors and hairpins.
CMidiEvent* NewEventOfClass(MidiClassTag tag) {
    switch (tag) {
        case MidiClassTag::Event: return new (std::nothrow) CMidiEvent();
        case MidiClassTag::ChannelEvent: return new (std::nothrow) CChannelEvent();
        case MidiClassTag::PolyPressure: return new (std::nothrow) CPolyPressureEvent();
        case MidiClassTag::ControlChange: return new (std::nothrow) CControlChangeEvent();
        case MidiClassTag::ProgramChange: return new (std::nothrow) CProgramChangeEvent();
        case MidiClassTag::ChannelPressure: return new (std::nothrow) CChannelPressureEvent();
        case MidiClassTag::PitchBend: return new (std::nothrow) CPitchBendEvent();
        case MidiClassTag::Simple: return new (std::nothrow) CSimpleEvent();
        case MidiClassTag::Note: return new (std::nothrow) CNoteEvent();
        case MidiClassTag::SysEx: return new (std::nothrow) CSysExEvent();
        case MidiClassTag::Meta: return new (std::nothrow) CMetaEvent();
        case MidiClassTag::TimeCode: return new (std::nothrow) CTimeCodeEvent();
        case MidiClassTag::SongPosition: return new (std::nothrow) CSongPositionEvent();
        case MidiClassTag::SongSelect: return new (std::nothrow) CSongSelectEvent();
        case MidiClassTag::ScoreAnchor: return new (std::nothrow) CScoreAnchor();
        case MidiClassTag::ScoreAnchorEx: return new (std::nothrow) CScoreAnchorEx();
        case MidiClassTag::RouteChange: return new (std::nothrow) CRouteChangeEvent();
        case MidiClassTag::Hairpin: return new (std::nothrow) CHairpinEvent();
        case MidiClassTag::VelocityRamp: return new (std::nothrow) CVelocityRampEvent();
        // The tag is cast from a raw number in a stored image and may match no class; null makes
        // CreateMidiObjectFromImage give up on that image.
        default: return nullptr;
    }
}

}  // namespace lyr
