/*
 * Finds where beams and tuplet brackets lie and moves beamed stem ends onto a given line. Both
 * kinds of line come from the record's stored end heights when either is nonzero, and are
 * otherwise derived from the bounding box; derived ends may be written back, and later calls then
 * take them as they stand. Once a line is worked out, its top and bottom mean left and right end,
 * so top may be the larger. BeamLine does the work for the beam queries, while ReslantBeam goes
 * the other way and fits stems and chords to a line.
 */
#include "notation/edit/layout/BeamGeometry.h"

#include <utility>
#include <vector>

#include "model/elements/StaffScans.h"
#include "model/score/DocumentSettings.h"
#include "model/score/EMFScore.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/layout/NotePlacement.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolMetrics.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

using namespace beamrec;

// Options of the "VOVDocument" word at byte 38.
constexpr int kMovedBrackets = 0x01;
constexpr int kFlatBrackets = 0x02;

// Two zero heights mean that nothing is stored, so a level line at y 0 would be lost; writing -1
// keeps it, one unit off.
int Stored(int v) { return v == 0 ? -1 : v; }

// Writes the ends of a line as the record's end heights.
void StoreHeights(RecordSpan record, const RECT& line) {
    SetField(record, kLeftHeight, Stored(line.top));
    SetField(record, kRightHeight, Stored(line.bottom));
}

}  // namespace

// Division truncates towards zero: from (0, 0) to (10, 5), x 3 gives 15 / 10 = 1. The early
// returns also keep the divisor from being zero.
int LineYAt(int x0, int y0, int x1, int y1, int x) {
    if (x == x1) return y1;
    if (x0 == x1 || x == x0) return y0;
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

int BeamLine(CEMFScore& score, BeamLineRequest& q) {
    // The answers are reset and only the store bit survives, so a request can be used again
    // without an old grace flag. When -1 is returned, the result rectangle is left untouched.
    q.chord = q.stem = -1;
    q.direction = q.thickness = q.gap = q.lines = 0;
    const int store = q.flags & kBeamLineStore;
    q.flags = store;
    const RecordSpan beam = RowRecord(score, q.row, q.beam);
    if (!q.geometry || beam.empty() || RecordTag(beam.data()) != tag::kBeam) return -1;
    const RecordOwners owners = OwnersOf(score, q.row, q.beam);
    const RecordSpan stem = RowRecord(score, q.row, owners.stem);
    if (stem.empty() || RecordTag(stem.data()) != tag::kStem) return -1;
    q.chord = owners.chord;
    q.stem = owners.stem;
    const CStaffGeometry& g = *q.geometry;
    if (RowTag(score, q.row, owners.chord) == tag::kGrcn) q.flags |= kBeamLineGrace;
    const bool grace = (q.flags & kBeamLineGrace) != 0;
    const int h = q.zoomed ? g.m_nZoomHeight : g.m_nHeight;
    // Percentages of the staff height, with 50 added to round to the nearest unit: a height of 96
    // gives 1298 / 100 = 12 for a normal beam and 722 / 100 = 7 for a grace beam.
    q.thickness = ((grace ? 7 : 13) * h + 50) / 100;
    q.gap = ((grace ? 4 : 8) * h + 50) / 100;
    q.lines = GetField(beam, kSlopeByte) & 0x0F;
    q.direction = GetField(stem, rec::stem::kStemBits) & (rec::stem::kStemDown | rec::stem::kStemUp);

    RECT line = BoxRect(beam);
    const int left = GetField(beam, kLeftHeight);
    const int right = GetField(beam, kRightHeight);
    if (left != 0 || right != 0) {
        // Stored heights are already in left and right order, so the falls-left flag is not
        // applied here. They are unzoomed and must be set before ZoomRect.
        line.top = left;
        line.bottom = right;
        if (q.zoomed) g.ZoomRect(&line);
    } else {
        if (q.zoomed) g.ZoomRect(&line);
        // The box spans the slope and the whole stack of lines. Three lines of thickness 12 and
        // gap 8 take 20 * 3 - 8 = 52, and what remains is the rise of the outermost line.
        const int stack = (q.thickness + q.gap) * q.lines - q.gap;
        if (q.direction & rec::stem::kStemUp) {
            line.bottom -= stack;
        } else {
            line.top += stack;
        }
        // A slope below 1/1024 is drawn level.
        if (static_cast<long long>(line.bottom - line.top) * 1024 < line.right - line.left) {
            // A box lower than its stack gives a negative height and lands here too. The edge kept
            // is the outer one, away from the note heads.
            if (q.direction & rec::stem::kStemUp) {
                line.bottom = line.top;
            } else {
                line.top = line.bottom;
            }
        }
        // Must follow the narrowing and levelling, which still need top to be the upper edge.
        if (GetField(beam, kSlopeByte) & kFallsLeft) std::swap(line.top, line.bottom);
        if (store) StoreHeights(beam, line);
    }
    if (q.result) *q.result = line;
    return q.direction;
}

int BeamLineAt(CEMFScore& score, int row, int beam, RECT* out, const CStaffGeometry* geometry, int zoomed, int store) {
    BeamLineRequest request;
    request.geometry = geometry;
    request.zoomed = zoomed;
    request.row = row;
    request.beam = beam;
    request.result = out;
    request.flags = store ? kBeamLineStore : 0;
    return BeamLine(score, request);
}

int TupletBracketLine(CEMFScore& score, int row, int offset, RECT* out, const CStaffGeometry* geometry) {
    const RecordSpan record = RowRecord(score, row, offset);
    if (!out || !geometry || record.empty()) return 0;
    *out = RecordHasBox(record) ? BoxRect(record) : RECT{};
    // Stored ends win over the box and both bracket options.
    const int left = GetField(record, kLeftHeight);
    const int right = GetField(record, kRightHeight);
    if (left != 0 || right != 0) {
        out->top = left;
        out->bottom = right;
        return 0;
    }
    const int s = geometry->m_nSpacing;
    const int m = SymbolMetrics(geometry).GlyphMetricY(kDigit, 0);
    const int options = DocumentSettings().Word(38);
    const bool flat = (options & kFlatBrackets) != 0;
    const bool swapped = (GetField(record, kSlopeByte) & kFallsLeft) != 0;
    RECT& r = *out;
    if (GetField(record, kPlacement) & kBelow) {
        // With box 100 to 160, digit metric 20 and spacing 10, d is 160 - 20 - 5 = 135 and the
        // other end 110. The left end gets 110 and the right 135, or the reverse when the
        // falls-left flag is set.
        const int d = r.bottom - m - s / 2;
        const int top = r.top;
        r.bottom = d;
        // A flat bracket returns before StoreHeights, so it is derived anew on each call and the
        // record keeps no ends for it.
        if (flat) {
            r.top = d;
            return 0;
        }
        r.top = top + s;
        if (swapped) {
            r.bottom = top + s;
            r.top = d;
        }
        // The shift is made before storing, so it is part of the stored heights and is not added
        // again by later calls.
        if (options & kMovedBrackets) MoveRectY(r, -s);
    } else {
        // Mirror of the case below the notes: the same box gives d = 20 + 100 + 5 = 125 and 150
        // for the other end.
        const int d = m + r.top + s / 2;
        const int bottom = r.bottom;
        r.top = d;
        if (flat) {
            r.bottom = d;
            return 0;
        }
        r.bottom = bottom - s;
        if (swapped) {
            r.bottom = d;
            r.top = bottom - s;
        }
        if (options & kMovedBrackets) MoveRectY(r, s);
    }
    StoreHeights(record, r);
    return 0;
}

int BeamLevelOfStem(CEMFScore& score, CBeamScan& scan, RECT* out, const CStaffGeometry* geometry) {
    const int row = scan.m_nRow;
    const RecordSpan stem = RowRecord(score, row, scan.m_nStem);
    if (stem.empty() || !(GetField(stem, rec::stem::kStemBits) & rec::stem::kBeamFollows)) return -1;
    const StaffStreamView view = RowStream(score, row);
    // The search stops at the next stem, so a beam record belonging to a later stem is never taken
    // for this one.
    for (int at = view.NextRecord(scan.m_nStem); at >= 0; at = view.NextRecord(at)) {
        const int type = view.TypeAt(at);
        if (type == kTypeStem) break;
        if (type != kTypeBeam) continue;
        RECT line{};
        if (BeamLineAt(score, row, at, &line, geometry, 0, 0) < 0) return -1;
        if (out) *out = line;
        // A level beam gives 0, which callers must tell apart from the -1 of failure.
        return GetField(RowRecord(score, row, at), kSlopeByte) >> 4;
    }
    return -1;
}

int ReslantBeam(CEMFScore& score, int chord, const RECT& line) {
    CStaffGeometry g;
    const std::uint32_t chordTag = RowTag(score, 0, chord);
    if (chord < 0 || (chordTag != tag::kVrte && chordTag != tag::kGrcn) || !g.Init(&score, 0, nullptr)) return -1;
    CBeamScan scan(&score, 0, chord, -1);
    std::vector<int> stems;
    for (int at = scan.Begin(chordTag); at >= 0; at = scan.Next()) stems.push_back(at);
    if (stems.empty()) return -1;
    const int w = SymbolMetrics(&g).GlyphMetricX(chordTag == tag::kGrcn ? kGraceHead : kBlackHead, 0);
    int x1 = line.left, y1 = line.top, x2 = line.right, y2 = line.bottom;
    // The same corrections by one unit that LayoutBeam makes to its line's ends, so that the line
    // is measured at the stems' anchors.
    if (!(GetField(RowRecord(score, 0, stems.front()), rec::stem::kStemBits) & rec::stem::kStemDown)) x1 += g.m_nUnit;
    if (GetField(RowRecord(score, 0, stems.back()), rec::stem::kStemBits) & rec::stem::kStemDown) x2 -= g.m_nUnit;
    for (const int at : stems) {
        const RecordSpan stem = RowRecord(score, 0, at);
        const bool low = (GetField(stem, rec::stem::kStemBits) & rec::stem::kStemDown) != 0;
        const int x = StemAnchorX(stem, w, nullptr);
        // On a vertical line LineYAt would give y1 to stems standing off it, so y2 is chosen here
        // for all of them.
        const int y = x1 == x2 ? y2 : LineYAt(x1, y1, x2, y2, x);
        const RecordField end = low ? rec::hdr::kBoxBottom : rec::hdr::kBoxTop;
        // Taken before the stem is written, because the chord's box end moves by the same amount:
        // a stem top going from 40 to 34 takes a chord top of 38 to 32.
        const int moved = y - GetField(stem, end);
        SetField(stem, end, y);
        const RecordSpan owner = RowRecord(score, 0, OwnersOf(score, 0, at).chord);
        if (!owner.empty()) SetField(owner, end, GetField(owner, end) + moved);
    }
    return chord;
}

}  // namespace lyr
