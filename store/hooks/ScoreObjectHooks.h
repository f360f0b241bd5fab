#pragma once
// Calls the store makes into the score object (ties, positions, hairpin
// boxes). Until one is installed every call answers as if no score object
// held the block.

#include <cstdint>

#include "platform/core/HookSlot.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class ScoreObjectHooks {
public:
    virtual ~ScoreObjectHooks() = default;
    // False when no open document holds this score data block.
    virtual bool HasScore(ScoreData /*data*/) { return false; }
    virtual void RemoveStemTieAt(ScoreData, int /*row*/, int /*offset*/) {}
    virtual int ValidateTiesInLevel(ScoreData, int /*level*/) { return 0; }
    virtual int MinTieReach(ScoreData, int /*row*/) { return 0; }
    virtual int SystemTieReach(ScoreData, int /*row*/) { return 0; }
    virtual int PageTieReach(ScoreData, int /*row*/) { return 0; }
    virtual int FindCrossSystemTies(ScoreData, int /*row*/, int /*level*/, std::int32_t* /*startOut*/,
                                    std::int32_t* /*endOut*/) {
        return 0;
    }
    virtual std::int32_t PackedPosition(ScoreData, int /*row*/) { return -1; }
    virtual std::int32_t NextSystemStaffPos(ScoreData, int /*row*/) { return -1; }
    virtual int PlaceHairpin(ScoreData, int /*above*/, int /*startOffset*/, int /*endOffset*/) { return 0; }
    // The offset of the note under a page point of the row's staff, -1 when none.
    virtual int HitTestNote(ScoreData, int /*row*/, int /*x*/, int /*y*/) { return -1; }
    // Arpeggios. The record at the row's current offset split off its second
    // staff when it spans two: 1 when split, else 0.
    virtual int DetachArpeggioAtCursor(ScoreData, int /*row*/) { return 0; }
    // 1 when the chord at the offset carries an arpeggio over two staves.
    virtual int ChordHasSpanningArpeggio(ScoreData, int /*row*/, int /*offset*/) { return 0; }
    // The arpeggio at the offset clears the covered marks of the stems after
    // it; how many were set, -1 when nothing was done.
    virtual int ClearArpeggioStemMarks(ScoreData, int /*row*/, int /*offset*/) { return -1; }
    // The two-staff arpeggio at the offset is split off the row's staff: 1, or 0.
    virtual int DetachArpeggioStaff(ScoreData, int /*row*/, int /*offset*/) { return 0; }
};

HookSlot<ScoreObjectHooks>& ScoreObjectSlot();
// Installs a layer's hooks (nullptr: back to the silent defaults); answers the previous ones.
inline ScoreObjectHooks* SetScoreObjectHooks(ScoreObjectHooks* hooks) { return ScoreObjectSlot().Set(hooks); }
inline ScoreObjectHooks& ScoreObjectCalls() { return *ScoreObjectSlot().Get(); }

// The store's own names for the score-object calls; each answers the value
// given when no score object holds the block.
void EmfRemoveStemTie(ScoreData data, int row, int offset);
int EmfValidateTies(ScoreData data, int level);
int EmfStaffTieReach(ScoreData data, int row);
int EmfSystemTieReach(ScoreData data, int row);
int EmfPageTieReach(ScoreData data, int row);
int EmfFindCrossSystemTies(ScoreData data, int row, int level, std::int32_t* startOut, std::int32_t* endOut);
std::int32_t EmfPackedPosition(ScoreData data, int row);
std::int32_t EmfNextSystemStaffPos(ScoreData data, int row);
int EmfPlaceHairpin(ScoreData data, int above, int startOffset, int endOffset);
// The note under a page point (x low, y high 16 bits) of the active score's
// row: its offset in the low 16 bits, 0xFFFF there when none.
std::int32_t ScoreHitTestNote(int row, std::int32_t point);

}  // namespace lyr
