#pragma once
// The base of everything a track holds: MIDI messages, notes, meta events,
// score anchors and the other objects of the score rendering.
//
// Time: an event's offset is relative to its origin, the absolute time of its
// parent (0 without parent); score-rendered events hang on their score anchor
// and move with it. The score offset works the same way, modulo 2^16.
//
// Lifecycle: an event is built by a caller and inserted as a copy
// (AddToTrack, InsertIntoTrack); the copy belongs to the track's list until
// RemoveFromTrack hands it to the undo list or frees it. Selection is a second
// membership (the selection node) that leaving the track drops.
//
// The virtual operations are the interface the track, song, file, clipboard,
// undo list, player and views use; their defaults here suit an event that is
// no MIDI channel message, no note and no meta event.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "midi/sequencer/ColumnEditor.h"
#include "midi/sequencer/MidiItemOwner.h"

namespace lyr {

class CCoordMap;
class CMidItemList;
class CMidiTrack;
class CNoteEvent;
class MidiRecordWriter;
class CScoreAnchor;
struct TrackDrawing;

class CMidiEvent : public CMidiItemOwner {
public:
    static constexpr std::uint32_t kImageSize = 26;
    static constexpr std::int32_t kNoTime = 2147483647;
    // The latest tick an event is given: the largest time a Standard MIDI
    // File can hold (its delta times are at most four 7-bit groups).
    static constexpr std::int32_t kMaxTime = 0x0FFFFFFF;
    static constexpr std::uint8_t kNoTrack = 127;
    static constexpr std::uint8_t kNoChannel = 16;

    // Kind-filter bit of the events that define none.
    static constexpr std::uint32_t kKindOther = 1u << 9;

    // What an in-place replacement keeps of the replaced event.
    struct Membership {
        std::uint8_t track = kNoTrack;
        MidiNode node = kNoNode;
        MidiNode selectNode = kNoNode;
        CMidiEvent* parent = nullptr;
        std::uint16_t absScoreOffset = 0;
    };

    explicit CMidiEvent(std::uint8_t kind = 0) : m_byKind(kind) {}

    // Events of every class come from one slab pool (MidiEventStorage.cpp):
    // a song makes and frees them by the ten thousand. new and delete keep
    // their meaning.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* address, std::size_t size) noexcept;

    // Fields.
    // MIDI status (channel messages without channel, system messages whole,
    // 0xFF meta); 0 a 'Simple' event not read yet, 1 score anchor, 4 route
    // change or hairpin start, 5 hairpin end, 6 velocity ramp.
    std::uint8_t m_byKind = 0;
    std::int32_t m_nOffset = 0;  // ticks from the origin
    std::uint8_t m_byTrack = kNoTrack;
    MidiNode m_nNode = kNoNode;        // node in the track's list; 0: in no list
    MidiNode m_nSelectNode = kNoNode;  // node in the selection list; 0: not selected
    CMidiEvent* m_pParent = nullptr;
    std::uint16_t m_wScoreOffset = 0;  // relative to the parent's absolute score offset

    // The root's operations.
    MidiClassTag GetClassTag() const override { return MidiClassTag::Event; }
    std::uint32_t GetObjectSize() const override { return kImageSize; }
    std::int32_t GetTrackIndex() const override { return static_cast<std::int8_t>(m_byTrack); }
    MidiNode GetNode(int /*selector*/) const override { return m_nNode; }
    MidiNode GetNextNode() const override;
    MidiNode GetPrevNode() const override;
    // Throws std::invalid_argument for a track the current song does not have.
    CMidiObject* GetObjectAt(int track, MidiNode node) const override;
    RECT GetTimeExtent(const MidiView* view) const override;
    // The undo actions; each throws std::invalid_argument for a track the
    // current song does not have, and answers false (changing nothing) when
    // the track does not hold what the record says.
    bool UndoRestoreChange(MidiUndoRecord& record) override;
    bool UndoRestoreRemoval(MidiUndoRecord& record) override;
    bool UndoRemoveInsertion(MidiUndoRecord& record) override;
    std::uint8_t GetTrack() const override { return m_byTrack; }
    std::uint32_t GetMessage(int /*selector*/) const override { return m_byKind; }
    bool SetFromMessage(std::uint32_t message) override { return m_byKind == (message & 0xF0u); }
    bool IsSelected() const override { return m_nSelectNode != kNoNode; }
    // Leaves the selection first.
    void ReleaseItems() override;

    // Standard MIDI File records. ReadData reads what follows the status of
    // a record (the delta and the status are read): the base takes the status
    // as kind and places the event at the file's running time plus the delta.
    // WriteData writes the record into the writer's file at the event's tick
    // minus `timeBase`: the delta from the writer's last time, the status
    // (channel messages leave it out when it equals the writer's running
    // status) and the data, and updates both. `pass` is the
    // pass of a repeated section (a lyric writes its verse of that pass).
    // Both answer false for a record they could not read or write whole.
    virtual bool ReadData(MidiChunkFile& file, std::uint8_t status, std::uint32_t delta);
    virtual bool WriteData(MidiRecordWriter& out, std::int32_t timeBase, int pass) const;

    // Membership in a track and the selection.
    virtual std::uint8_t GetVoice() const { return 255; }
    virtual void SetSelected(bool select, bool notify, MidiView* source);
    // Clears items and selection node, drops the parent keeping the absolute
    // time, and refers to no score record.
    virtual void Detach();
    // Tells the views (hint code, source view, hint flags); every code but the
    // selection's also marks the document modified.
    virtual void NotifyViews(int hint, MidiView* source, std::uint32_t flags);
    // Takes the event out of its track (or the given one). True when the undo
    // list took it; otherwise the event is freed. Either way the caller must
    // not use it afterwards.
    virtual bool RemoveFromTrack(CMidiTrack* track, bool notify, MidiView* source);
    virtual bool IsEndOfTrack() const { return false; }
    // Links a copy in just before `node` (after it with `after`); 0 or kEndNode
    // means the tail (the head). The copy's node, 0 when it could not be added.
    MidiNode AddToTrack(CMidiTrack& track, bool after, MidiNode node);
    // The same with this heap object itself instead of a copy (a reader's
    // fresh event): the track owns it from now on, and it is freed when it
    // cannot be linked.
    virtual MidiNode LinkIntoTrack(CMidiTrack& track, bool after, MidiNode node);
    virtual void AddChannelUse(CMidiTrack& /*track*/) {}
    virtual void RemoveChannelUse(CMidiTrack& /*track*/) {}
    // The node of the last event that sets the same parameter as this one
    // within the time limit, 0 when none (see the definition).
    virtual MidiNode FindSameSetting(const CMidiTrack& track, bool forward, bool exact, std::int32_t limit,
                                     MidiNode start) const;
    // Inserts a copy in time order (or, with `replace`, copies this event over
    // one that sets the same parameter at its time). The node, 0 when nothing
    // was inserted; the track is then unchanged.
    virtual MidiNode InsertIntoTrack(CMidiTrack& track, bool forward, bool replace, MidiNode start, bool select,
                                     bool notify);
    // Inserts a score-rendered event just before the first anchor after it and
    // hangs it on the anchor before that one. The node.
    virtual MidiNode InsertNearAnchor(CMidiTrack& track);

    // Message content; the classes that carry it override these.
    virtual std::uint8_t GetChannel() const { return kNoChannel; }
    virtual std::uint16_t GetPortChannel() const { return 0xFFF; }
    virtual void SetChannel(std::uint8_t /*slot*/) {}
    virtual std::uint8_t GetPitch() const { return 0; }
    virtual void SetPitch(std::uint8_t /*pitch*/) {}
    virtual std::uint8_t GetVelocity() const { return 0; }
    virtual void SetVelocity(std::uint8_t /*velocity*/) {}
    virtual std::uint8_t GetReleaseVelocity() const { return 0; }
    virtual void SetReleaseVelocity(std::uint8_t /*velocity*/) {}
    virtual std::int32_t GetDuration() const { return 0; }
    virtual std::int32_t GetTiedDuration() const { return 0; }
    virtual void SetDuration(std::int32_t /*duration*/) {}
    virtual void SetNoteOn(bool /*on*/) {}
    virtual bool AllocData(std::uint32_t /*length*/) { return false; }
    virtual std::uint32_t GetDataLength() const { return 0; }
    virtual std::uint8_t* GetDataPointer() const { return nullptr; }
    virtual void UnlockData() const {}
    virtual void FreeData() {}
    virtual std::int32_t ApplySpan(std::uint8_t /*voice*/, bool /*reset*/) { return 0; }
    // The tempo (microseconds per whole note), meter and key a tempo, time or
    // key signature sets, and its tick; any output may be null. False for
    // every other event.
    virtual bool GetTempoAndMeter(std::int32_t* /*time*/, std::uint32_t* /*tempo*/, std::uint8_t* /*numerator*/,
                                  std::uint8_t* /*denominatorPower*/, std::int8_t* /*sharps*/,
                                  bool* /*minor*/) const {
        return false;
    }
    virtual std::uint16_t GetSpanKey() const { return 0; }
    virtual void SetSpanKey(std::uint16_t /*key*/) {}

    // What the event is.
    virtual bool IsSounding() const { return (m_byKind & 0x80) != 0; }
    virtual bool IsNote() const { return false; }
    virtual bool IsNoteOn() const { return false; }
    virtual bool IsNoteOff() const { return false; }
    virtual bool IsDynamicsSpan() const { return false; }
    virtual bool IsSpanStart() const { return false; }
    virtual bool IsSpanEnd() const { return false; }
    virtual void SetTied(bool /*tied*/) {}
    virtual bool IsTied() const { return false; }
    virtual bool HasTie() const { return false; }
    virtual void SetAccentFlag(bool /*accent*/) {}
    virtual bool HasAccent() const { return false; }
    virtual bool IsController(int /*controller*/) const { return false; }
    // Whether the event belongs to the kinds of a view's filter mask.
    virtual bool MatchesKindMask(std::uint32_t mask) const { return (mask & kKindOther) != 0; }
    virtual std::int32_t GetMetaRank() const { return 0; }
    virtual bool IsTrackHeaderMeta() const { return false; }
    virtual bool IsEndOfTrackMeta() const { return false; }
    virtual bool IsTempoOrMeter() const { return false; }
    virtual bool IsAnchor() const { return false; }
    CMidiEvent* AsEvent() override { return this; }
    // The event as a note or a score anchor (of any kind byte); null otherwise.
    virtual CNoteEvent* AsNoteEvent() { return nullptr; }
    const CNoteEvent* AsNoteEvent() const { return const_cast<CMidiEvent*>(this)->AsNoteEvent(); }
    virtual CScoreAnchor* AsAnchorEvent() { return nullptr; }
    virtual CMidiEvent* GetNoteOff() const { return nullptr; }
    virtual CMidiEvent* GetNoteOn() const { return nullptr; }
    virtual CMidiEvent* GetPartner() const { return nullptr; }
    virtual void SetPartner(CMidiEvent* /*partner*/) {}
    // True when `other` sets the same parameter at the same place (same
    // controller and channel, same program-change channel, same meta type),
    // so that one may replace the other.
    virtual bool SetsSameAs(const CMidiEvent& /*other*/) const { return false; }

    // Texts of the event list.
    // The kind as two upper-case hexadecimal digits.
    virtual void GetName(std::string& text) const;
    virtual void GetChannelText(std::string& text) const { text.clear(); }
    // The absolute time as time text (MidiTimeText.h).
    virtual void GetTimeText(std::string& text) const;
    virtual void GetDurationText(std::string& text) const { text.clear(); }
    virtual void GetP1Text(std::string& text) const { text.clear(); }
    virtual void GetP2Text(std::string& text) const { text.clear(); }
    virtual std::int32_t GetLastColumn() const { return 5; }
    // Event-list columns: 0 status, 1 channel, 2 time, 3 duration, 4 and 5
    // the parameters P1 and P2, 6 and up the further values of a class.
    static constexpr std::int32_t kNoColumn = 2147483647;
    static constexpr std::int32_t kTextColumn = 2147483646;
    // The column's text: columns 0 to 5 from the text operations above,
    // others the value unless the column holds none or text.
    virtual void GetColumnText(std::string& text, std::int32_t column) const;
    // The column's number; kNoColumn when the event has none, kTextColumn
    // when it holds text.
    virtual std::int32_t GetColumnValue(std::int32_t column) const;
    virtual bool IsValidColumnValue(std::int32_t column, std::int32_t value) const;
    // Stores a valid value (recorded for undo, document modified); the hint
    // for the views: 0 nothing changed, 19 a value changed, 20 the time
    // changed (the caller re-sorts the event). The base stores the status
    // and the time.
    virtual int SetColumnValue(std::int32_t column, std::int32_t value);
    // The column's title (empty from column 10 on).
    virtual void GetColumnTitle(std::string& text, std::int32_t column) const;
    // Whether a typed text gives a valid value of the column, and the value:
    // the time as time text, a text column anything, other columns a decimal
    // number (leading spaces and a sign allowed, nothing after it).
    virtual bool CheckColumnText(std::int32_t column, const std::string& text, std::int32_t* value) const;
    // Stores a typed text that passes the check; the hint as SetColumnValue
    // answers it (text columns: 0, their classes set them).
    virtual int SetColumnText(std::int32_t column, const std::string& text);
    // The combo box a column is edited with; Edit for the plain edit.
    virtual ColumnChoice GetColumnChoice(std::int32_t /*column*/) const { return {}; }
    // The in-place editor of a cell (ColumnEditor.h): none for the status
    // column, for a column the event lacks, or when the event (null: this
    // one as its track holds it) is gone. Filled before it is answered.
    std::unique_ptr<ColumnEditor> CreateColumnEditor(std::int32_t column, MidiView* view, const RECT& rect,
                                                     CWnd* parent, CMidiEvent* object);
    // Shows the cell's value in the editor; false for the status column
    // and those the event lacks.
    virtual bool FillColumnEditor(std::int32_t column, ColumnEditor& editor);
    // Stores what the editor holds and tells the views (all of them for a
    // time, which is re-sorted first; the others but the editor's view).
    // The hint, 0 when nothing changed.
    virtual int ApplyColumnEditor(std::int32_t column, ColumnEditor& editor);

    // Time, parent and score reference.
    virtual std::int32_t GetFixedOrigin() const { return kNoTime; }
    // Hangs the event on `parent` (null: none). With `undo` the change is
    // recorded first; with `keep` the absolute time and score offset stay and
    // the new score-offset base is answered, otherwise the relative values
    // stay (and the score offset is answered).
    virtual std::uint16_t SetParent(CMidiEvent* parent, bool undo, bool keep);
    virtual std::int32_t GetAbsTime() const;
    // The score key of the anchor the event hangs on; -1 without parent.
    virtual std::int32_t GetScoreKey() const;
    // Sets the key bytes of the anchor the event hangs on (0xFF leaves a byte
    // as it is); nothing without parent.
    virtual void SetScoreKey(std::uint8_t part, std::uint8_t page, std::uint8_t system, std::uint8_t staff);
    virtual std::uint8_t GetAnchorPart() const { return 0; }
    virtual std::uint8_t GetAnchorPage() const { return 0; }
    virtual std::uint8_t GetAnchorSystem() const { return 0; }
    virtual std::uint8_t GetAnchorStaff() const { return 0; }
    virtual CMidiEvent* FindTieForward(int /*direction*/, std::uint8_t /*pitch*/, std::uint8_t /*channel*/) const {
        return nullptr;
    }
    virtual CMidiEvent* FindTieBackward(int /*direction*/, std::uint8_t /*pitch*/, std::uint8_t /*channel*/) const {
        return nullptr;
    }
    virtual CMidiEvent* FindTie(int /*direction*/, std::uint8_t /*pitch*/, std::uint8_t /*channel*/) const {
        return nullptr;
    }
    // The current song's track of the event; null for none.
    virtual CMidiTrack* GetTrackObject() const;
    virtual std::uint8_t* GetData() const { return nullptr; }
    virtual void ReleaseData() {}
    // 0 for the classes never drawn, 1 for those that draw themselves.
    virtual std::int32_t GetDrawLayer() const { return 0; }
    // Draws the object into the view's context (null: only the answer) and
    // makes or updates its items in the list (null: none). False ends the
    // track's first drawing walk: nothing further right is visible.
    virtual bool Draw(MidiView* /*view*/, CCoordMap* /*dc*/, CMidItemList* /*items*/, TrackDrawing& /*drawing*/) {
        return true;
    }

    // The origin: 0 without parent, else the parent's absolute time.
    std::int32_t GetTime() const;
    std::uint16_t GetScoreOffsetBase() const;
    std::uint16_t GetAbsScoreOffset() const;
    // Clamps to 0..kMaxTime and lengthens the song when the tick lies past its end.
    void SetAbsTime(std::int32_t tick);
    void SetAbsScoreOffset(std::uint16_t value);
    void AddItem(MidiViewItem* item);
    // Moves the event to its place in time order after its time changed.
    bool ResortInTrack();
    Membership CopyMembership() const;
    void RestoreMembership(const Membership& membership);
    // Copies the other event's content (the classes both share) and its
    // message data; the event keeps its own view items.
    void CopyContent(const CMidiEvent& other);
    // Called by a column setter just before it stores a new value: records
    // the event for undo, marks the document modified and answers hint 19.
    int ValueChanged();
    // Among the events after this one at the same time: the last one (`all`)
    // or the first that sets the same parameter; null when none.
    CMidiEvent* FindSameTimeSetting(bool all) const;

protected:
    CMidiEvent(const CMidiEvent&) = default;

    CMidiObject* NewCopy() const override;
    void CopyFieldsFrom(const CMidiObject& source) override;
    void WriteImage(std::span<std::uint8_t> image) const override;
    void ReadImage(std::span<const std::uint8_t> image) override;
};

}  // namespace lyr
