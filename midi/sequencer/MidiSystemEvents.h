#pragma once
// System exclusive messages, meta events, the system common messages (time
// code, song position, song select) and the 'Simple' event that stands for
// the remaining system statuses.
//
// Meta events carry the song's tempo map, meter and key (read from track 0),
// names, texts and lyrics. A tempo event of a score rendering whose absolute
// score offset is 0xFFFF and whose value is 0 to 3 holds a code instead of a
// tempo: it plays the tempo in force at its tick, with code 2 scaled by 100 /
// its percentage byte.

#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiMessageData.h"

namespace lyr {

class CSysExEvent : public CMidiEvent {
public:
    static constexpr std::uint32_t kImageSize = 38;

    CSysExEvent() : CMidiEvent(0xF0) {}
    ~CSysExEvent() override = default;

    MidiMessageData m_data;

    MidiClassTag GetClassTag() const override { return MidiClassTag::SysEx; }
    std::uint32_t GetObjectSize() const override { return kImageSize; }
    bool AllocData(std::uint32_t length) override { return m_data.Alloc(length); }
    // The length of data held in a block; 0 for inline data (which travels with the image).
    std::uint32_t GetDataLength() const override { return m_data.HasBlock() ? m_data.Length() : 0; }
    std::uint8_t* GetDataPointer() const override { return m_data.Data(); }
    void FreeData() override { m_data.Free(); }
    std::uint8_t* GetData() const override { return m_data.Data(); }
    std::uint32_t GetMessage(int /*selector*/) const override { return 0; }
    bool MatchesKindMask(std::uint32_t mask) const override { return (mask & (1u << 4)) != 0; }
    void GetName(std::string& text) const override { text = "System Exclusive"; }

    bool ReadData(MidiChunkFile& file, std::uint8_t status, std::uint32_t delta) override;
    bool WriteData(MidiRecordWriter& out, std::int32_t timeBase, int pass) const override;

protected:
    CSysExEvent(const CSysExEvent& other) : CMidiEvent(other) {}
    CMidiObject* NewCopy() const override;
    void CopyFieldsFrom(const CMidiObject& source) override;
    void WriteImage(std::span<std::uint8_t> image) const override;
    void ReadImage(std::span<const std::uint8_t> image) override;
};

class CMetaEvent : public CMidiEvent {
public:
    static constexpr std::uint32_t kImageSize = 42;
    // Meta types.
    static constexpr std::uint8_t kSequenceNumber = 0;
    static constexpr std::uint8_t kTrackName = 3;
    static constexpr std::uint8_t kInstrumentName = 4;
    static constexpr std::uint8_t kLyric = 5;
    static constexpr std::uint8_t kChannelPrefix = 0x20;
    static constexpr std::uint8_t kEndOfTrack = 0x2F;
    static constexpr std::uint8_t kTempo = 0x51;
    static constexpr std::uint8_t kSmpteOffset = 0x54;
    static constexpr std::uint8_t kTimeSignature = 0x58;
    static constexpr std::uint8_t kKeySignature = 0x59;
    // The finest meter a time signature may give: a 128th note (2 to the 7th),
    // the most the measure table's meter byte holds.
    static constexpr std::uint8_t kMaxDenominatorPower = 7;
    // The syllable separator of a lyric.
    static constexpr std::uint8_t kLyricSeparator = 25;
    // The absolute score offset of a score rendering's tempo events.
    static constexpr std::uint16_t kScoreTempo = 0xFFFF;

    CMetaEvent() : CMidiEvent(0xFF) {}
    // Data of more than 4 bytes go to a block of their own (left out when it
    // cannot be had), shorter data inline.
    CMetaEvent(std::uint8_t type, std::uint32_t length, const std::uint8_t* bytes);
    ~CMetaEvent() override = default;

    std::uint8_t m_byMetaType = 0;
    MidiMessageData m_data;
    // The byte after inline data (0, so that short texts read as strings);
    // a score tempo event keeps its percentage here.
    std::uint8_t m_byPercent = 0;

    MidiClassTag GetClassTag() const override { return MidiClassTag::Meta; }
    std::uint32_t GetObjectSize() const override { return kImageSize; }
    bool IsMetaType(int type) const override { return m_byMetaType == type; }
    bool IsEndOfTrack() const override { return m_byMetaType == kEndOfTrack; }
    bool IsEndOfTrackMeta() const override { return m_byMetaType == kEndOfTrack; }
    bool IsTrackHeaderMeta() const override;
    bool IsTempoOrMeter() const override { return m_byMetaType == kTempo || m_byMetaType == kTimeSignature; }
    std::int32_t GetMetaRank() const override;
    // A time signature of a score rendering followed by another at its tick is not played.
    bool IsSounding() const override;
    // Same type; tempo events by their score offsets (see the definition).
    bool SetsSameAs(const CMidiEvent& other) const override;
    bool GetTempoAndMeter(std::int32_t* time, std::uint32_t* tempo, std::uint8_t* numerator,
                          std::uint8_t* denominatorPower, std::int8_t* sharps, bool* minor) const override;
    // Tempo 0x89000000 | microseconds per quarter, time signature 0x93 with
    // numerator, denominator power and data byte 3, lyric 0x9F000000, else 0.
    std::uint32_t GetMessage(int selector) const override;
    bool MatchesKindMask(std::uint32_t mask) const override { return (mask & (1u << 3)) != 0; }
    bool AllocData(std::uint32_t length) override { return m_data.Alloc(length); }
    std::uint32_t GetDataLength() const override { return m_data.HasBlock() ? m_data.Length() : 0; }
    std::uint8_t* GetDataPointer() const override { return m_data.Data(); }
    void FreeData() override { m_data.Free(); }
    std::uint8_t* GetData() const override { return m_data.Data(); }

    // The type's name.
    void GetName(std::string& text) const override;
    void GetP2Text(std::string& text) const override;
    std::int32_t GetLastColumn() const override;
    void GetColumnText(std::string& text, std::int32_t column) const override;
    std::int32_t GetColumnValue(std::int32_t column) const override;
    bool IsValidColumnValue(std::int32_t column, std::int32_t value) const override;
    // A text event's text, or one verse of a lyric (columns 5 to 8), as typed.
    int SetColumnText(std::int32_t column, const std::string& text) override;
    // Tempo, time and key signature changes also make the document
    // recompute its tempo and meter.
    int SetColumnValue(std::int32_t column, std::int32_t value) override;
    // Time and key signatures pick their numerator, sharps and mode from lists.
    ColumnChoice GetColumnChoice(std::int32_t column) const override;

    // The 3-byte big-endian value of a tempo event (0 without three bytes).
    std::uint32_t TempoValue() const;
    // Microseconds per quarter note; a score tempo event's resolved tempo.
    std::uint32_t ResolvedTempo() const;
    bool IsScoreTempo() const;
    // Syllable n (1 to 4) of a lyric: the text between separators n - 1 and n.
    std::string LyricPart(int n) const;
    // The verse a lyric sings on a pass of a repeat: verses are separated
    // like syllables, pass n sings verse n, cycling.
    static std::string LyricVerse(const std::string& text, int pass);
    // A lyric as read from a file loses its trailing zero bytes (and moves
    // inline when it comes down to 4 bytes or less); other types keep theirs.
    void TrimLyric();
    std::string Text() const;

    // The lyric verse of the pass, no End of Track, tempo events of a score
    // rendering as their resolved tempo, the time signature's beat in MIDI
    // clocks (24 to the quarter note).
    bool ReadData(MidiChunkFile& file, std::uint8_t status, std::uint32_t delta) override;
    bool WriteData(MidiRecordWriter& out, std::int32_t timeBase, int pass) const override;

protected:
    CMetaEvent(const CMetaEvent& other) : CMidiEvent(other), m_byMetaType(other.m_byMetaType), m_byPercent(other.m_byPercent) {}
    CMidiObject* NewCopy() const override;
    void CopyFieldsFrom(const CMidiObject& source) override;
    void WriteImage(std::span<std::uint8_t> image) const override;
    void ReadImage(std::span<const std::uint8_t> image) override;

private:
    std::uint8_t DataByte(std::uint32_t index) const;
};

// System common messages and the 'Simple' event: not sent by the player.
class CTimeCodeEvent : public CMidiEvent {
public:
    static constexpr std::uint32_t kImageSize = 28;
    CTimeCodeEvent() : CMidiEvent(0xF1) {}
    std::uint8_t m_byType = 0;   // high nibble of the data byte
    std::uint8_t m_byValue = 0;  // low nibble

    MidiClassTag GetClassTag() const override { return MidiClassTag::TimeCode; }
    std::uint32_t GetObjectSize() const override { return kImageSize; }
    std::uint32_t GetMessage(int /*selector*/) const override { return 0; }
    bool SetFromMessage(std::uint32_t /*message*/) override { return false; }
    void GetName(std::string& text) const override { text = "Time Code"; }
    void GetP1Text(std::string& text) const override;
    void GetP2Text(std::string& text) const override;

    bool ReadData(MidiChunkFile& file, std::uint8_t status, std::uint32_t delta) override;
    bool WriteData(MidiRecordWriter& out, std::int32_t timeBase, int pass) const override;

protected:
    CTimeCodeEvent(const CTimeCodeEvent&) = default;
    CMidiObject* NewCopy() const override;
    void CopyFieldsFrom(const CMidiObject& source) override;
    void WriteImage(std::span<std::uint8_t> image) const override;
    void ReadImage(std::span<const std::uint8_t> image) override;
};

class CSongPositionEvent : public CMidiEvent {
public:
    static constexpr std::uint32_t kImageSize = 28;
    CSongPositionEvent() : CMidiEvent(0xF2) {}
    std::uint8_t m_abyData[2] = {};  // LSB, MSB in file order

    MidiClassTag GetClassTag() const override { return MidiClassTag::SongPosition; }
    std::uint32_t GetObjectSize() const override { return kImageSize; }
    std::uint32_t GetMessage(int /*selector*/) const override { return 0; }
    bool SetFromMessage(std::uint32_t /*message*/) override { return false; }
    void GetName(std::string& text) const override { text = "Song Position"; }

    bool ReadData(MidiChunkFile& file, std::uint8_t status, std::uint32_t delta) override;
    bool WriteData(MidiRecordWriter& out, std::int32_t timeBase, int pass) const override;

protected:
    CSongPositionEvent(const CSongPositionEvent&) = default;
    CMidiObject* NewCopy() const override;
    void CopyFieldsFrom(const CMidiObject& source) override;
    void WriteImage(std::span<std::uint8_t> image) const override;
    void ReadImage(std::span<const std::uint8_t> image) override;
};

class CSongSelectEvent : public CMidiEvent {
public:
    static constexpr std::uint32_t kImageSize = 28;
    CSongSelectEvent() : CMidiEvent(0xF3) {}
    std::uint8_t m_bySong = 0;

    MidiClassTag GetClassTag() const override { return MidiClassTag::SongSelect; }
    std::uint32_t GetObjectSize() const override { return kImageSize; }
    std::uint32_t GetMessage(int /*selector*/) const override { return 0; }
    bool SetFromMessage(std::uint32_t /*message*/) override { return false; }
    void GetName(std::string& text) const override { text = "Song Selection"; }

    bool ReadData(MidiChunkFile& file, std::uint8_t status, std::uint32_t delta) override;
    bool WriteData(MidiRecordWriter& out, std::int32_t timeBase, int pass) const override;

protected:
    CSongSelectEvent(const CSongSelectEvent&) = default;
    CMidiObject* NewCopy() const override;
    void CopyFieldsFrom(const CMidiObject& source) override;
    void WriteImage(std::span<std::uint8_t> image) const override;
    void ReadImage(std::span<const std::uint8_t> image) override;
};

// Kind 0 until read; then the status (0xF6 to 0xFE) it stands for. Slot 0.
class CSimpleEvent : public CChannelEvent {
public:
    CSimpleEvent() : CChannelEvent(0, 0) {}
    MidiClassTag GetClassTag() const override { return MidiClassTag::Simple; }
    std::uint32_t GetMessage(int /*selector*/) const override { return 0; }
    bool SetFromMessage(std::uint32_t /*message*/) override { return false; }
    void GetName(std::string& text) const override { text = "Simple"; }

    bool ReadData(MidiChunkFile& file, std::uint8_t status, std::uint32_t delta) override;
    bool WriteData(MidiRecordWriter& out, std::int32_t timeBase, int pass) const override;

protected:
    CSimpleEvent(const CSimpleEvent&) = default;
    CMidiObject* NewCopy() const override;
};

// The object as a meta event (kind 0xFF); null otherwise.
CMetaEvent* AsMetaEvent(CMidiObject* object);

// The tempo of a song without tempo events: whole-note ticks x 250,000 /
// ticks per second of the time base (500,000 microseconds per quarter note
// with the defaults).
std::uint32_t DefaultTempo();

// The tempo in force at the tick by the Set Tempo events of a song's track 0
// (tempo marks of a score rendering skipped): microseconds per quarter note;
// the time base's default without one. Leaves `tempo` as it is when the event
// found has no three data bytes.
void TrackTempoAt(const CMidiTrack& track, std::uint32_t& tempo, std::int32_t tick);

}  // namespace lyr
