/*
 * Answers the hook interfaces of the store, the score objects, the element handles, the notation
 * services and the record paste with the editing routines. The methods are adapters: where a
 * routine takes a score object, they first obtain it from the data block or test the pointer, then
 * forward the arguments. Without a score they do nothing or give a fallback such as 0, -1, false
 * or the base class's colour. Results are converted where the hook reports in another form than
 * the routine. Each accessor function returns one shared instance.
 */
#include "notation/edit/EditingHooks.h"

#include "model/score/DocumentOptions.h"
#include "model/score/DocumentSettings.h"
#include "model/score/EMFScore.h"
#include "model/score/EditScore.h"
#include "model/score/OpenScores.h"
#include "notation/edit/layout/AccidentalPlacer.h"
#include "notation/edit/layout/BeamGeometry.h"
#include "notation/edit/layout/BeamLayout.h"
#include "notation/edit/layout/CrossStaffVoiceLines.h"
#include "notation/edit/layout/Curves.h"
#include "notation/edit/records/Hiding.h"
#include "notation/edit/records/RecordColours.h"
#include "notation/edit/records/RecordOrder.h"
#include "notation/edit/operations/ScoreApi.h"
#include "notation/edit/operations/ScoreTies.h"
#include "notation/edit/operations/SlurShaping.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "notation/edit/tools/SymbolTools.h"
#include "notation/edit/text/TextCommit.h"
#include "notation/edit/operations/Ties.h"
#include "notation/edit/layout/TupletLayout.h"
#include "notation/layout/RowTies.h"

namespace lyr {

namespace {

// The bit in BeamLine's result that BeamGeometry hands on as the direction.
constexpr int kRisingStem = 0x08;

// The score object of the block (null: the active one); null when no open document owns it.
template <typename Call>
int OnScore(ScoreData data, int fallback, Call call) {
    // Declared ahead of the lookup so that its lifetime spans both the lookup and the call.
    const KeepCurrentScore keep;
    CEMFScore* score = GetScoreOfCurrent(data);
    return score ? call(*score) : fallback;
}

}  // namespace

// ---- The store's layout calls ----

void EditingStoreLayout::LayoutClef(ScoreData data, int offset, int x, int row) {
    ScoreApiLayoutClef(data, offset, x, row);
}

void EditingStoreLayout::LayoutKeySignature(ScoreData data, int offset, int x, int row) {
    ScoreApiLayoutKeySignature(data, offset, x, row);
}

void EditingStoreLayout::LayoutTimeSignature(ScoreData data, int offset, int x, int row) {
    ScoreApiLayoutTimeSignature(data, offset, x, row);
}

// Chord heads are laid out through the beam layout call, which gets the chord's offset and the
// direction unchanged.
void EditingStoreLayout::LayoutChordHeads(ScoreData data, int chord, int direction) {
    ScoreApiLayoutBeam(data, chord, direction);
}

// Repairs by handing the tie's id to ScoreApiRemoveTie, not by reshaping the tie. The data block
// goes through ResolveScoreData first.
int EditingStoreLayout::RepairTieAcrossSystems(ScoreData data, int tieId) {
    return ScoreApiRemoveTie(ResolveScoreData(data), tieId);
}

void EditingStoreLayout::FixLyricHyphens(ScoreData data, int row) {
    // A score open for editing goes through the text service; any other score found for the block
    // gets the staff routine directly. If neither lookup finds one, nothing happens.
    if (CEMFEditScore* edited = OpenScoreOf(data)) {
        EditingTextServiceCalls().FixLyricHyphens(*edited, row);
    } else if (CEMFScore* score = GetScoreOfData(data)) {
        FixLyricHyphensOfStaff(*score, row);
    }
}

// The side is read from the start record, or from the end record when the start offset is not
// positive: with start 0 and end 240, the curve at 240 decides. Both are looked up in row 0.
void EditingStoreLayout::ShapeTieBetween(ScoreData data, int startOffset, int endOffset, int startX, int startY,
                                         int endX, int endY, int /*sameStaff*/) {
    CEMFScore* score = GetScoreOfData(data);
    if (!score) return;
    // The tie keeps the side it bent to; a record that is no curve counts as above.
    const int below = CurveBendsDown(*score, 0, startOffset > 0 ? startOffset : endOffset) == 1 ? 1 : 0;
    ShapeTie(*score, startOffset, endOffset, startX, startY, endX, endY, below);
}

EditingStoreLayout& EditingStoreLayoutHooks() {
    // Built at the first call and kept until the program ends, so the returned reference can be
    // held.
    static EditingStoreLayout hooks;
    return hooks;
}

// ---- The store's score-object calls ----

int EditingScoreObjects::ValidateTiesInLevel(ScoreData data, int level) {
    // The lyr:: qualifier is needed: inside the class the bare name finds this member, which hides
    // the free function of the same name.
    return OnScore(data, 0, [&](CEMFScore& score) { return lyr::ValidateTiesInLevel(score, level); });
}

// The fallback 0 looks the same as a reach of 0, so callers cannot tell a block without a score
// from the result.
int EditingScoreObjects::MinTieReach(ScoreData data, int row) {
    return OnScore(data, 0, [&](CEMFScore& score) { return lyr::MinTieReach(score, row); });
}

int EditingScoreObjects::SystemTieReach(ScoreData data, int row) {
    return OnScore(data, 0, [&](CEMFScore& score) { return MinTieReachInSystem(score, row); });
}

int EditingScoreObjects::PageTieReach(ScoreData data, int row) {
    return OnScore(data, 0, [&](CEMFScore& score) { return MinTieReachInPage(score, row); });
}

int EditingScoreObjects::FindCrossSystemTies(ScoreData data, int row, int packed, std::int32_t* previous,
                                             std::int32_t* next) {
    // The cast keeps the bits of the packed value and only drops the sign, so -1 arrives as
    // 0xFFFFFFFF. The lambda captures by reference, which holds because OnScore calls it before
    // returning.
    return OnScore(data, 0, [&](CEMFScore& score) {
        return TiesAcrossSystems(score, row, static_cast<std::uint32_t>(packed), previous, next);
    });
}

ScoreObjectHooks& EditingScoreObjectHooks() {
    static EditingScoreObjects hooks;
    return hooks;
}

// ---- The element handles' placing ----

int EditingElementLayout::PlaceGuitarChord(CEMFScore* score, int row, int offset, int x, bool noShift,
                                           bool subtractStaffLeft) {
    // -1 stands for a missing score, as in the two placing methods that follow.
    return score ? lyr::PlaceGuitarChord(*score, row, offset, x, noShift, subtractStaffLeft) : -1;
}

int EditingElementLayout::PlaceTempoMark(CEMFScore* score, int row, int offset, int x, bool keepX) {
    return score ? lyr::PlaceTempoMark(*score, row, offset, x, keepX) : -1;
}

int EditingElementLayout::PlaceGlyphSymbol(CEMFScore* score, int row, std::uint32_t tag, int offset) {
    return score ? lyr::PlaceGlyphSymbol(*score, row, tag, offset) : -1;
}

int EditingElementLayout::MoveRecordIntoOrder(CEMFScore* score, int row, int offset, int refresh) {
    if (!score) return 0;
    const int moved = lyr::MoveRecordIntoOrder(*score, row, offset, -1, refresh);
    // Reduces every result that is not positive to 0, so the caller sees either a positive value
    // or 0: -1 becomes 0, 120 stays 120.
    return moved > 0 ? moved : 0;
}

bool EditingElementLayout::OverlapNotes() {
    // Reads the settings word on each call and keeps no copy here.
    return (DocumentSettings().Word(docoption::kPlaybackWord) & docoption::kOverlapNotes) != 0;
}

ElementLayoutHooks& EditingElementLayoutHooks() {
    static EditingElementLayout hooks;
    return hooks;
}

// ---- Chord layout's and drawing's hand-ons ----

void EditingNotationServices::LayoutBeam(CEMFScore* score, int row, int stemOffset, int mode) {
    if (score) LayoutBeamOfStem(*score, row, stemOffset, mode);
}

void EditingNotationServices::LayoutTuplet(CEMFScore* score, int row, int tupletNumber) {
    if (score) LayoutTupletById(*score, row, tupletNumber);
}

void EditingNotationServices::LayoutRowTuplets(CEMFScore* score, int row) {
    if (score) lyr::LayoutRowTuplets(*score, row);
}

void EditingNotationServices::DrawTimeSignature(CEMFScore* score, int row, DeviceContext& dc, int offset,
                                                const CStaffGeometry& geometry) {
    if (score) lyr::DrawTimeSignature(*score, row, dc, offset, geometry);
}

// Asks BeamLine for the line of one beam and splits the answer over the optional outputs, each of
// which may be null. On false none of them has been written, so the caller's values stay as they
// were.
bool EditingNotationServices::BeamGeometry(CEMFScore* score, int row, int offset, const CStaffGeometry& geometry,
                                           POINT* from, POINT* to, int* direction, int* kind) {
    if (!score) return false;
    RECT line{};
    BeamLineRequest request;
    request.geometry = &geometry;
    request.zoomed = 1;
    request.row = row;
    request.beam = offset;
    // Points at the local rectangle, so the request must not outlive this call.
    request.result = &line;
    const int bits = BeamLine(*score, request);
    // A negative result means no line; it has to be caught before the bits are tested, since a
    // negative number such as -1 has the direction bit set too.
    if (bits < 0) return false;
    // The rectangle serves as a pair of end points, not as a box: left and top are one end, right
    // and bottom the other.
    if (from) *from = POINT{line.left, line.top};
    if (to) *to = POINT{line.right, line.bottom};
    // Yields 0 or 8, not 0 or 1, so test it for nonzero.
    if (direction) *direction = bits & kRisingStem;
    // Taken from the request's flags as they stand after the call, not from the returned bits.
    if (kind) *kind = request.flags & kBeamLineGrace;
    return true;
}

RECT EditingNotationServices::ArrangeAccidentals(std::span<AccidentalCandidate> candidates, int /*chordLeft*/) {
    AccidentalPlacer placer;
    // All candidates are added before Finish runs, so the placer has the complete set when it is
    // asked for the common rectangle.
    for (const AccidentalCandidate& candidate : candidates) placer.Add(candidate.note, candidate.rect, candidate.stemX);
    RECT all{};
    placer.Finish(&all);
    return all;
}

COLORREF EditingNotationServices::RecordColor(CEMFScore* score, int row, int offset, const CStaffGeometry& geometry) {
    // Without a score the base class chooses the colour, since GetRecordColor needs a score to
    // refer to.
    if (!score) return NotationServices::RecordColor(score, row, offset, geometry);
    return GetRecordColor(*score, row, offset, &geometry);
}

COLORREF EditingNotationServices::StemColor(CEMFScore* score, int row, int offset, const CStaffGeometry& geometry) {
    if (!score) return NotationServices::StemColor(score, row, offset, geometry);
    return GetStemColor(*score, row, offset, &geometry);
}

bool EditingNotationServices::IsRecordShown(const DeviceContext& dc, std::span<const std::uint8_t> record) {
    // The byte at index 5 decides, so a record needs at least six bytes to be asked about. One of
    // five or fewer counts as shown, and the size test first keeps the read inside the span.
    return record.size() <= 5 || ShouldDrawRecord(dc, record[5]);
}

void EditingNotationServices::DrawLineSymbol(CEMFScore* score, int row, DeviceContext& dc, int offset,
                                             const CStaffGeometry& geometry) {
    // Qualified because the member of the same name would hide the free function.
    if (score) lyr::DrawLineSymbol(*score, row, dc, offset, geometry);
}

void EditingNotationServices::DrawGlyphSymbol(CEMFScore* score, int row, DeviceContext& dc, int offset,
                                              const CStaffGeometry& geometry) {
    if (score) lyr::DrawGlyphSymbol(*score, row, dc, offset, geometry);
}

void EditingNotationServices::DrawTempoMark(CEMFScore* score, int row, DeviceContext& dc, int offset,
                                            const CStaffGeometry& geometry) {
    if (score) DrawTempoMarkRecord(*score, row, dc, offset, geometry);
}

void EditingNotationServices::DrawCrossStaffVoicing(CEMFScore* score, int row, DeviceContext& dc, int offset,
                                                    const CStaffGeometry& geometry) {
    if (score) DrawCrossStaffVoiceLines(*score, row, dc, offset, geometry);
}

void EditingNotationServices::DrawBezierCurve(DeviceContext& dc, const POINT* points, int fill, int thickness) {
    if (!points) return;
    // Reads four points, so the caller's array must hold at least that many; only a null pointer
    // is turned away.
    const CurvePoints curve{points[0].x, points[0].y, points[1].x, points[1].y,
                            points[2].x, points[2].y, points[3].x, points[3].y};
    // Any nonzero fill becomes 1 before the narrowing, since a plain cast would turn 256 into 0.
    lyr::DrawBezierCurve(&dc, &curve, thickness, static_cast<std::uint8_t>(fill != 0));
}

bool EditingNotationServices::ShapeSlur(CEMFScore* score, int start, int end, const RECT& box, int direction) {
    // The routine reports success as a value of 0 or more, which becomes true here. The null test
    // comes first, so the score is not dereferenced without one.
    return score && lyr::ShapeSlur(*score, start, end, box, direction, nullptr, nullptr) >= 0;
}

EditingNotationServices& EditingServices() {
    static EditingNotationServices services;
    return services;
}

// ---- The record paste's ties ----

int EditingPasteEdits::InsertTieAtPoint(ScoreData data, std::int32_t point, int marks) {
    const std::int32_t at = ScoreApiInsertTieAtPoint(data, point, marks);
    // A low half of 0xFFFF means no tie was inserted, whatever the high half holds: 0x0003FFFF
    // becomes -1, while 0x00030120 is returned whole.
    return (at & 0xFFFF) == 0xFFFF ? -1 : at;
}

void EditingPasteEdits::ShapeSlur(ScoreData data, int startOffset, int endOffset, const CShortRect& rect,
                                  int direction) {
    // Copied into a RECT because the call takes the address of one; the copy lives until the call
    // returns.
    const RECT area{rect.left, rect.top, rect.right, rect.bottom};
    ScoreApiShapeSlur(data, startOffset, endOffset, &area, direction, nullptr);
}

PasteEditHooks& EditingPasteHooks() {
    static EditingPasteEdits hooks;
    return hooks;
}

}  // namespace lyr
