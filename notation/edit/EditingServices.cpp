/*
 * Adapts the virtual calls of notation layout, drawing and the store to this layer's free routines
 * and its accidental placer. The overrides hold no state of their own. They turn pointers into
 * references or repack arguments, and where a score is needed a missing one is dealt with first:
 * the colours fall back to the base class, the others do nothing.
 */
#include "notation/edit/EditingServices.h"

#include "model/score/EMFScore.h"
#include "model/score/OpenScores.h"
#include "notation/edit/AccidentalPlacer.h"
#include "notation/edit/CrossStaffVoiceLines.h"
#include "notation/edit/Curves.h"
#include "notation/edit/Hiding.h"
#include "notation/edit/RecordColours.h"
#include "notation/edit/Ties.h"

namespace lyr {

// Besides measuring, this writes to the score: Finish stores in each candidate's note the distance
// from stemX to the accidental's left edge. The order of the candidates matters, because later
// boxes move left of earlier ones they overlap. Without candidates the answer is an empty
// rectangle.
RECT EditingNotationServices::ArrangeAccidentals(std::span<AccidentalCandidate> candidates, int /*chordLeft*/) {
    AccidentalPlacer placer;
    for (const AccidentalCandidate& candidate : candidates) placer.Add(candidate.note, candidate.rect, candidate.stemX);
    RECT all{};
    placer.Finish(&all);
    return all;
}

COLORREF EditingNotationServices::RecordColor(CEMFScore* score, int row, int offset, const CStaffGeometry& geometry) {
    if (!score) return NotationServices::RecordColor(score, row, offset, geometry);
    return GetRecordColor(*score, row, offset, &geometry);
}

COLORREF EditingNotationServices::StemColor(CEMFScore* score, int row, int offset, const CStaffGeometry& geometry) {
    if (!score) return NotationServices::StemColor(score, row, offset, geometry);
    return GetStemColor(*score, row, offset, &geometry);
}

// Byte 5 of the record decides; a record too short to have one counts as shown.
bool EditingNotationServices::IsRecordShown(const DeviceContext& dc, std::span<const std::uint8_t> record) {
    return record.size() <= 5 || ShouldDrawRecord(dc, record[5]);
}

void EditingNotationServices::DrawCrossStaffVoicing(CEMFScore* score, int row, DeviceContext& dc, int offset,
                                                    const CStaffGeometry& geometry) {
    if (score) DrawCrossStaffVoiceLines(*score, row, dc, offset, geometry);
}

void EditingNotationServices::DrawBezierCurve(DeviceContext& dc, const POINT* points, int fill, int thickness) {
    if (!points) return;
    const CurvePoints curve{points[0].x, points[0].y, points[1].x, points[1].y,
                            points[2].x, points[2].y, points[3].x, points[3].y};
    // The qualifier is needed: inside the class the plain name finds this member, not the
    // namespace's function.
    lyr::DrawBezierCurve(&dc, &curve, thickness, static_cast<std::uint8_t>(fill != 0));
}

// The side has to be read from the old curve before the tie is shaped anew. The start record is
// asked if its offset is above 0, otherwise the end record.
void EditingStoreLayout::ShapeTieBetween(ScoreData data, int startOffset, int endOffset, int startX, int startY,
                                         int endX, int endY, int /*sameStaff*/) {
    CEMFScore* score = GetScoreOfData(data);
    if (!score) return;
    // The tie keeps the side it bent to; a record that is no curve counts as above.
    const int below = CurveBendsDown(*score, 0, startOffset > 0 ? startOffset : endOffset) == 1 ? 1 : 0;
    ShapeTie(*score, startOffset, endOffset, startX, startY, endX, endY, below);
}

EditingNotationServices& EditingServices() {
    static EditingNotationServices services;
    return services;
}

EditingStoreLayout& EditingStoreLayoutHooks() {
    static EditingStoreLayout hooks;
    return hooks;
}

}  // namespace lyr
