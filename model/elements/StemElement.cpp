/*
 * Walks, edits, hit-tests and lays out a stem record and the note records that follow it in the
 * staff. NextNote is the shared walk: it takes the note count from the stem and keeps its place in
 * m_nNoteOffset and m_nNotesLeft, and flipping, hiding, hit testing and layout all loop over it
 * from mode 0. HeadRect gives a head's page rectangle, moved to the neighbouring staff where
 * needed, for both hit testing and layout. The layout stores an anchor with the box, from which
 * the hit test rebuilds the x used for the heads.
 */
#include <algorithm>
#include <climits>
#include <vector>

#include "model/elements/ChordElements.h"
#include "model/elements/RecordAccess.h"
#include "model/score/EMFScore.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

constexpr int kNoteSize = 18;

RecordBytes View(const std::uint8_t* record, int size) {
    return record ? RecordBytes(record, static_cast<std::size_t>(size)) : RecordBytes{};
}

// The duration code of a stem: 128 for a multi-measure rest.
int StemCode(const std::uint8_t* stem) {
    const int value = stem[16];
    return (value & rec::stem::kMultiMeasureRest) ? 128 : (value & rec::stem::kValueMask);
}

bool StemUp(const std::uint8_t* stem) { return (stem[18] & rec::stem::kStemUp) != 0; }
bool StemDown(const std::uint8_t* stem) { return (stem[18] & rec::stem::kStemDown) != 0; }

}  // namespace

std::uint32_t CStemElement::GetTag() const { return tag::kStem; }

// An offset that is not on a stem falls back to the last stem before it, so a note's offset will
// do as well.
CStemElement::CStemElement(CEMFScore* score, int row, int offset) : CScoreElement(score, row, offset) {
    if (RecordTag(GetData()) != tag::kStem) FindLastBefore(offset, tag::kStem);
}

CNoteHeadElement::CNoteHeadElement(CEMFScore* score, int row, int offset) : CScoreElement(score, row, offset) {
    if (RecordTag(GetData()) != tag::kNote) FindLastBefore(offset, tag::kNote);
}

int CStemElement::GetNoteCount() const {
    const std::uint8_t* stem = GetStem();
    return stem ? stem[18] >> 4 : 0;
}

// Mode 0 restarts at the stem and 0x7FFF goes on from the last note found; any other mode searches
// from the stem again but still uses up the count. With a count of 3 the fourth call returns null,
// and m_nNoteOffset stays on the third note.
std::uint8_t* CStemElement::NextNote(int mode) {
    const std::uint8_t* stem = GetStem();
    if (!stem || m_pRecord) return nullptr;
    if (mode == 0 || m_nNoteOffset == -1) {
        m_nNotesLeft = stem[18] >> 4;
        m_nNoteOffset = m_nOffset;
    }
    if (m_nNotesLeft <= 0) return nullptr;
    const int here = m_nOffset;
    // FindNext searches from m_nOffset and moves it, so the offset is lent to the walk and set
    // back to the stem before returning.
    m_nOffset = mode == 0x7FFF || mode == 0 ? m_nNoteOffset : here;
    m_nNoteOffset = FindNext(tag::kNote);
    std::uint8_t* note = m_nNoteOffset >= 0 ? GetIf(tag::kNote, kNoteSize) : nullptr;
    m_nOffset = here;
    --m_nNotesLeft;
    return note;
}

bool CStemElement::IsSingleNote() {
    if (GetNoteCount() != 1) return false;
    const int chord = FindChordBefore();
    if (chord < 0) return false;
    const int here = m_nOffset;
    m_nOffset = chord;
    const bool normal = RecordTag(GetData()) == tag::kVrte;
    m_nOffset = here;
    return normal;
}

int CStemElement::FlipStem(int flag) {
    std::uint8_t* stem = GetStem();
    if (!stem || !(StemUp(stem) || StemDown(stem))) return 0;
    // Exclusive-or with both bits swaps up and down when one is set. A stem with neither is
    // refused above, since it would come out with both.
    stem[18] ^= rec::stem::kStemUp | rec::stem::kStemDown;
    if (flag) stem[29] ^= 0x08;
    m_nNoteOffset = -1;
    for (std::uint8_t* note = NextNote(0); note; note = NextNote(0x7FFF)) note[10] ^= 0xC0;
    return 1;
}

int CStemElement::SetHidden(int mode) {
    if (!GetStem() || m_pRecord) return -1;
    const int was = CScoreElement::SetHidden(mode);
    // The note offsets are gathered before any note is changed, because the base call works at
    // m_nOffset while NextNote needs it on the stem.
    std::vector<int> notes;
    m_nNoteOffset = -1;
    for (const std::uint8_t* note = NextNote(0); note; note = NextNote(0x7FFF)) notes.push_back(m_nNoteOffset);
    const int here = m_nOffset;
    for (int note : notes) {
        m_nOffset = note;
        CScoreElement::SetHidden(mode);
    }
    m_nOffset = here;
    return was;
}

// ---- Heads at a point ----

int CStemElement::CrossStaffShift(int head, const StaffFrame& staff) {
    // Positive means the staff below, which wins if both bits are set.
    const int direction = (head & rec::note::kOnStaffBelow) ? 1 : (head & rec::note::kOnStaffAbove) ? -1 : 0;
    if (direction == 0 || !m_pScore) return 0;
    m_pScore->SelectContext();
    const ScoreData data = m_pScore->GetData();
    SavedCursor saved{};
    EmfSaveCursor(data, m_nRow, saved);
    int shift = 0;
    // Only m_nRow is saved here. When that is not row 3, row 3 is left on the neighbouring staff,
    // so a caller must not count on its position.
    if (m_nRow == kScratchRow || m_pScore->SyncRow(kScratchRow, m_nRow, layout::kDepthStaff)) {
        const int staffIndex = m_pScore->GetCurStaff(3);
        RECT other{};
        if (staffIndex + direction >= 0 && m_pScore->SeekStaff(3, staffIndex + direction) &&
            m_pScore->GetStaffRect(3, &other)) {
            // With this staff's top at 400 and the neighbour's at 520 the shift is 120; for a
            // staff above it is negative.
            shift = other.top - staff.top;
        }
    }
    m_pScore->SelectContext();
    EmfRestoreCursor(data, m_nRow, saved);
    return shift;
}

// anchorX is relative to the staff, while the result is in page coordinates.
RECT CStemElement::HeadRect(const std::uint8_t* note, int anchorX, int glyph, const StaffFrame& staff) {
    RECT head{anchorX, 0, anchorX, 0};
    ElementLayout().NoteheadRect(View(note, kNoteSize), glyph, &head, staff);
    const int shift = CrossStaffShift(note[10], staff);
    return RECT{head.left + staff.left, head.top + staff.top + shift, head.right + staff.left,
                head.bottom + staff.top + shift};
}

// Returns the offset of the first head that holds the page point, going stem by stem, or -1. After
// a hit the element stands on that note's stem; after a miss it may stand on the last stem tried.
int CStemElement::HitTest(int x, int y, bool chordsOnly, int* step) {
    if (!m_pScore || m_pRecord) return -1;
    StaffFrame staff;
    if (!ElementLayout().RowStaff(m_pScore, m_nRow, &staff)) return -1;
    CVrteElement chord(m_pScore, m_nRow, -1);
    const POINT at = chord.ToStaffCoords(x, y);
    if (chord.FindAt(at.x, at.y, 0) < 0) return -1;
    const std::uint32_t found = RecordTag(chord.GetData());
    if (found != tag::kVrte && found != tag::kGrcn) {
        // If a tie, slur or beam was found at the point, the chord is sought through the cursor
        // entry instead, one chord further on when the point is right of the box, and it counts
        // only if its box holds the point.
        const bool connects = found == tag::kTieb || found == tag::kTieEnd || found == tag::kSlur ||
                              found == tag::kSluEnd || found == tag::kBeam;
        if (chordsOnly || !connects) return -1;
        chord.SetOffset(chord.GetCursorEntryWord(1));
        RECT box{};
        chord.GetRect(&box);
        if (at.x > box.right) chord.FindNext(tag::kVrte);
        if (!chord.GetChordRecord()) return -1;
        chord.GetRect(&box);
        if (at.x < box.left || at.x > box.right || at.y < box.top || at.y > box.bottom) return -1;
    }
    const bool grace = chord.IsGrace();
    for (int stemAt = chord.NextVoiceStem(0); stemAt >= 0; stemAt = chord.NextVoiceStem(0x7FFF)) {
        m_nOffset = stemAt;
        const std::uint8_t* stem = GetStem();
        if (!stem) continue;
        const int glyph = ElementLayout().NoteGlyphs(StemCode(stem), grace).head;
        const GlyphExtent size = ElementLayout().GlyphSize(staff, glyph);
        // The layout passes x minus the box's left as the anchor, so left plus anchor gives x
        // back, as in 92 + 8 = 100. Up stems add the head's width in both places; leaving it out
        // here would shift every hit area.
        const int anchorX = RecordBoxRect(stem).left + GetField(View(stem, kSize), rec::hdr::kAnchor) +
                            (StemUp(stem) ? size.cx : 0);
        m_nNoteOffset = -1;
        for (const std::uint8_t* note = NextNote(0); note; note = NextNote(0x7FFF)) {
            const RECT head = HeadRect(note, anchorX, glyph, staff);
            // The right and bottom edges count as outside, so a point on an edge shared by two
            // heads hits just one.
            if (x < head.left || x >= head.right || y < head.top || y >= head.bottom) continue;
            if (step) *step = note[9];
            if (!chordsOnly) {
                m_pScore->SelectContext();
                m_pScore->SetStaffEntry(m_nRow, 0, chord.Offset(), stemAt, m_nNoteOffset, 0, m_nNoteOffset);
            }
            return m_nNoteOffset;
        }
    }
    return -1;
}

int CStemElement::HitTestNote(int x, int y) { return HitTest(x, y, false, nullptr); }

int CStemElement::HitTestNoteStep(int x, int y) {
    int step = -1;
    return HitTest(x, y, true, &step) >= 0 ? step : -1;
}

// ---- The stem's box ----

int CStemElement::LayoutStemBox(int x, int mode, int chordOffset, int referenceStep) {
    // For a stem with notes, mode 5 keeps the stored top and bottom, widening them only for heads
    // that lie outside, and adds no stem length. Left and right are computed anew in every mode.
    StaffFrame staff;
    if (!m_pScore || m_pRecord || !ElementLayout().RowStaff(m_pScore, m_nRow, &staff)) return -1;
    if (chordOffset == -1) chordOffset = FindChordBefore();
    if (chordOffset < 0 || !GetStem()) return -1;
    const bool grace = RecordTag(CScoreElement(m_pScore, m_nRow, chordOffset).GetData()) == tag::kGrcn;
    std::uint8_t* stem = GetStem();
    const int code = StemCode(stem);
    RECT box = RecordBoxRect(stem);
    const int H = staff.height;
    const int s = staff.spacing;

    if ((stem[18] >> 4) == 0) {
        const GlyphExtent rest = ElementLayout().GlyphSize(staff, ElementLayout().RestGlyph(code));
        int t = box.top;
        // Codes 2 and 3 get their fixed height only while the rest touches the staff; one placed
        // outside keeps its top. With spacing 10, unit 1 and a glyph 6 high, code 3 gets top 15
        // and bottom 21.
        const bool inStaff = -rest.cy < t && t < H;
        if (code == 2 && inStaff) t = s;
        if (code == 3 && inStaff) t = 2 * s + staff.unit - rest.cy;
        if (code == 128) t = -2 * s;
        box = RECT{x, t, x + rest.cx, t + rest.cy};
        if (code == 128) box.bottom = (rest.cy + H) / 2;
    } else {
        const HeadGlyphs glyphs = ElementLayout().NoteGlyphs(code, grace);
        const GlyphExtent head = ElementLayout().GlyphSize(staff, glyphs.head);
        const int x0 = x + (StemUp(stem) ? head.cx : 0);
        box.left = SHRT_MAX;
        box.right = SHRT_MIN;
        if (mode != 5) {
            box.top = SHRT_MAX;
            box.bottom = SHRT_MIN;
        }
        int lastStep = 0;
        m_nNoteOffset = -1;
        for (const std::uint8_t* note = NextNote(0); note; note = NextNote(0x7FFF)) {
            RECT rect = HeadRect(note, x0, glyphs.head, staff);
            // HeadRect answers in page coordinates but the stored box is relative to the staff, so
            // the staff's origin comes off again.
            rect = RECT{rect.left - staff.left, rect.top - staff.top, rect.right - staff.left, rect.bottom - staff.top};
            box = RECT{std::min(box.left, rect.left), std::min(box.top, rect.top), std::max(box.right, rect.right),
                       std::max(box.bottom, rect.bottom)};
            lastStep = note[9];
        }
        stem = GetStem();
        const bool ownFlags = (stem[18] & rec::stem::kOwnFlags) != 0;
        if (code > 2 && mode != 5) {
            // The stem is 90 percent of the staff height, 45 for grace notes, rounded, less half a
            // head. Height 40 and head 10 give 36 - 5 = 31, or 18 - 5 = 13 for grace. Flag glyph
            // 17 with spacing 10 adds 2 * 5.
            int length = ((grace ? 45 : 90) * H + 50) / 100 - head.cy / 2;
            if (ownFlags && !grace && glyphs.flag > 15) length += (glyphs.flag - 15) * (s / 2);
            if (StemUp(stem)) box.top -= length;
            if (StemDown(stem)) box.bottom += length;
        }
        if (code > 2) {
            if (ownFlags && glyphs.flag >= 0) {
                const int flagWidth = ElementLayout().GlyphSize(staff, glyphs.flag).cx;
                // The room for the flag depends on how far the reference step is from the last
                // note walked: none at 0 or -1, half the flag's width at 1, the full width
                // otherwise.
                const int d = referenceStep - lastStep;
                if (d == 0 || d == -1) {
                    box.right = x0;
                } else if (d == 1) {
                    box.right = x0 + flagWidth / 2;
                } else {
                    box.right = std::max<int>(box.right, x0 + flagWidth);
                }
            }
            box.right += staff.unit;
        }
    }
    SetRect(box, x - box.left);
    return m_nOffset;
}

}  // namespace lyr
