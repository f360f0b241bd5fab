#pragma once
// Helpers for the record codec tests: records in memory and file bytes
// spelled out field by field.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "model/score/DocumentSettings.h"
#include "model/vov/VovRecordCodec.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"

namespace lyr::test {

using Bytes = std::vector<std::uint8_t>;

// One field of file bytes, high byte first.
struct FileField {
    std::uint32_t value;
    int width;
};
inline FileField B(std::uint32_t v) { return {v, 1}; }
inline FileField W(std::uint32_t v) { return {v, 2}; }
inline FileField D(std::uint32_t v) { return {v, 4}; }
// The tag value of four characters (the first in the low byte).
inline std::uint32_t TagOf(const char* t) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(t[i]);
    return v;
}
inline FileField Tag4(const char* t) { return {TagOf(t), -4}; }  // raw, in character order

inline Bytes File(std::initializer_list<FileField> fields) {
    Bytes out;
    for (const FileField& p : fields) {
        if (p.width == -4) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(p.value >> (8 * i)));
        } else {
            for (int i = p.width - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(p.value >> (8 * i)));
        }
    }
    return out;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A settings block whose every byte is its own offset, so each default that
// a reader takes from it names where it came from (a word at 94 is 0x5F5E).
inline VovDocumentSettings OffsetSettings() {
    VovDocumentSettings s;
    for (std::size_t i = 0; i < VovDocumentSettings::kSize; ++i) s.bytes[i] = static_cast<std::uint8_t>(i);
    return s;
}

// A record of the tag's type size filled with varied bytes.
inline Bytes FilledRecord(const char* tag, std::uint32_t seed) {
    const int type = TypeOfTag(TagOf(tag));
    Bytes r(static_cast<std::size_t>(TypeSize(type)));
    std::uint32_t x = seed * 2654435761u + 12345u;
    for (auto& b : r) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    SetField(r, rec::hdr::kTag, static_cast<std::int32_t>(TagOf(tag)));
    r[4] = static_cast<std::uint8_t>(r.size());
    return r;
}

inline Bytes Write(std::span<const std::uint8_t> record, bool* unknown = nullptr) {
    VovOut out;
    EXPECT_EQ(WriteVovRecord(out, record, unknown), record[4]);
    return out.Bytes();
}

// Reads one record of the bytes; `consumed` receives how many were used.
struct ReadResult {
    int answer = 0;
    int stored = -1;
    std::size_t consumed = 0;
    Bytes record;
};
inline ReadResult Read(const Bytes& file, int version, const VovDocumentSettings* settings = nullptr,
                       VovReadContext* shared = nullptr) {
    ReadResult r;
    r.record.assign(kLargestRecord, 0xEE);
    ByteReader in(file, Endian::Big);
    VovReadContext local{version, settings};
    VovReadContext& context = shared ? *shared : local;
    context.version = version;
    if (settings) context.settings = settings;
    r.answer = ReadVovRecord(in, context, r.record, &r.stored);
    r.consumed = in.Pos();
    return r;
}

inline std::uint32_t Field(const Bytes& record, int offset, int width) {
    const RecordField f{static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(width), false};
    return static_cast<std::uint32_t>(GetField(record, f));
}

}  // namespace lyr::test
