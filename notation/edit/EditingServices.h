#pragma once
// What notation editing hands to the layers that wait for it:
//
// - to notation layout and drawing (NotationServices): the colours of
//   records and stems, the hidden-record rule, the slur and tie curves, the
//   cross-staff voice lines and the accidental columns of chord layout;
// - to the store (NotationLayoutHooks): a tie the respacing moved is shaped
//   again, on the side its curve bent to before.
//
// The program installs both in its composition root; the routines they
// leave to other passes keep the plain answers of their base classes.

#include "notation/layout/NotationServices.h"
#include "notation/layout/StoreLayoutHooks.h"

namespace lyr {

class EditingNotationServices : public NotationServices {
public:
    RECT ArrangeAccidentals(std::span<AccidentalCandidate> candidates, int chordLeft) override;
    COLORREF RecordColor(CEMFScore* score, int row, int offset, const CStaffGeometry& geometry) override;
    COLORREF StemColor(CEMFScore* score, int row, int offset, const CStaffGeometry& geometry) override;
    bool IsRecordShown(const DeviceContext& dc, std::span<const std::uint8_t> record) override;
    void DrawCrossStaffVoicing(CEMFScore* score, int row, DeviceContext& dc, int offset,
                               const CStaffGeometry& geometry) override;
    void DrawBezierCurve(DeviceContext& dc, const POINT* points, int fill, int thickness) override;
};

// The store's layout calls: notation layout's chord layout, and the tie shape.
class EditingStoreLayout : public StoreChordLayout {
public:
    void ShapeTieBetween(ScoreData data, int startOffset, int endOffset, int startX, int startY, int endX, int endY,
                         int sameStaff) override;
};

EditingNotationServices& EditingServices();
EditingStoreLayout& EditingStoreLayoutHooks();

}  // namespace lyr
