#pragma once
// Standard MIDI File bytes for the tests: chunks, headers, RIFF wrappers and
// the text of a record.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace lyr::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A chunk with its big-endian size (or the size given).
inline Bytes Chunk(const char* id, const Bytes& data, std::optional<std::uint32_t> size = std::nullopt) {
    const std::uint32_t n = size.value_or(static_cast<std::uint32_t>(data.size()));
    Bytes chunk(id, id + 4);
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<std::uint8_t>(n >> shift));
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

inline Bytes Header(std::uint16_t format, std::uint16_t tracks, std::uint16_t division) {
    return Chunk("MThd", {static_cast<std::uint8_t>(format >> 8), static_cast<std::uint8_t>(format),
                          static_cast<std::uint8_t>(tracks >> 8), static_cast<std::uint8_t>(tracks),
                          static_cast<std::uint8_t>(division >> 8), static_cast<std::uint8_t>(division)});
}

inline Bytes Track(const Bytes& records) { return Chunk("MTrk", records); }

inline const Bytes kEndOfTrackRecord = {0x00, 0xFF, 0x2F, 0x00};

// One record of a track at an absolute tick.
struct TimedRecord {
    std::int32_t tick;
    Bytes bytes;
};

inline Bytes Delta(std::uint32_t value) {
    Bytes out{static_cast<std::uint8_t>(value & 0x7F)};
    while (value >>= 7) out.insert(out.begin(), static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
    return out;
}

inline Bytes TrackOf(const std::vector<TimedRecord>& records) {
    Bytes bytes;
    std::int32_t at = 0;
    for (const TimedRecord& record : records) {
        const Bytes delta = Delta(static_cast<std::uint32_t>(record.tick - at));
        bytes.insert(bytes.end(), delta.begin(), delta.end());
        bytes.insert(bytes.end(), record.bytes.begin(), record.bytes.end());
        at = record.tick;
    }
    bytes.insert(bytes.end(), kEndOfTrackRecord.begin(), kEndOfTrackRecord.end());
    return Track(bytes);
}

inline std::vector<TimedRecord> Sorted(std::vector<TimedRecord> records) {
    std::stable_sort(records.begin(), records.end(),
                     [](const TimedRecord& a, const TimedRecord& b) { return a.tick < b.tick; });
    return records;
}

// The first track of the tests' songs: 120 a minute (500,000 us a quarter),
// 4/4.
inline Bytes ConductorTrack() {
    return Track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8, 0x00, 0xFF, 0x2F, 0x00});
}

// `count` quarter notes (96 ticks a quarter) on channel 1 rising by a
// semitone from middle C, with the End of Track.
inline Bytes RisingQuarterNotes(int count) {
    Bytes notes;
    for (int i = 0; i < count; ++i) {
        const auto key = static_cast<std::uint8_t>(60 + i);
        const Bytes note = {0x00, 0x90, key, 0x50, 0x60, 0x80, key, 0x40};
        notes.insert(notes.end(), note.begin(), note.end());
    }
    notes.insert(notes.end(), kEndOfTrackRecord.begin(), kEndOfTrackRecord.end());
    return Track(notes);
}

inline void PutLE32(Bytes& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The file wrapped as RIFF "RMID" with its "data" chunk, padded to an even
// size; both sizes count the pad byte, as the writer counts it.
inline Bytes Rmid(const Bytes& smf) {
    Bytes riff = {'R', 'I', 'F', 'F'};
    const std::uint32_t padded = static_cast<std::uint32_t>(smf.size() + smf.size() % 2);
    PutLE32(riff, padded + 12);
    for (char c : std::string("RMIDdata")) riff.push_back(static_cast<std::uint8_t>(c));
    PutLE32(riff, padded);
    riff.insert(riff.end(), smf.begin(), smf.end());
    if (smf.size() % 2) riff.push_back(0);
    return riff;
}

inline std::string Hex(const Bytes& bytes, std::size_t from = 0) {
    std::string text;
    char digits[4];
    for (std::size_t i = from; i < bytes.size(); ++i) {
        std::snprintf(digits, sizeof digits, i == from ? "%02X" : " %02X", bytes[i]);
        text += digits;
    }
    return text;
}

// How often the byte sequence occurs.
inline int CountOf(const Bytes& bytes, const Bytes& what) {
    int count = 0;
    for (std::size_t i = 0; i + what.size() <= bytes.size(); ++i)
        if (std::equal(what.begin(), what.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i))) ++count;
    return count;
}

}  // namespace lyr::test
