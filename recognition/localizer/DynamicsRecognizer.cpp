/*
 * Decides which mark, if any, a candidate box on the page holds. One class plays two parts: the
 * dispatcher keeps the boxes it has tried and the invariants of the current one, while the mark
 * lists bound to it keep the accepted marks. Recognize fits the box to its ink, computes the
 * moments, lets each list test them and files the box with the nearest. The lists need the stave
 * table bound first, because their size gates are measured in its line spacings.
 */
#include "recognition/localizer/DynamicsRecognizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/elements/TaggedElements.h"
#include "model/score/DocumentSettings.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/DynamicsLists.h"
#include "recognition/localizer/MarkRuns.h"
#include "recognition/localizer/MomentImage.h"
#include "recognition/localizer/RecognitionOptions.h"

namespace lyr {
namespace {

// Row y counts as white over [left, right], or its only ink at the left is a
// sliver shorter than `sliver` followed by white to the right edge.
bool RowWhiteOrSliver(const AnalysisPage& runs, int y, int left, int right, double sliver) {
    // Run ends are exclusive, so a white run covers the row when its end lies beyond the right
    // edge. A leading white run is skipped, so the sliver may sit anywhere in the row.
    if (RowWhite(runs, y, left, right)) return true;
    PixelRun run = RowRunAt(runs, left, y);
    if (run.white) {
        if (run.end > right) return true;
        run = RowRunAt(runs, run.end, y);
    }
    // Ink starting before the left edge is measured from that edge. With a sliver limit of 4,
    // three pixels pass and four do not.
    if (run.white || run.end - std::max(run.start, left) >= sliver) return false;
    const PixelRun after = RowRunAt(runs, run.end, y);
    return after.white && after.end > right;
}

// Positions in the bound lists; they must follow the order in which DynamicsMarkLists::All()
// returns them.
constexpr int kPianissimoOrder = 0;
constexpr int kPianoOrder = 1;
constexpr int kMezzoPianoOrder = 2;
constexpr int kFortePianoOrder = 3;

}  // namespace

CDynamicsRecognizer::CDynamicsRecognizer(const PageStaveTable* staves, DynamicsMarkLists* lists)
    : CDynamicsRecognizer(staves, lists ? lists->All() : MarkLists{}) {}

// The first pointer stands for the whole set, so lists are passed either complete or all null.
// Without them the object can still fit boxes and compute moments, but matches nothing.
CDynamicsRecognizer::CDynamicsRecognizer(const PageStaveTable* staves, const MarkLists& lists)
    : m_pStaves(staves), m_lists(lists), m_bBound(lists[0] != nullptr) {
    if (m_bBound)
        for (CDynamicsRecognizer* list : m_lists) list->Bind(staves);
}

CDynamicsRecognizer::~CDynamicsRecognizer() { RemoveAll(); }

// The base matches nothing; the mark lists override this with a distance, or -1 for no match.
int CDynamicsRecognizer::Test(const AnalysisPage&, const RECT&, int, CDynamicsRecognizer&) { return -1; }

// Answers 0 without a stave table or for an index outside it.
int CDynamicsRecognizer::Spacing(int stave) const {
    if (!m_pStaves || stave < 0 || stave >= kMaxPageStaves) return 0;
    return m_pStaves->m_aEntries[stave].m_nSpacing;
}

// Euclidean distance over the six invariants, held against this list's own limit while the other
// recognizer supplies the values. Differences of 20, 10, 10, 0, 0 and 0 give the root of 600,
// about 24.49, returned as 24. The limit is applied before the fraction is cut, so 60.4 fails a
// limit of 60.
int CDynamicsRecognizer::Distance(const std::array<int, 6>& references, const CDynamicsRecognizer& recognizer) const {
    long long sum = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        const long long d = recognizer.Invariants()[i] - references[i];
        sum += d * d;
    }
    const double d = std::sqrt(static_cast<double>(sum));
    if (d > m_nMaxDistance) return -1;
    return static_cast<int>(d);
}

// Looks at this object's own entries, and only those of the same stave, so a box tried for one
// stave can be tried again for another.
bool CDynamicsRecognizer::IsTried(const RECT& box, int stave) const {
    for (int i = 0; i < GetCount(); ++i) {
        const CandidateEntry& e = GetEntry(i);
        if (e.m_nStave == stave && BoxHolds(e.m_rcBox, box)) return true;
    }
    return false;
}

// Searches the accepted marks of every bound list, whatever their stave. On a hit the box is
// overwritten with the mark found, so callers must not count on it staying as passed.
bool CDynamicsRecognizer::IsTaken(RECT& box) const {
    if (!m_bBound) return false;
    for (const CDynamicsRecognizer* list : m_lists) {
        for (int i = 0; i < list->GetCount(); ++i) {
            if (BoxesTouch(list->GetEntry(i).m_rcBox, box)) {
                box = list->GetEntry(i).m_rcBox;
                return true;
            }
        }
    }
    return false;
}

void CDynamicsRecognizer::ComputeMoments(const AnalysisPage& runs, const RECT& box) {
    CMomentImage image(runs.columnRuns);
    image.Compute(box.left, box.top, box.right, box.bottom);
    // Scaled to thousandths and cut to integers, the unit of the lists' references: 0.2659 becomes
    // 265.
    m_aInvariants = {static_cast<int>(image.HuInvariant1() * 1000), static_cast<int>(image.HuInvariant2() * 1000),
                     static_cast<int>(image.HuInvariant3() * 1000), static_cast<int>(image.HuInvariant4() * 1000),
                     static_cast<int>(image.HuInvariant5() * 1000), static_cast<int>(image.HuInvariant6() * 1000)};
    m_nInk = image.Area();
}

// Fits the box to the connected ink around it and answers whether the result can be a mark. The
// box is changed in place even when the answer is false. No side may grow once the box exceeds
// four spacings in that direction.
bool CDynamicsRecognizer::AdjustBox(const AnalysisPage& runs, RECT& box, int stave) {
    if (!m_pStaves || m_pStaves->m_nStaves <= 0 || stave < 0 || stave >= m_pStaves->m_nStaves) return false;
    const int s = Spacing(stave);
    const int c = 4 * s;
    const int x = (box.left + box.right) / 2;
    const int last = std::min(m_pStaves->m_nStaves, kMaxPageStaves) - 1;
    int firstTop = 0, firstBottom = 0, lastTop = 0, lastBottom = 0;
    StaveTopBottomAt(m_pStaves->m_aEntries[0], x, firstTop, firstBottom);
    StaveTopBottomAt(m_pStaves->m_aEntries[last], x, lastTop, lastBottom);
    // Refuses boxes more than four spacings above the first stave or below the last, with the
    // stave heights taken at the box's middle column.
    if (box.bottom < firstTop - 4 * Spacing(0) || box.top > lastBottom + 4 * Spacing(last)) return false;

    auto growRight = [&] {
        while (!ColumnWhite(runs, box.right + 1, box.top, box.bottom)) {
            if (box.right - box.left + 1 > c) return false;
            ++box.right;
        }
        return true;
    };
    // Growing upwards ignores a row holding just a sliver under a fifth of a spacing, so a thin
    // stroke above does not drag the top edge along; growing downwards has no such tolerance.
    auto growUp = [&] {
        while (!RowWhiteOrSliver(runs, box.top - 1, box.left, box.right, 0.2 * s)) {
            if (box.bottom - box.top + 1 > c) return false;
            --box.top;
        }
        return true;
    };
    // White columns at the left go first, so that the later growth starts from ink; a box with no
    // ink left to stand on is given up.
    while (ColumnWhite(runs, box.left, box.top, box.bottom)) {
        if (++box.left >= box.right) return false;
    }
    if (!growRight()) return false;
    while (!ColumnWhite(runs, box.left - 1, box.top, box.bottom)) {
        if (box.right - box.left + 1 > c) return false;
        --box.left;
    }
    while (!RowWhite(runs, box.bottom + 1, box.left, box.right)) {
        if (box.bottom - box.top + 1 > c) return false;
        ++box.bottom;
    }
    if (!growUp()) return false;
    int ownTop = 0, ownBottom = 0;
    StaveTopBottomAt(m_pStaves->m_aEntries[stave], x, ownTop, ownBottom);
    // A box with the stave's bottom edge strictly between its top and bottom is refused.
    if (box.top < ownBottom && ownBottom < box.bottom) return false;

    const std::vector<int> rows = RowProfileOf(runs, box);
    int lastEmpty = -1;
    for (std::size_t r = 0; r < rows.size() / 2; ++r)
        if (rows[r] == 0) lastEmpty = static_cast<int>(r);
    // Cuts away whatever lies above the last empty row of the upper half. With 30 rows, of which 4
    // and 9 are empty, the top moves down by 9 onto the empty row, and the white trimming below
    // takes it to row 10. An empty row 0 needs only that trimming.
    if (lastEmpty > 0) box.top += lastEmpty;
    while (RowWhite(runs, box.top, box.left, box.right) && box.top < box.bottom) ++box.top;
    while (RowWhite(runs, box.bottom, box.left, box.right) && box.bottom > box.top) --box.bottom;
    // The height has changed since the right edge was first set, so a column just outside may now
    // hold ink.
    if (!growRight()) return false;
    while (ColumnWhite(runs, box.right, box.top, box.bottom)) {
        if (--box.right <= box.left) return false;
    }
    if (!growUp()) return false;
    return box.bottom - box.top >= s;
}

// Answers true only when a list has accepted a mark. The box is a copy, so the caller's stays as
// it was.
bool CDynamicsRecognizer::Recognize(const AnalysisPage& runs, RECT box, int stave) {
    ++m_nAttempts;
    if (IsTried(box, stave)) {
        ++m_nSkipped;
        return false;
    }
    if (IsTaken(box)) return false;
    RECT b = box;
    if (!AdjustBox(runs, b, stave)) {
        // Failed fits are recorded too, so a later box that matches one on the same stave is
        // skipped without fitting it again.
        AddBox(stave, b);
        return false;
    }
    // Fitting may have stretched the box onto a mark already accepted, so the check is repeated.
    if (IsTaken(b)) return false;
    AddBox(stave, b);
    ComputeMoments(runs, b);
    if (!m_bBound) return false;

    int best = m_nLimit;
    CDynamicsRecognizer* winner = nullptr;
    // The pedal lists stand last, so with the option off the loop simply stops before them.
    const int tried = RecognitionOption(kOptionPedals) ? static_cast<int>(m_lists.size()) : kDynamicMarkLists;
    for (int order = 0; order < tried; ++order) {
        CDynamicsRecognizer* list = m_lists[static_cast<std::size_t>(order)];
        const int rc = list->Test(runs, b, stave, *this);
        // Strictly smaller, so on equal distances the list tried earlier keeps the mark.
        if (rc >= 0 && rc < best) {
            best = rc;
            winner = list;
        }
        // The doubled box is tried only right after the piano test, and only if piano beat
        // pianissimo there.
        if (order != kPianoOrder || winner != list) continue;
        // A p the dispatcher cut off from the letter on its left: the box
        // doubled to the left may be pp, mp or fp.
        RECT b2{2 * b.left - b.right, b.top, b.right, b.bottom};
        // A p from 100 to 130 starts here as a box from 70 to 130.
        AdjustBox(runs, b2, stave);
        // A separate recognizer holds the doubled box's moments, because the remaining lists still
        // need this object's own if no pair is found.
        CDynamicsRecognizer doubled(m_pStaves, nullptr);
        doubled.ComputeMoments(runs, b2);
        int d2 = m_nLimit;
        CDynamicsRecognizer* pair = nullptr;
        for (int pairOrder : {kPianissimoOrder, kMezzoPianoOrder, kFortePianoOrder}) {
            CDynamicsRecognizer* other = m_lists[static_cast<std::size_t>(pairOrder)];
            const int r2 = other->Test(runs, b2, stave, doubled);
            if (r2 >= 0 && r2 < d2) {
                d2 = r2;
                pair = other;
            }
        }
        // A pair wins at once, even if the single p had the smaller distance, and the lists after
        // piano are not tried.
        if (pair) {
            pair->AddBox(stave, b2);
            return true;
        }
    }
    if (winner && best < m_nLimit) {
        winner->AddBox(stave, b);
        return true;
    }
    return false;
}

// The velocity is looked up by the element's kind, so the kind must be set before this call.
void CDynamicsRecognizer::SetVelocity(CDynamicMarkElement& element) {
    element.SetVelocity(DocumentSettings().DynamicVelocity(element.GetKind()));
}

}  // namespace lyr
