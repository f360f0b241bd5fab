#pragma once
// Records in score files: each staff record is stored as its tag, length,
// flags, anchor, box (when the tag has one) and a payload whose fields and
// order depend on the tag and on the file's version. Multi-byte values are
// stored high byte first.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "model/score/DocumentSettings.h"
#include "platform/core/ByteFields.h"

namespace lyr {

inline constexpr int kVovVersion = 299;

// Bytes written high byte first into a growing buffer.
class VovOut {
public:
    void Byte(std::uint8_t v) { m_bytes.push_back(v); }
    void Word(std::uint16_t v);
    void Dword(std::uint32_t v);
    void Raw(std::span<const std::uint8_t> bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    // A NUL-terminated text kept in a fixed field: its length with the NUL, then the bytes.
    void Text(std::span<const std::uint8_t> field);
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::size_t Size() const { return m_bytes.size(); }
    void Reserve(std::size_t size) { m_bytes.reserve(size); }
    // Hands the bytes over; the buffer is left empty.
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};

// What reading records needs beside the bytes.
struct VovReadContext {
    int version = kVovVersion;
    const VovDocumentSettings* settings = nullptr;  // defaults for fields older files lack
    std::uint16_t maxGroupId = 0;                   // raised to the largest group identifier read
};

// Writes one record (its bytes as in memory); answers its length byte, or 0
// for a record that does not fit in `record`. A tag the format has no
// payload for is written raw; `unknown` is then set.
int WriteVovRecord(VovOut& out, std::span<const std::uint8_t> record, bool* unknown = nullptr);

// Reads one record into `record` (at least 72 bytes of room, zeroed by the
// reader): answers the in-memory size of the record (the length byte is set
// to it), 0 when the input ends or is damaged, or -(stored length) for a tag
// the format does not know, whose stored bytes were consumed (the caller
// decides whether to drop it). `storedLength` receives the length the file
// gave, `type` the record's type (-1 for an unknown tag or when nothing was read).
int ReadVovRecord(ByteReader& in, VovReadContext& context, std::span<std::uint8_t> record, int* storedLength,
                  int* type = nullptr);

}  // namespace lyr
