/*
 * Collects note heads as pending chords, one list per staff, and later turns them into stem
 * entries of the localizer. Heads come in through AddVerticalRuns or AddHeads, which join them to
 * a chord nearby or start a new one, and SplitPendingChords can then cut chords at wide gaps
 * between steps. CommitChords finishes a copy of each pending chord on the unmarked page, inserts
 * it into the staff's stem array and resolves overlaps at the end. SplitStemAtGaps makes the same
 * cuts in a stem already in an array.
 */
#include "recognition/notes/NoteMatcher.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/StaffSteps.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/LocRect.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/RecPageContext.h"
#include "recognition/localizer/VerticalRunRecognizer.h"
#include "recognition/notes/ChordMarks.h"
#include "recognition/notes/DotSearch.h"
#include "recognition/notes/HeadTries.h"
#include "recognition/notes/StaveMeasures.h"
#include "recognition/notes/StemStore.h"
#include "recognition/notes/WorkBuffers.h"

namespace lyr {
namespace {

constexpr int kMaxDots = 3;

int StemlessCentreX(const RECT& r) { return (r.left + r.right) / 2; }

// The higher steps of the `parts` - 1 widest gaps between neighbouring steps
// (ascending) that are at least `minGap` wide, in ascending order.
std::vector<int> SplitSteps(CLocStem& stem, int parts, int minGap) {
    stem.SortNotesByStep();
    std::vector<std::pair<int, int>> gaps;  // width, higher step
    for (int i = 0; i + 1 < stem.m_nNotes; ++i) {
        const int low = stem.m_pSorted[static_cast<std::size_t>(i)]->m_nStep;
        const int high = stem.m_pSorted[static_cast<std::size_t>(i + 1)]->m_nStep;
        if (high - low >= minGap) gaps.emplace_back(high - low, high);
    }
    // Equally wide gaps keep their ascending order, so the lower one wins when only some fit.
    // Steps 1, 3, 8, 14 with `minGap` 4 give the gaps (5, 8) and (6, 14): two parts cut at 14
    // alone, three at 8 and 14.
    std::stable_sort(gaps.begin(), gaps.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (static_cast<int>(gaps.size()) > parts - 1) gaps.resize(static_cast<std::size_t>(parts - 1));
    std::vector<int> steps;
    for (const auto& gap : gaps) steps.push_back(gap.second);
    std::sort(steps.begin(), steps.end());
    return steps;
}

// The page bitmap the eraser has not painted, with its run images, for as
// long as the object lives; nothing when the page has no unmarked copy.
class UnmarkedPage {
public:
    UnmarkedPage(CLocalizer& localizer, RecPageContext& page, AnalysisPage& runs)
        : m_localizer(localizer), m_page(page), m_runs(runs) {
        // An empty bitmap or a swap image of another size leaves the page as it is, and the work
        // then runs on the marked one.
        m_bSwapped = !page.m_dib.empty() && localizer.SwapImage().size() == page.m_dib.size();
        if (!m_bSwapped) return;
        localizer.SwapPageImage(page);
        // The run images are derived from the bitmap, so they must be rebuilt after each swap or
        // the searches would still see the other page.
        localizer.Eraser().Rebuild(runs);
    }
    // Swapping a second time puts the marked page back, also when an exception leaves the scope. A
    // copy of this object would swap once too often, hence the deleted copy operations.
    ~UnmarkedPage() {
        if (!m_bSwapped) return;
        m_localizer.SwapPageImage(m_page);
        m_localizer.Eraser().Rebuild(m_runs);
    }
    UnmarkedPage(const UnmarkedPage&) = delete;
    UnmarkedPage& operator=(const UnmarkedPage&) = delete;

private:
    CLocalizer& m_localizer;
    RecPageContext& m_page;
    AnalysisPage& m_runs;
    bool m_bSwapped = false;
};

}  // namespace

CNoteMatcher::CNoteMatcher(CLocalizer& localizer) : m_localizer(localizer) {
    m_lists.resize(static_cast<std::size_t>(m_localizer.CountStaves()));
}

CNoteMatcher::~CNoteMatcher() = default;

const std::vector<std::unique_ptr<CLocStem>>& CNoteMatcher::Pending(int staff) const {
    if (!HasList(staff)) throw CLocExc_BadNumStave(staff);
    return m_lists[static_cast<std::size_t>(staff)];
}

bool CNoteMatcher::AddVerticalRuns(int staff, const CVerticalRunRecognizer& heads) {
    std::vector<StemlessHead> collected;
    for (int i = 0; i < heads.GetCount(); ++i) collected.push_back({heads.Step(i), heads.Head(i)});
    return AddHeads(staff, collected);
}

bool CNoteMatcher::AddHeads(int staff, std::span<const StemlessHead> heads) {
    if (heads.empty() || !HasList(staff)) return false;
    std::vector<std::unique_ptr<CLocStem>>& list = m_lists[static_cast<std::size_t>(staff)];
    const RECT& first = heads.front().box;
    const int x = StemlessCentreX(first);
    const int reach = 2 * (first.right - first.left);
    for (const std::unique_ptr<CLocStem>& chord : list) {
        // The first chord in list order within reach takes the heads, not the nearest one. A first
        // head from x 100 to 120 has its centre at 110 and a reach of 40: a chord centred at 149
        // is joined, one at 150 is not.
        if (std::abs(StemlessCentreX(chord->m_rcChord) - x) >= reach) continue;
        for (const StemlessHead& head : heads) {
            bool known = false;
            // A chord joined here gets no second note on a step it already has; the answer is true
            // even when no head was new.
            for (int n = 0; n < chord->m_nNotes && !known; ++n) known = chord->GetNote(n).m_nStep == head.step;
            if (known) continue;
            chord->AddNote(head.step, head.box);
            chord->m_nLedgerLines =
                std::max(chord->m_nLedgerLines, CountLedgerLinesForHead(head.step, head.box, m_localizer, staff));
            if (IsRectEmpty(chord->m_rcLedger)) chord->m_rcLedger = head.box;
        }
        return true;
    }
    auto chord = std::make_unique<CLocStem>();
    int highest = heads.front().step;
    for (const StemlessHead& head : heads) {
        chord->AddNote(head.step, head.box);
        highest = std::max(highest, head.step);
        // Each pass overwrites the count and the ledger box, so the last head's box stays, counted
        // with the highest step met so far.
        chord->m_nLedgerLines = CountLedgerLinesForHead(highest, head.box, m_localizer, staff);
        chord->m_rcLedger = head.box;
    }
    list.push_back(std::move(chord));
    return true;
}

int CountLedgerLinesForHead(int step, const RECT& box, CLocalizer& localizer, int staff) {
    CStaveParams& params = localizer.GetStaffStems(staff).Params();
    if (!params.m_pStave) return 0;
    StaveSample lines;
    // The staff lines are taken at the head's own centre, since their height can change along the
    // stave.
    lines.m_nX = StemlessCentreX(box);
    StaveLinesAtX(lines, *params.m_pStave);
    return CountLedgerLinesBesideHead(step, box, lines, params);
}

void CNoteMatcher::InsertStemByX(int staff, const CLocStem& stem) {
    CLocStemArray& stems = m_localizer.GetStaffStems(staff);
    // The array runs from right to left: with left edges 300, 200, 100 a new stem at 200 goes to
    // index 2, behind its equal. The beam groups get the same index, to stay in step with the
    // array.
    int at = 0;
    while (at < stems.Count() && stems.GetAt(at).m_rcStem.left >= stem.m_rcStem.left) ++at;
    stems.InsertAt(at, stem);
    m_localizer.BeamGroups().InsertStem(staff, at, 0);
}

void CNoteMatcher::RemoveAdjacentDuplicates(CLocStem& stem) {
    stem.SortNotes();
    std::array<bool, kNoteEntries> gone{};
    for (int i = 0; i < stem.m_nNotes; ++i) {
        const CLocNote a = stem.GetNote(i);
        const int quarter = (a.m_rcHead.right - a.m_rcHead.left) / 4;
        for (int j = i + 1; j < stem.m_nNotes; ++j) {
            const CLocNote& b = stem.GetNote(j);
            if (std::abs(a.m_nStep - b.m_nStep) != 1 || std::abs(a.m_rcHead.left - b.m_rcHead.left) >= quarter) continue;
            // Of two neighbouring steps at nearly the same x the even one goes: 4 and 5 leave 5, 5
            // and 6 leave 5, and 4, 5, 6 leave only 5. Heads under four pixels wide give a quarter
            // of 0 and lose nothing.
            gone[static_cast<std::size_t>(a.m_nStep % 2 == 0 ? i : j)] = true;
        }
    }
    bool removed = false;
    // Removal runs from the back, so the indices marked in `gone` still fit the notes yet to be
    // removed.
    for (int i = stem.m_nNotes - 1; i >= 0; --i) {
        if (!gone[static_cast<std::size_t>(i)]) continue;
        stem.RemoveNote(i);
        removed = true;
    }
    if (removed) {
        stem.SortNotes();
        stem.UpdateHeadBounds();
    }
}

void CNoteMatcher::FinishChord(int staff, CLocStem& chord, CLocStemArray& stems) {
    CStaveParams& params = stems.Params();
    RemoveAdjacentDuplicates(chord);
    RECT box = chord.m_rcChord;
    // A chord that snaps to a time signature is dropped without being inserted. The test gets a
    // copy of the rectangle, which leaves m_rcChord untouched.
    if (m_localizer.SnapToTimeSig(box)) return;
    chord.SortNotes();
    chord.FindAccidentals(params, 0);
    chord.TestChordMarks(params);

    const int spacing = LineSpacingOf(params);
    const int gap = static_cast<int>(0.3 * spacing), step = static_cast<int>(1.2 * spacing);
    CShortRect zone{};
    // With a spacing of 20 and the chord's right edge at 500 the first dot is sought from x 506 to
    // 524. If the search answers 515, the next zone runs from 515 to 539.
    zone.Set(chord.m_rcChord.right + gap, chord.m_rcChord.top - gap, chord.m_rcChord.right + step,
             chord.m_rcChord.bottom);
    int dots = 0;
    for (; dots < kMaxDots; ++dots) {
        CShortRect found{};
        const int x = FindCompactBlob(params.PageRuns(), zone, WorkBuffer(params, 5), WorkBuffer(params, 4),
                                      static_cast<int>(0.2 * spacing), static_cast<int>(0.7 * spacing), 0, found);
        if (x == 0) break;
        chord.m_xDotsRight = x;
        zone.left = static_cast<std::int16_t>(x);
        zone.right = static_cast<std::int16_t>(x + step);
    }
    chord.m_nDots = dots;
    // This has to follow TestChordMarks, which is run above, and uses the ledger box AddHeads
    // stored.
    if (chord.m_dwMarks & (kMarkTenutoAbove | kMarkTenutoBelow)) chord.DropMarksOnLedger(chord.m_rcLedger, params);
    chord.UpdateBounds(1);
    InsertStemByX(staff, chord);
}

int CNoteMatcher::CommitChords(RecPageContext& page, AnalysisPage& runs) {
    if (m_lists.empty()) return 0;
    {
        const UnmarkedPage unmarked(m_localizer, page, runs);
        for (int s = 0; s < ListCount(); ++s) {
            CLocStemArray& stems = m_localizer.GetStaffStems(s);
            for (const std::unique_ptr<CLocStem>& pending : m_lists[static_cast<std::size_t>(s)]) {
                try {
                    // Working on a copy keeps the pending chord unchanged. Insertion is the last
                    // step of FinishChord, so an exception in the tests before it adds nothing to
                    // the stem array.
                    CLocStem chord = *pending;
                    FinishChord(s, chord, stems);
                } catch (const CLocExc&) {
                    // This chord is not kept; the next one may be.
                }
            }
        }
    }
    // The scope above has closed, so this runs with the marked page and its run images back in
    // place.
    m_localizer.ResolveOverlappingStems();
    return 1;
}

void CNoteMatcher::SplitPendingChords(int parts) {
    if (parts <= 1) return;
    for (std::vector<std::unique_ptr<CLocStem>>& list : m_lists) {
        // Parts are appended to the same list; the count taken beforehand keeps them from being
        // split again. The chord is reached by index each time because push_back may move the
        // list's elements.
        const std::size_t made = list.size();
        for (std::size_t c = 0; c < made; ++c) {
            if (list[c]->m_nNotes < 2) continue;
            for (const int step : SplitSteps(*list[c], parts, 4)) {
                auto part = std::make_unique<CLocStem>();
                list[c]->SplitAtStep(*part, step);
                list.push_back(std::move(part));
            }
        }
    }
}

void SplitStemAtGaps(CLocStemArray& stems, int index, int parts) {
    if (parts <= 1) return;
    CLocStem& stem = stems.GetAt(index);
    if (stem.m_nNotes < 2) return;
    // At most `parts` - 1 cuts are made, fewer when fewer gaps reach four steps. The stem is
    // fetched anew for each cut, as inserting may move the entries, and each new part goes
    // directly behind it, ahead of the parts cut earlier.
    for (const int step : SplitSteps(stem, parts, 4)) {
        CLocStem part;
        stems.GetAt(index).SplitAtStep(part, step);
        stems.InsertAt(index + 1, part);
    }
}

}  // namespace lyr
