#pragma once
// What the record paste needs of the layers above it: a tie put at a note
// and a slur shaped between its ends (notation editing), and the pasted
// notes re-spelled for the destination staff's clef (the score tools' paste
// adaptation). Until those layers install themselves the fallbacks answer:
// no tie is made and no slur reshaped, and pasted notes keep the staff
// steps they were copied with.
//
// The tie shaping and the lyric hyphen repair that the paste also asks for
// are the store's layout calls (store/hooks/NotationLayoutHooks.h).

#include <cstdint>

#include "platform/core/HookSlot.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/records/Rect16.h"

namespace lyr {

class CEMFScore;

class PasteEditHooks {
public:
    virtual ~PasteEditHooks() = default;
    // Puts a 42-byte tie record at the note under the page point of cursor
    // row 0's staff: a "tieb" when `marks` is 16 or more, else a "tie-".
    // Its offset, or -1 when none was put.
    virtual int InsertTieAtPoint(ScoreData /*data*/, std::int32_t /*point*/, int /*marks*/) { return -1; }
    // Shapes the slur between its start and end records of cursor row 0's
    // staff over the staff-relative rectangle, bowing up (-1) or down (+1).
    virtual void ShapeSlur(ScoreData /*data*/, int /*startOffset*/, int /*endOffset*/, const CShortRect& /*rect*/,
                           int /*direction*/) {}
};

HookSlot<PasteEditHooks>& PasteEditSlot();
inline PasteEditHooks& PasteEditCalls() { return *PasteEditSlot().Get(); }

// The paste adaptation: re-spells the selected notes of cursor row 0's staff
// of `score` so that they keep the pitches they had under the source clef
// kind and key (signed: sharps positive) now that they stand under the
// staff's own clef and key. The store's paste runs it with (1, 1, 1, 0).
class ClefRepitcher {
public:
    virtual ~ClefRepitcher() = default;
    virtual void Run(CEMFScore* /*score*/, int /*sourceClef*/, int /*sourceKey*/, int /*adjustStems*/,
                     int /*useSelection*/, int /*keepSourceKey*/, int /*octaveFold*/) {}
};

HookSlot<ClefRepitcher>& ClefRepitcherSlot();
inline ClefRepitcher& ClefRepitcherCalls() { return *ClefRepitcherSlot().Get(); }

}  // namespace lyr
