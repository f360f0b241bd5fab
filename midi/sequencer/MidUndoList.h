#pragma once
// The MIDI document's undo and redo lists.
//
// Every edit of a song is recorded as typed records: an object inserted (it
// stays in its track), removed (the record owns it), changed (the record owns
// a copy of the object as it was) or copied (the record owns the object or
// its copy). A command brackets its records with a group open and a group
// close record so that one Undo takes the whole command back. Undoing a group
// writes the inverse records into the redo list; Redo is the same walk over
// the redo list writing into the undo list.

#include <cstdint>
#include <vector>

#include "midi/sequencer/HandleList.h"
#include "midi/sequencer/MidiObject.h"

namespace lyr {

enum MidUndoKind : std::int32_t {
    kUndoInserted = 1,
    kUndoRemoved = 2,
    kUndoChanged = 3,
    kUndoCopy = 4,
    kUndoGroupOpen = 5,
    kUndoGroupClose = 6,
};

// Group flag: the group changed tempo, meter or song length, so taking it
// back rebuilds the measures.
inline constexpr std::uint16_t kUndoRebuildsMeasures = 0x0001;
// Group flag: the group replaced the song's tempo curve, which a linked
// score keeps as its own: taking it back (or again) writes it to the score.
inline constexpr std::uint16_t kUndoTempoCurve = 0x0002;

class CMidUndoRecord : public CMidiObject {
public:
    static constexpr std::uint32_t kImageSize = 22;

    CMidUndoRecord(std::int32_t kind, CMidiObject* object, std::int32_t track, MidiNode node, MidiNode prev,
                   MidiNode next);

    MidiClassTag GetClassTag() const override { return MidiClassTag::None; }
    std::uint32_t GetObjectSize() const override { return kImageSize; }

    std::int32_t m_nKind;
    MidiUndoRecord m_record;  // object, track, node and the node before it
    MidiNode m_nNextNode;
    std::uint16_t m_wGroupFlags = 0;  // of a group open or close record

    // Frees what the record owns (kinds 2 to 4).
    void FreeObject();

protected:
    CMidiObject* NewCopy() const override { return nullptr; }
};

class CMidUndoList {
public:
    CMidUndoList() = default;
    ~CMidUndoList() { Clear(); }
    CMidUndoList(const CMidUndoList&) = delete;
    CMidUndoList& operator=(const CMidUndoList&) = delete;

    // Each appends a record and answers its node, kNoNode when it could not
    // be stored (the caller keeps what it passed).
    MidiNode AddInsertion(CMidiObject* object, std::int32_t track, MidiNode node, MidiNode prev, MidiNode next);
    MidiNode AddRemoval(CMidiObject* object, std::int32_t track, MidiNode node, MidiNode prev, MidiNode next);
    MidiNode AddChange(CMidiObject* object, std::int32_t track, MidiNode node, MidiNode prev, MidiNode next);
    MidiNode AddCopy(CMidiObject* object);
    MidiNode OpenGroup(std::uint16_t flags);
    // Appends the close record; a group holding no insertion, removal, change
    // or copy is dropped again (with the groups nested in it) and 0 answered.
    MidiNode CloseGroup(std::uint16_t flags);
    // Takes back the newest group (or the newest record when it closes no
    // group), writing the inverse into `redo` when given; the views are told
    // once per kind of change. False when the list is empty.
    bool UndoLastGroup(CMidUndoList* redo);
    // Deletes every record and what it owns.
    void Clear();

    bool IsEmpty() const { return m_records.IsEmpty(); }
    std::uint32_t Count() const { return m_records.Count(); }
    // The record at a node (for inspection); null when none.
    CMidUndoRecord* RecordAt(MidiNode node) const;
    MidiNode Tail() const { return m_records.Tail(); }

    // The changes one undo collects for the views (work arrays).
    struct Collected {
        std::vector<CMidiObject*> reinserted;
        std::vector<CMidiObject*> removed;
        std::vector<CMidiObject*> changed;
        std::vector<RECT> extents;
        std::vector<std::int32_t> renamedTracks;
        std::vector<CMidiObject*> toFree;  // removed without a redo list: freed after the hints
    };

private:
    MidiNode Add(CMidUndoRecord* record);
    // Applies one record (removed from the list) and answers whether it could.
    static bool Apply(CMidUndoRecord& record, Collected& collected, CMidUndoList* redo);

    CHandleList m_records;
};

// Records one of the four undo recordings of an object into a list: kinds 1
// to 3 keep the object's track and nodes. The object recorded (for a change,
// its saved copy), null when it could not be stored.
CMidiObject* RecordIntoUndoList(MidiUndoKind kind, CMidiObject& object, CMidUndoList& list);

// A command's undo group: with a list, on that list; without, on the current
// document's (which empties its redo list; nothing while it records no undo).
// The node of the record, 0 when none was written.
MidiNode BeginMidiUndoGroup(CMidUndoList* list, std::uint16_t flags);
MidiNode EndMidiUndoGroup(CMidUndoList* list, std::uint16_t flags);

}  // namespace lyr
