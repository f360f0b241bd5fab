#pragma once
// Channel messages: polyphonic key pressure, control change, program change,
// channel pressure and pitch bend, on a common base that notes and the
// 'Simple' event share.
//
// A channel event stores a channel slot (0 to 15), not a MIDI channel: the
// slot indexes its track's routes (port << 4 | channel), so a whole track is
// re-routed by changing its routes. Outside a track the slot is the MIDI
// channel itself. The kind holds the status without channel bits.

#include "midi/sequencer/MidiEvent.h"

namespace lyr {

class CChannelEvent : public CMidiEvent {
public:
    static constexpr std::uint32_t kImageSize = 28;

    explicit CChannelEvent(std::uint8_t kind = 0, std::uint8_t channel = 0) : CMidiEvent(kind), m_byChannel(channel) {}

    std::uint8_t m_byChannel = 0;  // slot in the track's routes

    MidiClassTag GetClassTag() const override { return MidiClassTag::ChannelEvent; }
    std::uint32_t GetObjectSize() const override { return kImageSize; }
    std::uint8_t GetChannel() const override { return m_byChannel; }
    // The track's route of the slot; the slot itself outside a track.
    std::uint16_t GetPortChannel() const override;
    // A note-on in a track moves its channel use to the new slot.
    void SetChannel(std::uint8_t slot) override;
    // Only note-ons count their slot in the track.
    void AddChannelUse(CMidiTrack& track) override;
    void RemoveChannelUse(CMidiTrack& track) override;
    bool SetFromMessage(std::uint32_t message) override;
    void GetChannelText(std::string& text) const override;
    // Channel records: the status's low bits are the channel; writing uses
    // running status and the MIDI channel of the track's route.
    bool ReadData(MidiChunkFile& file, std::uint8_t status, std::uint32_t delta) override;
    bool WriteData(MidiRecordWriter& out, std::int32_t timeBase, int pass) const override;
    void GetColumnText(std::string& text, std::int32_t column) const override;
    std::int32_t GetColumnValue(std::int32_t column) const override;
    bool IsValidColumnValue(std::int32_t column, std::int32_t value) const override;
    // Column 1 moves the event's counted use (flag set) to the new slot.
    int SetColumnValue(std::int32_t column, std::int32_t value) override;
    // A typed channel starts with a digit and counts from 1.
    bool CheckColumnText(std::int32_t column, const std::string& text, std::int32_t* value) const override;
    ColumnChoice GetColumnChoice(std::int32_t column) const override;

    // The packed message of the event's track route with these data bytes:
    // status in bits 0 to 7 (kind | MIDI channel), data in 8 to 15 and 16 to
    // 23, port in 24 to 30; 0 for an event in no track.
    std::uint32_t PackMessage(std::uint8_t data1, std::uint8_t data2) const;

protected:
    CChannelEvent(const CChannelEvent&) = default;
    CMidiObject* NewCopy() const override;
    void CopyFieldsFrom(const CMidiObject& source) override;
    void WriteImage(std::span<std::uint8_t> image) const override;
    void ReadImage(std::span<const std::uint8_t> image) override;
    // The data bytes of a channel record (none here).
    virtual void ReadChannelData(MidiChunkFile& /*file*/) {}
    // The data bytes as written, into `out` (room for two); their count.
    virtual int PutChannelData(std::uint8_t* /*out*/) const { return 0; }
    // A channel record of this event's kind on `route` at `time` (never
    // before the writer's last time) with these data bytes.
    bool PutRecord(MidiRecordWriter& out, std::int32_t time, std::uint16_t route, const std::uint8_t* data, int count) const;
};

// A channel message with its two data bytes at image offsets 28 and 29.
// The classes below name the bytes; their column 4 and 5 values are the bytes
// a class shows there.
class CChannelDataEvent : public CChannelEvent {
public:
    static constexpr std::uint32_t kImageSize = 30;

    std::uint32_t GetObjectSize() const override { return kImageSize; }
    std::uint32_t GetMessage(int selector) const override;
    bool SetFromMessage(std::uint32_t message) override;

protected:
    CChannelDataEvent(std::uint8_t kind, std::uint8_t channel, std::uint8_t data1, std::uint8_t data2)
        : CChannelEvent(kind, channel), m_abyData{data1, data2} {}
    CChannelDataEvent(const CChannelDataEvent&) = default;

    std::uint8_t m_abyData[2];

    // How many data bytes the message carries (1 or 2).
    virtual int DataCount() const { return 2; }
    void CopyFieldsFrom(const CMidiObject& source) override;
    void ReadChannelData(MidiChunkFile& file) override;
    int PutChannelData(std::uint8_t* out) const override;
    void WriteImage(std::span<std::uint8_t> image) const override;
    void ReadImage(std::span<const std::uint8_t> image) override;
    // Column 4 or 5 as data byte 0 or 1 (valid 0 to 127); the class says which.
    std::int32_t DataColumnValue(int index) const { return m_abyData[index]; }
    int SetDataColumn(int index, std::int32_t value);
};

class CPolyPressureEvent : public CChannelDataEvent {
public:
    CPolyPressureEvent() : CChannelDataEvent(0xA0, 0, 60, 0) {}
    std::uint8_t Key() const { return m_abyData[0]; }
    std::uint8_t Pressure() const { return m_abyData[1]; }
    void SetKey(std::uint8_t key) { m_abyData[0] = key; }
    void SetPressure(std::uint8_t pressure) { m_abyData[1] = pressure; }

    MidiClassTag GetClassTag() const override { return MidiClassTag::PolyPressure; }
    bool MatchesKindMask(std::uint32_t mask) const override { return (mask & (1u << 6)) != 0; }
    void GetName(std::string& text) const override { text = "Poly. key press."; }
    // The key's name in the naming system the track uses for the channel.
    void GetP1Text(std::string& text) const override;
    void GetP2Text(std::string& text) const override;
    std::int32_t GetColumnValue(std::int32_t column) const override;
    int SetColumnValue(std::int32_t column, std::int32_t value) override;
    ColumnChoice GetColumnChoice(std::int32_t column) const override;

protected:
    CPolyPressureEvent(const CPolyPressureEvent&) = default;
    CMidiObject* NewCopy() const override;
};

class CControlChangeEvent : public CChannelDataEvent {
public:
    CControlChangeEvent() : CChannelDataEvent(0xB0, 0, 0, 0) {}
    CControlChangeEvent(std::uint8_t channel, std::uint8_t controller, std::uint8_t value)
        : CChannelDataEvent(0xB0, channel, controller, value) {}
    std::uint8_t Controller() const { return m_abyData[0]; }
    std::uint8_t Value() const { return m_abyData[1]; }
    void SetController(std::uint8_t controller) { m_abyData[0] = controller; }
    void SetValue(std::uint8_t value) { m_abyData[1] = value; }

    MidiClassTag GetClassTag() const override { return MidiClassTag::ControlChange; }
    bool MatchesKindMask(std::uint32_t mask) const override { return (mask & (1u << 2)) != 0; }
    bool IsController(int controller) const override { return Controller() == controller; }
    // Another control change of the same controller on the same slot.
    bool SetsSameAs(const CMidiEvent& other) const override;
    // The controller's name.
    void GetName(std::string& text) const override;
    void GetP2Text(std::string& text) const override;
    std::int32_t GetColumnValue(std::int32_t column) const override;
    int SetColumnValue(std::int32_t column, std::int32_t value) override;

protected:
    CControlChangeEvent(const CControlChangeEvent&) = default;
    CMidiObject* NewCopy() const override;
};

class CProgramChangeEvent : public CChannelDataEvent {
public:
    CProgramChangeEvent() : CChannelDataEvent(0xC0, 0, 0, 0) {}
    CProgramChangeEvent(std::uint8_t channel, std::uint8_t program) : CChannelDataEvent(0xC0, channel, program, 0) {}
    std::uint8_t Program() const { return m_abyData[0]; }
    void SetProgram(std::uint8_t program) { m_abyData[0] = program; }

    MidiClassTag GetClassTag() const override { return MidiClassTag::ProgramChange; }
    bool MatchesKindMask(std::uint32_t mask) const override { return (mask & (1u << 5)) != 0; }
    // Another program change on the same slot.
    bool SetsSameAs(const CMidiEvent& other) const override;
    void GetName(std::string& text) const override { text = "Program Change"; }
    // The program's instrument name in the track's naming system for the
    // channel (the default system outside a track), at most 40 characters.
    void GetP2Text(std::string& text) const override;
    std::int32_t GetColumnValue(std::int32_t column) const override;
    int SetColumnValue(std::int32_t column, std::int32_t value) override;
    ColumnChoice GetColumnChoice(std::int32_t column) const override;
    std::int32_t GetDrawLayer() const override { return 1; }
    // The marker in the piano roll's top band: the lower half of the band,
    // as wide as it is high, centred on the tick (without a view the tick alone).
    RECT GetExtentRect(const MidiView* view) const override;
    RECT GetTimeExtent(const MidiView* view) const override { return GetExtentRect(view); }
    // Draws the marker where it meets the area and the band, and makes or
    // moves its item; false once the tick lies right of the area.
    bool Draw(MidiView* view, CCoordMap* dc, CMidItemList* items, TrackDrawing& drawing) override;

protected:
    CProgramChangeEvent(const CProgramChangeEvent&) = default;
    CMidiObject* NewCopy() const override;
    int DataCount() const override { return 1; }
};

class CChannelPressureEvent : public CChannelDataEvent {
public:
    CChannelPressureEvent() : CChannelDataEvent(0xD0, 0, 0, 0) {}
    std::uint8_t Pressure() const { return m_abyData[0]; }
    void SetPressure(std::uint8_t pressure) { m_abyData[0] = pressure; }

    MidiClassTag GetClassTag() const override { return MidiClassTag::ChannelPressure; }
    bool MatchesKindMask(std::uint32_t mask) const override { return (mask & (1u << 7)) != 0; }
    void GetName(std::string& text) const override { text = "Channel Presure"; }
    void GetP2Text(std::string& text) const override;
    std::int32_t GetColumnValue(std::int32_t column) const override;
    int SetColumnValue(std::int32_t column, std::int32_t value) override;

protected:
    CChannelPressureEvent(const CChannelPressureEvent&) = default;
    CMidiObject* NewCopy() const override;
    int DataCount() const override { return 1; }
};

class CPitchBendEvent : public CChannelDataEvent {
public:
    static constexpr std::int32_t kMaxValue = 16383;

    CPitchBendEvent() : CChannelDataEvent(0xE0, 0, 0, 0) {}
    // The 14-bit value, MSB x 128 + LSB.
    std::int32_t Value() const { return m_abyData[1] * 128 + m_abyData[0]; }
    void SetValue(std::int32_t value);

    MidiClassTag GetClassTag() const override { return MidiClassTag::PitchBend; }
    bool MatchesKindMask(std::uint32_t mask) const override { return (mask & (1u << 8)) != 0; }
    void GetName(std::string& text) const override { text = "Pitch Bend Change"; }
    void GetP2Text(std::string& text) const override;
    std::int32_t GetColumnValue(std::int32_t column) const override;
    bool IsValidColumnValue(std::int32_t column, std::int32_t value) const override;
    int SetColumnValue(std::int32_t column, std::int32_t value) override;

protected:
    CPitchBendEvent(const CPitchBendEvent&) = default;
    CMidiObject* NewCopy() const override;
};

// The object as a control change or program change (by its kind); null otherwise.
CControlChangeEvent* AsControlChangeEvent(CMidiObject* object);
CProgramChangeEvent* AsProgramChangeEvent(CMidiObject* object);

// The event-list name of a controller ("@" a controller, "~" a channel-mode message).
const char* ControllerName(int controller);

}  // namespace lyr
