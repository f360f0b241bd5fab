#pragma once
// The "EMFD" clipboard data: score selections as one block of bytes, made
// and read by this program only. The block holds the source score's text
// styles and then one of three kinds of body:
//
//   0        2        N, the number of text styles (16-bit)
//   2        132 N    the styles, in table order (bit 0 of the word at +128:
//                     a copied text uses the style)
//   2+132N   1        kind: 1 selected records, 3 selected systems, 5 a
//                     whole score part; then the body of that kind
//   last     1        0, the terminator
//
// Kind 5: the score tables, the part block image, then per page the marker
// 4 and the page image, per system 3 and the system image, per staff 2 and
// the staff image (the whole staff block, its size the word at +34).
// Kind 3: the kind byte, the system count (16-bit), a second 3, the score
// tables, the first system image and its staves, then per further system 3,
// the system image and its staves.
// Kind 1: one chunk per staff that gave records: 1, the staff's height
// (signed 16-bit), its first clef kind and first key (32-bit each), the
// records (a chord followed by its lyric and a text by its style word and
// string, each NUL-terminated; x values relative to the copy's leftmost
// record), then 16 zero bytes.
//
// Score tables (20,554 bytes): the staff types and the instruments of the
// score data, then the score part's staff table, part names and voice MIDI
// entries, all cut down to what the copied systems use.
//
// On the system clipboard the block travels behind a header that names the
// format, its version and the build that wrote it: another build's data,
// whose memory layouts may differ, is refused.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "store/blocks/BlockLayouts.h"

namespace lyr::clip {

inline constexpr std::uint8_t kKindRecords = 1;
inline constexpr std::uint8_t kKindStaff = 2;
inline constexpr std::uint8_t kKindSystems = 3;
inline constexpr std::uint8_t kKindPage = 4;
inline constexpr std::uint8_t kKindPart = 5;

inline constexpr std::size_t kStyleSize = 132;
inline constexpr std::size_t kStyleFlags = 128;  // bit 0: used by a copied text
inline constexpr std::uint32_t kStyleUsed = 1;

// The score tables.
inline constexpr std::size_t kStaffTypes = 0;
inline constexpr std::size_t kInstruments = layout::stafftypes::kSize;
inline constexpr std::size_t kPartTables = kInstruments + layout::instruments::kSize;
inline constexpr std::size_t kTablesSize = kPartTables + layout::part::kTablesSize;
static_assert(kTablesSize == 20554);
// Within the part tables (as within a score part block's table area).
inline constexpr std::size_t kTablesStaffTable = kPartTables;
inline constexpr std::size_t kTablesNames = kPartTables + layout::part::kNameEntries - layout::part::kStaffTable;
inline constexpr std::size_t kTablesVoices = kPartTables + layout::part::kVoiceEntries - layout::part::kStaffTable;

// Kind 3: the system count and the second marker after the kind byte.
inline constexpr std::size_t kSystemsHead = 4;
// Kind 1: a chunk's head (marker, height, clef, key) and its closing zeros.
inline constexpr std::size_t kChunkHeight = 1;
inline constexpr std::size_t kChunkClef = 3;
inline constexpr std::size_t kChunkKey = 7;
inline constexpr std::size_t kChunkHead = 11;
inline constexpr std::size_t kChunkTail = 16;

// The header on the system clipboard.
inline constexpr std::uint32_t kMagic = 0x44464D45;  // "EMFD"
inline constexpr std::uint16_t kFormatVersion = 1;
inline constexpr std::size_t kHeaderSize = 20;  // magic, version, reserved word, build id, body length

// The body behind a header for the system clipboard.
std::vector<std::uint8_t> WrapClipBody(std::span<const std::uint8_t> body);
// The body of clipboard bytes; nothing when the header is missing, names
// another format, version or build, or gives another length than follows.
std::optional<std::span<const std::uint8_t>> ClipBodyOf(std::span<const std::uint8_t> bytes);

}  // namespace lyr::clip

namespace lyr {

// Checks a whole clipboard body before anything of it is used: the style
// count against the bytes, the markers of every level, every staff image
// (its size at least the header, stream and text pool it states, at most
// the bytes left, a stream that begins and ends as a stream must with every
// record of a known type and its own length), every record of a chunk (a
// known type, its length, its NUL-terminated string within the bytes left)
// and the closing terminator. The kind byte, or 0 when anything is wrong.
int EmfCheckClipData(std::span<const std::uint8_t> data);

}  // namespace lyr
