// Ties: a tie joins two stems of one voice, each holding a single note,
// marked 0x80 on the first and 0xC0 on the second. Every search runs on
// cursor row 3 inside a CTieScope.

#include <algorithm>

#include "model/elements/ChordElements.h"
#include "model/elements/TieScope.h"
#include "model/score/EMFScore.h"
#include "model/score/StaffTable.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

// Undo ranges for BeginUndoStep; TieUndoLevel picks the one that covers every staff whose marks
// may change.
constexpr int kStaffUndo = 512;
constexpr int kTwoSystemsUndo = 256;
constexpr int kWholeScoreUndo = 32;

bool AcrossABreak(int level) { return level == kTieNextSystem || level == kTieNextPage; }

int Voice(const std::uint8_t* stem) { return stem[19] & 0x3F; }
bool HoldsOneNote(const std::uint8_t* stem) { return (stem[18] >> 4) == 1; }
// The length byte is compared too, so bytes 18, 19 and 28 are read only from records of the full
// stem size.
bool IsStemOfVoice(const std::uint8_t* record, int voice) {
    return RecordTag(record) == tag::kStem && record[4] == CStemElement::kSize && Voice(record) == voice;
}

// The part named by the staff-table entry of row 3's staff.
int PartOfRow3(CEMFScore& score) { return score.GetVoiceEntryByte(3, score.GetCurStaff(3)); }

}  // namespace

// ---- Scope ----

CTieScope::CTieScope(CStemElement& stem) : m_stem(stem), m_pScore(stem.m_pScore), m_nRow(stem.m_nRow) {
    // When the scope is refused here, m_bSaved stays false and the destructor restores nothing.
    // Callers must test Ready before searching.
    if (!m_pScore || m_nRow < 0 || m_nRow > 3 || stem.m_pRecord) return;
    m_pScore->SelectContext();
    const ScoreData data = m_pScore->GetData();
    // A stem that itself sits on row 3 would lose its place as soon as a search moved that row, so
    // it is worked on through the edit row while the scope lives. Row 0 is saved for that case.
    m_bMoved = m_nRow == kScratchRow;
    EmfSaveCursor(data, m_bMoved ? 0 : m_nRow, m_row);
    EmfSaveCursor(data, kScratchRow, m_row3);
    m_bSaved = true;
    if (m_bMoved) {
        m_bReady = m_pScore->SyncRow(kEditRow, kScratchRow, layout::kDepthStaff) != 0;
        if (m_bReady) m_stem.m_nRow = kEditRow;
    } else {
        m_bReady = m_pScore->SyncRow(kScratchRow, m_nRow, layout::kDepthStaff) != 0;
    }
    if (!m_bReady) RestoreAll();
}

CTieScope::~CTieScope() { RestoreAll(); }

// Runs at most once per scope, as m_bSaved is cleared first; a failed sync restores at once and
// the destructor then does nothing. The stem gets its own row number back as well.
void CTieScope::RestoreAll() {
    if (!m_bSaved) return;
    m_bSaved = false;
    m_pScore->SelectContext();
    const ScoreData data = m_pScore->GetData();
    EmfRestoreCursor(data, kScratchRow, m_row3);
    EmfRestoreCursor(data, m_bMoved ? 0 : m_nRow, m_row);
    m_stem.m_nRow = m_nRow;
}

// ---- Searches ----

int CStemElement::TieEnd(int* partner) {
    *partner = -1;
    // Needs an open CTieScope, so that row 3 stands on the stem's staff. The next stem of the
    // voice decides alone: if it holds more than one note, or none, there is no tie. After a break
    // row 3 stays on the later staff, and the partner offset is valid only there.
    const std::uint8_t* stem = GetStem();
    if (!stem) return 0;
    const int voice = Voice(stem);
    CScoreElement walk(m_pScore, 3, m_nOffset);
    int bars = 0;
    std::uint32_t previous = 0;
    while (walk.Next() >= 0) {
        const std::uint8_t* record = walk.GetData();
        const std::uint32_t tag = RecordTag(record);
        if (IsStemOfVoice(record, voice)) {
            // One barline may lie between the two stems, as in stem, barline, stem; a second one
            // means a whole measure without this voice.
            if (!HoldsOneNote(record) || bars > 1) return 0;
            *partner = walk.Offset();
            return kTieSameSystem;
        }
        if (tag == tag::kBarl) ++bars;
        if (tag == tag::kSend) {
            // Going on to the next system needs the single barline, if there is one, to be the
            // last record before the staff's end. Otherwise an unfilled measure lies between.
            if (bars > 1 || (bars == 1 && previous != tag::kBarl)) return 0;
            const int part = PartOfRow3(*m_pScore);
            // Read before the seek, which changes the current system of row 3.
            const bool lastOfPage = m_pScore->GetCurSystem(3) >= m_pScore->GetSystemCount(3) - 1;
            if (!m_pScore->SeekNextSystemAcrossPages(3) || m_pScore->SeekStaffOfPart(3, part) < 0) return 0;
            const int level = lastOfPage ? kTieNextPage : kTieNextSystem;
            CScoreElement next(m_pScore, 3, 0);
            previous = tag::kSbeg;
            while (next.Next() >= 0) {
                const std::uint8_t* r = next.GetData();
                const std::uint32_t t = RecordTag(r);
                if (IsStemOfVoice(r, voice)) {
                    if (!HoldsOneNote(r)) return 0;
                    *partner = next.Offset();
                    return level;
                }
                // A barline directly after the staff's beginning only opens the line and is passed
                // over; any later one before the voice's first stem ends the search.
                if ((t == tag::kBarl && previous != tag::kSbeg) || t == tag::kSend) return 0;
                previous = t;
            }
            return 0;
        }
        previous = tag;
    }
    return 0;
}

int CStemElement::TieStart(int* partner) {
    *partner = -1;
    // The mirror of TieEnd, with the same need for an open scope. It walks from the staff's
    // beginning up to this stem, remembers the latest stem of the voice and restarts the barline
    // count at each, so bars ends as the number of barlines between the two.
    const std::uint8_t* stem = GetStem();
    if (!stem) return 0;
    const int voice = Voice(stem);
    CScoreElement walk(m_pScore, 3, 0);
    int last = -1;
    int bars = 0;
    std::uint32_t previous = tag::kSbeg;
    while (walk.Next() >= 0 && walk.Offset() < m_nOffset) {
        const std::uint8_t* record = walk.GetData();
        const std::uint32_t tag = RecordTag(record);
        if (IsStemOfVoice(record, voice)) {
            last = walk.Offset();
            bars = 0;
        } else if (tag == tag::kBarl && previous != tag::kSbeg) {
            ++bars;
        }
        previous = tag;
    }
    if (bars >= 2) return 0;
    if (last >= 0) {
        walk.SetOffset(last);
        if (!HoldsOneNote(walk.GetData())) return 0;
        *partner = last;
        return kTieSameSystem;
    }
    // Without an earlier stem of the voice, a barline after the opening one means that this stem
    // is not in the staff's first measure, so the previous system is out of reach.
    if (bars > 0) return 0;

    const int part = PartOfRow3(*m_pScore);
    const bool firstOfPage = m_pScore->GetCurSystem(3) == 0;
    if (!m_pScore->SeekPrevSystemAcrossPages(3) || m_pScore->SeekStaffOfPart(3, part) < 0) return 0;
    // The level tells only how wide the break is, so the names made for the next system and page
    // serve backwards too.
    const int level = firstOfPage ? kTieNextPage : kTieNextSystem;
    CScoreElement prev(m_pScore, 3, 0);
    last = -1;
    bars = 0;
    previous = tag::kSbeg;
    while (prev.Next() >= 0) {
        const std::uint8_t* record = prev.GetData();
        const std::uint32_t tag = RecordTag(record);
        if (tag == tag::kSend) break;
        if (IsStemOfVoice(record, voice)) {
            last = prev.Offset();
            bars = 0;
        } else if (tag == tag::kBarl) {
            ++bars;
        }
        previous = tag;
    }
    // In the previous system the voice's last stem may be followed by one barline at most, and
    // that must be the final record before the staff's end.
    if (last < 0 || bars > 1 || (bars == 1 && previous != tag::kBarl)) return 0;
    prev.SetOffset(last);
    if (!HoldsOneNote(prev.GetData())) return 0;
    *partner = last;
    return level;
}

int CStemElement::TieStartKind() const {
    const std::uint8_t* stem = GetStem();
    if (!stem) return 0;
    return stem[28] == kTieStartMark ? 1 : stem[28] == kTieEndMark ? 2 : 0;
}

// Any kind other than 1 writes the end mark. The partner is not touched, so the caller has to mark
// both stems.
int CStemElement::SetTieMark(int kind) {
    std::uint8_t* stem = GetStem();
    if (!stem) return 0;
    stem[28] = kind == 1 ? kTieStartMark : kTieEndMark;
    return 1;
}

int CStemElement::FindTieEnd() {
    CTieScope scope(*this);
    int partner = -1;
    // Only the level is returned; the partner's offset would mean nothing once the scope has put
    // row 3 back.
    return scope.Ready() ? TieEnd(&partner) : 0;
}

int CStemElement::FindTieStart() {
    CTieScope scope(*this);
    int partner = -1;
    return scope.Ready() ? TieStart(&partner) : 0;
}

int CStemElement::FindTiePartner() {
    switch (TieStartKind()) {
        case 1: return FindTieEnd();
        case 2: return FindTieStart();
        default: return 0;
    }
}

// Clears this stem's mark even when no partner is found, and then returns 0, the same value as for
// a stem without a tie.
int CStemElement::RemoveTie(int update) {
    const int kind = TieStartKind();
    if (kind == 0) return 0;
    int level = 0;
    {
        CTieScope scope(*this);
        if (!scope.Ready()) return 0;
        int partner = -1;
        level = kind == 1 ? TieEnd(&partner) : TieStart(&partner);
        if (partner >= 0) {
            CScoreElement other(m_pScore, 3, partner);
            std::uint8_t* record = other.GetData();
            const std::uint8_t expected = kind == 1 ? kTieEndMark : kTieStartMark;
            // The partner loses its mark only if it is the matching one; a mark belonging to its
            // tie on the other side stays.
            if (record && record[28] == expected) record[28] = 0;
        }
        if (std::uint8_t* stem = GetStem()) stem[28] = 0;
    }
    // Comes after the scope has closed, when m_nRow and the cursor rows are the caller's again.
    // AddTie passes 0 to render once at its end.
    if (update) ScoreMidiCalls().RenderStaffFrom(m_pScore->GetData(), m_nRow, m_nOffset);
    return level;
}

int CStemElement::RemoveTieChain() {
    const int kind = TieStartKind();
    if (kind == 0) return 0;
    CTieScope scope(*this);
    if (!scope.Ready()) return 0;
    int partner = -1;
    const int level = kind == 1 ? TieEnd(&partner) : TieStart(&partner);
    CScoreElement other(m_pScore, 3, partner);
    std::uint8_t* record = partner >= 0 ? other.GetData() : nullptr;
    const std::uint8_t opposite = kind == 1 ? kTieEndMark : kTieStartMark;
    // A tie whose partner carries the matching mark is left alone and its level returned. Only an
    // unmatched mark is cleared below, with result 0.
    if (record && record[28] == opposite) return level;
    if (std::uint8_t* stem = GetStem()) stem[28] = 0;
    if (kind == 1 && record && (record[28] == kTieStartMark || record[28] == 0)) record[28] = 0;
    return 0;
}

// Must run before any mark changes, since it reads them to foresee which staves will be touched.
// With adding set, it also counts the ties AddTie would take away: the one ending here and the one
// starting at the new end.
int CStemElement::TieUndoLevel(bool adding, bool* fromPreviousSystem) {
    *fromPreviousSystem = false;
    if (!m_pScore) return kStaffUndo;
    const int kind = TieStartKind();
    bool back = false, ahead = false, further = false;
    int partner = -1;
    // Each search in a scope of its own: a search across a break leaves row 3 there.
    if (kind == 2) {
        CTieScope scope(*this);
        back = scope.Ready() && AcrossABreak(TieStart(&partner));
    }
    if (kind == 1 && !adding) {
        CTieScope scope(*this);
        ahead = scope.Ready() && AcrossABreak(TieEnd(&partner));
    }
    if (adding) {
        CTieScope scope(*this);
        if (scope.Ready()) {
            ahead = AcrossABreak(TieEnd(&partner));
            // The tie starting at the new end goes, and with it its own end's mark.
            const std::uint8_t* end = partner >= 0 ? CScoreElement(m_pScore, 3, partner).GetData() : nullptr;
            if (end && end[28] == kTieStartMark) {
                CStemElement other(m_pScore, 3, partner);
                int beyond = -1;
                // Row 3 still stands on the new end's staff, so this search goes on from there. If
                // the new tie already crosses a break, a second crossing reaches a third system
                // and sets further; otherwise it is the first crossing and sets ahead.
                if (AcrossABreak(other.TieEnd(&beyond))) (ahead ? further : ahead) = true;
            }
        }
    }
    // A break on both sides touches the previous, this and the next system, more than the
    // two-system range holds.
    if (further || (back && ahead)) return kWholeScoreUndo;
    *fromPreviousSystem = back;
    return back || ahead ? kTwoSystemsUndo : kStaffUndo;
}

int CStemElement::AddTie() {
    if (GetNoteCount() != 1 || !m_pScore) return 0;
    int level = 0;
    int partner = -1;
    std::uint8_t partnerMark = 0;
    {
        // A trial search before anything changes: without a partner the method leaves with no undo
        // step begun. The partner's mark is copied because the offset loses its row when the scope
        // closes.
        CTieScope scope(*this);
        if (!scope.Ready()) return 0;
        level = TieEnd(&partner);
        if (partner < 0) return 0;
        partnerMark = CScoreElement(m_pScore, 3, partner).GetData()[28];
    }
    bool fromPrevious = false;
    const int undoLevel = TieUndoLevel(true, &fromPrevious);
    m_pScore->BeginUndoStep(undoLevel, fromPrevious);
    int smallest = level;
    // From here failures clear go instead of returning, so that EndUndoStep is reached on each
    // path after BeginUndoStep.
    bool go = true;
    // A stem carries one mark only, so a tie ending here has to go before this stem can start one.
    if (TieStartKind() == 2) {
        const int removed = RemoveTie(0);
        if (removed == 0) go = false;
        else smallest = std::min(smallest, removed);
    }
    if (go) {
        CTieScope scope(*this);
        // Searched again because the earlier scope put row 3 back; the partner offset needs row 3
        // on the partner's staff.
        go = scope.Ready() && TieEnd(&partner) > 0;
        if (go && partnerMark == kTieStartMark) {
            CStemElement other(m_pScore, 3, partner);
            // The partner sits on row 3, so the scope inside this call works through the edit row
            // and then restores row 3. The marks below can therefore still be written at partner.
            const int removed = other.RemoveTie(0);
            if (removed == 0) go = false;
            else smallest = std::min(smallest, removed);
        }
        if (go) {
            if (std::uint8_t* stem = GetStem()) stem[28] = kTieStartMark;
            if (std::uint8_t* end = CScoreElement(m_pScore, 3, partner).GetData()) end[28] = kTieEndMark;
        }
    }
    m_pScore->EndUndoStep(1);
    if (!go) return 0;
    ScoreMidiCalls().RenderStaffFrom(m_pScore->GetData(), m_nRow, m_nOffset);
    return smallest;
}

// ---- Where a tie is drawn ----

POINT CStemElement::GetTieAnchor() const {
    const std::uint8_t* stem = GetStem();
    if (!stem) return POINT{-1, -1};
    const RECT box = RecordBoxRect(stem);
    const int x = stem[28] == kTieStartMark ? box.right : stem[28] == kTieEndMark ? box.left : -1;
    // The head's middle, half a line spacing inside the box's head end: a
    // line along the head's edge would lie on a staff line for a note in a space.
    StaffFrame staff;
    // With box 10 to 50 and spacing 10, a down stem gives y 15, an up stem 45, and a stem with
    // neither direction the middle, 30.
    const int half = m_pScore && ElementLayout().RowStaff(m_pScore, m_nRow, &staff) ? staff.spacing / 2 : 0;
    int y = (box.top + box.bottom) / 2;
    if (stem[18] & rec::stem::kStemDown) y = box.top + half;
    else if (stem[18] & rec::stem::kStemUp) y = box.bottom - half;
    return POINT{x, y};
}

// The furthest right edge of the clefs and signatures before the stem, plus one line spacing:
// edges 30 and 52 with spacing 10 give 62. Without such records it is 0.
int CStemElement::StartAfterSignatures() const {
    StaffFrame staff;
    const int spacing = m_pScore && ElementLayout().RowStaff(m_pScore, m_nRow, &staff) ? staff.spacing : 0;
    int x = 0;
    CScoreElement walk(m_pScore, m_nRow, 0);
    while (walk.Next() >= 0 && walk.Offset() < m_nOffset) {
        const std::uint8_t* record = walk.GetData();
        const std::uint32_t t = RecordTag(record);
        if (t == tag::kClef || t == tag::kKysg || t == tag::kTmsg) x = std::max(x, RecordBoxRect(record).right + spacing);
    }
    return x;
}

int CStemElement::GetTieRect(RECT* out) {
    if (!out) return 0;
    *out = RECT{-1, -1, -1, -1};
    const int kind = TieStartKind();
    if (kind == 0 || !m_pScore) return 0;
    const POINT here = GetTieAnchor();
    CTieScope scope(*this);
    if (!scope.Ready()) return 0;
    int partner = -1;
    const int level = kind == 1 ? TieEnd(&partner) : TieStart(&partner);
    if (partner < 0) return 0;
    CStemElement other(m_pScore, 3, partner);
    const std::uint8_t* record = other.GetStem();
    // A partner without the matching mark means no drawable tie: the result is 0 and the rectangle
    // stays at -1.
    if (!record || record[28] != (kind == 1 ? kTieEndMark : kTieStartMark)) return 0;
    POINT there = other.GetTieAnchor();
    if (level != kTieSameSystem) {
        // Across a break the tie runs to the end of this staff's line.
        const auto frame = m_pScore->GetFrameInfo(m_nRow);
        // Frame, table and staff data are read through this stem's row, because row 3 now stands
        // on the partner's system.
        const auto block = GetStaffBlock();
        const CStaffTable table(EmfCurrentStaffTable(m_pScore->GetData(), m_nRow));
        RECT staffRect{};
        m_pScore->GetStaffRect(m_nRow, &staffRect);
        const int frameWidth = frame.empty() ? 0 : fld::U16(frame, layout::frame::kWidth);
        const int marginLeft = frame.empty() ? 0 : fld::U16(frame, layout::frame::kMarginLeft);
        const int marginRight = frame.empty() ? 0 : fld::U16(frame, layout::frame::kMarginRight);
        const int tableLeft = table ? table.LeftIndent() : 0;
        const int tableRight = table ? table.RightIndent() : 0;
        // The indents are signed but read as unsigned words: 65526 has to become -10, or the
        // line's edge would land far off the page.
        const int headerLeft = static_cast<std::int16_t>(fld::U16(block, layout::staff::kLeftIndent));
        const int headerRight = static_cast<std::int16_t>(fld::U16(block, layout::staff::kRightIndent));
        // Halfway to the other head's height, so that the two halves keep one slope.
        there.y = (here.y + there.y) / 2;
        // Taking off staffRect.left makes the edge relative to the staff, like the anchors. Width
        // 800, right margin 50, no indents and a staff left of 60 give 690.
        there.x = kind == 1 ? frameWidth - marginRight - tableRight - headerRight - staffRect.left
                            : headerLeft + tableLeft + marginLeft - staffRect.left;
        // The second half must not start on top of the clef or signatures at the line's beginning.
        if (kind == 2) there.x = std::max(there.x, StartAfterSignatures());
    }
    if (level != kTieSameSystem) {
        // From the anchor to the line's end, or from the line's start to the anchor.
        *out = kind == 1 ? RECT{here.x, here.y, there.x, there.y} : RECT{there.x, there.y, here.x, here.y};
        return level;
    }
    // On one staff the points are ordered by height, not from left to right, so left can exceed
    // right: (100,40) and (180,30) give 180, 30, 100, 40.
    const POINT first = here.y <= there.y ? here : there;
    const POINT second = here.y <= there.y ? there : here;
    *out = RECT{first.x, first.y, second.x, second.y};
    return level;
}

}  // namespace lyr
