#pragma once
// The staff geometry, glyph sizes and head places that the element handles
// of model/elements measure with, answered by this layer's staff geometry,
// glyph tables and note placement; the text layout and the plain text of
// lyrics and the chord layout. The composition root installs it at start-up;
// the x-order pass is not among what it answers yet.

#include "model/elements/ElementLayoutHooks.h"
#include "notation/layout/StaffGeometry.h"

namespace lyr {

class LayoutElementGeometry : public ElementLayoutHooks {
public:
    bool RowStaff(CEMFScore* score, int row, StaffFrame* out) override;
    GlyphExtent GlyphSize(const StaffFrame& staff, int glyph) override;
    HeadGlyphs NoteGlyphs(int code, bool grace) override;
    int RestGlyph(int code) override;
    void NoteheadRect(std::span<const std::uint8_t> note, int glyph, RECT* rect, const StaffFrame& staff) override;
    POINT NoteheadAnchor(std::span<const std::uint8_t> note, std::span<const std::uint8_t> stem,
                         const StaffFrame& staff) override;
    // Lays the text out when the score is a document's score object.
    int LayoutChord(CEMFScore* score, int offset, int mode, int row) override;
    int LayoutTextItem(CEMFScore* score, int row, int offset) override;
    std::string LyricPlainText(const char* lyric) override;
    int SystemHeaderWidth(CEMFScore* score, int row) override;
};

ElementLayoutHooks& ElementGeometryHooks();

// An unzoomed staff geometry standing for a staff frame.
CStaffGeometry GeometryOfFrame(const StaffFrame& staff);
// The frame of a staff geometry's page units.
StaffFrame FrameOfGeometry(const CStaffGeometry& geometry);

}  // namespace lyr
