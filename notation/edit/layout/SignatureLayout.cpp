// Boxes of clefs, key signatures and time signatures.

#include <algorithm>
#include <climits>

#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolDrawing.h"
#include "notation/layout/SymbolMetrics.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTags.h"
#include "store/spacing/StaffRespacing.h"

namespace lyr {

namespace {

constexpr int kNaturalGlyph = 39;
constexpr int kSharpGlyph = 31;
constexpr int kFlatGlyph = 35;
// The key type that selects sharps; a key type with another value is laid out as flats.
constexpr int kSharpKind = 16;

// The record of `tag` at the offset of the row's staff, with the row's geometry.
struct Target {
    // A view into the row's data: the layout routines write box and fields through it, even though
    // they hold the Target as const.
    RecordSpan record;
    CStaffGeometry geometry;
    explicit operator bool() const { return !record.empty(); }
};

// Leaves the record empty when the offset is negative, the geometry cannot be set up or the record
// carries another tag, so each layout routine turns all three cases into -1 with a single test.
Target Open(CEMFScore& score, int row, int offset, std::uint32_t tag) {
    Target t;
    if (offset < 0 || !t.geometry.Init(&score, row, nullptr)) return t;
    const RecordSpan record = RowRecord(score, row, offset);
    if (!record.empty() && RecordTag(record.data()) == tag) t.record = record;
    return t;
}

// Accumulates the rectangles of the accidentals of a key signature.
struct Bounds {
    // Starts inside out, so left > right holds until the first box is added; that is what Empty()
    // tests.
    RECT r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    bool Empty() const { return r.left > r.right; }
    void Add(const RECT& box) { UniteRect(r, box); }
};

}  // namespace

int LayoutClef(CEMFScore& score, int offset, int x, int row) {
    const Target t = Open(score, row, offset, tag::kClef);
    if (!t) return -1;
    const CStaffGeometry& g = t.geometry;
    const SymbolMetrics metrics(&g);
    const int code = GetField(t.record, rec::clef::kKind);
    const ClefGlyph clef = ClefGlyphOf(code);
    const int h = g.m_nHeight;
    const int glyphHeight = metrics.GlyphMetricY(clef.glyph, 0);
    // A percentage of the staff height, with +50 to round to the nearest unit: height 50 and 25
    // percent give (1250 + 50) / 100 = 13, not 12.
    int top = (h * clef.offsetPercent + 50) / 100;
    if (g.m_bOneLine) top = (h * ((h - glyphHeight) / 2) + 50) / 100;
    RECT box{x, top, x + metrics.GlyphMetricX(clef.glyph, 0), top + glyphHeight};
    // The glyph is looked up by the full code, but these two adjustments compare the masked kind,
    // so codes that differ only in the bits dropped by the mask are adjusted alike.
    const int plain = code & rec::clef::kKindMask;
    if (plain == rec::clef::kBass8va) MoveRectY(box, -g.m_nSpacing);
    if (plain == rec::clef::kTreble8vb) box.right += g.m_nSpacing / 2;
    SetBox(t.record, box);
    SetField(t.record, rec::hdr::kAnchor, g.m_nUnit);
    if (row == kEditRow) {
        // The store keeps the chords behind the clef clear of it.
        CursorRow(score.GetData(), kEditRow).SetCurrentRecord(offset);
        // This call takes no offset, so the cursor must already stand on the clef.
        EmfMakeRoomForClef(score.GetData());
    }
    return offset;
}

int LayoutKeySignature(CEMFScore& score, int offset, int x, int row) {
    const Target t = Open(score, row, offset, tag::kKysg);
    if (!t) return -1;
    const CStaffGeometry& g = t.geometry;
    const SymbolMetrics metrics(&g);
    const int clef = GetField(t.record, rec::kysg::kClefKind);
    const int oldKind = GetField(t.record, rec::kysg::kPreviousKeyType);
    const int naturals = GetField(t.record, rec::kysg::kNaturalsShown);
    const int kind = GetField(t.record, rec::kysg::kKeyType);
    const int count = GetField(t.record, rec::kysg::kAccidentalCount);

    Bounds bounds;
    // The running left edge, shared by both calls of group through the reference capture: the
    // sharps or flats begin where the naturals ended.
    int at = x;
    // One group of accidentals from place `first` on; never past the seven places of its row.
    const auto group = [&](const std::uint8_t* steps, int first, int n, int glyph, int width, int drop) {
        const SIZE size = metrics.GlyphSize(glyph);
        // With first 5 and n 4 the loop stops at min(9, 7), so only places 5 and 6 are added and
        // the step table is not read past its end.
        for (int i = first; i < std::min(first + n, kKeyAccidentalPlaces); ++i) {
            // Centres the glyph on its step and then lifts it by drop, since y grows downwards.
            // For a step at 40, a height of 20 and a spacing of 8, a sharp starts at 30 and a flat
            // at 26.
            const int y = g.StepY(steps[i], 0) - size.cy / 2 - drop;
            bounds.Add(RECT{at, y, at + width, y + size.cy});
            at += width;
        }
    };
    if (naturals > 0) {
        // Going from four sharps to two, the new key keeps places 0 and 1, so its two naturals
        // start at place 2. When the kind changes nothing is kept, and they start at place 0.
        const int first = kind == oldKind ? count : 0;
        const int width = metrics.GlyphMetricX(kNaturalGlyph, 0) * 3 / 2;
        group(KeyAccidentalSteps(clef, oldKind == kSharpKind), first, naturals, kNaturalGlyph, width, 0);
    }
    const bool sharps = kind == kSharpKind;
    const int glyph = sharps ? kSharpGlyph : kFlatGlyph;
    group(KeyAccidentalSteps(clef, sharps), 0, count, glyph, metrics.GlyphMetricX(glyph, 0),
          sharps ? 0 : g.m_nSpacing / 2);
    // Without the fallback, a signature with no accidentals would store the INT_MAX and INT_MIN
    // start values as its box.
    SetBox(t.record, bounds.Empty() ? RECT{x, 0, x + g.m_nSpacing, g.m_nHeight} : bounds.r);
    return offset;
}

int LayoutTimeSignature(CEMFScore& score, int offset, int x, int row) {
    const Target t = Open(score, row, offset, tag::kTmsg);
    if (!t) return -1;
    const CStaffGeometry& g = t.geometry;
    // DrawTimeSignature centres its numbers on the middle of this box, so this width decides where
    // they stand, however wide the digits are.
    SetBox(t.record, RECT{x, 0, x + SymbolMetrics(&g).GlyphMetricX(kCommonTimeGlyph, 0), g.m_nHeight});
    return offset;
}

}  // namespace lyr
