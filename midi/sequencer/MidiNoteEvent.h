#pragma once
// A MIDI note: two events in a track, a note-on and a note-off, each pointing
// at the other (its partner). Flag bit 0, not the kind, says which half an
// event is: a note-on read with velocity 0 keeps kind 0x90 but is a note-off.
//
// Notes of a score rendering carry a voice, ties (a tied note-off joined to a
// tied note-on of the same key and slot at the same tick: the chain sounds as
// one note), an accent percentage and a fixed-velocity mark.

#include "midi/sequencer/MidiChannelEvent.h"

namespace lyr {

class CNoteEvent final : public CChannelEvent {
public:
    static constexpr std::uint32_t kImageSize = 38;
    // m_byFlags
    static constexpr std::uint8_t kOn = 1;
    static constexpr std::uint8_t kTied = 2;
    static constexpr std::uint8_t kAccent = 4;
    static constexpr std::uint8_t kFixedVelocity = 8;
    static constexpr std::uint8_t kFixedVelocityValue = 110;
    static constexpr std::uint8_t kNoVoice = 255;

    // Kind 0x90 and no flags (so a note-off until SetNoteOn or a message
    // says otherwise), key 60, velocity 120, without voice.
    CNoteEvent();
    // Kind 0x90 when `flags` is not 0, else 0x80; release velocity 120.
    CNoteEvent(std::uint8_t flags, std::uint8_t voice);

    std::uint8_t m_byPitch = 60;
    std::uint8_t m_byVelocity = 120;         // on a note-off, the release velocity of a file
    std::uint8_t m_byReleaseVelocity = 120;  // the velocity as rendered
    std::uint8_t m_byFlags = 0;
    CNoteEvent* m_pPartner = nullptr;
    std::uint8_t m_byVoice = kNoVoice;
    std::uint8_t m_byAccent = 0;  // percentage added to the velocity while kAccent is set

    MidiClassTag GetClassTag() const override { return MidiClassTag::Note; }
    std::uint32_t GetObjectSize() const override { return kImageSize; }
    // A negative selector asks for the partner's node.
    MidiNode GetNode(int selector) const override;
    RECT GetTimeExtent(const MidiView* view) const override { return GetExtentRect(view); }
    // A negative selector asks for the partner's message; a tied note with a
    // tie partner sends key 0 (the chain sounds once, from its first note).
    std::uint32_t GetMessage(int selector) const override;
    bool SetFromMessage(std::uint32_t message) override;
    // From the earlier to the later half; vertically the row of the key in
    // the piano roll, as high as the note-on's velocity. All 0 when unpaired.
    RECT GetExtentRect(const MidiView* view) const override;
    std::uint8_t GetVoice() const override { return m_byVoice; }
    // Selects or deselects the pair and the notes it is tied to.
    void SetSelected(bool select, bool notify, MidiView* source) override;
    void Detach() override;
    void NotifyViews(int hint, MidiView* source, std::uint32_t flags) override;
    // Removes the partner too; the answer is the event's own.
    bool RemoveFromTrack(CMidiTrack* track, bool notify, MidiView* source) override;
    // Pairs a note-off with the nearest earlier unpaired note-on of its key
    // and slot; see the definition for strict pairing.
    MidiNode LinkIntoTrack(CMidiTrack& track, bool after, MidiNode node) override;
    // Undo of a note-on tells step recording, whose position goes back to it.
    bool UndoRemoveInsertion(MidiUndoRecord& record) override;
    // InsertNote with the default note length.
    MidiNode InsertIntoTrack(CMidiTrack& track, bool forward, bool replace, MidiNode start, bool select,
                             bool notify) override;
    // Inserts the note with a partner made here (`duration` 0: the document's
    // default note length). The note-on's node; 0 when the note could not be
    // inserted or went away as a note of length 0.
    MidiNode InsertNote(CMidiTrack& track, bool forward, bool replace, MidiNode start, std::int32_t duration,
                        bool select, bool notify);

    std::uint8_t GetPitch() const override { return m_byPitch; }
    void SetPitch(std::uint8_t pitch) override { m_byPitch = pitch; }
    std::uint8_t GetVelocity() const override { return m_byVelocity; }
    // The velocity byte the event sends and writes: 0 for a note-off of kind
    // 0x90, which a non-zero byte would turn into a note-on, whatever an edit
    // left in its velocity field.
    std::uint8_t SentVelocity() const { return IsNoteOff() && m_byKind == 0x90 ? 0 : m_byVelocity; }
    // Adds the accent (at most 127); a fixed-velocity note gets 110.
    void SetVelocity(std::uint8_t velocity) override;
    std::uint8_t GetReleaseVelocity() const override { return m_byReleaseVelocity; }
    void SetReleaseVelocity(std::uint8_t velocity) override { m_byReleaseVelocity = velocity; }
    // The distance to the partner; kNoTime unpaired.
    std::int32_t GetDuration() const override;
    // The distance to the far end of the tie chain.
    std::int32_t GetTiedDuration() const override;
    // Moves the partner (recorded for undo) to this time + d (- d from a note-off).
    void SetDuration(std::int32_t duration) override;
    void SetNoteOn(bool on) override;
    bool IsSounding() const override { return !IsTied(); }
    bool IsNote() const override { return true; }
    CNoteEvent* AsNoteEvent() override { return this; }
    bool IsNoteOn() const override { return (m_byFlags & kOn) != 0; }
    bool IsNoteOff() const override { return (m_byFlags & kOn) == 0; }
    void SetTied(bool tied) override;
    bool IsTied() const override { return (m_byFlags & kTied) != 0; }
    bool HasTie() const override { return IsTied(); }
    bool HasAccent() const override { return (m_byFlags & kAccent) != 0; }
    bool MatchesKindMask(std::uint32_t mask) const override { return (mask & (IsNoteOn() ? 1u : 2u)) != 0; }
    CMidiEvent* GetNoteOff() const override { return IsNoteOn() ? m_pPartner : nullptr; }
    CMidiEvent* GetNoteOn() const override { return IsNoteOn() ? nullptr : m_pPartner; }
    CMidiEvent* GetPartner() const override { return m_pPartner; }
    void SetPartner(CMidiEvent* partner) override;
    void GetName(std::string& text) const override { text = IsNoteOn() ? "Note On" : "Note Off"; }
    // Duration as time text counted from 0; velocity in the velocity format.
    void GetDurationText(std::string& text) const override;
    // The key's name in the naming system the track uses for the channel.
    void GetP1Text(std::string& text) const override;
    void GetP2Text(std::string& text) const override;
    std::int32_t GetColumnValue(std::int32_t column) const override;
    bool IsValidColumnValue(std::int32_t column, std::int32_t value) const override;
    // Channel and key go to the partner too (a velocity does not: the
    // note-off's own is its release velocity, which the file keeps); a
    // duration moves the partner and re-sorts both, a time moves the partner
    // with the event. A tie chain is merged into one note first.
    int SetColumnValue(std::int32_t column, std::int32_t value) override;
    // "Pitch" and "Velocity" for P1 and P2.
    void GetColumnTitle(std::string& text, std::int32_t column) const override;
    // The duration typed as a time counted from 0, the velocity in the velocity format.
    bool CheckColumnText(std::int32_t column, const std::string& text, std::int32_t* value) const override;
    ColumnChoice GetColumnChoice(std::int32_t column) const override;
    // A note-on hangs both halves on the parent, keeping their absolute
    // times and score offsets (`undo`: each change recorded first); a
    // note-off ignores the call.
    std::uint16_t SetParent(CMidiEvent* parent, bool unused, bool undo) override;
    // The far end of the tie chain in the event's direction: the chain's
    // first note-on, or its last note-off.
    std::int32_t GetAbsTime() const override;
    CMidiEvent* FindTieForward(int direction, std::uint8_t pitch, std::uint8_t channel) const override;
    CMidiEvent* FindTieBackward(int direction, std::uint8_t pitch, std::uint8_t channel) const override;
    CMidiEvent* FindTie(int direction, std::uint8_t pitch, std::uint8_t channel) const override;
    std::int32_t GetDrawLayer() const override { return 1; }
    // The bar of the note in the piano roll, drawn at its note-off (the
    // note-on counts the open notes); a tie chain is one bar, drawn at its
    // last note-off. A note of key 0 is not drawn.
    bool Draw(MidiView* view, CCoordMap* dc, CMidItemList* items, TrackDrawing& drawing) override;

    void SetAccent(bool on, std::uint8_t percentage);
    void SetFixedVelocity(bool on);
    bool HasFixedVelocity() const { return (m_byFlags & kFixedVelocity) != 0; }

    // The event's own time (origin + offset), whatever its ties.
    std::int32_t OwnTime() const { return CMidiEvent::GetAbsTime(); }

    // The far end of a note's tie chain in its direction (see GetAbsTime);
    // any other object, and an untied note, as it is.
    static CMidiEvent* FollowTieChain(CMidiEvent* note);
    // Joins the tie chain of the note into one note (see the definition).
    // The far end reached; null when the chain broke after a removed event.
    static CMidiEvent* MergeTies(CNoteEvent* note);

    // Statuses 0x80 and 0x90; the on flag from the kind and velocity.
    bool ReadData(MidiChunkFile& file, std::uint8_t status, std::uint32_t delta) override;
    // The note record at the file's position, when it lies whole and well
    // formed in the file: read straight from the bytes (delta, status or
    // running status, key and velocity) with the same result and file state
    // as ReadVarLen, ReadStatus and ReadData. Null, the file untouched, for
    // any other record or when no event can be had.
    static CNoteEvent* ReadWholeRecord(MidiChunkFile& file);
    // A tied half is not written (false); the key is transposed by the
    // channel's score instrument and kept within 0 to 127.
    bool WriteData(MidiRecordWriter& out, std::int32_t timeBase, int pass) const override;
    // WriteData of an untied half at `time` on `route` (out.Route of its
    // track and slot), for a writer that has both at hand.
    bool WriteRecord(MidiRecordWriter& out, std::int32_t time, std::uint16_t route) const;

protected:
    CNoteEvent(const CNoteEvent&) = default;
    CMidiObject* NewCopy() const override;
    void CopyFieldsFrom(const CMidiObject& source) override;
    void WriteImage(std::span<std::uint8_t> image) const override;
    void ReadImage(std::span<const std::uint8_t> image) override;
    void ReadChannelData(MidiChunkFile& file) override;

private:
    // Walks from `from` toward the far end with FindTie(0, 0, 127) while tied;
    // the last event reached, or null when a tied event has no continuation.
    static const CMidiEvent* ChainEnd(const CMidiEvent* from);
};

// The object as a note (kind 0x80 to 0x9F); null otherwise.
CNoteEvent* AsNoteEvent(CMidiObject* object);

// A new event of the class of a MIDI status byte (notes, channel messages,
// system exclusive, system common, meta, 'Simple'), with its class defaults;
// null for a data byte or when it cannot be allocated. The caller owns it.
CMidiEvent* CreateEventForStatus(std::uint8_t status);

// A new event of the class a storage image's tag names, with its class
// defaults; null for a tag of no event class or when it cannot be allocated.
CMidiEvent* NewEventOfClass(MidiClassTag tag);

}  // namespace lyr
