// Pairs of stems that claim the same heads: which of the two keeps them,
// strokes of accidentals and hooks taken for stems, and the heads of a stem
// two staves hold.

#include <algorithm>
#include <array>

#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/LocRect.h"
#include "recognition/notes/StaveMeasures.h"
#include "recognition/notes/StemGap.h"
#include "recognition/notes/StemStore.h"

namespace lyr {
namespace {

using Marks = std::array<int, kNoteEntries>;

// Marks are indexed like the heads: 0 for a head without a partner, 1 for one shared on the same
// step, 2 for one that overlaps a head on another step. They go stale as soon as a head is
// removed, so Run must then be repeated.
struct Matching {
    Marks mine{};
    Marks theirs{};
    int shared = 0;
    int conflicts = 0;
    int lowest = 255;
    int highest = 0;

    int Run(CLocStem& self, CLocStem& other, const RECT& rect) {
        return self.MatchNotesWith(other, rect, mine.data(), theirs.data(), shared, conflicts, lowest, highest);
    }
};

// Removes the heads `keep` answers false for, highest index first.
template <typename Keep>
void RemoveNotesUnless(CLocStem& stem, Keep keep) {
    // Counting down keeps the indices still to be visited valid; `keep` uses them to read marks
    // made before the first removal.
    for (int i = stem.m_nNotes - 1; i >= 0; --i)
        if (!keep(i)) stem.RemoveNote(i);
    // The sorted pointers may refer to removed heads, so SortNotes has to run before they are read
    // again.
    stem.m_pSorted.fill(nullptr);
}

}  // namespace

// Answers 0 to 2 points: one for a stem longer than about 4/7 of the staff height, one for a free
// end that suits the side of its heads. With a staff height of 28 the stem must exceed 16 pixels,
// and c is 7.
int CLocStem::Plausibility(const CStaveParams& params, const CLocStem& other) const {
    const int h = params.m_nStaffHeight, c = (h + 2) / 4;
    const int up = m_rcHeads.top - m_rcStem.top, down = m_rcStem.bottom - m_rcHeads.bottom;
    int points = (m_rcStem.bottom - m_rcStem.top) > (4 * h + 6) / 7 ? 1 : 0;
    // An overhang above the heads goes with at least as many heads on the left as on the right, an
    // overhang below with the reverse. The opposite end must stay under c.
    if ((up > c && down < c && m_nLeftHeads >= m_nRightHeads) || (up < c && down > c && m_nRightHeads >= m_nLeftHeads)) {
        ++points;
    } else if (m_bDown == 0 && down > c && other.m_bDown && m_nHooks > 0 && RectsMeet(m_rcStem, other.m_rcHooks)) {
        ++points;
    }
    return points;
}

// Marks overlapping heads and copies a sign that one of two shared heads lacks. Both arrays must
// hold kNoteEntries values. Without a shared head `lowest` stays 255 and `highest` 0.
int CLocStem::MatchNotesWith(CLocStem& other, const RECT& rect, int* mine, int* theirs, int& shared, int& conflicts,
                             int& lowest, int& highest) {
    std::fill(mine, mine + kNoteEntries, 0);
    std::fill(theirs, theirs + kNoteEntries, 0);
    shared = conflicts = 0;
    lowest = 255;
    highest = 0;
    try {
        bool mineSigned = false, theirsSigned = false;
        for (int i = 0; i < m_nNotes; ++i) {
            CLocNote& a = GetNote(i);
            if (!RectsMeet(a.m_rcHead, rect)) continue;
            const int w = a.m_rcHead.right - a.m_rcHead.left, hh = a.m_rcHead.bottom - a.m_rcHead.top;
            bool conflict = false;
            for (int k = 0; k < other.m_nNotes; ++k) {
                CLocNote& b = other.GetNote(k);
                RECT overlap{};
                if (!IntersectRect(overlap, a.m_rcHead, b.m_rcHead)) continue;
                // The overlap must cover a fifth of this head's width and a sixth of its height: a
                // head 20 wide and 12 high needs 4 by 2 pixels.
                if (5 * (overlap.right - overlap.left) < w || 6 * (overlap.bottom - overlap.top) < hh) continue;
                if (a.m_nStep != b.m_nStep) {
                    // A 2 is written only over a 0, so a shared head keeps its 1, while a later
                    // match on the same step can still turn a 2 into a 1.
                    if (mine[i] == 0) mine[i] = 2;
                    if (theirs[k] == 0) theirs[k] = 2;
                    conflict = true;
                    continue;
                }
                mine[i] = theirs[k] = 1;
                ++shared;
                lowest = std::min(lowest, a.m_nStep);
                highest = std::max(highest, a.m_nStep);
                if (a.m_nSign != -1 && b.m_nSign == -1) {
                    b.CopySignFrom(a);
                    theirsSigned = true;
                } else if (b.m_nSign != -1 && a.m_nSign == -1) {
                    a.CopySignFrom(b);
                    mineSigned = true;
                }
                break;
            }
            if (conflict) ++conflicts;
        }
        if (mineSigned) UpdateBounds(1);
        if (theirsSigned) other.UpdateBounds(1);
    } catch (const CLocExc&) {
        return 0;
    }
    for (int i = 0; i < kNoteEntries; ++i)
        if (mine[i] || theirs[i]) return 1;
    return 0;
}

// Answers 1 when one stem should go whole, with removeThis naming it, and 0 when both stay,
// perhaps with fewer heads. removeThis may be written before a 0 too, so it counts only together
// with a 1.
int CLocStem::ResolveOverlap(CLocStem& other, int& removeThis, const CStaveParams& params) {
    RECT rect{};
    if (!IntersectRect(rect, m_rcHeads, other.m_rcHeads)) return 0;
    try {
        Matching match;
        const auto emptied = [&]() {
            if (m_nNotes <= 0) {
                removeThis = 1;
                return true;
            }
            if (other.m_nNotes <= 0) {
                removeThis = 0;
                return true;
            }
            return false;
        };
        for (;;) {
            // Dropping heads upsets the indices, so the pair is matched anew until neither stem
            // drops one; the marks used below then fit the heads.
            if (!match.Run(*this, other, rect)) return 0;
            const int a = DropInconsistentNotes(match.mine.data());
            const int b = other.DropInconsistentNotes(match.theirs.data());
            if (emptied()) return 1;
            if (!a && !b) break;
        }
        SortNotes();
        other.SortNotes();
        const int f = Plausibility(params, other), g = other.Plausibility(params, *this);
        // For stems in the same direction the less plausible one is chosen. A tie falls on the
        // right-hand of two down stems, the left-hand of two up stems, or this one when the left
        // edges agree.
        if (m_bDown == other.m_bDown) {
            bool pickThis = f < g;
            if (f == g) {
                if (m_rcStem.left == other.m_rcStem.left) pickThis = true;
                else pickThis = m_bDown ? m_rcStem.left > other.m_rcStem.left : m_rcStem.left < other.m_rcStem.left;
            }
            removeThis = pickThis ? 1 : 0;
            CLocStem& chosen = pickThis ? *this : other;
            chosen.SortNotes();
            const int opposite = chosen.m_bDown ? chosen.m_nLeftHeads : chosen.m_nRightHeads;
            // A chosen stem with its heads on one side is given up whole. With heads on both sides
            // it stays and loses one side: the left for a down stem, the right for an up stem.
            if (opposite == 0 || opposite == chosen.m_nNotes) return 1;
            chosen.RemoveSide(chosen.m_bDown ? 0 : 1);
            return 0;
        }
        if (f != g) {
            const bool loserThis = f < g;
            removeThis = loserThis ? 1 : 0;
            CLocStem& loser = loserThis ? *this : other;
            const Marks& marks = loserThis ? match.mine : match.theirs;
            RemoveNotesUnless(loser, [&](int i) { return marks[static_cast<std::size_t>(i)] == 0; });
            if (loser.m_nNotes <= 0) return 1;
            loser.UpdateBounds(1);
            return 0;
        }
        // Two one-head stems that share their head both stay, as a unison of two voices. Otherwise
        // the shorter stem goes, and with equal lengths the other one.
        const auto singleHeads = [&]() {
            if (match.shared == 1) return 0;
            const int mine = m_rcStem.bottom - m_rcStem.top, theirs = other.m_rcStem.bottom - other.m_rcStem.top;
            removeThis = mine < theirs ? 1 : 0;
            return 1;
        };
        if (m_nNotes == 1 && other.m_nNotes == 1) return singleHeads();
        if (match.shared == 0) return 0;
        CLocStem& down = m_bDown ? *this : other;
        CLocStem& up = m_bDown ? other : *this;
        if (down.m_rcStem.top < up.m_rcStem.bottom) {
            const int q = (params.m_nStaffHeight + 2) / 4;
            // Each stem is searched for its gap within its own rows only: past
            // its end the lines of a staff it crosses to would close a white
            // run there as if the stem went on.
            for (int guard = 0; guard < kNoteEntries; ++guard) {
                bool clipped = false;
                int gapStart = -1, gapEnd = -1;
                // Searches upward from the lower end of the up stem to a quarter of the staff
                // height past the top of the down stem, but not beyond its own top or the page.
                // The two gap ends are put in order with min before clipping.
                if (FindStemGap(params.PageRuns(), 0, up.m_rcStem.bottom,
                                std::max({down.m_rcStem.top - q, up.m_rcStem.top, 0}),
                                up.m_rcStem.left, up.m_rcStem.right, gapStart, gapEnd)) {
                    up.ClipStem(up.m_rcStem.top, std::min(gapStart, gapEnd));
                    clipped = true;
                    if (up.m_nNotes <= 0) {
                        removeThis = &up == this ? 1 : 0;
                        return 1;
                    }
                }
                gapStart = gapEnd = -1;
                // The mirror search runs down from the top of the down stem. It reads the up
                // stem's bottom after the clipping above, so the order of the two searches
                // matters.
                if (FindStemGap(params.PageRuns(), 0, down.m_rcStem.top,
                                std::min({up.m_rcStem.bottom + q, down.m_rcStem.bottom, PageHeightOf(params) - 1}),
                                down.m_rcStem.left,
                                down.m_rcStem.right, gapStart, gapEnd)) {
                    down.ClipStem(std::max(gapStart, gapEnd) + 1, down.m_rcStem.bottom);
                    clipped = true;
                    if (down.m_nNotes <= 0) {
                        removeThis = &down == this ? 1 : 0;
                        return 1;
                    }
                }
                if (!clipped) break;
                if (!match.Run(*this, other, rect)) return 0;
                DropInconsistentNotes(nullptr);
                other.DropInconsistentNotes(nullptr);
                if (emptied()) return 1;
                if (m_nNotes == 1 && other.m_nNotes == 1) return singleHeads();
            }
        }
        if (match.shared == 0) return 0;
        const bool chooseOther = (other.m_bDown && m_nNotes > 1) || other.m_nNotes == 1;
        CLocStem& chosen = chooseOther ? other : *this;
        CLocStem& rest = chooseOther ? *this : other;
        const Marks& chosenMarks = chooseOther ? match.theirs : match.mine;
        const Marks& restMarks = chooseOther ? match.mine : match.theirs;
        // The shared heads are divided at one step. If a down stem is chosen and the shared steps
        // are 130, 132 and 134, it keeps 134 and its unmarked heads, while the other stem keeps
        // 130 and 132.
        const int step = chosen.m_bDown ? match.highest : match.lowest;
        for (int i = rest.m_nNotes - 1; i >= 0; --i) {
            if (restMarks[static_cast<std::size_t>(i)] != 0 && rest.GetNote(i).m_nStep == step) {
                rest.RemoveNote(i);
                break;
            }
        }
        RemoveNotesUnless(chosen, [&](int i) {
            return chosenMarks[static_cast<std::size_t>(i)] == 0 || chosen.GetNote(i).m_nStep == step;
        });
        rest.m_pSorted.fill(nullptr);
        if (m_nNotes > 0) UpdateBounds(1);
        return 0;
    } catch (const CLocExc&) {
        return 0;
    }
}

// Checks whether the left stem is a stroke of an accidental that belongs to a head of the right
// one. removeThis is set before the checks, so a 1 names the left stem. Stems whose columns
// overlap are left alone.
int CLocStem::ResolveAccidentalStroke(CLocStem& other, int& removeThis, const CStaveParams& params) {
    if (m_rcStem.left < other.m_rcStem.right && other.m_rcStem.left < m_rcStem.right) return 0;
    const bool thisLeft = m_rcStem.left < other.m_rcStem.left;
    CLocStem& left = thisLeft ? *this : other;
    CLocStem& right = thisLeft ? other : *this;
    removeThis = thisLeft ? 1 : 0;
    const int h = params.m_nStaffHeight, least = (h + 4) / 8;
    try {
        for (int i = 0; i < right.m_nNotes; ++i) {
            const CLocNote& head = right.GetNote(i);
            if (head.m_nSign == -1) continue;
            const RECT sign = head.m_rcSign;
            if (RectsMeet(sign, left.m_rcStem)) {
                // The sign cuts the stem: the part above it is kept if the stem starts above the
                // sign, otherwise the part below. A remainder under three quarters of the staff
                // height, 21 pixels for a height of 28, gives up the whole stem.
                if (left.m_rcStem.top < sign.top) {
                    left.m_rcStem.bottom = sign.top;
                } else {
                    left.m_rcStem.top = sign.bottom;
                }
                if (left.m_rcStem.bottom - left.m_rcStem.top < (3 * h + 2) / 4) return 1;
                RemoveNotesUnless(left, [&](int k) {
                    const RECT& box = left.GetNote(k).m_rcHead;
                    return !(box.top >= left.m_rcStem.bottom || box.bottom <= left.m_rcStem.top);
                });
            }
            // A head that the sign covers by an eighth of the staff height both ways is taken for
            // part of the accidental; for a height of 28 that is 4 by 4 pixels.
            RemoveNotesUnless(left, [&](int k) {
                RECT overlap{};
                if (!IntersectRect(overlap, left.GetNote(k).m_rcHead, sign)) return true;
                return overlap.right - overlap.left < least || overlap.bottom - overlap.top < least;
            });
            if (left.m_nNotes <= 0) return 1;
            left.UpdateBounds(1);
        }
    } catch (const CLocExc&) {
        return 0;
    }
    return 0;
}

int CLocStem::ResolveHookOverlap(CLocStem& other, int& removeThis, const CStaveParams& params) {
    const int h = params.m_nStaffHeight;
    for (int order = 0; order < 2; ++order) {
        CLocStem& hooked = order == 0 ? *this : other;
        CLocStem& beside = order == 0 ? other : *this;
        if (hooked.m_nHooks <= 0 || !RectsMeet(beside.m_rcHeads, hooked.m_rcStem)) continue;
        removeThis = order == 0 ? 0 : 1;
        const int offset = beside.m_rcStem.left - hooked.m_rcStem.right;
        beside.SortNotes();
        // A stem in the same direction, starting no more than a third of the staff height to the
        // right of the hooked stem and with no head on its right, is taken for a stroke of the
        // hook.
        if (hooked.m_bDown == beside.m_bDown && offset >= 0 && offset <= h / 3 && beside.m_nRightHeads == 0) return 1;
        bool removed = false;
        for (int i = beside.m_nNotes - 1; i >= 0; --i) {
            const CLocNote& note = beside.m_notes[static_cast<std::size_t>(i)];
            if (note.m_bBlack || !RectsMeet(note.m_rcHead, hooked.m_rcHooks)) continue;
            beside.RemoveNote(i);
            removed = true;
        }
        beside.m_pSorted.fill(nullptr);
        if (beside.m_nNotes <= 0) return 1;
        if (removed) beside.UpdateBounds(1);
    }
    return 0;
}

// Clears signs that meet `rect`, but stops at one closer to its head than the head is wide. With a
// head from 20 to 32, a sign ending at 10 is near and one ending at 6 is cleared. nearHead is
// written only in the near case, so the caller must set it first.
int CLocStem::DropSignsIn(const RECT& rect, int& nearHead) {
    bool cleared = false;
    for (int i = 0; i < m_nNotes; ++i) {
        CLocNote& note = m_notes[static_cast<std::size_t>(i)];
        if (note.m_nSign == -1 || !RectsMeet(note.m_rcSign, rect)) continue;
        if (note.m_rcHead.left - note.m_rcSign.right < note.m_rcHead.right - note.m_rcHead.left) {
            nearHead = 1;
            return 1;
        }
        note.ClearSign();
        cleared = true;
    }
    return cleared ? 1 : 0;
}

// Finds heads of this stem that lie on the staff of `params`, flags them with the side they cross
// to and gives them a step there. The loop stops one head short, so at least one stays unflagged.
void CLocStem::AssignCrossStaffSteps(const CLocStem& other, const CStaveParams& params, int fromFirst) {
    m_bShared = 0;
    if (m_nNotes < 2 || !params.m_pStave) return;
    const PageStaveEntry& stave = *params.m_pStave;
    const int h = params.m_nStaffHeight;
    const int yTop = stave.m_aSamples[0].m_aY[0] + static_cast<int>((m_rcStem.left - stave.m_nLeftX) * params.m_dSlope);
    const int yBottom = yTop + h;
    // Half a staff space, the height of one step; at least 1 because it is a divisor below.
    const int m = std::max((h + 4) / 8, 1);
    SortNotes();
    for (int k = 0; k < m_nNotes - 1; ++k) {
        CLocNote& note = *m_pSorted[static_cast<std::size_t>(fromFirst ? k : m_nNotes - 1 - k)];
        const int half = (note.m_rcHead.bottom - note.m_rcHead.top) / 2, centre = RectCentreY(note.m_rcHead);
        if (centre < yTop - half || centre > yBottom + half) continue;
        note.m_nOtherStaff = fromFirst ? -1 : 1;
        int best = -1, bestSize = 0;
        for (int i = 0; i < other.m_nNotes - 1; ++i) {
            RECT overlap{};
            const CLocNote& theirs = other.m_notes[static_cast<std::size_t>(i)];
            if (!IntersectRect(overlap, note.m_rcHead, theirs.m_rcHead)) continue;
            const int size = (overlap.right - overlap.left) + (overlap.bottom - overlap.top);
            if (size > bestSize) {
                bestSize = size;
                best = i;
            }
        }
        // An overlapping head of the other stem lends its step. Otherwise steps are counted from
        // the bottom line, which is 128: with m = 4, yBottom = 132 and a centre at 116 the result
        // is 128 + (2 + 16) / 4 = 132.
        note.m_nStep = best >= 0 ? other.m_notes[static_cast<std::size_t>(best)].m_nStep
                                 : 128 + (m / 2 + yBottom - centre) / m;
    }
}

}  // namespace lyr
