// The event's storage image (the clipboard's form of an event), 26 bytes with
// 16-bit packing:
//   0 class tag (u32), 4 items (u32), 8 kind, 9 padding, 10 offset (i32),
//   14 track, 15 padding, 16 node (u16), 18 selection node (u16),
//   20 parent (u32), 24 score offset (u16); a subclass's fields follow.
// An image stands on its own: it holds no pointer and no list membership
// (items, node, selection node and parent are written as 0), so its offset
// is the absolute time and its score offset the absolute one.

#include <new>

#include "midi/sequencer/MidiNoteEvent.h"
#include "platform/core/ByteFields.h"

namespace lyr {

void CMidiEvent::WriteImage(std::span<std::uint8_t> image) const {
    CMidiItemOwner::WriteImage(image);
    WriteLE<std::uint8_t>(image, 8, m_byKind);
    WriteLE<std::int32_t>(image, 10, GetAbsTime());
    WriteLE<std::uint8_t>(image, 14, m_byTrack);
    WriteLE<std::uint16_t>(image, 24, GetAbsScoreOffset());
}

void CMidiEvent::ReadImage(std::span<const std::uint8_t> image) {
    CMidiItemOwner::ReadImage(image);
    m_pItems = nullptr;
    m_byKind = ReadLE<std::uint8_t>(image, 8).value_or(0);
    m_nOffset = ReadLE<std::int32_t>(image, 10).value_or(0);
    m_byTrack = ReadLE<std::uint8_t>(image, 14).value_or(kNoTrack);
    m_nNode = kNoNode;
    m_nSelectNode = kNoNode;
    m_pParent = nullptr;
    m_wScoreOffset = ReadLE<std::uint16_t>(image, 24).value_or(0);
}

CMidiObject* CreateMidiObjectFromImage(std::span<const std::uint8_t> image) {
    const auto tag = ReadLE<std::uint32_t>(image, 0);
    if (!tag) return nullptr;
    CMidiObject* object = NewEventOfClass(static_cast<MidiClassTag>(*tag));
    if (!object) return nullptr;
    if (image.size() < object->GetObjectSize()) {
        object->FreeStorage();
        return nullptr;
    }
    object->ReadImage(image.first(object->GetObjectSize()));
    return object;
}

}  // namespace lyr
