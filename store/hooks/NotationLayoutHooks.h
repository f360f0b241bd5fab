#pragma once
// Calls the store makes into the layout routines of notation editing.


#include "platform/core/HookSlot.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Layout routines of notation editing that place records after the store
// wrote them. They act on cursor row 0's staff unless a row is given; without
// notation editing every record keeps the box the store gave it.
inline constexpr int kLayoutAfterEdit = 1;
inline constexpr int kLayoutRecognised = 5;

class NotationLayoutHooks {
public:
    virtual ~NotationLayoutHooks() = default;
    // Places the clef at the staff-relative x (glyph and vertical offset from its kind).
    virtual void LayoutClef(ScoreData, int /*offset*/, int /*x*/, int /*flag*/) {}
    // Places a signature's box at the staff-relative x from its values.
    virtual void LayoutKeySignature(ScoreData, int /*offset*/, int /*x*/, int /*row*/) {}
    virtual void LayoutTimeSignature(ScoreData, int /*offset*/, int /*x*/, int /*row*/) {}
    // Lays a chord ("vrte" or "grcn") out again: heads, stems, box. Mode
    // kLayoutAfterEdit for edits and score building; kLayoutRecognised for
    // recognised chords: no voices spread, no beam or tuplet touched.
    virtual void LayoutChord(ScoreData, int /*offset*/, int /*mode*/) {}
    // Lays the heads of the chord out for a stem direction (1 up, -1 down).
    virtual void LayoutChordHeads(ScoreData, int /*offset*/, int /*direction*/) {}
    // Shapes a tie start and end pair between two page points.
    virtual void ShapeTieBetween(ScoreData, int /*startOffset*/, int /*endOffset*/, int /*startX*/, int /*startY*/,
                                 int /*endX*/, int /*endY*/, int /*sameStaff*/) {}
    // Rewrites the hyphen and extender codes between the lyric syllables of
    // the row's staff (nothing while a lyric is being edited in place).
    virtual void FixLyricHyphens(ScoreData, int /*row*/) {}
    // True while a view edit runs with the score view's edit option on; new
    // notes then get bit 0 of their option byte.
    virtual bool ViewEditOptionOn() { return false; }
    // Repairs the tie with this id whose other end lies in the neighbouring
    // system; row 0 is put back. 1 when done, 0 when nothing could be done.
    virtual int RepairTieAcrossSystems(ScoreData, int /*tieId*/) { return 0; }
};

HookSlot<NotationLayoutHooks>& NotationLayoutSlot();
// Installs a layer's hooks (nullptr: back to the silent defaults); answers the previous ones.
inline NotationLayoutHooks* SetNotationLayoutHooks(NotationLayoutHooks* hooks) { return NotationLayoutSlot().Set(hooks); }
inline NotationLayoutHooks& NotationLayoutCalls() { return *NotationLayoutSlot().Get(); }

}  // namespace lyr
