#pragma once
// What notation editing answers in the seams the lower layers declared for
// it; the composition root installs these (app/CompositionRoot.cpp):
//
// - the store's layout calls: clefs and signatures laid out, a flipped
//   stem's beam laid out again, a tie whose other half lies in the
//   neighbouring system removed, the lyric hyphens of a staff mended (on top
//   of notation layout's chord layout);
// - the store's score-object calls: tie validation and tie reaches (on top
//   of the element handles' answers);
// - the element handles' placing of pasted guitar chords, tempo marks and
//   glyph symbols
//   and the x order of a placed record (on top of notation layout's geometry);
// - chord layout's and drawing's hand-ons: beams and tuplets laid out,
//   beam lines for the beam renderer, time signatures, line and glyph
//   symbols and tempo marks drawn, the colours of
//   records and stems, the hidden-record rule, the slur and tie curves, the
//   cross-staff voice lines and the accidental columns;
// - the record paste's ties: a tie put behind the pasted note under a point;
// - the store's tie shaping: a tie the respacing moved is shaped again, on
//   the side its curve bent to before.

#include "model/clipboard/PasteHooks.h"
#include "model/elements/ElementScoreLink.h"
#include "notation/layout/ElementGeometry.h"
#include "notation/layout/NotationServices.h"
#include "notation/layout/StoreLayoutHooks.h"

namespace lyr {

class EditingStoreLayout : public StoreChordLayout {
public:
    void LayoutClef(ScoreData data, int offset, int x, int row) override;
    void LayoutKeySignature(ScoreData data, int offset, int x, int row) override;
    void LayoutTimeSignature(ScoreData data, int offset, int x, int row) override;
    void LayoutChordHeads(ScoreData data, int chord, int direction) override;
    int RepairTieAcrossSystems(ScoreData data, int tieId) override;
    void FixLyricHyphens(ScoreData data, int row) override;
    void ShapeTieBetween(ScoreData data, int startOffset, int endOffset, int startX, int startY, int endX, int endY,
                         int sameStaff) override;
};
EditingStoreLayout& EditingStoreLayoutHooks();

class EditingScoreObjects : public ElementScoreHooks {
public:
    int ValidateTiesInLevel(ScoreData data, int level) override;
    int MinTieReach(ScoreData data, int row) override;
    int SystemTieReach(ScoreData data, int row) override;
    int PageTieReach(ScoreData data, int row) override;
    // `packed`: the staff's packed position; previous and next partners' staves out.
    int FindCrossSystemTies(ScoreData data, int row, int packed, std::int32_t* previous, std::int32_t* next) override;
};
ScoreObjectHooks& EditingScoreObjectHooks();

class EditingElementLayout : public LayoutElementGeometry {
public:
    int PlaceGuitarChord(CEMFScore* score, int row, int offset, int x, bool noShift, bool subtractStaffLeft) override;
    int PlaceTempoMark(CEMFScore* score, int row, int offset, int x, bool keepX) override;
    int PlaceGlyphSymbol(CEMFScore* score, int row, std::uint32_t tag, int offset) override;
    // A placed record rotated to its place in x order.
    int MoveRecordIntoOrder(CEMFScore* score, int row, int offset, int refresh) override;
    // The Overlap Notes option of the Options menu (the "VOVDocument" block).
    bool OverlapNotes() override;
};
ElementLayoutHooks& EditingElementLayoutHooks();

class EditingNotationServices : public NotationServices {
public:
    void LayoutBeam(CEMFScore* score, int row, int stemOffset, int mode) override;
    void LayoutTuplet(CEMFScore* score, int row, int tupletNumber) override;
    void LayoutRowTuplets(CEMFScore* score, int row) override;
    void DrawTimeSignature(CEMFScore* score, int row, DeviceContext& dc, int offset,
                           const CStaffGeometry& geometry) override;
    bool BeamGeometry(CEMFScore* score, int row, int offset, const CStaffGeometry& geometry, POINT* from, POINT* to,
                      int* direction, int* kind) override;
    RECT ArrangeAccidentals(std::span<AccidentalCandidate> candidates, int chordLeft) override;
    COLORREF RecordColor(CEMFScore* score, int row, int offset, const CStaffGeometry& geometry) override;
    COLORREF StemColor(CEMFScore* score, int row, int offset, const CStaffGeometry& geometry) override;
    bool IsRecordShown(const DeviceContext& dc, std::span<const std::uint8_t> record) override;
    void DrawCrossStaffVoicing(CEMFScore* score, int row, DeviceContext& dc, int offset,
                               const CStaffGeometry& geometry) override;
    void DrawLineSymbol(CEMFScore* score, int row, DeviceContext& dc, int offset,
                        const CStaffGeometry& geometry) override;
    void DrawGlyphSymbol(CEMFScore* score, int row, DeviceContext& dc, int offset,
                         const CStaffGeometry& geometry) override;
    void DrawTempoMark(CEMFScore* score, int row, DeviceContext& dc, int offset,
                       const CStaffGeometry& geometry) override;
    void DrawBezierCurve(DeviceContext& dc, const POINT* points, int fill, int thickness) override;
    bool ShapeSlur(CEMFScore* score, int start, int end, const RECT& box, int direction) override;
};
EditingNotationServices& EditingServices();

class EditingPasteEdits : public PasteEditHooks {
public:
    int InsertTieAtPoint(ScoreData data, std::int32_t point, int marks) override;
    void ShapeSlur(ScoreData data, int startOffset, int endOffset, const CShortRect& rect, int direction) override;
};
PasteEditHooks& EditingPasteHooks();

}  // namespace lyr
