#pragma once
// The flat score-building calls of notation editing, as the engines below
// it (recognition, the store) reach them. Each takes the score data block to
// work on (null: the active one of the current score context, where the
// call allows it) and acts through the score object of the open document
// that owns the block. Until notation editing installs them every call
// answers its failure and changes nothing.

#include <cstdint>

#include "platform/core/Geometry.h"
#include "platform/core/HookSlot.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class ScoreApiHooks {
public:
    virtual ~ScoreApiHooks() = default;
    // Measures of the whole score; -1 without a score object.
    virtual int CountMeasures(ScoreData, int /*row*/) { return -1; }
    // A tie record ("tieb" for marks with a high nibble, else "tie-") behind
    // the note under the page point (x low, y high 16 bits) or at the offset,
    // on row 0 of the current score context: its offset in the low 16 bits,
    // 0xFFFF there on failure.
    virtual std::int32_t InsertTieAtPoint(ScoreData, std::int32_t /*point*/, int /*marks*/) { return 0xFFFF; }
    virtual std::int32_t InsertTieAfterNote(ScoreData, int /*note*/, int /*marks*/) { return 0xFFFF; }
    // The record at the offset of the row removed: the offset, else 0.
    virtual int DeleteRecord(ScoreData, int /*row*/, int /*offset*/) { return 0; }
    // The tie records with the id removed from the row's staff: bit 0 a start, bit 1 an end.
    virtual int RemoveTieRecords(ScoreData, int /*row*/, int /*tieId*/) { return 0; }
    // The whole tie removed, also across a system break; row 0 back on its note. 1, or 0.
    virtual int RemoveTie(ScoreData, int /*tieId*/) { return 0; }
    // Layouts on row 0; the offset given (the beam: its chord), -1 on failure.
    virtual int LayoutBeam(ScoreData, int /*chord*/, int /*direction*/) { return -1; }
    virtual int LayoutArpeggio(ScoreData, int /*offset*/) { return -1; }
    // The tie between two page points, below (non-zero) or above the notes:
    // the offset shaped, -1 on failure.
    virtual int ShapeTie(ScoreData, int /*startOffset*/, int /*endOffset*/, int /*x1*/, int /*y1*/, int /*x2*/,
                         int /*y2*/, int /*below*/) {
        return -1;
    }
    virtual int LayoutChord(ScoreData, int /*chord*/) { return -1; }
    // The chords of row 0's staff to the system end (all, or the selected); how many.
    virtual int RelayoutRowChords(ScoreData, int /*unused*/, int /*all*/) { return -1; }
    virtual int LayoutVerticalEvent(ScoreData, int /*offset*/, int /*x*/) { return -1; }
    virtual int LayoutClef(ScoreData, int /*offset*/, int /*x*/, int /*row*/) { return -1; }
    virtual int LayoutKeySignature(ScoreData, int /*offset*/, int /*x*/, int /*row*/) { return -1; }
    virtual int LayoutTimeSignature(ScoreData, int /*offset*/, int /*x*/, int /*row*/) { return -1; }
    // Ties the note at (or first after) `first` of row 0 to the note at
    // `second`, or with -1 to its partner in this or the next system;
    // direction -1 above, 1 below. `out`, when given, takes three ints: the
    // "tieb" and "tie-" offsets and the next system's staff index (-1 each
    // when not made). 1 when a tie exists afterwards, 0 otherwise.
    virtual int LinkStems(ScoreData, int /*first*/, int /*second*/, int /*direction*/, int* /*out*/) { return 0; }
    // Shapes the slur between its "slur" and "slu-" records of row 0 over
    // the chords in the staff-relative rectangle (side > 0 below, < 0 above,
    // 0 by the start's box), or between the four 16-bit coordinates of
    // `ends` when given. The start offset, -1 on failure.
    virtual int ShapeSlur(ScoreData, int /*start*/, int /*end*/, const RECT* /*area*/, int /*side*/,
                          const std::int16_t* /*ends*/) {
        return -1;
    }
    // 1 while the user inserts a note with the insertion sound on.
    virtual int SoundOnInsert() { return 0; }
};

HookSlot<ScoreApiHooks>& ScoreApiSlot();
inline ScoreApiHooks& ScoreApiCalls() { return *ScoreApiSlot().Get(); }

}  // namespace lyr
