#pragma once
// Views of a NIFF file's chunks and tags: each is a span into the one buffer
// that holds the whole file, made only after its bytes were found to lie
// inside its parent and the file, so reading a view never leaves the buffer.
// A field is read only when the view holds it; a short field answers nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/core/ByteFields.h"

namespace lyr {

// A four-character id as a 32-bit value, its first character the most significant byte.
constexpr std::uint32_t NiffId(const char (&text)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

using NiffBytesView = std::span<const std::uint8_t>;

// A chunk: its id and its data (a list's data starts with its list type).
// `offset` is where its 8-byte head starts in the file. A default view is "none".
struct NiffChunk {
    std::uint32_t id = 0;
    NiffBytesView data;
    std::size_t offset = 0;
    bool present = false;

    explicit operator bool() const { return present; }
    bool IsList() const { return present && id == NiffId("LIST") && data.size() >= 4; }
    // The list type of a LIST chunk, else 0.
    std::uint32_t ListType() const { return IsList() ? ReadBE<std::uint32_t>(data, 0).value_or(0) : 0; }
    bool IsListOf(std::uint32_t type) const { return IsList() && ListType() == type; }
    // Where the next chunk starts: after the head, the data and the pad byte of an odd length.
    std::size_t End() const { return offset + 8 + data.size() + (data.size() & 1); }
    bool operator==(const NiffChunk& other) const {
        return present == other.present && offset == other.offset && data.size() == other.data.size();
    }

    std::optional<std::uint8_t> U8(std::size_t at) const { return ReadBE<std::uint8_t>(data, at); }
    std::optional<std::int8_t> I8(std::size_t at) const { return ReadBE<std::int8_t>(data, at); }
    std::optional<std::int16_t> I16(std::size_t at) const { return ReadBE<std::int16_t>(data, at); }
    std::optional<std::uint16_t> U16(std::size_t at) const { return ReadBE<std::uint16_t>(data, at); }
    std::optional<std::int32_t> I32(std::size_t at) const { return ReadBE<std::int32_t>(data, at); }
};

// A tag of a chunk: its id and data; `offset` is where its id byte lies in the file.
struct NiffTag {
    std::uint8_t id = 0;
    NiffBytesView data;
    std::size_t offset = 0;
    bool present = false;

    explicit operator bool() const { return present; }
    bool operator==(const NiffTag& other) const { return present == other.present && offset == other.offset; }

    std::optional<std::uint8_t> U8(std::size_t at) const { return ReadBE<std::uint8_t>(data, at); }
    std::optional<std::int16_t> I16(std::size_t at) const { return ReadBE<std::int16_t>(data, at); }
    std::optional<std::int32_t> I32(std::size_t at) const { return ReadBE<std::int32_t>(data, at); }
};

// The chunk whose head starts at `offset` of the file, when its head and
// data end at or before `boundEnd` (its parent's end); else none.
NiffChunk NiffChunkAt(NiffBytesView file, std::size_t offset, std::size_t boundEnd);

// The data-section chunk types by index (0: none), on which the layout pass
// and the importer dispatch; the eight INFO ids follow them.
inline constexpr int kNiffChunkTypeCount = 41;
inline constexpr int kNiffInfoIdCount = 8;
// The index of `id` among the data-section types, 0 when it is none of them.
int NiffChunkTypeOf(std::uint32_t id);
// The id at `index` (0..40 the chunk types, 41..48 the INFO ids); 0 outside.
std::uint32_t NiffChunkTypeAt(int index);
// The index of an INFO id among the eight (0..7), -1 when it is none of them.
int NiffInfoIndexOf(std::uint32_t id);

namespace niffchunk {
inline constexpr int kPageHeader = 1, kSystemHeader = 2, kStaffHeader = 3, kBarline = 4, kClef = 5, kTime = 6,
                     kKeys = 7, kStem = 8, kNote = 9, kTimeSlice = 10, kRest = 11;
}  // namespace niffchunk

// The tags the reader itself reads.
namespace nifftag {
inline constexpr std::uint8_t kAbsPlacement = 1, kAltEnding = 2, kHeight = 17, kId = 18, kLogicalPlacement = 22,
                              kStaffLines = 29, kPartId = 32, kWidth = 48;
}  // namespace nifftag

}  // namespace lyr
