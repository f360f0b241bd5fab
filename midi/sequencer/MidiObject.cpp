/*
 * Holds the class-independent half of copying and undo recording: the entry points check their
 * arguments, then leave the class-specific work to the virtual NewCopy, CopyFieldsFrom and
 * WriteImage.
 */
#include "midi/sequencer/MidiObject.h"

#include <algorithm>

#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidUndoList.h"
#include "platform/core/ByteFields.h"

namespace lyr {

CMidiObject* CMidiObject::Clone() const {
    CMidiObject* copy = NewCopy();
    return copy ? copy : NewCopy();
}

bool CMidiObject::CloneTo(std::span<std::uint8_t> buffer) const {
    const std::uint32_t size = GetObjectSize();
    if (buffer.size() < size) return false;
    const auto image = buffer.first(size);
    // Must come before WriteImage, so that bytes no class writes are 0 instead of old buffer
    // content. Bytes past `size` stay untouched: a 38-byte note image in a 64-byte buffer leaves
    // the last 26 alone.
    std::fill(image.begin(), image.end(), std::uint8_t{0});
    WriteImage(image);
    return true;
}

void CMidiObject::AssignFrom(CMidiObject* source, bool freeSource) {
    // The self test also keeps `freeSource` from deleting this very object.
    if (!source || source == this) return;
    CopyFieldsFrom(*source);
    if (freeSource) source->FreeStorage();
}

void CMidiObject::CopyImageFrom(const CMidiObject& source) {
    if (&source != this) CopyFieldsFrom(source);
}

void CMidiObject::WriteImage(std::span<std::uint8_t> image) const {
    // The tag fills bytes 0 to 3, so fields of derived classes start at offset 4.
    WriteLE<std::uint32_t>(image, 0, static_cast<std::uint32_t>(GetClassTag()));
}

CMidiObject* CMidiObject::UndoRecordChange(CMidUndoList* list) {
    return list ? RecordIntoUndoList(MidiUndoKind::Change, *this, *list) : MidiCalls().RecordUndo(MidiUndoKind::Change, *this);
}

CMidiObject* CMidiObject::UndoRecordRemoval(CMidUndoList* list) {
    return list ? RecordIntoUndoList(MidiUndoKind::Removal, *this, *list) : MidiCalls().RecordUndo(MidiUndoKind::Removal, *this);
}

// InsertNote calls this on the track's own copy, after AddToTrack, not on the event it was given.
CMidiObject* CMidiObject::UndoRecordInsertion(CMidUndoList* list) {
    return list ? RecordIntoUndoList(MidiUndoKind::Insertion, *this, *list) : MidiCalls().RecordUndo(MidiUndoKind::Insertion, *this);
}

CMidiObject* CMidiObject::UndoRecordCopy(CMidUndoList* list) {
    return list ? RecordIntoUndoList(MidiUndoKind::Copy, *this, *list) : MidiCalls().RecordUndo(MidiUndoKind::Copy, *this);
}

}  // namespace lyr
