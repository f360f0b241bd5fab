// System exclusive, system common and 'Simple' events: copies and images.
// The image of an event with message data holds the length, a mark whether
// the bytes sit in a block of their own (1) or inline (0), and the inline
// bytes; block data travels after the image (the clipboard), so an object
// made from such an image has no data until AllocData gives it some.

#include "midi/sequencer/MidiSystemEvents.h"

#include <cstdio>
#include <new>

#include "midi/sequencer/MidiClipboard.h"
#include "platform/core/ByteFields.h"

namespace lyr {
namespace {

// Copies system and meta events and converts them to flat images and back, with each class adding
// its fields behind those of its base. Events with message data share one layout: length, block
// mark, then the inline bytes, which are left unwritten when the data has a block. Reading such an
// image restores the event without its data; ImageOutsideDataLength tells from the same image how
// many bytes have to be supplied separately. Copies in memory take the data along, and
// WithDataCopy gives up the whole copy if that fails.
void WriteDataImage(std::span<std::uint8_t> image, std::size_t at, const MidiMessageData& data) {
    WriteLE<std::uint32_t>(image, at, data.Length());
    WriteLE<std::uint32_t>(image, at + 4, data.HasBlock() ? 1u : 0u);
    if (!data.HasBlock()) {
        for (std::size_t i = 0; i < MidiMessageData::kInlineBytes; ++i) {
            WriteLE<std::uint8_t>(image, at + 8 + i, data.InlineBytes()[i]);
        }
    }
}

void ReadDataImage(std::span<const std::uint8_t> image, std::size_t at, MidiMessageData& data) {
    const std::uint32_t length = ReadLE<std::uint32_t>(image, at).value_or(0);
    // Any mark other than 0 counts as a block. An image too short to hold the mark reads as inline
    // with length 0.
    const bool block = ReadLE<std::uint32_t>(image, at + 4).value_or(0) != 0;
    std::uint8_t bytes[MidiMessageData::kInlineBytes] = {};
    for (std::size_t i = 0; i < MidiMessageData::kInlineBytes; ++i) {
        bytes[i] = ReadLE<std::uint8_t>(image, at + 8 + i).value_or(0);
    }
    // A block's length must not be set here, as its bytes are not in the image: length 200 with
    // mark 1 leaves the data empty, while length 3 with mark 0 takes three inline bytes.
    data.SetInline(bytes, block ? 0 : length);
}

// A heap copy of an event with message data: null when either the object or
// its data block cannot be had.
template <typename Event>
CMidiObject* WithDataCopy(Event* copy, const MidiMessageData& data) {
    // Null arrives here when the nothrow allocation in NewCopy failed.
    if (!copy) return nullptr;
    if (!copy->m_data.CopyFrom(data)) {
        // The copy is owned here until it is returned, so it has to be freed on failure. The
        // caller gets either a complete event or null, never one lacking its data.
        delete copy;
        return nullptr;
    }
    return copy;
}

// Where the data of an image lies: after the event's fields of its class.
constexpr std::size_t kSysExDataImage = 26;
// Two bytes further on than for system exclusive, because the meta type sits at 26. The length is
// then at 28, the mark at 32 and the inline bytes from 36, which leaves them four bytes before the
// percent at 40.
constexpr std::size_t kMetaDataImage = 28;

}  // namespace

// Works on the bare image, before any object exists, by reading the class tag in its first four
// bytes. The offsets must stay the ones WriteImage uses for each class, and a new class with
// message data needs a case here.
std::uint32_t ImageOutsideDataLength(std::span<const std::uint8_t> image) {
    std::size_t at = 0;
    switch (static_cast<MidiClassTag>(ReadLE<std::uint32_t>(image, 0).value_or(0))) {
        case MidiClassTag::SysEx: at = kSysExDataImage; break;
        case MidiClassTag::Meta: at = kMetaDataImage; break;
        default: return 0;
    }
    // Inline bytes already lie in the image, so nothing is outside: a system exclusive image with
    // length 3 and mark 0 gives 0, with length 200 and mark 1 it gives 200.
    if (ReadLE<std::uint32_t>(image, at + 4).value_or(0) == 0) return 0;
    return ReadLE<std::uint32_t>(image, at).value_or(0);
}

// System exclusive.

CMidiObject* CSysExEvent::NewCopy() const { return WithDataCopy(new (std::nothrow) CSysExEvent(*this), m_data); }

void CSysExEvent::CopyFieldsFrom(const CMidiObject& source) {
    CMidiEvent::CopyFieldsFrom(source);
    if (const auto* event = dynamic_cast<const CSysExEvent*>(&source)) m_data.CopyFrom(event->m_data);
}

void CSysExEvent::WriteImage(std::span<std::uint8_t> image) const {
    CMidiEvent::WriteImage(image);
    WriteDataImage(image, kSysExDataImage, m_data);
}

void CSysExEvent::ReadImage(std::span<const std::uint8_t> image) {
    CMidiEvent::ReadImage(image);
    ReadDataImage(image, kSysExDataImage, m_data);
}

// Meta events: copies and images (the rest in MidiMetaEvent.cpp).

CMetaEvent::CMetaEvent(std::uint8_t type, std::uint32_t length, const std::uint8_t* bytes)
    : CMidiEvent(0xFF), m_byMetaType(type) {
    // Null bytes or a zero length leave the data as it was constructed, so an event with a type
    // alone is valid.
    if (bytes && length != 0) m_data.Assign(bytes, length);
}

CMidiObject* CMetaEvent::NewCopy() const { return WithDataCopy(new (std::nothrow) CMetaEvent(*this), m_data); }

void CMetaEvent::CopyFieldsFrom(const CMidiObject& source) {
    CMidiEvent::CopyFieldsFrom(source);
    // A source of another class passes on only the base fields; type, percent and data stay.
    if (const auto* event = dynamic_cast<const CMetaEvent*>(&source)) {
        m_byMetaType = event->m_byMetaType;
        m_byPercent = event->m_byPercent;
        m_data.CopyFrom(event->m_data);
    }
}

void CMetaEvent::WriteImage(std::span<std::uint8_t> image) const {
    CMidiEvent::WriteImage(image);
    WriteLE<std::uint8_t>(image, 26, m_byMetaType);
    WriteDataImage(image, kMetaDataImage, m_data);
    // The offset is fixed, not computed from the data, so a larger kInlineBytes than 4 would make
    // the inline bytes run into it.
    WriteLE<std::uint8_t>(image, 40, m_byPercent);
}

void CMetaEvent::ReadImage(std::span<const std::uint8_t> image) {
    CMidiEvent::ReadImage(image);
    m_byMetaType = ReadLE<std::uint8_t>(image, 26).value_or(0);
    ReadDataImage(image, kMetaDataImage, m_data);
    m_byPercent = ReadLE<std::uint8_t>(image, 40).value_or(0);
}

CMetaEvent* AsMetaEvent(CMidiObject* object) {
    // The cast accepts null and gives null for another class, so no check is needed ahead of it.
    auto* event = dynamic_cast<CMetaEvent*>(object);
    return event && event->m_byKind == 0xFF ? event : nullptr;
}

// System common messages.

void CTimeCodeEvent::GetP1Text(std::string& text) const {
    char buffer[16];
    // Right-aligned to four columns: 7 becomes three spaces and the digit. A byte has at most
    // three digits, so the buffer has room to spare.
    std::snprintf(buffer, sizeof buffer, "%4u", static_cast<unsigned>(m_byType));
    text = buffer;
}

void CTimeCodeEvent::GetP2Text(std::string& text) const {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%4u", static_cast<unsigned>(m_byValue));
    text = buffer;
}

// There is no data block to fetch, so the copy constructor does all the work. Null means that
// memory ran out.
CMidiObject* CTimeCodeEvent::NewCopy() const { return new (std::nothrow) CTimeCodeEvent(*this); }

void CTimeCodeEvent::CopyFieldsFrom(const CMidiObject& source) {
    CMidiEvent::CopyFieldsFrom(source);
    // The base fields have been taken over by now even if the class differs; only type and value
    // depend on the cast.
    if (const auto* event = dynamic_cast<const CTimeCodeEvent*>(&source)) {
        m_byType = event->m_byType;
        m_byValue = event->m_byValue;
    }
}

void CTimeCodeEvent::WriteImage(std::span<std::uint8_t> image) const {
    CMidiEvent::WriteImage(image);
    WriteLE<std::uint8_t>(image, 26, m_byType);
    WriteLE<std::uint8_t>(image, 27, m_byValue);
}

void CTimeCodeEvent::ReadImage(std::span<const std::uint8_t> image) {
    CMidiEvent::ReadImage(image);
    m_byType = ReadLE<std::uint8_t>(image, 26).value_or(0);
    m_byValue = ReadLE<std::uint8_t>(image, 27).value_or(0);
}

CMidiObject* CSongPositionEvent::NewCopy() const { return new (std::nothrow) CSongPositionEvent(*this); }

void CSongPositionEvent::CopyFieldsFrom(const CMidiObject& source) {
    CMidiEvent::CopyFieldsFrom(source);
    if (const auto* event = dynamic_cast<const CSongPositionEvent*>(&source)) {
        // The two bytes are kept apart and in order, here and in the image, and are not joined
        // into one number.
        m_abyData[0] = event->m_abyData[0];
        m_abyData[1] = event->m_abyData[1];
    }
}

void CSongPositionEvent::WriteImage(std::span<std::uint8_t> image) const {
    CMidiEvent::WriteImage(image);
    WriteLE<std::uint8_t>(image, 26, m_abyData[0]);
    WriteLE<std::uint8_t>(image, 27, m_abyData[1]);
}

void CSongPositionEvent::ReadImage(std::span<const std::uint8_t> image) {
    CMidiEvent::ReadImage(image);
    m_abyData[0] = ReadLE<std::uint8_t>(image, 26).value_or(0);
    m_abyData[1] = ReadLE<std::uint8_t>(image, 27).value_or(0);
}

CMidiObject* CSongSelectEvent::NewCopy() const { return new (std::nothrow) CSongSelectEvent(*this); }

void CSongSelectEvent::CopyFieldsFrom(const CMidiObject& source) {
    CMidiEvent::CopyFieldsFrom(source);
    if (const auto* event = dynamic_cast<const CSongSelectEvent*>(&source)) m_bySong = event->m_bySong;
}

void CSongSelectEvent::WriteImage(std::span<std::uint8_t> image) const {
    CMidiEvent::WriteImage(image);
    WriteLE<std::uint8_t>(image, 26, m_bySong);
}

void CSongSelectEvent::ReadImage(std::span<const std::uint8_t> image) {
    CMidiEvent::ReadImage(image);
    // A missing byte reads as 0, which cannot be told from a stored 0.
    m_bySong = ReadLE<std::uint8_t>(image, 26).value_or(0);
}

// The caller gets a heap object of its own, or null when memory ran out.
CMidiObject* CSimpleEvent::NewCopy() const { return new (std::nothrow) CSimpleEvent(*this); }

}  // namespace lyr
