#pragma once
// The root of every object a MIDI document keeps: events, tracks, undo records.
//
// Objects are copied as a whole: Clone makes a new object of the same class
// (the copy a track's list holds, the saved copy of an undo record), CloneTo
// writes the object's storage image (a class tag, then its fields) and
// CreateMidiObjectFromImage makes an object of the class an image names.
// Objects own no resources besides their message data and view items, so a
// copy is disposed of with FreeStorage.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "midi/sequencer/HandleList.h"
#include "midi/sequencer/MidiClassTag.h"
#include "midi/sequencer/MidiHint.h"
#include "midi/sequencer/MidiUndoRecord.h"
#include "platform/core/Geometry.h"

namespace lyr {

class CMidiEvent;
class CMidiItemOwner;
class MidiChunkFile;
struct MidiChunkInfo;

class CMidiObject {
public:
    static constexpr std::uint32_t kImageSize = 4;

    // Failures of the Standard MIDI File byte routines, thrown by value and
    // caught as CmmioError by the file reader and writer and the event records.
    class CmmioError {};
    // The file ended before the bytes asked for.
    class CmmioError_NotRead : public CmmioError {};
    // The file took fewer bytes than given.
    class CmmioError_NotWrit : public CmmioError {};
    // A status byte where a data byte belongs, a status asked for while a
    // held-back data byte is unread, or a variable-length number longer than
    // four bytes (or a value too large to write in four).
    class CmmioError_BadData : public CmmioError {};
    // A data byte where a status belongs, with no earlier status to repeat.
    class CmmioError_BadStat : public CmmioError {};

    // The largest variable-length number: four bytes of seven bits.
    static constexpr std::uint32_t kMaxVarLen = 0x0FFFFFFF;

    // Byte routines (words high byte first). Each answers the number of bytes
    // it moved and throws the errors above instead of moving fewer.
    static std::uint32_t WriteByte(MidiChunkFile& file, std::uint8_t byte);
    static std::uint32_t ReadBytes(MidiChunkFile& file, std::uint8_t* buffer, std::uint32_t count);
    static std::uint32_t WriteBytes(MidiChunkFile& file, const std::uint8_t* buffer, std::uint32_t count);
    static std::uint16_t ReadWord(MidiChunkFile& file);
    static std::uint32_t WriteWord(MidiChunkFile& file, std::uint16_t value);
    // One data byte: the held-back byte first, else the next byte of the file.
    static std::uint8_t ReadDataByte(MidiChunkFile& file);
    // The status of the next event; a data byte instead repeats the last
    // status (running status) and is held back for the event's data reads.
    static std::uint8_t ReadStatus(MidiChunkFile& file);
    static std::uint32_t ReadVarLen(MidiChunkFile& file);
    // Values above kMaxVarLen throw CmmioError_BadData and write nothing.
    static std::uint32_t WriteVarLen(MidiChunkFile& file, std::uint32_t value);
    // The bytes of a variable-length number up to kMaxVarLen into `out`
    // (room for four); their count.
    static std::size_t EncodeVarLen(std::uint32_t value, std::uint8_t* out);
    // Leaves a chunk created for writing, giving it its size high byte first;
    // the chunk file's error code, 0 when done.
    static int AscendChunk(MidiChunkFile& file, MidiChunkInfo& chunk);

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

    // The object as an event (what tracks hold) or as an owner of view items;
    // null for other objects. The walks over long tracks ask this for every
    // object, where a dynamic_cast would cost a string comparison per class.
    virtual CMidiEvent* AsEvent() { return nullptr; }
    const CMidiEvent* AsEvent() const { return const_cast<CMidiObject*>(this)->AsEvent(); }
    virtual CMidiItemOwner* AsItemOwner() { return nullptr; }

    virtual std::int32_t GetTrackIndex() const { return 0; }
    virtual MidiNode GetNode(int /*selector*/) const { return kNoNode; }
    virtual MidiNode GetNextNode() const { return kNoNode; }
    virtual MidiNode GetPrevNode() const { return kNoNode; }
    virtual CMidiObject* GetObjectAt(int /*track*/, MidiNode /*node*/) const { return nullptr; }
    virtual RECT GetTimeExtent(const MidiView* /*view*/) const { return {}; }

    // The undo list's four recordings of this object: into the list given, or
    // without one into the current document's (MidiSequencerHooks::RecordUndo).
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

// A copy (Clone, CreateMidiObjectFromImage) owned until it goes, and then
// disposed of with FreeStorage.
struct FreeMidiObject {
    void operator()(CMidiObject* object) const { object->FreeStorage(); }
};
using MidiObjectCopy = std::unique_ptr<CMidiObject, FreeMidiObject>;

// Reverses the order of `count` bytes in place (big-endian fields of meta
// events and tempo values).
void ReverseBytes(std::uint8_t* buffer, std::uint16_t count);

// An object of the class the image names, holding the image's fields; null
// for an unknown tag or an image shorter than its class's size.
CMidiObject* CreateMidiObjectFromImage(std::span<const std::uint8_t> image);

}  // namespace lyr
