#pragma once
// The "MIDI_EDIT" clipboard block: selected MIDI objects as their storage
// images, made and read by this program only.
//
// On the clipboard the block travels behind a header (magic, format version,
// the build id of the program that wrote it, body length): images are led by
// their class tag, which means nothing to another build, so another build's
// block is refused. The body (little-endian, packed):
//
//   0   4  number of records n
//   4   4  anchor tick: the tick that lands on the paste position
//   8   4  first tick: the earliest object tick, snapped
//   12  4  last tick: the latest object tick, snapped
//   16  1  lowest track number of the objects (127 when none has a track)
//   17  1  highest track number (0 when none has a track)
//   18     n records: the image size s (4 bytes), the image (s bytes), then
//          the message data that travels outside the image (its length as
//          the image records it)
//
// A note-on with its note-off is written as two records, the note-off right
// after it; the reader pairs a note-on with the record that follows it and
// never uses a link of an image. Objects that link into their source (score
// anchors, hairpins, velocity ramps, route changes) are never written.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace lyr {

class CMidiEvent;

inline constexpr std::uint32_t kMidiClipMagic = 0x4544494D;  // "MIDE"
inline constexpr std::uint16_t kMidiClipVersion = 1;
inline constexpr std::size_t kMidiClipHeaderSize = 20;  // magic, version, reserved word, build id, body length
inline constexpr std::size_t kMidiClipBodyHead = 18;

struct MidiClipHeader {
    std::uint32_t count = 0;
    std::int32_t anchor = 0;
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::uint8_t lowestTrack = 127;
    std::uint8_t highestTrack = 0;
};

struct MidiClipRecord {
    std::span<const std::uint8_t> image;
    std::span<const std::uint8_t> data;  // the message data after the image (may be empty)
};

// A block read whole; its spans point into the bytes it was read from.
struct MidiClip {
    MidiClipHeader header;
    std::vector<MidiClipRecord> records;
};

// Whether an event may travel on the clipboard: not one that links into its
// source (score anchors, hairpins, velocity ramps, route changes: kinds 1 and
// 4 to 6).
bool IsClipboardEvent(const CMidiEvent& event);

// The length of the message data an image records outside itself (0 for
// images without such data).
std::uint32_t ImageOutsideDataLength(std::span<const std::uint8_t> image);

// The block of a header and records (each an event and its outside data),
// wrapped for the clipboard.
std::vector<std::uint8_t> WriteMidiClip(const MidiClipHeader& header, std::span<const CMidiEvent* const> events);

// Reads a block from the clipboard bytes, checking all of it before anything
// is used: the header (magic, version, build, body length), the record count
// against the records that follow, each image's class tag (an event class
// that may travel), size (exactly its class's) and tick (one a song may
// hold), each record's data within the bytes, and nothing left after the
// last record. Nothing when any check fails.
std::optional<MidiClip> ReadMidiClip(std::span<const std::uint8_t> bytes);

}  // namespace lyr
