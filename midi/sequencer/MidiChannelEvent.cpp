// The channel-event base and the channel message classes: routes, packed
// messages, channel use, images and event-list columns.

#include "midi/sequencer/MidiChannelEvent.h"

#include <cstdio>
#include <new>

#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiTrack.h"
#include "platform/core/ByteFields.h"

namespace lyr {
namespace {

// Converts channel events between their fields, packed short messages, stored images and
// event-list columns. An event's channel is a slot in its track's route table, and the real port
// and channel are looked up only when a message is packed, so changing a route redirects the
// events on that slot without touching them. The base class handles the slot, the track's
// channel-use bookkeeping and column 1; the data class adds one or two data bytes; the concrete
// classes map those bytes to columns 4 and 5 and pass other columns down. Column setters answer 0
// when nothing changed, otherwise the hint from ValueChanged.
std::string Formatted(const char* format, unsigned value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

// The base.

std::uint16_t CChannelEvent::GetPortChannel() const {
    // Without a track, or with a slot beyond the 16 routes, there is no route to look up, and the
    // low four bits of the slot are the answer.
    const CMidiTrack* track = GetTrackObject();
    if (!track || m_byChannel > 15) return m_byChannel & 0xF;
    return track->m_awRoutes[m_byChannel];
}

// Moves the track's use count along with a note-on, but only if the event really sits at its node
// in the track; a loose event has no use there to move. Other events just take the new slot.
void CChannelEvent::SetChannel(std::uint8_t slot) {
    if (IsNoteOn() && slot != m_byChannel) {
        CMidiTrack* track = GetTrackObject();
        if (track && m_nNode != kNoNode && track->EventAt(m_nNode) == this) {
            track->AddChannelUse(slot, false);
            track->ReleaseChannelUse(m_byChannel, false);
        }
    }
    m_byChannel = slot;
}

void CChannelEvent::AddChannelUse(CMidiTrack& track) {
    if (IsNoteOn()) track.AddChannelUse(m_byChannel, false);
}

void CChannelEvent::RemoveChannelUse(CMidiTrack& track) {
    if (IsNoteOn()) track.ReleaseChannelUse(m_byChannel, false);
}

// The slot is stored even when the kind does not match, so a caller has to check the result before
// relying on the event. For a control change, status 0xB3 gives slot 3 and true.
bool CChannelEvent::SetFromMessage(std::uint32_t message) {
    m_byChannel = static_cast<std::uint8_t>(message & 0x0F);
    return m_byKind == (message & 0xF0);
}

// Shown counting from 1: slot 9 reads as 10. The column value below stays 0 to 15.
void CChannelEvent::GetChannelText(std::string& text) const { text = Formatted("%2u", m_byChannel + 1u); }

void CChannelEvent::GetColumnText(std::string& text, std::int32_t column) const {
    if (column == 1) GetChannelText(text);
    else CMidiEvent::GetColumnText(text, column);
}

std::int32_t CChannelEvent::GetColumnValue(std::int32_t column) const {
    return column == 1 ? m_byChannel : CMidiEvent::GetColumnValue(column);
}

bool CChannelEvent::IsValidColumnValue(std::int32_t column, std::int32_t value) const {
    if (column == 1) return value >= 0 && value <= 15;
    return CMidiEvent::IsValidColumnValue(column, value);
}

int CChannelEvent::SetColumnValue(std::int32_t column, std::int32_t value) {
    // An out-of-range channel goes to the base class as well, so the code below sees only 0 to 15.
    if (column != 1 || !IsValidColumnValue(1, value)) return CMidiEvent::SetColumnValue(column, value);
    if (value == m_byChannel) return 0;
    // ValueChanged is called while the field still holds the old value; the other setters here
    // keep the same order.
    const int hint = ValueChanged();
    if (CMidiTrack* track = GetTrackObject()) {
        track->ReleaseChannelUse(m_byChannel, true);
        track->AddChannelUse(static_cast<std::uint8_t>(value), true);
    }
    m_byChannel = static_cast<std::uint8_t>(value);
    return hint;
}

// Bits 0-3 of the route become the channel, and bits 4-10 move up to bits 24-30. Kind 0xB0 with
// route 0x25 and data 7 and 100 gives status 0xB5 and the message 0x026407B5. The answer is 0 when
// there is no route, so 0 means no message.
std::uint32_t CChannelEvent::PackMessage(std::uint8_t data1, std::uint8_t data2) const {
    const CMidiTrack* track = GetTrackObject();
    if (!track || m_byChannel > 15) return 0;
    const std::uint32_t route = track->m_awRoutes[m_byChannel];
    const std::uint32_t status = (m_byKind | (route & 0x0F)) & 0xFF;
    return status | std::uint32_t{data1} << 8 | std::uint32_t{data2} << 16 | (route & 0x7F0) << 20;
}

// Null when memory fails. Each concrete class needs its own override, or a copy would be cut down
// to this base.
CMidiObject* CChannelEvent::NewCopy() const { return new (std::nothrow) CChannelEvent(*this); }

void CChannelEvent::CopyFieldsFrom(const CMidiObject& source) {
    CMidiEvent::CopyFieldsFrom(source);
    // A source of another class still hands over the fields of the common base; the slot is copied
    // only from a channel event.
    if (const auto* event = dynamic_cast<const CChannelEvent*>(&source)) m_byChannel = event->m_byChannel;
}

void CChannelEvent::WriteImage(std::span<std::uint8_t> image) const {
    CMidiEvent::WriteImage(image);
    WriteLE<std::uint8_t>(image, 26, m_byChannel);
}

void CChannelEvent::ReadImage(std::span<const std::uint8_t> image) {
    CMidiEvent::ReadImage(image);
    // An image too short to hold the byte reads as slot 0.
    m_byChannel = ReadLE<std::uint8_t>(image, 26).value_or(0);
}

// Two data bytes.

std::uint32_t CChannelDataEvent::GetMessage(int /*selector*/) const {
    // A kind with one data byte sends 0 as the second, whatever the array holds.
    return PackMessage(m_abyData[0], DataCount() > 1 ? m_abyData[1] : 0);
}

// Data follows the status byte upwards: 0x4007B3 gives slot 3, data 7 and 64. As in the base, the
// fields are filled even when the kind is wrong.
bool CChannelDataEvent::SetFromMessage(std::uint32_t message) {
    const bool own = CChannelEvent::SetFromMessage(message);
    m_abyData[0] = static_cast<std::uint8_t>(message >> 8);
    if (DataCount() > 1) m_abyData[1] = static_cast<std::uint8_t>(message >> 16);
    return own;
}

void CChannelDataEvent::CopyFieldsFrom(const CMidiObject& source) {
    CChannelEvent::CopyFieldsFrom(source);
    if (const auto* event = dynamic_cast<const CChannelDataEvent*>(&source)) {
        m_abyData[0] = event->m_abyData[0];
        m_abyData[1] = event->m_abyData[1];
    }
}

void CChannelDataEvent::WriteImage(std::span<std::uint8_t> image) const {
    CChannelEvent::WriteImage(image);
    WriteLE<std::uint8_t>(image, 28, m_abyData[0]);
    // The second byte is written only for kinds that have one; ReadImage sets it to 0 for the
    // others, so nothing stale remains.
    if (DataCount() > 1) WriteLE<std::uint8_t>(image, 29, m_abyData[1]);
}

void CChannelDataEvent::ReadImage(std::span<const std::uint8_t> image) {
    CChannelEvent::ReadImage(image);
    m_abyData[0] = ReadLE<std::uint8_t>(image, 28).value_or(0);
    m_abyData[1] = DataCount() > 1 ? ReadLE<std::uint8_t>(image, 29).value_or(0) : 0;
}

// MIDI data bytes have seven bits, so values above 127 are refused. A refused value and an
// unchanged one both answer 0, and the caller cannot tell them apart.
int CChannelDataEvent::SetDataColumn(int index, std::int32_t value) {
    if (value < 0 || value > 127) return 0;
    if (value == m_abyData[index]) return 0;
    const int hint = ValueChanged();
    m_abyData[index] = static_cast<std::uint8_t>(value);
    return hint;
}

// The classes.

void CPolyPressureEvent::GetP2Text(std::string& text) const { text = Formatted("%4u", Pressure()); }

std::int32_t CPolyPressureEvent::GetColumnValue(std::int32_t column) const {
    if (column == 4) return DataColumnValue(0);
    if (column == 5) return DataColumnValue(1);
    return CChannelEvent::GetColumnValue(column);
}

int CPolyPressureEvent::SetColumnValue(std::int32_t column, std::int32_t value) {
    if (column == 4) return SetDataColumn(0, value);
    if (column == 5) return SetDataColumn(1, value);
    return CChannelEvent::SetColumnValue(column, value);
}

CMidiObject* CPolyPressureEvent::NewCopy() const { return new (std::nothrow) CPolyPressureEvent(*this); }

// Both must match: the same controller on another slot is a different setting. Slots are compared
// here, not the routes behind them.
bool CControlChangeEvent::SetsSameAs(const CMidiEvent& other) const {
    return other.IsController(Controller()) && other.GetChannel() == m_byChannel;
}

void CControlChangeEvent::GetName(std::string& text) const { text = ControllerName(Controller()); }

void CControlChangeEvent::GetP2Text(std::string& text) const { text = Formatted("%4u", Value()); }

std::int32_t CControlChangeEvent::GetColumnValue(std::int32_t column) const {
    // Only the value is handled here; column 4 goes to the base class.
    return column == 5 ? DataColumnValue(1) : CChannelEvent::GetColumnValue(column);
}

int CControlChangeEvent::SetColumnValue(std::int32_t column, std::int32_t value) {
    return column == 5 ? SetDataColumn(1, value) : CChannelEvent::SetColumnValue(column, value);
}

CMidiObject* CControlChangeEvent::NewCopy() const { return new (std::nothrow) CControlChangeEvent(*this); }

bool CProgramChangeEvent::SetsSameAs(const CMidiEvent& other) const {
    return other.MatchesKindMask(1u << 5) && other.GetChannel() == m_byChannel;
}

void CProgramChangeEvent::GetP2Text(std::string& text) const {
    // Counts a terminating zero, so at most 40 characters remain after the cut below.
    constexpr int kCapacity = 41;
    if (const CMidiTrack* track = GetTrackObject()) {
        track->GetProgramName(text, kCapacity, m_byChannel, Program());
    } else {
        // An event outside a track has no track to ask for the name, so the lookup goes through
        // the application hooks.
        MidiCalls().GetInstrumentNameText(text, kCapacity, 0, Program());
    }
    if (text.size() > kCapacity - 1) text.resize(kCapacity - 1);
}

std::int32_t CProgramChangeEvent::GetColumnValue(std::int32_t column) const {
    return column == 5 ? DataColumnValue(0) : CChannelEvent::GetColumnValue(column);
}

int CProgramChangeEvent::SetColumnValue(std::int32_t column, std::int32_t value) {
    return column == 5 ? SetDataColumn(0, value) : CChannelEvent::SetColumnValue(column, value);
}

CMidiObject* CProgramChangeEvent::NewCopy() const { return new (std::nothrow) CProgramChangeEvent(*this); }

void CChannelPressureEvent::GetP2Text(std::string& text) const { text = Formatted("%4u", Pressure()); }

std::int32_t CChannelPressureEvent::GetColumnValue(std::int32_t column) const {
    return column == 5 ? DataColumnValue(0) : CChannelEvent::GetColumnValue(column);
}

int CChannelPressureEvent::SetColumnValue(std::int32_t column, std::int32_t value) {
    return column == 5 ? SetDataColumn(0, value) : CChannelEvent::SetColumnValue(column, value);
}

CMidiObject* CChannelPressureEvent::NewCopy() const { return new (std::nothrow) CChannelPressureEvent(*this); }

// Splits a 14-bit value, low seven bits first: 8192, the centre position, becomes 0 and 64. Higher
// bits are dropped, so 16384 would wrap to 0; SetColumnValue checks the range before calling.
void CPitchBendEvent::SetValue(std::int32_t value) {
    m_abyData[0] = static_cast<std::uint8_t>(value & 0x7F);
    m_abyData[1] = static_cast<std::uint8_t>((value >> 7) & 0x7F);
}

void CPitchBendEvent::GetP2Text(std::string& text) const {
    text = Formatted("%4u", static_cast<unsigned>(Value()));
}

std::int32_t CPitchBendEvent::GetColumnValue(std::int32_t column) const {
    return column == 5 ? Value() : CChannelEvent::GetColumnValue(column);
}

bool CPitchBendEvent::IsValidColumnValue(std::int32_t column, std::int32_t value) const {
    if (column == 5) return value >= 0 && value <= kMaxValue;
    return CChannelEvent::IsValidColumnValue(column, value);
}

int CPitchBendEvent::SetColumnValue(std::int32_t column, std::int32_t value) {
    if (column != 5) return CChannelEvent::SetColumnValue(column, value);
    // The value spans both data bytes, so SetDataColumn with its limit of 127 cannot be used;
    // range and equality are tested on the joined value.
    if (!IsValidColumnValue(5, value) || value == Value()) return 0;
    const int hint = ValueChanged();
    SetValue(value);
    return hint;
}

CMidiObject* CPitchBendEvent::NewCopy() const { return new (std::nothrow) CPitchBendEvent(*this); }

// Class and kind byte must both agree, since the kind is a field of its own. A null object gives
// null, as dynamic_cast passes it through.
CControlChangeEvent* AsControlChangeEvent(CMidiObject* object) {
    auto* event = dynamic_cast<CControlChangeEvent*>(object);
    return event && (event->m_byKind & 0xF0) == 0xB0 ? event : nullptr;
}

CProgramChangeEvent* AsProgramChangeEvent(CMidiObject* object) {
    auto* event = dynamic_cast<CProgramChangeEvent*>(object);
    return event && (event->m_byKind & 0xF0) == 0xC0 ? event : nullptr;
}

}  // namespace lyr
