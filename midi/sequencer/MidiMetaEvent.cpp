// Meta events: what each type is, its tempo and meter, its packed message,
// its name and event-list columns.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {
namespace {

constexpr std::uint32_t kMicrosPerMinute = 60000000;
constexpr std::int32_t kMaxBeatsPerMinute = 600;

// The Standard MIDI File format sets types 1 to 15 aside for text.
bool IsTextType(std::uint8_t type) { return type >= 1 && type <= 15; }

template <typename... Args>
std::string Formatted(const char* format, Args... args) {
    // Longer output is cut to 63 characters and still ends in a zero, so this suits short numeric
    // columns, not event text.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// "7 b" to "C  " to "7 #".
std::string KeyName(std::int8_t sharps) {
    if (sharps == 0) return "C  ";
    return Formatted("%d %s", sharps < 0 ? -sharps : sharps, sharps < 0 ? "b" : "#");
}

}  // namespace

// An index past the data gives 0, so callers can decode a short or empty record without checking
// its length first.
std::uint8_t CMetaEvent::DataByte(std::uint32_t index) const {
    const std::uint8_t* data = m_data.Data();
    return data && index < m_data.Length() ? data[index] : 0;
}

std::string CMetaEvent::Text() const {
    const std::uint8_t* data = m_data.Data();
    // Built from the stored length, so zero bytes inside the data stay in the string.
    return data ? std::string(reinterpret_cast<const char*>(data), m_data.Length()) : std::string();
}

namespace {

// The text between separators n - 1 and n; empty when it has fewer.
std::string SeparatedPart(const std::string& text, int n) {
    // For n = 2 the loop runs once and start lands just after the first separator. For n = 1 it
    // does not run, and the text up to the first separator is taken.
    std::size_t start = 0;
    for (int part = 1; part < n; ++part) {
        const std::size_t separator = text.find(static_cast<char>(CMetaEvent::kLyricSeparator), start);
        if (separator == std::string::npos) return {};
        start = separator + 1;
    }
    const std::size_t end = text.find(static_cast<char>(CMetaEvent::kLyricSeparator), start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The text with part n (from 1) replaced, the parts before it added empty
// when it has fewer.
std::string WithSeparatedPart(const std::string& text, int n, const std::string& part) {
    const char separator = static_cast<char>(CMetaEvent::kLyricSeparator);
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    // The rest after the last separator is added even when empty, so there is at least one part
    // and front() below is valid for an empty text.
    parts.push_back(text.substr(start));
    if (parts.size() < static_cast<std::size_t>(n)) parts.resize(static_cast<std::size_t>(n));
    // n must be at least 1. Setting part 3 of the one-part text "a" to "c" first grows the list to
    // three, so the result is "a", an empty part and "c", with two separators.
    parts[static_cast<std::size_t>(n - 1)] = part;
    std::string joined = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) joined += separator + parts[i];
    return joined;
}

}  // namespace

std::string CMetaEvent::LyricPart(int n) const { return SeparatedPart(Text(), n); }

std::string CMetaEvent::LyricVerse(const std::string& text, int pass) {
    const int verses = static_cast<int>(std::count(text.begin(), text.end(), static_cast<char>(kLyricSeparator))) + 1;
    // Passes beyond the last verse start again from the first. With three verses, pass 3 takes
    // verse 3, pass 4 gives (4 - 1) % 3 + 1 = 1 and pass 5 gives 2. A pass below 1 takes the first
    // verse.
    const int verse = pass <= verses ? std::max(pass, 1) : (pass - 1) % verses + 1;
    return SeparatedPart(text, verse);
}

void CMetaEvent::TrimLyric() {
    if (m_byMetaType != kLyric) return;
    const std::uint8_t* data = m_data.Data();
    // When there is no data the pointer is null, but the length is then 0, so the loop below does
    // not read through it.
    std::uint32_t length = m_data.Length();
    while (length > 0 && data[length - 1] == 0) --length;
    m_data.Truncate(length);
}

bool CMetaEvent::IsTrackHeaderMeta() const {
    return m_byMetaType == kSequenceNumber || m_byMetaType == 2 || m_byMetaType == kTrackName ||
           m_byMetaType == kSmpteOffset;
}

std::int32_t CMetaEvent::GetMetaRank() const {
    switch (m_byMetaType) {
        case kSmpteOffset: return 0;
        case kSequenceNumber: return 1;
        case 2: return 2;
        case kTrackName: return 3;
        case kEndOfTrack: return 4;
        // The remaining types share one rank, so the rank alone does not order them among
        // themselves.
        default: return 5;
    }
}

bool CMetaEvent::IsSounding() const {
    // Only a time signature can be silent, and only while the song is linked to a score. WriteData
    // leaves such a repeated signature out by the same test.
    if (m_byMetaType != kTimeSignature || !MidiCalls().IsLinkedToScore()) return true;
    return FindSameTimeSetting(false) == nullptr;
}

bool CMetaEvent::SetsSameAs(const CMidiEvent& other) const {
    const auto* meta = dynamic_cast<const CMetaEvent*>(&other);
    if (!meta || meta->m_byMetaType != m_byMetaType) return false;
    // Outside tempo, an equal meta type is enough, whatever the data bytes say.
    if (m_byMetaType != kTempo) return true;
    const std::uint16_t own = GetAbsScoreOffset();
    const std::uint16_t theirs = meta->GetAbsScoreOffset();
    // Two ordinary tempos set the same thing, and on the next line an offset of 0 matches either
    // kind.
    if (own != kScoreTempo && theirs != kScoreTempo) return true;
    if (own == 0 || theirs == 0) return true;
    // Two score tempos match when their codes share one of the two low bits: 1 and 3 do, 1 and 2
    // do not. What is left, an ordinary tempo with a nonzero offset against a score tempo, does
    // not match.
    if (own == kScoreTempo && theirs == kScoreTempo) return (DataByte(2) & meta->DataByte(2) & 3) != 0;
    return false;
}

std::uint32_t CMetaEvent::TempoValue() const {
    if (m_byMetaType != kTempo || m_data.Length() != 3) return 0;
    // The bytes are stored high byte first, in microseconds per quarter note: 07 A1 20 gives
    // 500000, which is 120 beats a minute. Other types, and tempos that are not exactly three
    // bytes long, give 0.
    return std::uint32_t{DataByte(0)} << 16 | std::uint32_t{DataByte(1)} << 8 | DataByte(2);
}

bool CMetaEvent::IsScoreTempo() const {
    // In a score tempo the three bytes hold a small code from 0 to 3 instead of a duration, so
    // TempoValue must not be used as a speed there.
    return m_byMetaType == kTempo && m_data.Length() == 3 && GetAbsScoreOffset() == kScoreTempo && TempoValue() <= 3;
}

std::uint32_t CMetaEvent::ResolvedTempo() const {
    if (!IsScoreTempo()) return TempoValue();
    // The default stands when there is no track 0. It is also needed because TrackTempoAt leaves
    // the value as it was when the tempo it finds is not three bytes long.
    std::uint32_t tempo = DefaultTempo();
    // TrackTempoAt passes over score tempos and reads plain values, so this lookup does not come
    // back to ResolvedTempo.
    if (const CMidiTrack* track = MidiCalls().GetTrack(0)) TrackTempoAt(*track, tempo, GetAbsTime());
    // Code 2 scales the track's tempo by a percentage of speed: 500000 at 200 percent becomes
    // 250000 microseconds, twice as fast. A percentage of 0 is skipped, which also avoids dividing
    // by zero.
    if (TempoValue() == 2 && m_byPercent != 0) tempo = tempo * 100u / m_byPercent;
    return tempo;
}

bool CMetaEvent::GetTempoAndMeter(std::int32_t* time, std::uint32_t* tempo, std::uint8_t* numerator,
                                  std::uint8_t* denominatorPower, std::int8_t* sharps, bool* minor) const {
    // Returns true for these three types even when the caller passes null for the values. Outputs
    // that do not belong to this type are left untouched, so the caller must preset them.
    if (m_byMetaType != kTempo && m_byMetaType != kTimeSignature && m_byMetaType != kKeySignature) return false;
    if (time) *time = GetAbsTime();
    // Given per whole note, four times the stored quarter-note value: 500000 comes out as 2000000.
    // WriteData divides by 4 again before it stores the bytes.
    if (m_byMetaType == kTempo && tempo) *tempo = ResolvedTempo() * 4;
    if (m_byMetaType == kTimeSignature) {
        if (numerator) *numerator = DataByte(0);
        // Capped so that a damaged exponent cannot give the caller an oversized shift.
        if (denominatorPower) *denominatorPower = std::min(DataByte(1), kMaxDenominatorPower);
    }
    if (m_byMetaType == kKeySignature) {
        if (sharps) *sharps = static_cast<std::int8_t>(DataByte(0));
        if (minor) *minor = DataByte(1) != 0;
    }
    return true;
}

std::uint32_t CMetaEvent::GetMessage(int /*selector*/) const {
    // The top byte tells the kind and the low 24 bits carry the value. A tempo of 500000 packs as
    // 0x8907A120.
    switch (m_byMetaType) {
        case kTempo: return 0x89000000u | (ResolvedTempo() & 0xFFFFFFu);
        case kTimeSignature:
            // The third data byte, the beat length, is left out: the bytes 4, 2, 24, 8 pack as
            // 0x93040208.
            return 0x93000000u | std::uint32_t{DataByte(0)} << 16 | std::uint32_t{DataByte(1)} << 8 | DataByte(3);
        case kLyric: return 0x9F000000u;
        default: return 0;
    }
}

void CMetaEvent::GetName(std::string& text) const {
    switch (m_byMetaType) {
        case 0: text = "# Number"; return;
        case 1: text = "# Text"; return;
        case 2: text = "# Copyright"; return;
        case 3: text = "# Name"; return;
        case 4: text = "# Instrument"; return;
        case 5: text = "# Lyric"; return;
        case 6: text = "# Marker"; return;
        case 7: text = "# Cue Point"; return;
        case 0x20: text = "# Channel Prefix"; return;
        case 0x2F: text = "# End of Track"; return;
        case 0x51: text = "# Tempo"; return;
        case 0x54: text = "# SMPTE Offset"; return;
        case 0x58: text = "# Time Signature"; return;
        case 0x59: text = "# Key Signature"; return;
        case 0x7F: text = "# Sequencer Specyfic"; return;  // the program's own spelling
        default: text = "# Undefined"; return;
    }
}

void CMetaEvent::GetP2Text(std::string& text) const {
    text.clear();
    if (IsTextType(m_byMetaType)) {
        text = Text();
    } else if (m_byMetaType == kTempo && m_data.Length() == 3) {
        // Shows the stored number, so a score tempo appears as its code and not as the tempo it
        // resolves to.
        text = Formatted("%lu", static_cast<unsigned long>(TempoValue()));
    } else if (m_byMetaType == kKeySignature) {
        text = KeyName(static_cast<std::int8_t>(DataByte(0))) + "  " + (DataByte(1) ? "Minor" : "Major");
    } else if (m_byMetaType == kTimeSignature) {
        // The denominator is stored as a power of two, so 3 shows as 8. The mask keeps the shift
        // below 32, where a larger one would be undefined.
        text = Formatted("%u/%u   %u   %u", unsigned{DataByte(0)}, 1u << (DataByte(1) & 31), unsigned{DataByte(2)},
                         unsigned{DataByte(3)});
    } else if (m_byMetaType == kSmpteOffset) {
        text = Formatted("%2u %2u %2u %2u %2u", unsigned{DataByte(0)}, unsigned{DataByte(1)}, unsigned{DataByte(2)},
                         unsigned{DataByte(3)}, unsigned{DataByte(4)});
    } else if (m_byMetaType == kChannelPrefix) {
        text = Formatted("%u", unsigned{DataByte(0)});
    }
}

std::int32_t CMetaEvent::GetLastColumn() const {
    if ((IsTextType(m_byMetaType) && m_byMetaType != kLyric) || m_byMetaType == kTempo) return 5;
    if (m_byMetaType == kLyric) return 8;
    // Data bytes start at column 5, so four bytes end at column 8. An event without data ends at
    // column 4, before the first data column.
    return static_cast<std::int32_t>(m_data.Length()) + 4;
}

void CMetaEvent::GetColumnText(std::string& text, std::int32_t column) const {
    if (m_byMetaType == kLyric && column >= 5 && column <= 8) {
        // Columns 5 to 8 show lyric parts 1 to 4; later verses have no column of their own.
        text = LyricPart(column - 4);
    } else if (m_byMetaType == kKeySignature && column == 5) {
        const auto sharps = static_cast<std::int8_t>(DataByte(0));
        text = Formatted("%lu %s", static_cast<unsigned long>(sharps < 0 ? -sharps : sharps),
                         sharps < 0 ? "b" : (sharps > 0 ? "#" : "C"));
    } else if (m_byMetaType == kKeySignature && column == 6) {
        text = DataByte(1) ? "minor" : "major";
    } else if (m_byMetaType == kTimeSignature && column == 6) {
        text = Formatted("%u", 1u << (DataByte(1) & 31));
    } else {
        CMidiEvent::GetColumnText(text, column);
    }
}

std::int32_t CMetaEvent::GetColumnValue(std::int32_t column) const {
    if (column < 5) return CMidiEvent::GetColumnValue(column);
    if (m_byMetaType == kLyric) return column <= 8 ? kTextColumn : kNoColumn;
    if (IsTextType(m_byMetaType)) return column == 5 ? kTextColumn : kNoColumn;
    if (m_byMetaType == kTempo) {
        const std::uint32_t micros = TempoValue();
        // A zero tempo has no rate, and leaving here also avoids the division by zero below.
        if (column != 5 || micros == 0) return kNoColumn;
        // Adding half the divisor rounds to the nearest whole beat: 500000 microseconds gives 120
        // beats a minute.
        return static_cast<std::int32_t>((kMicrosPerMinute + micros / 2) / micros);
    }
    // Read as signed, so a stored 0xFF comes out as -1, one flat.
    if (m_byMetaType == kKeySignature && column == 5) return static_cast<std::int8_t>(DataByte(0));
    const auto index = static_cast<std::uint32_t>(column - 5);
    return index < m_data.Length() ? DataByte(index) : kNoColumn;
}

bool CMetaEvent::IsValidColumnValue(std::int32_t column, std::int32_t value) const {
    if (column < 5) return CMidiEvent::IsValidColumnValue(column, value);
    // The current value tells what kind of cell this is, so a cell with no data behind it refuses
    // every value.
    const std::int32_t current = GetColumnValue(column);
    if (current == kNoColumn) return false;
    if (current == kTextColumn) return value == kTextColumn;
    if (m_byMetaType == kTempo) return value >= 1 && value <= kMaxBeatsPerMinute;
    if (m_byMetaType == kKeySignature && column == 5) return value >= -7 && value <= 7;
    if (m_byMetaType == kKeySignature && column == 6) return value == 0 || value == 1;
    return value >= 0 && value <= 255;
}

int CMetaEvent::SetColumnText(std::int32_t column, const std::string& text) {
    if (column < 5 || GetColumnValue(column) != kTextColumn) return CMidiEvent::SetColumnText(column, text);
    // A lyric column replaces just its own part and keeps the other verses. The result is a
    // separate string, as Assign frees the stored bytes before copying.
    const std::string whole = m_byMetaType == kLyric ? WithSeparatedPart(Text(), column - 4, text) : text;
    // Unchanged text leaves before ValueChanged is called, so it does not count as an edit.
    if (whole == Text()) return 0;
    const int hint = ValueChanged();
    if (!m_data.Assign(reinterpret_cast<const std::uint8_t*>(whole.data()), static_cast<std::uint32_t>(whole.size())))
        return 0;
    return hint;
}

int CMetaEvent::SetColumnValue(std::int32_t column, std::int32_t value) {
    if (column < 5) return CMidiEvent::SetColumnValue(column, value);
    // Text cells are changed through SetColumnText; here they pass the check but do nothing.
    if (!IsValidColumnValue(column, value) || value == kTextColumn) return 0;
    std::uint8_t* data = m_data.Data();
    if (!data) return 0;
    int hint = 0;
    if (m_byMetaType == kTempo) {
        const std::uint32_t micros = (kMicrosPerMinute + static_cast<std::uint32_t>(value) / 2) /
                                     static_cast<std::uint32_t>(value);
        const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(micros >> 16), static_cast<std::uint8_t>(micros >> 8),
                                       static_cast<std::uint8_t>(micros)};
        // Compared as bytes, because several stored tempos round to the same rate. Typing 120 over
        // 500001 still changes it to 500000.
        if (bytes[0] == data[0] && bytes[1] == data[1] && bytes[2] == data[2]) return 0;
        hint = ValueChanged();
        // Fetched again, so that the writes do not rely on a pointer taken before ValueChanged
        // ran.
        data = m_data.Data();
        data[0] = bytes[0];
        data[1] = bytes[1];
        data[2] = bytes[2];
    } else {
        // The check above has refused columns past the data, so the index is within it.
        const auto index = static_cast<std::uint32_t>(column - 5);
        const auto byte = static_cast<std::uint8_t>(value);
        if (data[index] == byte) return 0;
        hint = ValueChanged();
        m_data.Data()[index] = byte;
    }
    if (m_byMetaType == kTempo || m_byMetaType == kTimeSignature || m_byMetaType == kKeySignature) {
        // Called after the new bytes are in place, so that whoever reads the tempo or meter now
        // gets the new values.
        MidiCalls().TempoOrMeterChanged();
    }
    return hint;
}

std::uint32_t DefaultTempo() {
    const MidiTimeBase base = CurrentTimeBase();
    // A quarter note in microseconds at two quarters a second when the base is 384 and 192: 384 *
    // 250000 / 192 = 500000. Those two figures also stand in for a zero in the time base, which
    // keeps the division defined.
    return (base.wholeNoteTicks ? base.wholeNoteTicks : 384u) * 250000u / (base.ticksPerSecond ? base.ticksPerSecond : 192u);
}

void TrackTempoAt(const CMidiTrack& track, std::uint32_t& tempo, std::int32_t tick) {
    const std::uint8_t none[3] = {0, 0, 0};
    // A throwaway tempo event serves as the pattern that FindSameSetting compares the track's
    // events with.
    const CMetaEvent probe(CMetaEvent::kTempo, 3, none);
    std::int32_t limit = tick;
    MidiNode start = kNoNode;
    for (;;) {
        const MidiNode node = probe.FindSameSetting(track, true, false, limit, start);
        const auto* found = dynamic_cast<const CMetaEvent*>(track.EventAt(node));
        if (!found) {
            // No earlier tempo is left in the track, so the default applies.
            tempo = DefaultTempo();
            return;
        }
        if (found->GetAbsScoreOffset() != CMetaEvent::kScoreTempo) {
            // A tempo of the wrong length ends the search without setting the output, so the
            // caller's starting value stands.
            if (found->m_data.Length() == 3) tempo = found->TempoValue();
            return;
        }
        // A tempo mark of the score rendering: look before it.
        const std::int32_t at = found->GetAbsTime();
        if (at > 0) {
            // A score tempo at tick 480 moves the limit to 479 and the search starts again from
            // there.
            limit = at - 1;
            start = kNoNode;
        } else {
            // At tick 0 there is no earlier time to move the limit to, so the search goes on from
            // the neighbouring node instead. Running out of nodes gives the default tempo, which
            // ends the loop.
            start = node;
            if (!track.m_objects.Step(start, true) || !start) start = kEndNode;
            if (start == kEndNode) {
                tempo = DefaultTempo();
                return;
            }
        }
    }
}

}  // namespace lyr
