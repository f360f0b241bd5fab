#pragma once
// What the element handles need from notation layout: the geometry of a
// cursor row's staff, the sizes of the music-font glyphs of heads, rests and
// flags, and where a note head lies; and the layout passes a handle asks for
// after it changed a record (a chord laid out again, a new record moved into
// x order, a text's box measured, a symbol's box fitted to its glyph).
// Notation layout installs the geometry at start-up (app/CompositionRoot.cpp);
// until then, or for a call nobody implements, the fallback answers as if
// there were no layout: no geometry, glyphs of size 0, nothing laid out.

#include <cstdint>
#include <span>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/HookSlot.h"

namespace lyr {

class CEMFScore;

// The geometry of one staff in page units.
struct StaffFrame {
    int left = 0, top = 0;      // the top line's left end on the page
    int width = 0, height = 0;  // height: top to bottom line
    int spacing = 0;            // between adjacent lines
    int unit = 0;               // a thirty-second of the height, at least the line thickness
    int lines = 5;
    int spaces = 4;             // lines - 1, at least 1
};

// A glyph's width and height in page units.
struct GlyphExtent {
    int cx = 0;
    int cy = 0;
};

// The music-font glyphs of a duration code (stem byte 16; 128 for a
// multi-measure rest): the head and the flag (-1: none).
struct HeadGlyphs {
    int head = -1;
    int flag = -1;
};

class ElementLayoutHooks {
public:
    virtual ~ElementLayoutHooks() = default;

    // ---- Geometry ----
    // The current staff of the row; false when the row holds no staff.
    virtual bool RowStaff(CEMFScore* /*score*/, int /*row*/, StaffFrame* /*out*/) { return false; }
    // Width and height of a glyph on the staff, page units.
    virtual GlyphExtent GlyphSize(const StaffFrame& /*staff*/, int /*glyph*/) { return {}; }
    // The glyphs of a normal or a grace chord's stem of this code.
    virtual HeadGlyphs NoteGlyphs(int /*code*/, bool /*grace*/) { return {}; }
    // The rest glyph of a code (-1 when none).
    virtual int RestGlyph(int /*code*/) { return -1; }
    // Completes a head rectangle whose left the caller set to the anchor x.
    virtual void NoteheadRect(std::span<const std::uint8_t> /*note*/, int /*glyph*/, RECT* /*rect*/,
                              const StaffFrame& /*staff*/) {}
    // The staff-relative anchor point of a note head on its stem.
    virtual POINT NoteheadAnchor(std::span<const std::uint8_t> /*note*/, std::span<const std::uint8_t> /*stem*/,
                                 const StaffFrame& /*staff*/) {
        return POINT{0, 0};
    }

    // The score view's Overlap Notes option: voices may share heads of a run.
    virtual bool OverlapNotes() { return false; }

    // ---- Layout passes ----
    // Lays the chord at the row's offset out again; -1 when nothing was laid out.
    virtual int LayoutChord(CEMFScore* /*score*/, int /*offset*/, int /*mode*/, int /*row*/) { return -1; }
    // Moves a newly placed record of the row's staff to its place in x
    // order; a positive new offset when it moved.
    virtual int MoveRecordIntoOrder(CEMFScore* /*score*/, int /*row*/, int /*offset*/, int /*refresh*/) { return 0; }
    // Measures a "text" record's box from its lines and font; -1 when not laid out.
    virtual int LayoutTextItem(CEMFScore* /*score*/, int /*row*/, int /*offset*/) { return -1; }
    // Rewrites the box of the "guch" at the offset from x: 3 staff spaces
    // further left unless `noShift`, less the staff's left when
    // `subtractStaffLeft`; -1 when not placed.
    virtual int PlaceGuitarChord(CEMFScore* /*score*/, int /*row*/, int /*offset*/, int /*x*/, bool /*noShift*/,
                                 bool /*subtractStaffLeft*/) {
        return -1;
    }
    // Rewrites the box of the "temk" at the offset from x (moved left and to
    // the staff unless `keepX`); -1 when not placed.
    virtual int PlaceTempoMark(CEMFScore* /*score*/, int /*row*/, int /*offset*/, int /*x*/, bool /*keepX*/) {
        return -1;
    }
    // Sizes the box of the tagged record at the offset to the glyph of its
    // tag and symbol byte; -1 when the record has no glyph.
    virtual int PlaceGlyphSymbol(CEMFScore* /*score*/, int /*row*/, std::uint32_t /*tag*/, int /*offset*/) {
        return -1;
    }

    // The width a system's staff-label column takes at its left (page
    // pixels, measured on a screen-resolution image); 0 without layout.
    virtual int SystemHeaderWidth(CEMFScore* /*score*/, int /*row*/) { return 0; }

    // ---- Run strings ----
    // The plain text of a lyric's run string (its verses in one text); empty without notation layout.
    virtual std::string LyricPlainText(const char* /*lyric*/) { return {}; }
};

HookSlot<ElementLayoutHooks>& ElementLayoutSlot();
inline ElementLayoutHooks& ElementLayout() { return *ElementLayoutSlot().Get(); }

}  // namespace lyr
