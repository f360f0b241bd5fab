#pragma once
// The root of every object a MIDI document keeps: events, tracks, undo records.
//
// Objects are copied as a whole: Clone makes a new object of the same class
// (the copy a track's list holds, the saved copy of an undo record), CloneTo
// writes the object's storage image (a class tag, then its fields) and
// CreateMidiObjectFromImage makes an object of the class an image names.
// Objects own no resources besides their message data and view items, so a
// copy is disposed of with FreeStorage.

#include <cstdint>
#include <span>

#include "midi/sequencer/HandleList.h"
#include "midi/sequencer/MidiClassTag.h"
#include "midi/sequencer/MidiHint.h"
#include "midi/sequencer/MidiUndoRecord.h"
#include "platform/core/Geometry.h"

namespace lyr {

class CMidiObject {
public:
    static constexpr std::uint32_t kImageSize = 4;

    virtual ~CMidiObject() = default;
    CMidiObject& operator=(const CMidiObject&) = delete;

    virtual MidiClassTag GetClassTag() const = 0;
    // The size of the object's storage image.
    virtual std::uint32_t GetObjectSize() const { return kImageSize; }
    // A new object of the same class and content (CloneTo without a buffer);
    // one retry when the allocation fails, then null.
    CMidiObject* Clone() const;
    // Writes the storage image into the buffer; false when it is shorter than
    // GetObjectSize.
    bool CloneTo(std::span<std::uint8_t> buffer) const;
    // Copies the source's content over this object (nothing when it is null or
    // this object); with `freeSource`, frees the source afterwards.
    void AssignFrom(CMidiObject* source, bool freeSource);
    void CopyImageFrom(const CMidiObject& source);
    // Disposes of a copy.
    virtual void FreeStorage() { delete this; }

    virtual std::int32_t GetTrackIndex() const { return 0; }
    virtual MidiNode GetNode(int /*selector*/) const { return kNoNode; }
    virtual MidiNode GetNextNode() const { return kNoNode; }
    virtual MidiNode GetPrevNode() const { return kNoNode; }
    virtual CMidiObject* GetObjectAt(int /*track*/, MidiNode /*node*/) const { return nullptr; }
    virtual RECT GetTimeExtent(const MidiView* /*view*/) const { return {}; }

    // The undo list's four recordings of this object (see MidiSequencerHooks::RecordUndo).
    virtual CMidiObject* UndoRecordChange(CMidUndoList* list);
    virtual CMidiObject* UndoRecordRemoval(CMidUndoList* list);
    virtual CMidiObject* UndoRecordInsertion(CMidUndoList* list);
    virtual CMidiObject* UndoRecordCopy(CMidUndoList* list);
    // The undo actions of the objects that live in tracks.
    virtual bool UndoRestoreChange(MidiUndoRecord& /*record*/) { return false; }
    virtual bool UndoRestoreRemoval(MidiUndoRecord& /*record*/) { return false; }
    virtual bool UndoRemoveInsertion(MidiUndoRecord& /*record*/) { return false; }
    // The undo action of the undo records that are not events; objects that
    // live in tracks have none.
    virtual bool ApplyUndo(std::intptr_t /*argument*/) { return false; }

    virtual std::uint8_t GetTrack() const { return 127; }
    virtual bool IsMetaType(int /*type*/) const { return false; }
    virtual std::uint32_t GetMessage(int /*selector*/) const { return 0; }
    virtual bool SetFromMessage(std::uint32_t /*message*/) { return false; }
    virtual bool IsSelected() const { return false; }

protected:
    CMidiObject() = default;
    CMidiObject(const CMidiObject&) = default;

    // A heap copy of the object's own class (copy construction); null on failure.
    virtual CMidiObject* NewCopy() const = 0;
    // Copies the fields of every class this object and the source share; a
    // class with message data gives this object its own copy of the data.
    virtual void CopyFieldsFrom(const CMidiObject& /*source*/) {}
    // The image: each class writes its own fields after its base's.
    virtual void WriteImage(std::span<std::uint8_t> image) const;
    virtual void ReadImage(std::span<const std::uint8_t> /*image*/) {}

    friend CMidiObject* CreateMidiObjectFromImage(std::span<const std::uint8_t> image);
};

// An object of the class the image names, holding the image's fields; null
// for an unknown tag or an image shorter than its class's size.
CMidiObject* CreateMidiObjectFromImage(std::span<const std::uint8_t> image);

}  // namespace lyr
