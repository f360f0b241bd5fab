/*
 * Turns a selection of events into one block of bytes and back. The block is a header, a fixed
 * body head with the count, time and track range, then one record per event: a size word, the
 * object's image and the data it keeps outside the image. Reading is all or nothing: a mismatch in
 * header, sizes, class or tick gives no clip. Both directions must agree on the field order, since
 * offsets are fixed numbers in the reader.
 */
#include "midi/sequencer/MidiClipboard.h"

#include <cstring>
#include <memory>

#include "midi/sequencer/MidiEvent.h"
#include "platform/core/BuildId.h"
#include "platform/core/ByteFields.h"

namespace lyr {
namespace {


// Low byte first, as ReadLE expects: 0x0102 becomes 02 01 00 00.
void Append(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

// WriteMidiClip doesn't apply this test, while ReadMidiClip refuses the whole clip over one such
// event, so filter events before writing.
bool IsClipboardEvent(const CMidiEvent& event) {
    switch (event.m_byKind) {
        case 1:
        case 4:
        case 5:
        case 6: return false;
        default: return !event.IsAnchor();
    }
}

std::vector<std::uint8_t> WriteMidiClip(const MidiClipHeader& header, std::span<const CMidiEvent* const> events) {
    std::vector<std::uint8_t> bytes;
    Append(bytes, kMidiClipMagic);
    Append(bytes, kMidiClipVersion);  // with the reserved word
    const std::uint64_t build = ProgramBuildId();
    Append(bytes, static_cast<std::uint32_t>(build));
    Append(bytes, static_cast<std::uint32_t>(build >> 32));
    Append(bytes, 0);  // body length, set at the end
    // Written as given: it must equal the number of events, or the reader runs out of records or
    // finds bytes left over.
    Append(bytes, header.count);
    Append(bytes, static_cast<std::uint32_t>(header.anchor));
    Append(bytes, static_cast<std::uint32_t>(header.first));
    Append(bytes, static_cast<std::uint32_t>(header.last));
    bytes.push_back(header.lowestTrack);
    bytes.push_back(header.highestTrack);
    for (const CMidiEvent* event : events) {
        const std::uint32_t size = event->GetObjectSize();
        Append(bytes, size);
        const std::size_t at = bytes.size();
        bytes.resize(at + size);
        event->CloneTo(std::span(bytes).subspan(at, size));
        const std::uint32_t length = event->GetDataLength();
        if (const std::uint8_t* data = event->GetDataPointer(); length != 0 && data) {
            bytes.insert(bytes.end(), data, data + length);
        } else if (length != 0) {
            // Zeros stand in when there is a length but no pointer, so the record still has the
            // length it reports.
            bytes.resize(bytes.size() + length);
        }
        event->UnlockData();
    }
    const auto body = static_cast<std::uint32_t>(bytes.size() - kMidiClipHeaderSize);
    // Offset 16 follows the magic (4), version word (4) and build id (8).
    WriteLE<std::uint32_t>(bytes, 16, body);
    return bytes;
}

std::optional<MidiClip> ReadMidiClip(std::span<const std::uint8_t> bytes) {
    const auto u32 = [&](std::size_t at) { return ReadLE<std::uint32_t>(bytes, at).value_or(0); };
    if (bytes.size() < kMidiClipHeaderSize + kMidiClipBodyHead || u32(0) != kMidiClipMagic) return std::nullopt;
    if (ReadLE<std::uint16_t>(bytes, 4).value_or(0) != kMidiClipVersion) return std::nullopt;
    // Images are accepted only from the same build, because their layout and class tags belong to
    // the running program.
    if ((u32(8) | static_cast<std::uint64_t>(u32(12)) << 32) != ProgramBuildId()) return std::nullopt;
    if (u32(16) != bytes.size() - kMidiClipHeaderSize) return std::nullopt;

    const std::span<const std::uint8_t> body = bytes.subspan(kMidiClipHeaderSize);
    MidiClip clip;
    clip.header.count = ReadLE<std::uint32_t>(body, 0).value_or(0);
    clip.header.anchor = ReadLE<std::int32_t>(body, 4).value_or(0);
    clip.header.first = ReadLE<std::int32_t>(body, 8).value_or(0);
    clip.header.last = ReadLE<std::int32_t>(body, 12).value_or(0);
    clip.header.lowestTrack = body[16];
    clip.header.highestTrack = body[17];
    // Every record takes at least its size word and an event image: a count
    // the bytes cannot hold is refused before anything is reserved.
    if (clip.header.count > (body.size() - kMidiClipBodyHead) / (4 + CMidiEvent::kImageSize)) return std::nullopt;
    clip.records.reserve(clip.header.count);

    std::size_t at = kMidiClipBodyHead;
    for (std::uint32_t n = 0; n < clip.header.count; ++n) {
        const auto size = ReadLE<std::uint32_t>(body, at);
        // The size word was read, so at + 4 is within the body and the subtraction cannot wrap.
        if (!size || *size > body.size() - at - 4) return std::nullopt;
        const std::span<const std::uint8_t> image = body.subspan(at + 4, *size);
        // The object serves only to check the image; the clip keeps the image, not the object.
        const MidiObjectCopy object(CreateMidiObjectFromImage(image));
        const CMidiEvent* event = object ? object->AsEvent() : nullptr;
        // The stated size must be exactly the size of the class the image names.
        if (!event || event->GetObjectSize() != *size || !IsClipboardEvent(*event)) return std::nullopt;
        // Copy writes each object's tick in the song: 0 to the last tick a song holds.
        if (event->m_nOffset < 0 || event->m_nOffset > CMidiEvent::kMaxTime) return std::nullopt;
        at += 4 + *size;
        const std::uint32_t length = ImageOutsideDataLength(image);
        if (length > body.size() - at) return std::nullopt;
        clip.records.push_back({image, body.subspan(at, length)});
        // A 30-byte image with 5 outside bytes moves the offset by 4 + 30 + 5 = 39 in all.
        at += length;
    }
    if (at != body.size()) return std::nullopt;
    return clip;
}

}  // namespace lyr
