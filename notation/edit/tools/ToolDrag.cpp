/*
 * Lets a mouse drag reshape or shift one record of row 0's staff while the drag state is not 0. A
 * press looks through slurs and ties first, then through the other records, and copies the
 * resulting Taken into the score's drag fields. Each move reads those fields, takes the distance
 * from the last accepted mouse position, and either reshapes a grip or shifts the record; shifted
 * records other than curves then go through the drag limits. A move does nothing until a press has
 * set m_nDragRecord. Mouse positions are page units and records are staff units, so the staff's
 * left and top are subtracted or added between them.
 */
#include "notation/edit/tools/ToolDrag.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "model/elements/ArpeggioElement.h"
#include "model/elements/RecordAccess.h"
#include "model/elements/RowKeeper.h"
#include "model/score/EditScore.h"
#include "model/vov/TagSets.h"
#include "notation/edit/layout/BeamGeometry.h"
#include "notation/edit/tools/ChordMove.h"
#include "notation/edit/layout/Curves.h"
#include "notation/edit/tools/DragLimits.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/operations/ScoreTies.h"
#include "notation/edit/records/Selection.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolMetrics.h"
#include "notation/layout/ZoomRatio.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

// Values of m_nDragState: kArmed waits for a press that takes something, kMoving shifts a whole
// record, kGripping moves one point of it. At 0 no drag can begin.
constexpr int kArmed = 1, kMoving = 2, kGripping = 3;
constexpr int kGripViewUnits = 3;
constexpr int kTrillGlyph = 70;  // the plain trill sign: the narrowest a trill gets
constexpr std::uint8_t kTieEndTakesDrags = 0x01;  // byte 18 of a "tie-"

// 3 view units in page units.
int GripTolerance(const CStaffGeometry& view) {
    if (!view.m_pZoom || view.m_pZoom->num == 0) return kGripViewUnits;
    // Half the divisor is added so that the division rounds to nearest: at zoom 2/1 the tolerance
    // is (3 + 1) / 2 = 2 page units, at 1/2 it is 6.
    return (kGripViewUnits * view.m_pZoom->den + view.m_pZoom->num / 2) / view.m_pZoom->num;
}

// The palette tool of a record dragged whole; 0 for a record no drag takes.
int ToolOfTag(std::uint32_t tag) {
    // An entry of either set may hold 0 as its tool. Such a record can still be dragged, so
    // kSymbol replaces the 0, which callers would read as "takes no drag".
    if (const int line = SpannerMarkSet().Find(tag); line >= 0) {
        return SpannerMarkSet().Entry(line).tool ? SpannerMarkSet().Entry(line).tool : dragtool::kSymbol;
    }
    if (const int glyph = SingleByteMarkSet().Find(tag); glyph >= 0) {
        return SingleByteMarkSet().Entry(glyph).tool ? SingleByteMarkSet().Entry(glyph).tool : dragtool::kSymbol;
    }
    switch (tag) {
        case tag::kPedd: return dragtool::kSymbol;
        case tag::kRepe: return tool::kRepeatSign;
        case tag::kClef: return dragtool::kClef;
        case tag::kArpg: return tool::kArpeggio;
        case tag::kTmsg: return tool::kTimeSignature;
        case tag::kKysg: return tool::kKeySignature;
        case tag::kGuch: return tool::kGuitarChord;
        case tag::kTemk: return tool::kMetronomeMark;
        case tag::kBarl: return tool::kBarline;
        case tag::kTemp: return dragtool::kTempo;
        case tag::kDyns: return dragtool::kDynamic;
        case tag::kText: return tool::kText;
        case tag::kDyna: return dragtool::kHairpin;
        case tag::kTril: return tool::kTrill;
        // Slurs, ties, chords, beams and tuplets have no case above: TakeCurve and TakeRecord name
        // their tools themselves.
        default: return 0;
    }
}

// Tools of glyph and line symbols move like the symbol tool.
int MoveKind(int tool) {
    // The sets are asked for the tool id here, not for the tag. A tool found in either one is
    // folded into kSymbol, so ToolDragMove needs no case per sign.
    const auto in = [tool](const CTagSet& set) { return set.Contains(static_cast<std::uint16_t>(tool)) >= 0; };
    return in(SpannerMarkSet()) || in(SingleByteMarkSet()) ? dragtool::kSymbol : tool;
}

std::array<POINT, 4> CurveOf(RecordBytes record) {
    std::array<POINT, 4> points{};
    for (int i = 0; i < 4; ++i) {
        points[static_cast<std::size_t>(i)] = POINT{GetField(record, CurvePointX(i)), GetField(record, CurvePointY(i))};
    }
    return points;
}
void SetCurve(RecordSpan record, const std::array<POINT, 4>& points) {
    // The box starts from the first point, not from zeros, which would stretch it to the staff's
    // origin. It has to be stored together with the points, because TakeCurve rejects a press
    // outside it before it tests the curve.
    RECT box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 0; i < 4; ++i) {
        const POINT p = points[static_cast<std::size_t>(i)];
        SetField(record, CurvePointX(i), p.x);
        SetField(record, CurvePointY(i), p.y);
        box = RECT{std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
    }
    SetBox(record, box);
}

// Left and top belong to the box, right and bottom do not, so a box without width or height holds
// no point.
bool Inside(const RECT& box, POINT p) { return p.x >= box.left && p.x < box.right && p.y >= box.top && p.y < box.bottom; }

// What a press found. An offset of -1 means nothing, and a grip of -1 means the whole record;
// ToolDragBegin copies the fields into the score as they are.
struct Taken {
    int offset = -1;
    int state = kArmed;
    int grip = -1;
    int tool = 0;
};

// A slur, a tie start or a tie end that takes drags: a grip (every point of
// a slur, the inner ones of a tie) or the curve itself.
Taken TakeCurve(CEMFEditScore& score, const StaffStreamView& view, POINT mouse, const CStaffGeometry& g,
                const CStaffGeometry& zoomed, int tolerance) {
    // The first match in stream order wins. Within one record the grips come before the curve, but
    // the body of an earlier curve still beats a grip of a later one.
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        const std::uint32_t tag = view.TagAt(at);
        const RecordBytes record = RowRecord(score, 0, at);
        const bool slur = tag == tag::kSlur;
        const bool tie = tag == tag::kTieb || (tag == tag::kTieEnd && (record[18] & kTieEndTakesDrags));
        if (!slur && !tie) continue;
        const std::array<POINT, 4> points = CurveOf(record);
        for (int i = slur ? 0 : 1; i <= (slur ? 3 : 2); ++i) {
            const POINT p = points[static_cast<std::size_t>(i)];
            // The grips are tried before the box test below, because an end point can lie on the
            // box's edge and the tolerance reaches beyond it.
            if (std::abs(p.x + g.m_nLeft - mouse.x) <= tolerance && std::abs(p.y + g.m_nTop - mouse.y) <= tolerance) {
                return Taken{at, kGripping, i, slur ? dragtool::kSlur : tool::kTie};
            }
        }
        // From here the mouse is in staff units like the record. Both then go through the same
        // zoomed geometry, so the distance to the curve is measured at the view's scale.
        const POINT staff{mouse.x - g.m_nLeft, mouse.y - g.m_nTop};
        if (!Inside(BoxRect(record), staff)) continue;
        CurvePoints curve{};
        curve.x0 = zoomed.ZoomPoint(points[0].x, 0).x;
        curve.y0 = zoomed.ZoomY(points[0].y);
        curve.x1 = zoomed.ZoomPoint(points[1].x, 0).x;
        curve.y1 = zoomed.ZoomY(points[1].y);
        curve.x2 = zoomed.ZoomPoint(points[2].x, 0).x;
        curve.y2 = zoomed.ZoomY(points[2].y);
        curve.x3 = zoomed.ZoomPoint(points[3].x, 0).x;
        curve.y3 = zoomed.ZoomY(points[3].y);
        const POINT at0{zoomed.ZoomPoint(staff.x, 0).x, zoomed.ZoomY(staff.y)};
        const int unit = zoomed.m_nZoomUnit;
        // The hit width grows with the zoom unit and is wider for a slur. With a unit of 8 a slur
        // gives 5 * 10 = 50 and passes 2 * 12 = 24, a tie gives 30 and passes 14; very small units
        // still get 4.
        const int reach = slur ? 5 * (unit + unit / 4) : 5 * (unit - unit / 4);
        if (HitTestCurve(&at0, &curve, std::max(4, 2 * (reach / 4)))) {
            return Taken{at, kMoving, -1, slur ? dragtool::kSlur : tool::kTie};
        }
    }
    return {};
}

constexpr std::uint8_t kNarrowLeft = 1, kNarrowRight = 2;  // byte 18 of a hairpin start

// Grips of a hairpin (0 the opening's upper edge, 1 the narrow end, 2 the
// opening's lower edge) or of a trill (0 its left end, 1 its right end,
// half a spacing above the box's bottom), staff units.
std::array<POINT, 3> SpannerGrips(RecordBytes record, std::uint32_t tag, int spacing) {
    const RECT box = BoxRect(record);
    if (tag == tag::kTril) {
        const int y = box.bottom - spacing / 2;
        // A trill has two grips; the third entry only repeats the right end to fill the array, and
        // TakeRecord does not test it.
        return {POINT{box.left, y}, POINT{box.right, y}, POINT{box.right, y}};
    }
    // Any value but kNarrowRight counts as narrow on the left, the same reading MoveHairpinGrip
    // uses.
    const bool narrowLeft = record[18] != kNarrowRight;
    const int narrow = narrowLeft ? box.left : box.right, open = narrowLeft ? box.right : box.left;
    return {POINT{open, box.top}, POINT{narrow, (box.top + box.bottom) / 2}, POINT{open, box.bottom}};
}

// A trill's end (grip 0 left, 1 right) moved across; the grip changes when
// the ends cross, and the trill keeps at least `least` of width.
void MoveTrillEnd(CEMFEditScore& score, int offset, int dx, int least) {
    const RecordSpan record = RowRecord(score, 0, offset);
    RECT box = BoxRect(record);
    (score.m_nDragGrip == 0 ? box.left : box.right) += dx;
    // Swapping keeps left <= right, and the grip number follows the end under the mouse so that
    // the next move still shifts that end.
    if (box.right < box.left) {
        std::swap(box.left, box.right);
        score.m_nDragGrip = 1 - score.m_nDragGrip;
    }
    // The end not being dragged stays put. With a box of 100 to 140, grip 0, dx 50 and a least
    // width of 20, the ends cross to 140 and 150, the grip becomes 1, and the right end is pushed
    // out to 160.
    if (box.right - box.left < least) {
        if (score.m_nDragGrip == 0) {
            box.left = box.right - least;
        } else {
            box.right = box.left + least;
        }
    }
    SetBox(record, box);
}

// A hairpin's narrow end (grip 1) moved across, flipping the narrow side
// when it passes the opening; the opening's edges (grips 0, 2) moved up or
// down, the grip changing when they cross.
void MoveHairpinGrip(CEMFEditScore& score, int offset, int dx, int dy) {
    const RecordSpan record = RowRecord(score, 0, offset);
    RECT box = BoxRect(record);
    if (score.m_nDragGrip == 1) {
        // Grip 1 is the narrow end on whichever side it lies, so after a crossing byte 18 changes
        // and the grip number does not. Only dx counts here, only dy in the other branch.
        const bool narrowLeft = record[18] != kNarrowRight;
        (narrowLeft ? box.left : box.right) += dx;
        if (box.right < box.left) {
            std::swap(box.left, box.right);
            record[18] = narrowLeft ? kNarrowRight : kNarrowLeft;
        }
    } else {
        (score.m_nDragGrip == 0 ? box.top : box.bottom) += dy;
        if (box.bottom < box.top) {
            std::swap(box.top, box.bottom);
            // Turns 0 into 2 and 2 into 0, so the edge under the mouse stays the dragged one.
            score.m_nDragGrip = 2 - score.m_nDragGrip;
        }
    }
    SetBox(record, box);
}

constexpr int kLeftHeightWord = 20, kRightHeightWord = 22;  // of a beam or tuplet record
constexpr std::uint8_t kSlopeBits = 0x30, kRising = 0x10, kFalling = 0x20;

// A stored 0 would read as "not set": it is kept as -1.
void PutHeight(RecordSpan r, int at, int height) {
    // The height is kept as a signed 16-bit value, low byte first; -1 is therefore stored as FF
    // FF.
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(height == 0 ? -1 : height));
    r[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(v & 0xFF);
    r[static_cast<std::size_t>(at) + 1] = static_cast<std::uint8_t>(v >> 8);
}

// One end of a beam or tuplet bracket moved up or down: the end heights and
// the slope bits are stored. The line (staff units) after the move.
RECT MoveLineEnd(RecordSpan record, const RECT& line, int grip, int dy) {
    // The rectangle is a line here, not a box: top is the y of the left end and bottom the y of
    // the right end, so top may be the larger. Callers must not treat it as a normalized box.
    RECT moved = line;
    (grip == 0 ? moved.top : moved.bottom) += dy;
    PutHeight(record, kLeftHeightWord, moved.top);
    PutHeight(record, kRightHeightWord, moved.bottom);
    // Only the two slope bits of byte 19 are replaced. A left y below the right y sets 0x10, a
    // greater one 0x20, and equal heights clear both.
    record[19] = static_cast<std::uint8_t>((record[19] & ~kSlopeBits) |
                                           (moved.top < moved.bottom ? kRising : moved.top > moved.bottom ? kFalling : 0));
    return moved;
}

// The chord before the record at `offset`, -1 when none.
int ChordBefore(CEMFEditScore& score, int offset) {
    const StaffStreamView view = RowStream(score, 0);
    int chord = -1;
    // The walk stops at `offset` itself, and the last chord or grace chord seen is the nearest one
    // before it.
    for (int at = 0; view && at >= 0 && at < offset; at = view.NextRecord(at)) {
        if (view.TagAt(at) == tag::kVrte || view.TagAt(at) == tag::kGrcn) chord = at;
    }
    return chord;
}

// Stores the new end heights in the beam record first, then has ReslantBeam fit the beam that
// belongs to the chord before it. Without a measurable line nothing changes; without a chord only
// the record changes.
void MoveBeamEnd(CEMFEditScore& score, int offset, int grip, int dy, const CStaffGeometry& g) {
    RECT line{};
    if (BeamLineAt(score, 0, offset, &line, &g, 0, 0) < 0) return;
    const RECT moved = MoveLineEnd(RowRecord(score, 0, offset), line, grip, dy);
    const int chord = ChordBefore(score, offset);
    if (chord < 0) return;
    // The line was measured in staff units, while ReslantBeam is handed page units, so the staff's
    // origin is added back.
    ReslantBeam(score, chord,
                RECT{moved.left + g.m_nLeft, moved.top + g.m_nTop, moved.right + g.m_nLeft, moved.bottom + g.m_nTop});
}

// Moves one end and rebuilds the record's box round the tilted line, since the box is what later
// presses and redraws go by.
void MoveTupletEnd(CEMFEditScore& score, int offset, int grip, int dy, const CStaffGeometry& g) {
    RECT line{};
    TupletBracketLine(score, 0, offset, &line, &g);
    const RecordSpan record = RowRecord(score, 0, offset);
    const RECT moved = MoveLineEnd(record, line, grip, dy);
    // The bracket may slope either way, so the upper and lower y are sorted out before the box is
    // built.
    const int high = std::min(moved.top, moved.bottom), low = std::max(moved.top, moved.bottom);
    const bool below = (record[29] & 0x80) != 0;
    // The box reaches one staff height away on the bracket's own side and one spacing on the
    // other. With a line from 40 to 48, spacing 8 and height 32, it runs from 32 to 80 for a
    // bracket below and from 8 to 56 otherwise.
    const RECT box = below ? RECT{moved.left, high - g.m_nSpacing, moved.right, low + g.m_nHeight}
                           : RECT{moved.left, high - g.m_nHeight, moved.right, low + g.m_nSpacing};
    SetBox(record, box);
}

// Any other record, in stream order: its box holds the mouse.
Taken TakeRecord(CEMFEditScore& score, const StaffStreamView& view, POINT mouse, const CStaffGeometry& g,
                 int tolerance) {
    const POINT staff{mouse.x - g.m_nLeft, mouse.y - g.m_nTop};
    // The stem record holds the box that is hit, but the chord record before it is what gets
    // dragged, so the walk remembers the latest chord.
    int chord = -1;
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        const std::uint32_t tag = view.TagAt(at);
        if (tag == tag::kVrte || tag == tag::kGrcn) {
            chord = at;
            continue;
        }
        const RecordBytes record = RowRecord(score, 0, at);
        if (tag == tag::kStem) {
            RECT box = BoxRect(record);
            if (record[20] != 0) {
                // The box grows in one direction by two spacings, or by one for a grace chord:
                // upwards with bit 0x08, otherwise downwards with bit 0x04. The max only keeps the
                // offset valid when no chord has come yet.
                const int reach = (view.TagAt(std::max(chord, 0)) == tag::kGrcn ? 1 : 2) * g.m_nSpacing;
                if (record[18] & 0x08) {
                    box.top -= reach;
                } else if (record[18] & 0x04) {
                    box.bottom += reach;
                }
            }
            if (chord >= 0 && Inside(box, staff)) return Taken{chord, kMoving, -1, dragtool::kChord};
            continue;
        }
        const int tool = ToolOfTag(tag);
        if (tag == tag::kTupl || tag == tag::kBeam) {
            // The bracket's or beam's two ends: a square of one spacing round the mouse.
            RECT line{};
            if (tag == tag::kTupl) {
                TupletBracketLine(score, 0, at, &line, &g);
            } else if (BeamLineAt(score, 0, at, &line, &g, 0, 0) < 0) {
                continue;
            }
            const int s = g.m_nSpacing;
            // The ends may be missed by a whole spacing each way, independent of the zoom, unlike
            // the grips of hairpins and trills.
            const auto near = [&](int ex, int ey) { return std::abs(ex - staff.x) <= s && std::abs(ey - staff.y) <= s; };
            const int endTool = tag == tag::kTupl ? dragtool::kTupletEnd : dragtool::kBeamEnd;
            if (near(line.left, line.top)) return Taken{at, kGripping, 0, endTool};
            if (near(line.right, line.bottom)) return Taken{at, kGripping, 1, endTool};
            // A tuplet's body is not tried yet, so that a record inside its box can be taken
            // first; a beam can be taken by its ends only.
            continue;
        }
        if (tag == tag::kDyna || tag == tag::kTril) {
            const std::array<POINT, 3> grips = SpannerGrips(record, tag, g.m_nSpacing);
            // The grips sit on or near the box's border, so they go before the body test, which
            // would otherwise claim a press meant to resize.
            for (int i = 0; i < (tag == tag::kDyna ? 3 : 2); ++i) {
                const POINT p = grips[static_cast<std::size_t>(i)];
                if (std::abs(p.x - staff.x) <= tolerance && std::abs(p.y - staff.y) <= tolerance) {
                    return Taken{at, kGripping, i, tool};
                }
            }
        }
        if (tool != 0 && Inside(BoxRect(record), staff)) return Taken{at, kMoving, -1, tool};
    }
    // A tuplet's box spans the records it brackets, so its body comes last, when nothing in the
    // first walk has matched.
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        if (view.TagAt(at) == tag::kTupl && Inside(BoxRect(RowRecord(score, 0, at)), staff)) {
            return Taken{at, kMoving, -1, dragtool::kTupletBody};
        }
    }
    return {};
}

void Grow(RECT* redraw, const RECT& box, const CStaffGeometry& g) {
    if (!redraw) return;
    const RECT page{box.left + g.m_nLeft, box.top + g.m_nTop, box.right + g.m_nLeft, box.bottom + g.m_nTop};
    // A rectangle without width counts as empty and is replaced. Joining it would pull the redraw
    // area towards whatever corner it holds, such as (0, 0).
    if (redraw->right <= redraw->left) {
        *redraw = page;
        return;
    }
    *redraw = RECT{std::min(redraw->left, page.left), std::min(redraw->top, page.top),
                   std::max(redraw->right, page.right), std::max(redraw->bottom, page.bottom)};
}

void MoveBox(RecordSpan record, int dx, int dy) {
    RECT box = BoxRect(record);
    SetBox(record, RECT{box.left + dx, box.top + dy, box.right + dx, box.bottom + dy});
}

// An arpeggio moved across; one over two staves takes its other record along.
void MoveArpeggio(CEMFEditScore& score, int offset, int dx) {
    CArpeggioElement arpeggio(&score, 0, offset);
    arpeggio.MoveBy(dx, 0, nullptr);
    if (!arpeggio.SpansStaves()) return;
    const RowKeeper keep(&score, 3);
    CArpeggioElement partner;
    // The partner gets the same dx as the first record, so the two keep their offset from each
    // other. Without a partner the first record has still moved.
    if (arpeggio.FindPartner(&partner, 0)) partner.MoveBy(dx, 0, nullptr);
}

// A grip of a slur or tie moved: the control point beside an end goes
// along, the ends are swapped when they cross, and the slur's end records
// learn their clear x.
void MoveCurveGrip(CEMFEditScore& score, int offset, int grip, int dx, int dy) {
    const RecordSpan record = RowRecord(score, 0, offset);
    std::array<POINT, 4> p = CurveOf(record);
    const auto shift = [&](int i) {
        p[static_cast<std::size_t>(i)].x += dx;
        p[static_cast<std::size_t>(i)].y += dy;
    };
    shift(grip);
    // An end takes its neighbouring control point along, which keeps the curve's direction at that
    // end; an inner grip moves alone.
    if (grip == 0) shift(1);
    if (grip == 3) shift(2);
    // The ends must run from left to right. Reversing all four points keeps the shape, and 3 -
    // grip keeps the drag on the same point: grip 0 dragged past the right end becomes grip 3.
    if (p[3].x < p[0].x) {
        std::swap(p[0], p[3]);
        std::swap(p[1], p[2]);
        score.m_nDragGrip = 3 - grip;
    }
    SetCurve(record, p);
    if (RowTag(score, 0, offset) != tag::kSlur) return;
    // The anchor is a distance from the box's left edge, so it can be worked out only after
    // SetCurve has stored the new box: a start x of 112 with a left edge of 100 gives 12.
    SetField(record, rec::hdr::kAnchor, SlurStartX(score, 0, offset) - BoxRect(record).left);
    const int link = GetField(record, rec::curve::kLinkId);
    const StaffStreamView view = RowStream(score, 0);
    for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
        // The end record is matched by link id, not by position, as other slurs may end in
        // between. Its anchor is measured from its own box.
        if (view.TagAt(at) != tag::kSluEnd || GetField(RowRecord(score, 0, at), rec::curve::kLinkId) != link) continue;
        const RecordSpan end = RowRecord(score, 0, at);
        SetField(end, rec::hdr::kAnchor, SlurEndX(score, 0, offset) - BoxRect(end).left);
        break;
    }
}

}  // namespace

int ToolDragBegin(CEMFEditScore& score, int x, int y, RECT* redraw, const CStaffGeometry& view) {
    if (score.m_nDragState == 0) return 0;
    score.SelectContext();
    score.m_ptDragStart = POINT{x, y};
    // The old drag is forgotten before the search, so a press that takes nothing leaves the tool
    // armed and m_nDragRecord at -1.
    score.m_nDragState = kArmed;
    score.m_nDragGrip = -1;
    score.m_nDragRecord = -1;
    CStaffGeometry g;
    const StaffStreamView stream = RowStream(score, 0);
    if (!g.Init(&score, 0, nullptr) || !stream) return 0;
    CStaffGeometry zoomed;
    // A second geometry with the view's zoom serves the curve hit test only; the other tests use
    // the unzoomed one.
    zoomed.Init(&score, 0, view.m_pZoom);
    const POINT mouse{x, y};
    Taken taken = TakeCurve(score, stream, mouse, g, zoomed, GripTolerance(view));
    if (taken.offset >= 0) {
        ClearRowSelection(score, 0, redraw);
    } else {
        taken = TakeRecord(score, stream, mouse, g, GripTolerance(view));
    }
    if (taken.offset < 0) return 0;
    int level = undo::kStaff;
    if (taken.tool == tool::kBarline) {
        // A barline move touches more than one staff, so its undo step covers the system, or the
        // whole score when the tie reach lies between 1 and 255. A reach of 0 or 256 stays with
        // the system.
        const int reach = MinTieReachInSystem(score, 0);
        level = reach >= 1 && reach <= 255 ? undo::kScore : undo::kSystem;
    }
    // The step opens before the drag state says a drag is on (which refuses steps).
    score.BeginUndoStep(level);
    score.m_nDragState = taken.state;
    score.m_nDragGrip = taken.grip;
    score.m_nDragTool = taken.tool;
    score.m_nDragRecord = taken.offset;
    const RECT box = BoxRect(RowRecord(score, 0, taken.offset));
    score.m_dragSavedBox = {static_cast<std::int16_t>(box.left), static_cast<std::int16_t>(box.top),
                            static_cast<std::int16_t>(box.right), static_cast<std::int16_t>(box.bottom)};
    Grow(redraw, box, g);
    return 1;
}

int ToolDragMove(CEMFEditScore& score, int x, int y, RECT* redraw, const CStaffGeometry& /*view*/, bool* limited) {
    if (limited) *limited = false;
    const int offset = score.m_nDragRecord;
    CStaffGeometry g;
    if (offset < 0 || !g.Init(&score, 0, nullptr)) return 0;
    score.SelectContext();
    // The distance runs from the last accepted position, not from the press. A call that returns 0
    // leaves the start point alone: after a press at 100 and a refused move to 110, a move to 104
    // gives dx = 4.
    int dx = x - score.m_ptDragStart.x;
    int dy = y - score.m_ptDragStart.y;
    const RecordSpan record = RowRecord(score, 0, offset);
    if (record.empty()) return 0;
    // The old place is added before anything moves and the new one afterwards, so both get
    // redrawn.
    Grow(redraw, BoxRect(record), g);
    const int kind = MoveKind(score.m_nDragTool);
    switch (kind) {
        case dragtool::kChord:
        case tool::kArpeggio:
        case tool::kBarline:
        case dragtool::kClef:
        case tool::kTimeSignature:
        // These kinds move only sideways. Clearing dy here also makes a purely vertical mouse move
        // end at the zero test below.
        case tool::kKeySignature: dy = 0; break;
        case dragtool::kTupletBody: dx = 0; break;
        case dragtool::kBeamEnd:
        case dragtool::kTupletEnd:
            if (score.m_nDragState != kGripping || dy == 0) return 0;
            if (kind == dragtool::kBeamEnd) {
                MoveBeamEnd(score, offset, score.m_nDragGrip, dy, g);
            } else {
                MoveTupletEnd(score, offset, score.m_nDragGrip, dy, g);
            }
            score.m_ptDragStart = POINT{x, y};
            Grow(redraw, BoxRect(RowRecord(score, 0, offset)), g);
            return 1;
        case tool::kTrill:
        case dragtool::kHairpin:
            // Taken by its body, a trill or hairpin leaves the switch and is shifted in both
            // directions like any other record.
            if (score.m_nDragState != kGripping) break;
            if (kind == tool::kTrill) {
                MoveTrillEnd(score, offset, dx, SymbolMetrics(&g).GlyphSize(kTrillGlyph).cx);
            } else {
                MoveHairpinGrip(score, offset, dx, dy);
            }
            score.m_ptDragStart = POINT{x, y};
            Grow(redraw, BoxRect(RowRecord(score, 0, offset)), g);
            return 1;
        case tool::kTie:
        case dragtool::kSlur:
            if (score.m_nDragState == kGripping) {
                MoveCurveGrip(score, offset, score.m_nDragGrip, dx, dy);
                score.m_ptDragStart = POINT{x, y};
                Grow(redraw, BoxRect(RowRecord(score, 0, offset)), g);
                return 1;
            }
            // Taken by its body, a slur or tie moves only up and down, so its ends keep their x
            // positions.
            dx = 0;
            break;
        default: break;
    }
    if (dx == 0 && dy == 0) return 0;
    if (kind == tool::kTie || kind == dragtool::kSlur) {
        std::array<POINT, 4> p = CurveOf(record);
        for (POINT& point : p) point.y += dy;
        SetCurve(record, p);
    } else {
        // One routine does the move, the correction and the way back, so that a partner chord or
        // arpeggio record is treated alike in all three.
        const auto shift = [&](int byX, int byY) {
            if (kind == dragtool::kChord) {
                MoveChordWithPartner(score, offset, byX, redraw);
            } else if (kind == tool::kArpeggio) {
                MoveArpeggio(score, offset, byX);
            } else {
                MoveBox(RowRecord(score, 0, offset), byX, byY);
            }
        };
        shift(dx, dy);
        POINT correction{};
        // The limits are checked on the moved score, so the shift has to come first. No x
        // correction means that the move cannot be mended, and it is taken back whole. With dx 30
        // and a correction of -8, the record ends up 22 further right.
        if (!CheckDragLimits(score, &correction)) {
            if (correction.x == 0 && kind != tool::kText) {
                shift(-dx, -dy);
                return 0;
            }
            if (kind == tool::kText) {
                // Text stays where it was dragged; the correction becomes its anchor instead, and
                // 0 is a valid value there, which is why text is exempt from the undoing above.
                SetField(RowRecord(score, 0, offset), rec::hdr::kAnchor, correction.x);
            } else {
                shift(correction.x, 0);
                if (limited && kind == dragtool::kChord) *limited = true;
            }
        }
    }
    score.m_ptDragStart = POINT{x, y};
    Grow(redraw, BoxRect(RowRecord(score, 0, offset)), g);
    return 1;
}

bool IsDragActive(const CEMFEditScore& score) {
    // After a press that took nothing the record is -1, so an armed tool alone does not count as a
    // drag.
    if (score.m_nDragRecord != -1) return true;
    const ScoreEditState* state = EditStateOf(static_cast<const CEMFScore&>(score));
    return state && state->IsEditing();
}

}  // namespace lyr
