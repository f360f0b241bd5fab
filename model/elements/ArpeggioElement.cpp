/*
 * Fits, pairs, drags, detaches and deletes arpeggio records in the staff streams of a score. The
 * stems a record covers are found by walking forward from it and its chord by searching backward,
 * so both need the record in its place in the stream. For a two-staff arpeggio each record is
 * fitted to its own chord first, and then both get one common page box. FindPartner moves row 3 to
 * the other staff, so the partner handle holds only while that row stays there. Deletion reads id
 * and staff range first, then clears the stem marks, then removes the record.
 */
#include "model/elements/ArpeggioElement.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "model/elements/ChordElements.h"
#include "model/elements/ElementLayoutHooks.h"
#include "model/elements/RowKeeper.h"
#include "model/elements/StaffScans.h"
#include "model/score/EMFScore.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr int kArpeggioGlyph = 128;
constexpr int kNearest = 5;    // the closest an arpeggio stands to its chord
constexpr int kFarthest = 20;  // and the farthest
constexpr std::uint32_t kNoPartner = 0xFFFF0000u;

bool EndsChordStems(std::uint32_t tag) {
    return tag == tag::kVrte || tag == tag::kGrcn || tag == tag::kBarl || tag == tag::kSend;
}

GlyphExtent ArpeggioGlyph(CEMFScore* score, int row) {
    StaffFrame staff;
    // Without a score or staff the extent is empty. FitToChord then makes a box of zero width, and
    // MergeSpanBox has to test the half height before dividing by it.
    if (!score || !ElementLayout().RowStaff(score, row, &staff)) return {};
    return ElementLayout().GlyphSize(staff, kArpeggioGlyph);
}

// `high` comes already shifted: offset 0x0120 with a partner at 0x0080 gives 0x00800120. With
// kNoPartner the result is 0xFFFF0120, negative as an int although the own record was fitted, so
// callers must compare with -1 for failure and not test for below zero.
int Combined(int low, std::uint32_t high) {
    return static_cast<int>((static_cast<std::uint32_t>(low) & 0xFFFFu) | high);
}

// Calls `visit` with each "stem" between the handle's record and the next
// chord, barline or system end; false when the staff ends first.
template <class Visit>
bool VisitChordStems(const CScoreElement& from, Visit visit) {
    // The walk runs on a copy, so the caller's handle stays on its arpeggio. The visitor has
    // already seen the stems passed by the time a false result tells that the staff ended.
    CScoreElement walk = from;
    while (walk.Next() >= 0) {
        std::uint8_t* record = walk.GetData();
        const std::uint32_t tag = RecordTag(record);
        if (EndsChordStems(tag)) return true;
        if (tag == tag::kStem) visit(record);
    }
    return false;
}

bool IsCovered(const std::uint8_t* stem) { return (stem[27] & rec::stem::kCoveredByArpeggio) != 0; }

}  // namespace

int ArpeggioGlyphWidth(CEMFScore* score, int row) { return ArpeggioGlyph(score, row).cx; }

// ---- The record ----

bool CArpeggioElement::SpansStaves() const {
    const std::uint8_t* record = GetArpeggio();
    return record && record[18] != record[19];
}

int CArpeggioElement::FirstStaff() const { return GetField(RecordSpanOf(GetArpeggio()), rec::arpg::kFirstStaff); }
int CArpeggioElement::LastStaff() const { return GetField(RecordSpanOf(GetArpeggio()), rec::arpg::kLastStaff); }
int CArpeggioElement::GetId() const { return GetField(RecordSpanOf(GetArpeggio()), rec::arpg::kArpeggioId); }
int CArpeggioElement::GetStyle() const { return GetField(RecordSpanOf(GetArpeggio()), rec::arpg::kStyle); }
int CArpeggioElement::GetSetting() const { return GetField(RecordSpanOf(GetArpeggio()), rec::arpg::kSetting); }

std::uint8_t* CArpeggioElement::FlagByte() const {
    std::uint8_t* record = GetArpeggio();
    return record ? record + rec::arpg::kFlags.offset : nullptr;
}

void CArpeggioElement::SetId(int id) { SetField(RecordSpanOf(GetArpeggio()), rec::arpg::kArpeggioId, id); }

void CArpeggioElement::SetStaffRange(int first, int last) {
    const auto bytes = RecordSpanOf(GetArpeggio());
    SetField(bytes, rec::arpg::kFirstStaff, first);
    SetField(bytes, rec::arpg::kLastStaff, last);
}

void CArpeggioElement::SetSetting(int setting) { SetField(RecordSpanOf(GetArpeggio()), rec::arpg::kSetting, setting); }
void CArpeggioElement::SetStyle(int style) { SetField(RecordSpanOf(GetArpeggio()), rec::arpg::kStyle, style); }

int CArpeggioElement::CopyRecordFrom(const CScoreElement& source, const std::uint8_t* image, std::size_t remaining) {
    // With no score, row or image nothing is copied, yet the record size is returned; only an
    // image with too few bytes left gives -1.
    if (!m_pScore || m_nRow < 0 || !image) return kSize;
    if (remaining < static_cast<std::size_t>(kSize)) return -1;
    if (m_nOffset >= 0) CScoreElement::CopyRecordFrom(source, image, remaining);
    RECT copied{};
    GetRect(&copied);
    const RECT from = RecordBoxRect(source.GetData());
    // The copied top-left is kept and the size comes from the source: copied left 40 and a source
    // from 100 to 108 give a box from 40 to 48.
    const RECT rebuilt{copied.left, copied.top, copied.left + from.right - from.left,
                       copied.top + from.bottom - from.top};
    SetRect(rebuilt, 0);
    return kSize;
}

// ---- Rows ----

int CArpeggioElement::StaffIndex() const {
    const CursorRow row = GetCursorRow();
    return row ? row.Index(layout::kLevelStaff) : -1;
}

bool CArpeggioElement::SeekRowStaff(int index) {
    return m_pScore && index >= 0 && m_pScore->SeekStaff(m_nRow, index) != 0;
}

// Holds for a two-staff range only: in range 2 to 3, staff 2 gives 3 and staff 3 gives 2. It reads
// the record, so it must be called before the record is deleted.
int CArpeggioElement::OtherStaff(int own) const { return own == FirstStaff() ? own + 1 : own - 1; }

void CArpeggioElement::RenderFrom(int offset) const {
    ScoreMidiCalls().RenderStaffFrom(m_pScore->GetData(), m_nRow, -offset);
}

// ---- Fitting ----

bool CArpeggioElement::FitToChord() {
    if (!GetArpeggio() || m_pRecord) return false;
    RECT covered{};
    bool any = false;
    const bool whole = VisitChordStems(*this, [&](const std::uint8_t* stem) {
        if (!IsCovered(stem)) return;
        const RECT box = RecordBoxRect(stem);
        if (any) UniteRect(covered, box); else covered = box;
        any = true;
    });
    if (!whole) return false;
    const int chordOffset = GetChordOffset();
    // With no covered stem or no chord in front there is nothing to fit to; the box stays as it
    // was and the call still succeeds.
    if (!any || chordOffset < 0) return true;

    RECT chord{};
    CScoreElement(m_pScore, m_nRow, chordOffset).GetRect(&chord);
    RECT box{};
    GetRect(&box);
    const int g = ArpeggioGlyphWidth(m_pScore, m_nRow);
    const int gap = chord.left - box.right;
    // With the chord's left at 100 and a glyph 8 wide, a box ending at 98 has gap 2 and moves to
    // 87..95, while one ending at 70 has gap 30 and moves to 72..80. In between, the left edge
    // stays and only the width is set to the glyph's.
    if (gap < kNearest) {
        box.right = chord.left - kNearest;
        box.left = box.right - g;
    } else if (gap > kFarthest) {
        box.right = chord.left - kFarthest;
        box.left = box.right - g;
    } else {
        box.right = box.left + g;
    }
    box.top = covered.top;
    box.bottom = covered.bottom;
    // The anchor word is the distance from the box's left edge to the chord's: 100 - 87 = 13 in
    // the first case above.
    SetRect(box, chord.left - box.left);
    return true;
}

int CArpeggioElement::Update(int style) {
    if (!GetArpeggio() || m_pRecord || !m_pScore) return -1;
    const RowKeeper scratch(m_pScore, 3);
    if (!FitToChord()) return -1;
    if (style != -1) SetStyle(style);
    if (!SpansStaves()) return m_nOffset;
    CArpeggioElement partner;
    // A missing partner turns this record into a one-staff arpeggio for good, so the next Update
    // returns the plain offset. A partner that is found but cannot be fitted leaves the range as
    // it is.
    if (!FindPartner(&partner, 0)) {
        const int own = StaffIndex();
        SetStaffRange(own, own);
        return Combined(m_nOffset, kNoPartner);
    }
    if (!partner.FitToChord()) return Combined(m_nOffset, kNoPartner);
    // Both records must be fitted before this, because the common box is built from their two
    // fitted boxes.
    MergeSpanBox(partner);
    if (style != -1) partner.SetStyle(style);
    return Combined(m_nOffset, static_cast<std::uint32_t>(partner.Offset()) << 16);
}

int CArpeggioElement::UpdateAt(int x, int y, int style) {
    const POINT at = ToStaffCoords(x, y);
    if (FindAt(at.x, at.y, tag::kArpg) < 0) return -1;
    return Update(style);
}

bool CArpeggioElement::FindPartner(CArpeggioElement* partner, int mask) {
    if (!GetArpeggio() || m_pRecord || !m_pScore) return false;
    // Id and first staff are read before row 3 moves: a handle that itself stands on row 3 would
    // afterwards read from the other staff.
    const int id = GetId();
    const int first = FirstStaff();
    if (m_nRow != kScratchRow && m_pScore->SyncRow(kScratchRow, m_nRow, layout::kDepthStaff) == 0) return false;
    const int index = CursorRow(m_pScore->GetData(), kScratchRow).Index(layout::kLevelStaff);
    // The range is taken to be two adjacent staves: with first staff 2, a record on staff 2 looks
    // on 3 and one on staff 3 looks on 2.
    const int other = index == first ? index + 1 : index - 1;
    if (other < 0 || m_pScore->SeekStaff(3, other) == 0) return false;
    CArpeggioElement walk(m_pScore, 3, 0);
    while (walk.FindNext(tag::kArpg) >= 0) {
        const std::uint8_t* flags = walk.FlagByte();
        // A mask of 0 accepts the first record with the id, whatever its flags.
        if (walk.GetId() == id && flags && (*flags & mask) == mask) {
            if (partner) *partner = walk;
            return true;
        }
    }
    return false;
}

void CArpeggioElement::MergeSpanBox(CArpeggioElement& partner) {
    RECT own{};
    RECT other{};
    // Page coordinates are needed because the two boxes are relative to different staves.
    const int ownAnchor = GetPageRect(&own);
    const int otherAnchor = partner.GetPageRect(&other);
    // Both records take the x range of the box further left. If the own left edge goes from 87 to
    // 82, its anchor word grows from 13 to 18, so that left plus anchor stays 100.
    const RECT& leftmost = own.left <= other.left ? own : other;
    RECT common{leftmost.left, std::min(own.top, other.top), leftmost.right, std::max(own.bottom, other.bottom)};
    const int half = ArpeggioGlyph(m_pScore, m_nRow).cy / 2;
    if (half > 0) common.bottom += (common.bottom - common.top) % half;
    // Each keeps its anchor x: a left edge that moved moves the anchor word with it.
    SetPageRect(common, ownAnchor + own.left - common.left);
    partner.SetPageRect(common, otherAnchor + other.left - common.left);
}

// ---- Removal ----

int CArpeggioElement::ClearStemMarks() {
    if (!GetArpeggio() || m_pRecord) return -1;
    int cleared = 0;
    const bool whole = VisitChordStems(*this, [&](std::uint8_t* stem) {
        if (!IsCovered(stem)) return;
        stem[27] &= static_cast<std::uint8_t>(~rec::stem::kCoveredByArpeggio);
        ++cleared;
    });
    // A result of -1 does not mean that nothing changed: the marks met before the staff ended are
    // already cleared.
    return whole ? cleared : -1;
}

bool CArpeggioElement::DeleteRecord() {
    if (m_pRecord) return Delete() != 0;
    // The offset is taken before the record goes, since playback is told about the staff from that
    // place. A handle with m_pRecord set returns earlier and reports nothing.
    const int offset = m_nOffset;
    if (!GetArpeggio() || !Delete()) return false;
    RenderFrom(offset);
    return true;
}

bool CArpeggioElement::DeleteWithMarks() {
    // The marks have to go first, because the stems are found by walking on from the arpeggio
    // while it is still in the stream.
    if (!m_pRecord) ClearStemMarks();
    return DeleteRecord();
}

int CArpeggioElement::DeleteAt(int x, int y) {
    if (!m_pScore) return -1;
    POINT at = ToStaffCoords(x, y);
    if (FindAt(at.x, at.y, tag::kArpg) < 0) return -1;
    // Everything needed to find the partner is read now, as the record holding it is about to be
    // deleted.
    const bool twoStaves = SpansStaves();
    const int id = GetId();
    const int own = StaffIndex();
    const int other = OtherStaff(own);
    if (!DeleteWithMarks()) return -1;
    if (!twoStaves) return 1;
    if (!SeekRowStaff(other)) return 1;
    // The page point is converted again because staff coordinates are relative to the staff the
    // row now stands on.
    at = ToStaffCoords(x, y);
    int result = 1;
    m_nOffset = 0;
    while (FindNext(tag::kArpg) >= 0) {
        const RECT box = RecordBoxRect(GetData());
        // The partner must match the id and also lie under the point, otherwise it stays and the
        // result is 1.
        if (GetId() == id && box.left <= at.x && at.x <= box.right && box.top <= at.y && at.y <= box.bottom) {
            if (DeleteWithMarks()) result = 2;
            break;
        }
    }
    // Back on the own staff, whether the partner was there or not.
    SeekRowStaff(own);
    m_nOffset = -1;
    return result;
}

bool CArpeggioElement::DeleteWithPartner() {
    if (!GetArpeggio()) return false;
    const bool twoStaves = SpansStaves();
    const int id = GetId();
    const int own = StaffIndex();
    const int other = OtherStaff(own);
    if (!DeleteWithMarks()) return false;
    if (!twoStaves || m_pRecord) return true;
    // From here on a false result means that the partner was not found; the own record is already
    // gone.
    if (!SeekRowStaff(other)) return false;
    bool found = false;
    CArpeggioElement walk(m_pScore, m_nRow, 0);
    while (!found && walk.FindNext(tag::kArpg) >= 0) {
        // Unlike in DeleteAt, the id alone decides, so the partner goes wherever its box lies.
        if (walk.GetId() == id) {
            walk.DeleteWithMarks();
            found = true;
        }
    }
    SeekRowStaff(own);
    return found;
}

bool CArpeggioElement::DetachStaff() {
    if (!GetArpeggio() || m_pRecord || !m_pScore) return false;
    const RowKeeper keep(m_pScore, m_nRow);
    const int own = StaffIndex();
    const int other = own == FirstStaff() ? LastStaff() : FirstStaff();
    CArpeggioElement partner;
    if (!FindPartner(&partner, 0)) return false;
    partner.SetStaffRange(other, other);
    // Both halves get a fresh id, so a later search by the old id finds neither. A range of 2 to 3
    // ends as 2 to 2 and 3 to 3.
    partner.SetId(EmfNextId());
    partner.SetStyle(GetStyle());
    partner.SetSetting(GetSetting());
    const int chord = partner.GetChordOffset();
    if (chord >= 0) {
        const RowKeeper keepFirst(m_pScore, 0);
        if (m_pScore->SyncRow(kEditRow, kScratchRow, layout::kDepthStaff) != 0) ElementLayout().LayoutChord(m_pScore, chord, 1, 0);
    }
    // The own row has to stand on its own staff again before the own record is written.
    keep.Restore();
    SetId(EmfNextId());
    SetStaffRange(own, own);
    return FitToChord();
}

int CArpeggioElement::CountCoveredStems(int* oneNoteStems) {
    int covered = 0;
    int oneNote = 0;
    const bool whole = VisitChordStems(*this, [&](const std::uint8_t* stem) {
        if (!IsCovered(stem)) return;
        ++covered;
        // The high four bits of byte 18 hold the stem's note count: 0x13 >> 4 is 1.
        if ((stem[18] >> 4) == 1) ++oneNote;
    });
    if (oneNoteStems) *oneNoteStems = oneNote;
    return whole ? covered : -1;
}

bool CArpeggioElement::IsNeeded() {
    if (!GetArpeggio()) return false;
    if (SpansStaves()) return true;
    int oneNote = 0;
    // A count of 0, or -1 when the staff ends first, also answers true, so such an arpeggio is
    // kept.
    return !(CountCoveredStems(&oneNote) == 1 && oneNote == 1);
}

// ---- Dragging ----

void CArpeggioElement::GetFreeSpace(int* left, int* right) {
    const int chordOffset = GetChordOffset();
    // Without a chord both limits stay as the caller set them; CheckDrag then keeps its INT_MIN
    // and INT_MAX and finds the record clear on both sides.
    if (chordOffset < 0 || !left || !right) return;
    CVrteElement chord(m_pScore, m_nRow, chordOffset);
    chord.GetNeighbourLimits(left, right);
    RECT box{};
    chord.GetRect(&box);
    *right = box.left;
    if (SpansStaves()) {
        const RowKeeper scratch(m_pScore, 3);
        CArpeggioElement partner;
        const int partnerChord = FindPartner(&partner, 0) ? partner.GetChordOffset() : -1;
        if (partnerChord >= 0) {
            // The own chord's limit is saved because the partner chord's call works on the same
            // two variables; the tighter right edge of the two chords wins.
            const int ownRight = *right;
            CVrteElement other(m_pScore, 3, partnerChord);
            other.GetNeighbourLimits(left, right);
            other.GetRect(&box);
            *right = std::min(ownRight, box.left);
        }
    }
    const int g = ArpeggioGlyphWidth(m_pScore, m_nRow);
    // Without a neighbour on the left *left is still INT_MIN: compare in 64 bits.
    if (static_cast<std::int64_t>(*right) - *left > g + kFarthest) *left = *right - g - kFarthest;
}

bool CArpeggioElement::CheckDrag(const RECT& box, POINT* result) {
    int left = INT_MIN;
    int right = INT_MAX;
    GetFreeSpace(&left, &right);
    RECT own{};
    GetRect(&own);
    // The test uses the record's present box, not `box`, and touching a limit already counts as
    // blocked.
    const bool leftClear = own.left > left;
    const bool rightClear = own.right < right;
    if (leftClear && rightClear) return true;
    if (!result) return false;
    if (leftClear) {
        // With the limit at 100 and the record's right at 104, a `box` ending at 90 gives -5,
        // which puts the right edge at 99, while a `box` ending at 102 gives -2.
        result->x = box.right < right ? right - own.right - 1 : box.right - own.right;
    } else {
        // This branch also serves when both sides are blocked. With the limit at 72, the record's
        // left at 70 and `box` starting at 80, the shift is 3 and the left edge lands on 73.
        result->x = left < box.left ? left - own.left + 1 : box.left - own.left;
    }
    return false;
}

void CArpeggioElement::MoveBy(int dx, int dy, RECT* invalid) {
    RECT page{};
    GetPageRect(&page);
    auto add = [invalid](const RECT& r) {
        if (!invalid) return;
        // An empty rectangle is replaced, not united, or the area would stretch to wherever the
        // empty one lies.
        if (invalid->right <= invalid->left && invalid->bottom <= invalid->top) {
            *invalid = r;
        } else {
            UniteRect(*invalid, r);
        }
    };
    add(page);
    RECT box{};
    const int anchor = GetRect(&box);
    // The anchor word goes back unchanged, so the anchor's x, left plus anchor, shifts by dx along
    // with the box.
    SetRect(RECT{box.left + dx, box.top + dy, box.right + dx, box.bottom + dy}, anchor);
    GetPageRect(&page);
    add(page);
}

// ---- The chord ----

int CArpeggioElement::GetChordOffset() {
    if (m_pRecord || m_nOffset < 0) return -1;
    CStaffScan scan;
    scan.Init(m_pScore, m_nRow);
    // An arpeggio stands after its chord's "vrte", so the nearest one in front of it is its chord.
    return scan.LastTagBefore(m_nOffset, tag::kVrte);
}

bool CArpeggioElement::AttachToChord(CScoreElement* handle) {
    const int chord = GetChordOffset();
    // On failure the caller's handle is left as it was.
    if (!handle || chord < 0) return false;
    handle->Attach(m_pScore, m_nRow, chord);
    return true;
}

}  // namespace lyr
