#pragma once
// The routines notation layout and drawing hand on to, installed by the
// editing passes that own them. Chord layout hands on beams, tuplets, slurs
// and the accidental columns; drawing asks for colours and the visibility
// rule and hands on the symbols drawn elsewhere. The plain answers: a beam,
// tuplet or slur keeps its shape, each accidental stays where its candidate
// put it, records are drawn in ink (magenta when selected) by the hidden-
// record rule, and the symbols drawn elsewhere are not drawn.

#include <cstdint>
#include <span>

#include "platform/core/Geometry.h"
#include "platform/core/HookSlot.h"
#include "platform/gfx/GdiTypes.h"

namespace lyr {

class CEMFScore;
class CStaffGeometry;
class DeviceContext;

// An accidental to be placed: the note record, its page-unit rectangle
// relative to the staff, and the x of its stem.
struct AccidentalCandidate {
    std::uint8_t* note = nullptr;
    RECT rect{};
    int stemX = 0;
};

class NotationServices {
public:
    virtual ~NotationServices() = default;
    // Places the candidates in columns left of `chordLeft`, writes each
    // note's accidental offset (stem x minus the accidental's left) and
    // answers the union of the placed accidentals.
    virtual RECT ArrangeAccidentals(std::span<AccidentalCandidate> candidates, int chordLeft);
    virtual void LayoutBeam(CEMFScore* /*score*/, int /*row*/, int /*stemOffset*/, int /*mode*/) {}
    virtual void LayoutTuplet(CEMFScore* /*score*/, int /*row*/, int /*tupletNumber*/) {}
    virtual void LayoutRowTuplets(CEMFScore* /*score*/, int /*row*/) {}
    // Reshapes a slur over the box; false when it could not be done.
    virtual bool ShapeSlur(CEMFScore* /*score*/, int /*start*/, int /*end*/, const RECT& /*box*/, int /*direction*/) {
        return true;
    }

    // ---- Drawing ----
    // The colour of the record, and of the stem, at `offset` of the row's
    // staff drawn with `geometry` (its chord's colour mode applied).
    virtual COLORREF RecordColor(CEMFScore* score, int row, int offset, const CStaffGeometry& geometry);
    virtual COLORREF StemColor(CEMFScore* score, int row, int offset, const CStaffGeometry& geometry);
    // Hidden records: only on screen, and only selected or with show-hidden on.
    virtual bool IsRecordShown(const DeviceContext& dc, std::span<const std::uint8_t> record);
    // Symbols whose drawing lives with their editing tools; the record at
    // `offset` of the row's staff.
    virtual void DrawCrossStaffVoicing(CEMFScore*, int /*row*/, DeviceContext&, int /*offset*/, const CStaffGeometry&) {}
    virtual void DrawLineSymbol(CEMFScore*, int /*row*/, DeviceContext&, int /*offset*/, const CStaffGeometry&) {}
    virtual void DrawGlyphSymbol(CEMFScore*, int /*row*/, DeviceContext&, int /*offset*/, const CStaffGeometry&) {}
    virtual void DrawTimeSignature(CEMFScore*, int /*row*/, DeviceContext&, int /*offset*/, const CStaffGeometry&) {}
    virtual void DrawTempoMark(CEMFScore*, int /*row*/, DeviceContext&, int /*offset*/, const CStaffGeometry&) {}
    // A beam's line (zoomed by the staff's geometry, staff-relative), whether
    // its levels stack downward (direction non-zero) and its kind word
    // (0x100: grace chords); false when the beam has no geometry (it is then
    // not drawn).
    virtual bool BeamGeometry(CEMFScore*, int /*row*/, int /*offset*/, const CStaffGeometry& /*geometry*/,
                              POINT* /*from*/, POINT* /*to*/, int* /*direction*/, int* /*kind*/) {
        return false;
    }

    // A curve through four zoomed device points (start, two control points,
    // end) of the thickness in device units: filled (`fill` 1) or outlined.
    virtual void DrawBezierCurve(DeviceContext&, const POINT* /*points*/, int /*fill*/, int /*thickness*/) {}
};

HookSlot<NotationServices>& NotationServicesSlot();
inline NotationServices& NotationCalls() { return *NotationServicesSlot().Get(); }

}  // namespace lyr
