#pragma once
// A score anchor: the object of kind 1 that ties a stretch of a track to a
// place of the score (a measure of a staff). Score playback inserts one for
// every place it renders and hangs the events of the place on it, so their
// times are offsets from the anchor: moving the anchor moves them, removing
// the anchors of a place removes what was rendered for it.
//
// The anchors of a track are linked three ways, all kept by the anchors:
// - track order: the track's first anchor, then next/previous anchor;
// - groups: consecutive anchors of one page and system; the first is the
//   group's leader, and leaders are linked from the track's first leader;
// - pages: the track's page head p is an anchor of page p that starts a run
//   of that page; lookups by key start there.
// Key: score part in bits 24-31, page 16-23, system 8-15 and in bits 0-7 the
// ordinal of the anchor in its run of equal part, page and system (from 1).
//
// Anchors send nothing, are never written to files, and with mark 8 make the
// event iterator play the stretch before them again. CScoreAnchorEx, made
// for staff 0, adds the passes of an ending and the repeat marks.

#include <array>
#include <cstdint>

#include "midi/sequencer/MidiEvent.h"

namespace lyr {

class CScoreAnchor : public CMidiEvent {
public:
    static constexpr std::uint32_t kImageSize = 110;
    static constexpr std::uint8_t kKind = 1;
    // markFlags
    static constexpr std::uint16_t kMarkFine = 1;
    static constexpr std::uint16_t kMarkSegno = 2;
    static constexpr std::uint16_t kMarkCoda = 4;
    static constexpr std::uint16_t kMarkReplay = 8;
    static constexpr std::uint16_t kStopAtFine = 0x10;
    static constexpr std::uint16_t kStopAtSegno = 0x20;
    static constexpr std::uint16_t kStopAtCoda = 0x40;
    static constexpr std::uint16_t kJumpDaCapo = 0x80;
    static constexpr std::uint16_t kJumpSegno = 0x100;
    static constexpr std::uint16_t kJumpCoda = 0x200;
    // Keys that name no anchor: none, and one that cannot be resolved.
    static constexpr std::int32_t kNoKey = 0;
    static constexpr std::int32_t kBadKey = -1;
    // Distance answered when there is no usable neighbour.
    static constexpr std::int32_t kNoDistance = 2147483647;

    CScoreAnchor() : CMidiEvent(kKind) {}
    // Unlinks the anchor from its neighbours (its events keep their parent).
    ~CScoreAnchor() override;

    // Links.
    CScoreAnchor* m_pNextAnchor = nullptr;
    CScoreAnchor* m_pPrevAnchor = nullptr;
    CScoreAnchor* m_pNextLeader = nullptr;
    CScoreAnchor* m_pPrevLeader = nullptr;
    // Score state, set and read by score playback; the anchor stores it and
    // hands mode, key, meter and placement on to the anchors inserted after it.
    std::uint8_t m_byMode = 1;  // bits 0-3 a value handed on, bits 5-7 flags
    std::uint8_t m_bySpanBits = 0;
    std::uint8_t m_byKeySig = 0;
    std::uint8_t m_byMeterNum = 4;
    std::uint8_t m_byMeterDen = 2;
    std::int32_t m_nLength = -1;  // ticks of the place; negative: unset
    std::uint8_t m_byScorePart = 0;
    std::uint8_t m_byPage = 0;  // 0 to 63
    std::uint8_t m_bySystem = 0;
    std::uint8_t m_byStaff = 0;
    std::int32_t m_nValue = 0;
    std::array<std::uint8_t, 4> m_placement4{};
    std::array<std::uint8_t, 16> m_placement16{};
    std::array<std::uint8_t, 2> m_abyBytes{};
    std::array<std::uint8_t, 4> m_abyVoiceA{};
    std::array<std::uint8_t, 4> m_abyVoiceB{};
    std::array<std::int16_t, 4> m_anVoiceC{};
    std::array<std::int8_t, 4> m_anVoiceD{};
    std::uint8_t m_byState = 0;
    std::uint16_t m_wMarkFlags = 0;
    std::int32_t m_nMeasureCount = 1;
    // The id score records keep for the anchor (AnchorIdTable.h): handed out
    // by its track when it is inserted, given back when it leaves; 0 outside
    // a track. Copies keep it (undo puts it back); images do not hold it.
    std::uint16_t m_wAnchorId = 0;

    // The root's and the event's operations.
    MidiClassTag GetClassTag() const override { return MidiClassTag::ScoreAnchor; }
    std::uint32_t GetObjectSize() const override { return kImageSize; }
    std::uint32_t GetMessage(int /*selector*/) const override { return 0; }
    bool SetFromMessage(std::uint32_t /*message*/) override { return false; }
    // Unlinks (handing the anchor's events to the previous anchor), then
    // leaves the track.
    bool RemoveFromTrack(CMidiTrack* track, bool notify, MidiView* source) override;
    // Undo putting a removed anchor back takes its id again (a new one when
    // it was handed out meanwhile); undo taking an inserted one out frees it.
    bool UndoRestoreRemoval(MidiUndoRecord& record) override;
    bool UndoRemoveInsertion(MidiUndoRecord& record) override;
    // Inserts a copy of this prototype and links it; the copy's node.
    MidiNode InsertNearAnchor(CMidiTrack& track) override;
    bool IsAnchor() const override { return true; }
    // A measure of the score exists only in the song: a file gets no record of it.
    bool WriteData(MidiRecordWriter& /*out*/, std::int32_t /*timeBase*/, int /*pass*/) const override { return true; }
    CScoreAnchor* AsAnchorEvent() override { return this; }
    std::int32_t GetFixedOrigin() const override { return kNoTime; }
    std::int32_t GetScoreKey() const override { return GetKey(nullptr, nullptr, nullptr, nullptr); }
    void SetScoreKey(std::uint8_t part, std::uint8_t page, std::uint8_t system, std::uint8_t staff) override {
        SetKey(part, page, system, staff);
    }
    std::uint8_t GetAnchorPart() const override { return m_byScorePart; }
    std::uint8_t GetAnchorPage() const override { return m_byPage; }
    std::uint8_t GetAnchorSystem() const override { return m_bySystem; }
    std::uint8_t GetAnchorStaff() const override { return m_byStaff; }
    std::int32_t GetDrawLayer() const override { return 1; }
    // A replay mark (kMarkReplay) shows the music font's repeat sign
    // centred over the next anchor's place. True.
    bool Draw(MidiView* view, CCoordMap* dc, CMidItemList* items, TrackDrawing& drawing) override;

    // Endings and marks (the plain anchor has no ending and keeps only mark 8).
    virtual std::uint8_t GetEndingFlags() const { return 0; }
    // The last pass the stretch is played on; 0 for none.
    virtual int GetEndingLastPass() const { return 0; }
    virtual std::uint32_t GetEndingMask() const { return 0; }
    std::uint16_t GetMarkFlags() const { return m_wMarkFlags; }
    virtual void SetEndingFlags(std::uint8_t /*flags*/) {}
    // Makes the mask `count` passes (1 for 0) from its first pass on.
    virtual void NormalizeEnding(int /*count*/) {}
    virtual void SetEndingMask(std::uint32_t /*mask*/) {}
    virtual void AddEndingPass(int /*pass*/) {}
    virtual void SetMarkFlags(std::uint16_t flags) { m_wMarkFlags = flags & kMarkReplay; }

    // The four key bytes (each output optional), packed part, page, system,
    // staff from high to low.
    std::int32_t GetKey(std::uint8_t* part, std::uint8_t* page, std::uint8_t* system, std::uint8_t* staff) const;
    // Sets each byte unless it is 0xFF.
    void SetKey(std::uint8_t part, std::uint8_t page, std::uint8_t system, std::uint8_t staff);
    bool IsLeader() const;
    // Takes the anchor out of the three linkings; with `reparent` its events
    // go to the previous anchor, with `remove` it then leaves its track
    // (which deletes it) and the removal's answer is returned. True.
    bool Unlink(bool reparent, bool remove);
    // Moves the anchor and every later anchor of the track by the same
    // number of ticks (floored at 0); that number.
    std::int32_t MoveTo(std::int32_t tick);
    // Sets the anchor's score offset and moves the following anchors of its
    // system by the same amount; the change.
    std::int32_t MoveScoreOffset(std::uint16_t offset);
    void CopyPlacement(const std::uint8_t (&four)[4], const std::uint8_t (&sixteen)[16]);
    void GetMeter(std::uint8_t* numerator, std::uint8_t* denominator) const;
    void SetMeter(std::uint8_t numerator, std::uint8_t denominator);
    // 0 leaves the count as it is.
    void SetMeasureCount(std::int32_t count);
    // Ticks to the previous (backward) or next anchor; kNoDistance when there
    // is none, when it stands at another tick directly next to this anchor
    // in the track, or when both share tick and key and the later one's
    // length is unset.
    std::int32_t GetNeighbourDistance(bool backward) const;

protected:
    CScoreAnchor(const CScoreAnchor&) = default;

    CMidiObject* NewCopy() const override;
    void CopyFieldsFrom(const CMidiObject& source) override;
    void WriteImage(std::span<std::uint8_t> image) const override;
    void ReadImage(std::span<const std::uint8_t> image) override;

private:
    // Hands this anchor's place in the three linkings to the copy `r` just
    // inserted at its node.
    static void LinkInserted(CMidiTrack& track, CScoreAnchor& r);
};

class CScoreAnchorEx : public CScoreAnchor {
public:
    static constexpr std::uint32_t kImageSize = 116;

    CScoreAnchorEx() { m_wMarkFlags = 0; }

    std::uint32_t m_dwEndingMask = 0;  // bit n: played on pass n + 1
    std::uint8_t m_byEndingFlags = 0;  // the repeat and ending flags of the measure table

    MidiClassTag GetClassTag() const override { return MidiClassTag::ScoreAnchorEx; }
    std::uint32_t GetObjectSize() const override { return kImageSize; }
    std::uint8_t GetEndingFlags() const override { return m_byEndingFlags; }
    int GetEndingLastPass() const override;
    std::uint32_t GetEndingMask() const override { return m_dwEndingMask; }
    void SetEndingFlags(std::uint8_t flags) override { m_byEndingFlags = flags; }
    void NormalizeEnding(int count) override;
    void SetEndingMask(std::uint32_t mask) override { m_dwEndingMask = mask; }
    void AddEndingPass(int pass) override;
    void SetMarkFlags(std::uint16_t flags) override { m_wMarkFlags = flags; }

protected:
    CScoreAnchorEx(const CScoreAnchorEx&) = default;

    CMidiObject* NewCopy() const override;
    void CopyFieldsFrom(const CMidiObject& source) override;
    void WriteImage(std::span<std::uint8_t> image) const override;
    void ReadImage(std::span<const std::uint8_t> image) override;
};

// The object when it is a score anchor, else null.
CScoreAnchor* AsScoreAnchor(CMidiObject* object);
const CScoreAnchor* AsScoreAnchor(const CMidiObject* object);

// The process-wide score-link lock: while it is set, no lookup finds the
// MIDI document linked to a score (bulk edits set it). Enabling clears the
// lock; the answer is the previous enable state.
bool SetScoreLinkLock(bool enable);
bool IsScoreLinkLocked();

}  // namespace lyr
