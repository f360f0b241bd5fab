// The chord on a stem: the beams at its ends counted, the heads found at the
// tries beside it and a consistent set of them kept, then the chord-level
// steps: accidentals and dots, direction, and hooks on an unbeamed stem.

#include <algorithm>
#include <array>
#include <cstdlib>

#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/LocRect.h"
#include "recognition/localizer/RecognitionOptions.h"
#include "recognition/notes/HookSearch.h"
#include "recognition/notes/RunLookup.h"
#include "recognition/notes/StemStore.h"

namespace lyr {
namespace {

// The black row runs of the rows [top, bottom) through the columns
// [left, right), those of `most` columns or more (a staff line's) left out:
// how far the furthest reaches left of `left`, and the widest one's width.
struct RunsAcross {
    int reachLeft = 0;
    int widest = 0;
};

RunsAcross RowRunsAcross(const AnalysisPage& runs, int left, int right, int top, int bottom, int most) {
    RunsAcross found;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const PixelRun run = RowRunAt(runs, x, y);
            if (run.white || run.Length() >= most) continue;
            found.reachLeft = std::max(found.reachLeft, left - run.start);
            found.widest = std::max(found.widest, run.Length());
            x = run.end - 1;
        }
    }
    return found;
}

}  // namespace

void CLocStemArray::RecognizeAll() {
    for (int i = 0; i < m_nCount; ++i) {
        try {
            m_stems[static_cast<std::size_t>(i)].Recognize(m_params);
        } catch (const CLocExc&) {
            // This stem carries no chord; the next one is looked at.
        }
    }
}

int CLocStem::Recognize(CStaveParams& params) {
    if (IsRectEmpty(m_rcStem)) throw CLocExc_BadRect(m_rcStem.left, m_rcStem.top, m_rcStem.right, m_rcStem.bottom);
    m_bValid = 0;
    CountBeamsAtEnd(0, params);
    CountBeamsAtEnd(1, params);
    if (RecognizeHeads(params) == 0) return 0;
    UpdateDirection();

    // Heads at the end a stem points to are no chord.
    const int gapTop = m_rcHeads.top - m_rcStem.top;
    const int gapBottom = m_rcStem.bottom - m_rcHeads.bottom;
    if ((!m_bDown && gapTop <= 0 && gapBottom > 0) || (m_bDown && gapTop > 0 && gapBottom <= 0)) {
        m_nNotes = 0;
        return 0;
    }
    if (IsRestStroke(params)) {
        m_nNotes = 0;
        return 0;
    }

    if (m_bFilled && !HasBeams()) {
        SetRectEmpty(m_rcHooks);
        const int up = m_bDown ? 0 : 1;
        m_nHooks = RecognitionOption(kOptionHymnalFonts) ? CountHooksHymnal(m_rcStem, up, m_rcHooks, params)
                                                         : CountHooks(m_rcStem, up, m_rcHooks, params);
        if (m_nHooks > 0) {
            m_bHookFlag = 1;
            if (up) {
                m_rcHooks.top = m_rcStem.top;
            } else {
                m_rcHooks.bottom = m_rcStem.bottom;
            }
        }
    }
    UpdateBounds(1);
    m_bValid = 1;
    return 1;
}

// The jazz-style quarter rest stands as one stroke: its hook over a slanted
// bar, a zigzag and a hairline down to a blob, the bar a filled head right of
// it (a down stem's). A lone such head is no note when the stroke runs on
// above it by about half a spacing and less than a stem's length below it,
// the head's rows reach on left of the stroke (the bar crosses it, where a
// head stands against a stem) and the stroke's last spacing holds a blob
// about half a spacing wide (a stem's foot is no wider than the stem, a
// flag's or a second head's is wider).
bool CLocStem::IsRestStroke(const CStaveParams& params) const {
    if (!m_bDown || HasBeams() || m_nNotes != 1 || !m_notes[0].m_bBlack) return false;
    const double spacing = params.m_nStaffHeight / 4.0;
    const int above = m_rcHeads.top - m_rcStem.top;
    const int below = m_rcStem.bottom - m_rcHeads.bottom;
    if (above < 0.4 * spacing || above >= spacing || below >= 2.3 * spacing) return false;
    const int line = static_cast<int>(1.5 * spacing);
    const AnalysisPage& runs = params.PageRuns();
    if (RowRunsAcross(runs, m_rcStem.left, m_rcStem.right, m_rcHeads.top, m_rcHeads.bottom, line).reachLeft <
        0.2 * spacing)
        return false;
    const int foot = RowRunsAcross(runs, m_rcStem.left - 2, m_rcStem.right + 2,
                                   m_rcStem.bottom - static_cast<int>(spacing), m_rcStem.bottom, line)
                         .widest;
    return foot >= 0.35 * spacing && foot < 0.7 * spacing;
}

int CLocStem::RecognizeHeads(CStaveParams& params) {
    if (FindHeads(params) == 0) return 0;
    FindAccidentals(params, 0);
    FindDots(params);
    return m_nNotes;
}

int CLocStem::FindHeads(CStaveParams& params) {
    while (m_nNotes > 0) ReleaseNote();
    m_nLeftHeads = m_nRightHeads = 0;
    if (PlanHeadTries(params) == 0) return 0;
    bool complete = true;
    try {
        for (int k = 0; k < m_nTries; ++k) {
            CLocHeadTry& at = m_tries[static_cast<std::size_t>(k)];
            CLocNote& note = TakeNote();
            note.Reset();
            KeepHeadFound(at, note.FindHead(at.m_nSide == 0, at.m_nStep, at.m_rcBox, m_rcStem, params));
        }
        if (m_nNotes == 0) FindHeadAtStemEnd(params);
    } catch (const CLocExc&) {
        // 15 heads taken, or a test that could not run: the heads found so far stay.
        complete = false;
    }
    if (complete && m_nNotes > 0) {
        SelectHeads(params);
        UpdateHeadBounds();
    }
    SortNotes();
    const int height = params.m_nStaffHeight;
    if (m_rcStem.bottom - m_rcStem.top >= (3 * height + 2) / 4) {
        for (int i = 0; i < m_nNotes; ++i) {
            const CLocNote& note = m_notes[static_cast<std::size_t>(i)];
            const int width = note.m_rcHead.right - note.m_rcHead.left;
            if (note.m_bBlack) {
                params.AddHeadWidthA(width);
            } else {
                params.AddHeadWidthB(width);
            }
        }
    }
    return m_nNotes;
}

// On a page turned level the tries beside a stem can stand a row or more
// short of the stem's end, where the filled head at that end reaches: the
// box then cuts off a row of the head, takes in the slanted edge on its other
// side, and the head falls under the fill a filled head needs. A stem that
// found no head at all tries once more the head at its end, in the try box
// whose far edge stops within a quarter of its height of the end, moved a row
// toward the end.
void CLocStem::FindHeadAtStemEnd(CStaveParams& params) {
    for (int k = 0; k < m_nTries && m_nNotes == 0; ++k) {
        CLocHeadTry& at = m_tries[static_cast<std::size_t>(k)];
        const int limit = (at.m_rcBox.bottom - at.m_rcBox.top + 2) / 4;
        const int toBottom = m_rcStem.bottom - at.m_rcBox.bottom, toTop = at.m_rcBox.top - m_rcStem.top;
        const int shift = toBottom >= 1 && toBottom <= limit ? 1 : (toTop >= 1 && toTop <= limit ? -1 : 0);
        if (shift == 0) continue;
        CLocNote& note = TakeNote();
        note.Reset();
        KeepHeadFound(at, note.FindFilledHeadAtStemEnd(at.m_nSide == 0, at.m_nStep, at.m_rcBox, shift, params));
    }
}

void CLocStem::KeepHeadFound(const CLocHeadTry& at, int found) {
    if (found) {
        ++(at.m_nSide == 0 ? m_nLeftHeads : m_nRightHeads);
    } else {
        ReleaseNote();
    }
}

void CLocStem::SelectHeads(CStaveParams& params) {
    UpdateDirection();
    for (int i = 0; i < m_nNotes; ++i) m_notes[static_cast<std::size_t>(i)].m_bKeep = 0;
    const auto note = [this](int i) -> CLocNote& { return m_notes[static_cast<std::size_t>(i)]; };

    // Two heads on one step, one each side of the stem: near the top of the
    // stem the right one stays, near the bottom the left one.
    for (int i = 0; i < m_nNotes; ++i) {
        for (int j = i + 1; j < m_nNotes; ++j) {
            const CLocNote& a = note(i);
            const CLocNote& b = note(j);
            if (a.m_nStep != b.m_nStep || (a.m_bBlack == b.m_bBlack && m_nNotes != 2)) continue;
            const int centre = (a.m_rcHead.top + a.m_rcHead.bottom) / 2;
            const int height = a.m_rcHead.bottom - a.m_rcHead.top;
            if (centre < m_rcStem.top + height) {
                RemoveNote(a.m_bLeft ? i : j);
            } else if (centre > m_rcStem.bottom - height) {
                RemoveNote(a.m_bLeft ? j : i);
            }
        }
    }

    // Open, filled, open a step apart on one side: the filled ones are the
    // hole's edges of open heads.
    int filled = 0;
    for (int i = 0; i < m_nNotes; ++i) filled += note(i).m_bBlack;
    if (m_nNotes > 2 && 2 * filled <= m_nNotes) {
        for (int i = 0; i + 2 < m_nNotes; ++i) {
            const CLocNote &a = note(i), &b = note(i + 1), &c = note(i + 2);
            if (a.m_bLeft != b.m_bLeft || b.m_bLeft != c.m_bLeft) continue;
            if (a.m_bBlack || !b.m_bBlack || c.m_bBlack) continue;
            if (std::abs(a.m_nStep - b.m_nStep) != 1 || std::abs(b.m_nStep - c.m_nStep) != 1) continue;
            RemoveNotesByKind(0);
            break;
        }
    }

    // The best heads first, each kept unless a kept head crowds it.
    filled = 0;
    for (int i = 0; i < m_nNotes; ++i) filled += note(i).m_bBlack;
    const bool filledMajority = 2 * filled >= m_nNotes;
    const bool shortStem = m_rcStem.bottom - m_rcStem.top < (7 * params.m_nStaffHeight + 2) / 4;
    std::array<bool, kNoteEntries> chosen{};
    const auto better = [&](const CLocNote& c, const CLocNote& best) {
        if (c.m_dScore > best.m_dScore + 0.001) return true;
        if (c.m_dScore < best.m_dScore - 0.001) return false;
        if (c.m_bBlack && best.m_bBlack) return m_bDown ? c.m_nStep < best.m_nStep : c.m_nStep > best.m_nStep;
        if (!c.m_bBlack && !best.m_bBlack) return false;  // the earlier open head
        return (c.m_bBlack != 0) == filledMajority;
    };
    for (int pass = 0; pass < m_nNotes; ++pass) {
        int best = -1;
        for (int i = 0; i < m_nNotes; ++i) {
            if (!chosen[static_cast<std::size_t>(i)] && (best < 0 || better(note(i), note(best)))) best = i;
        }
        if (best < 0) break;
        chosen[static_cast<std::size_t>(best)] = true;
        CLocNote& head = note(best);
        bool crowded = false;
        for (int i = 0; i < m_nNotes && !crowded; ++i) {
            const CLocNote& kept = note(i);
            if (i == best || !kept.m_bKeep) continue;
            if (kept.m_bLeft == head.m_bLeft) {
                crowded = std::abs(kept.m_nStep - head.m_nStep) < 2;
            } else {
                crowded = kept.m_nStep == head.m_nStep && shortStem;
            }
        }
        head.m_bKeep = crowded ? 0 : 1;
    }
    for (int i = m_nNotes - 1; i >= 0; --i) {
        if (!note(i).m_bKeep) RemoveNote(i);
    }
    filled = 0;
    for (int i = 0; i < m_nNotes; ++i) filled += note(i).m_bBlack;
    m_bFilled = filled > 0 ? 1 : 0;

    // A chord of both kinds, filled on top and open at the bottom, both right
    // of the stem: an open head just above the stem's end is dropped.
    if (m_nNotes < 2) return;
    int highest = 0, lowest = 0;
    for (int i = 1; i < m_nNotes; ++i) {
        if (note(i).m_nStep > note(highest).m_nStep) highest = i;
        if (note(i).m_nStep < note(lowest).m_nStep) lowest = i;
    }
    const CLocNote& top = note(highest);
    const CLocNote& low = note(lowest);
    const bool mixed = filled > 0 && filled < m_nNotes;
    if (mixed && top.m_bBlack && !top.m_bLeft && !low.m_bBlack && !low.m_bLeft) {
        const int height = low.m_rcHead.bottom - low.m_rcHead.top;
        if (m_rcStem.bottom - low.m_rcHead.bottom < std::min(2 * height, (m_rcStem.bottom - m_rcStem.top) / 2))
            RemoveNote(lowest);
    }
}

}  // namespace lyr
