// The tests of the nine dynamics lists: size gates in line spacings, the
// distance of the moment invariants to the mark's references (copied from
// the reference shapes, never tuned), then the letter checks.

#include <algorithm>
#include <vector>

#include "recognition/localizer/DynamicsLists.h"
#include "recognition/localizer/MarkRuns.h"

namespace lyr {
namespace {

// Two shapes of the same mark; the test measures against both and keeps the nearer one within the
// limit.
constexpr std::array<int, 6> kFortissimoFirst{265, 156, 11, 12, 0, 4};
constexpr std::array<int, 6> kFortissimoSecond{250, 164, 11, 10, 0, 0};

struct Size {
    int w;
    int h;
    double s;
};

// Differences of the edges, so one less than the number of columns or rows when both edges belong
// to the box.
Size SizeOf(const RECT& box, int spacing) { return Size{box.right - box.left, box.bottom - box.top, double(spacing)}; }

}  // namespace

CDynamicsList::CDynamicsList(int toolId, std::array<int, 6> references, int maxDistance) {
    m_nToolId = toolId;
    m_aReferences = references;
    m_nMaxDistance = maxDistance;
}

// Each list gives its tool code, six reference invariants in thousandths, and the largest distance
// it accepts. A smaller limit is stricter: 20 for the sforzando list against 62 for mezzo forte.
CPianissimoList::CPianissimoList() : CDynamicsList(16509, {290, 163, 21, 8, 0, 1}, 60) {}
CPianoList::CPianoList() : CDynamicsList(16510, {265, 136, 66, 21, 0, 7}, 60) {}
CMezzoPianoList::CMezzoPianoList() : CDynamicsList(16511, {287, 178, 59, 12, 0, 1}, 50) {}
CFortePianoList::CFortePianoList() : CDynamicsList(16558, {257, 85, 64, 27, 1, 7}, 55) {}
CMezzoForteList::CMezzoForteList() : CDynamicsList(16512, {253, 137, 88, 28, 1, 6}, 62) {}
CForteList::CForteList() : CDynamicsList(16513, {297, 259, 23, 24, 0, 12}, 50) {}
CFortissimoList::CFortissimoList() : CDynamicsList(16514, kFortissimoFirst, 25) {}
CSforzatoList::CSforzatoList() : CDynamicsList(16516, {262, 170, 59, 17, 0, 6}, 60) {}
CSforzandoList::CSforzandoList() : CDynamicsList(16517, {285, 158, 34, 11, 0, 2}, 20) {}

int CPianissimoList::Test(const AnalysisPage& runs, const RECT& box, int stave, CDynamicsRecognizer& recognizer) {
    const Size z = SizeOf(box, Spacing(stave));
    // With a spacing of 20 the box must be at least 48 wide and 28 high.
    if (z.w < 2.4 * z.s || z.h < 1.4 * z.s) return -1;
    const int d = Distance(m_aReferences, recognizer);
    if (d < 0) return -1;
    // The letter checks may move the right edge, so each gets its own copy and starts from the
    // full box.
    RECT right = box, left = box;
    if (!HasTwoStrokesRightHalf(runs, right, stave) || !HasTwoStrokesLeftPart(runs, left, stave)) return -1;
    return d;
}

int CPianoList::Test(const AnalysisPage& runs, const RECT& box, int stave, CDynamicsRecognizer& recognizer) {
    const Size z = SizeOf(box, Spacing(stave));
    // At a spacing of 20 the width runs from 20 up to, but not including, 56. The invariants are
    // whole thousandths, so a sixth one of 0 means its size was below 0.001, and such a shape is
    // refused before any distance is taken.
    if (z.w < z.s || z.h < 1.4 * z.s || z.w >= 2.8 * z.s || recognizer.Invariants()[5] == 0) return -1;
    const int d = Distance(m_aReferences, recognizer);
    if (d < 0) return -1;
    RECT p = box;
    return HasTwoStrokes(runs, p, stave) ? d : -1;
}

int CMezzoPianoList::Test(const AnalysisPage& runs, const RECT& box, int stave, CDynamicsRecognizer& recognizer) {
    const Size z = SizeOf(box, Spacing(stave));
    // Both width bounds are inclusive: 52 to 76 pixels at a spacing of 20.
    if (z.w < 2.6 * z.s || z.w > 3.8 * z.s || z.h < 1.5 * z.s) return -1;
    const int d = Distance(m_aReferences, recognizer);
    if (d < 0) return -1;
    RECT m = box, p = box;
    // The three arches are looked for in the whole box and the two strokes in its right half; both
    // must be found, or a good distance counts for nothing.
    return HasThreeArches(runs, m, stave) && HasTwoStrokesRightHalf(runs, p, stave) ? d : -1;
}

int CFortePianoList::Test(const AnalysisPage& runs, const RECT& box, int stave, CDynamicsRecognizer& recognizer) {
    const int s = Spacing(stave);
    // The gates are whole multiples of the spacing, so integers are exact here.
    if (box.right - box.left < 2 * s || box.bottom - box.top < 2 * s) return -1;
    const int d = Distance(m_aReferences, recognizer);
    if (d < 0) return -1;
    return HasFortePianoSplit(runs, box, stave) ? d : -1;
}

int CMezzoForteList::Test(const AnalysisPage& runs, const RECT& box, int stave, CDynamicsRecognizer& recognizer) {
    const int s = Spacing(stave);
    if (box.right - box.left < 2 * s || box.bottom - box.top < 2 * s) return -1;
    const int d = Distance(m_aReferences, recognizer);
    if (d < 0) return -1;
    RECT m = box, f = box;
    // Same order as the other tests: cheap gates and distance first, then the run-based checks,
    // each on its own copy of the box.
    return HasThreeArches(runs, m, stave) && HasForteStroke(runs, f, stave) ? d : -1;
}

int CForteList::Test(const AnalysisPage& runs, const RECT& box, int stave, CDynamicsRecognizer& recognizer) {
    const Size z = SizeOf(box, Spacing(stave));
    // At a spacing of 20 the height must lie between 40 and 80, and the width must stay under one
    // and a half heights: a box 50 high must be narrower than 75.
    if (z.w < z.s || z.h < 2 * z.s || z.h > 4 * z.s || 1.5 * z.h <= z.w) return -1;
    const int d = Distance(m_aReferences, recognizer);
    if (d < 0) return -1;
    return HasForteProfile(runs, box, stave) ? d : -1;
}

int CFortissimoList::Test(const AnalysisPage& runs, const RECT& box, int stave, CDynamicsRecognizer& recognizer) {
    const Size z = SizeOf(box, Spacing(stave));
    // Here a width of exactly one and a half heights still passes, unlike in the forte test.
    if (z.w < 2 * z.s || z.h < 2.1 * z.s || 1.5 * z.h < z.w) return -1;
    const std::vector<int> rows = RowProfileOf(runs, box);
    const std::vector<int> columns = ColumnProfileOf(runs, box);
    // One empty row or column rejects the box, so the ink must cover its full height and width
    // without a gap.
    if (std::find(rows.begin(), rows.end(), 0) != rows.end()) return -1;
    if (std::find(columns.begin(), columns.end(), 0) != columns.end()) return -1;
    // A column inked over nearly the whole height is refused: in a box 50 high, 48 inked pixels in
    // one column are enough.
    if (*std::max_element(columns.begin(), columns.end()) >= z.h - 2) return -1;
    // At least a fifth of the box must be ink, so 600 pixels for a box of 60 by 50.
    if (recognizer.InkCount() < 0.2 * z.w * z.h) return -1;
    const int first = Distance(kFortissimoFirst, recognizer);
    const int second = Distance(kFortissimoSecond, recognizer);
    m_aReferences = kFortissimoSecond;
    // A distance of -1 means out of range and would win a plain minimum, so both failures are
    // sorted out before the two are compared.
    if (first < 0) return second;
    if (second < 0) return first;
    return std::min(first, second);
}

int CSforzatoList::Test(const AnalysisPage& runs, const RECT& box, int stave, CDynamicsRecognizer& recognizer) {
    const int s = Spacing(stave);
    if (box.right - box.left < 2 * s || box.bottom - box.top < 2 * s) return -1;
    const int d = Distance(m_aReferences, recognizer);
    if (d < 0) return -1;
    return HasSforzatoSplit(runs, box, stave) ? d : -1;
}

int CSforzandoList::Test(const AnalysisPage& /*runs*/, const RECT& box, int stave, CDynamicsRecognizer& recognizer) {
    const Size z = SizeOf(box, Spacing(stave));
    // No letter check follows, so the size gate and the tight distance limit alone decide; at a
    // spacing of 20 both sides must reach 56.
    if (z.w < 2.8 * z.s || z.h < 2.8 * z.s) return -1;
    return Distance(m_aReferences, recognizer);
}

}  // namespace lyr
