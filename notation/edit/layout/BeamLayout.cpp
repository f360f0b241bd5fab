#include "notation/edit/layout/BeamLayout.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/elements/ElementGroups.h"
#include "model/elements/StaffScans.h"
#include "model/score/EMFScore.h"
#include "notation/edit/layout/BeamGeometry.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/layout/NotePlacement.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolMetrics.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

using namespace beamrec;

constexpr int kTiltGuard = 256;  // the tilt search never runs longer than this

// The group's sizes: stem length D, beam thickness E, gap F.
struct Sizes {
    int D = 0, E = 0, F = 0;
    int Full(int b) const { return b > 2 ? D + (b - 2) * (E + F) : D; }
    int Inner(int b) const { return b > 2 ? D - 2 * E - F : D + F - b * (E + F); }
};

struct BeamStem {
    int offset = -1;
    bool hanging = false;
    int x = 0;            // anchor
    int lines = 0;        // the larger nibble of byte 20
    int lowY = 0;         // the lowest note's y, cross-staff shift included (end of a hanging stem)
    int highY = 0;        // the highest note's y, likewise (end of a rising stem)
    int lowStep = 132;    // the lowest and highest note's steps
    int highStep = 132;
    int leftLines = 0;    // low nibble of byte 20
    int rightLines = 0;   // byte 20 > 15
    int carriesOver = 0;  // low nibble of byte 31
};

struct Line {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int YAt(int x, int tilt = 0) const { return LineYAt(x0, y0 + tilt, x1, y1 - tilt, x); }
};

// The smallest distance of the hanging stems to the line (m) and the largest
// of the rising ones (M), with the distance of every stem.
struct Distances {
    bool hasLow = false, hasHigh = false;
    int m = 0, M = 0;
    std::vector<int> of;
};

// The note steps of the stem at `stem` (its notes follow it).
void ReadSteps(CEMFScore& score, int row, BeamStem& s) {
    const StaffStreamView view = RowStream(score, row);
    const int notes = StemNoteCount(RowRecord(score, row, s.offset));
    int seen = 0;
    for (int at = view.NextRecord(s.offset); at >= 0 && seen < notes; at = view.NextRecord(at)) {
        const int type = view.TypeAt(at);
        if (type == kTypeStem || type == kTypeVrte || type == kTypeGrcn || type == kTypeSend) break;
        if (type != kTypeNote) continue;
        const int step = NoteStep(RowRecord(score, row, at));
        s.lowStep = seen == 0 ? step : std::min(s.lowStep, step);
        s.highStep = seen == 0 ? step : std::max(s.highStep, step);
        ++seen;
    }
}

// The stems of the group in order, read while the scan stands on each.
std::vector<BeamStem> CollectStems(CEMFScore& score, int row, CBeamScan& scan, std::uint32_t chordTag,
                                   const CStaffGeometry& g, int headWidth) {
    std::vector<BeamStem> stems;
    for (int at = scan.Begin(chordTag); at >= 0; at = scan.Next()) {
        const RecordSpan record = RowRecord(score, row, at);
        BeamStem s;
        s.offset = at;
        const int bits = GetField(record, rec::stem::kStemBits);
        s.hanging = (bits & rec::stem::kStemDown) != 0;
        s.x = StemAnchorX(record, headWidth, nullptr);
        const int counts = GetField(record, rec::stem::kBeamCounts);
        s.leftLines = counts & 0x0F;
        s.rightLines = counts >> 4;
        s.lines = std::max(s.leftLines, s.rightLines);
        s.carriesOver = GetField(record, rec::stem::kBeamAcrossBar) & 0x0F;
        ReadSteps(score, row, s);
        // The outer notes on a neighbouring staff lie as far off as that staff.
        bool nextStaff = false, previousStaff = false;
        {
            const StaffStreamView view = RowStream(score, row);
            int seen = 0;
            const int notes = StemNoteCount(record);
            for (int n = view.NextRecord(at); n >= 0 && seen < notes; n = view.NextRecord(n)) {
                if (view.TypeAt(n) != kTypeNote) continue;
                const int head = GetField(RowRecord(score, row, n), rec::note::kHead);
                nextStaff = nextStaff || (head & rec::note::kOnStaffBelow) != 0;
                previousStaff = previousStaff || (head & rec::note::kOnStaffAbove) != 0;
                ++seen;
            }
        }
        const bool own = scan.HasOwnStaffNote() != 0;
        const int down = nextStaff || !own ? scan.GetCrossDownOffset() : 0;
        const int up = previousStaff || !own ? scan.GetCrossUpOffset() : 0;
        const int lowShift = nextStaff ? down : !own ? up : 0;
        const int highShift = previousStaff ? up : !own ? down : 0;
        s.lowY = g.StepY(s.lowStep, 0) + lowShift;
        s.highY = g.StepY(s.highStep, 0) + highShift;
        stems.push_back(s);
    }
    return stems;
}

Distances Measure(const std::vector<BeamStem>& stems, const Line& line, int tilt, const Sizes& z, bool firstHangs) {
    Distances d;
    for (const BeamStem& s : stems) {
        const int length = s.hanging == firstHangs ? z.Inner(s.lines) : z.Full(s.lines);
        const int required = s.hanging ? s.lowY + length : s.highY - length;
        const int distance = line.YAt(s.x, tilt) - required;
        d.of.push_back(distance);
        if (s.hanging) {
            d.m = d.hasLow ? std::min(d.m, distance) : distance;
            d.hasLow = true;
        } else {
            d.M = d.hasHigh ? std::max(d.M, distance) : distance;
            d.hasHigh = true;
        }
    }
    return d;
}

// The box around the line, reaching g - v away from the notes.
RECT BoxOfLine(const Line& line, int outward, bool firstHangs) {
    RECT box{std::min(line.x0, line.x1), std::min(line.y0, line.y1), std::max(line.x0, line.x1),
             std::max(line.y0, line.y1)};
    if (firstHangs) {
        box.bottom += outward;
    } else {
        box.top -= outward;
    }
    return box;
}

// Turns a stem the other way: direction bits swapped, flag side toggled, no
// longer selected, its heads to the other side.
void FlipStem(CEMFScore& score, int row, int stem) {
    const RecordSpan record = RowRecord(score, row, stem);
    const int bits = GetField(record, rec::stem::kStemBits);
    SetField(record, rec::stem::kStemBits,
             (bits & ~(rec::stem::kStemDown | rec::stem::kStemUp)) | ((bits & rec::stem::kStemDown) << 1) | ((bits & rec::stem::kStemUp) >> 1));
    SetField(record, rec::stem::kFlagSide, GetField(record, rec::stem::kFlagSide) ^ rec::stem::kFlagSideBit);
    SetRecordSelected(record, false);
    const StaffStreamView view = RowStream(score, row);
    const int notes = StemNoteCount(record);
    int seen = 0;
    for (int at = view.NextRecord(stem); at >= 0 && seen < notes; at = view.NextRecord(at)) {
        if (view.TypeAt(at) != kTypeNote) continue;
        const RecordSpan note = RowRecord(score, row, at);
        SetField(note, rec::note::kHead, GetField(note, rec::note::kHead) ^ rec::note::kHeadSides);
        ++seen;
    }
}

// The stem a crossing flip turns (mode 3: among the hanging stems below M the
// one whose highest note is lowest; mode 2: among the rising stems above m
// the one whose lowest note is highest); -1 when none.
int StemToFlip(const std::vector<BeamStem>& stems, const Distances& d, int mode) {
    int chosen = -1;
    for (std::size_t i = 0; i < stems.size(); ++i) {
        const BeamStem& s = stems[i];
        if (mode == kBeamFlipHanging && s.hanging && d.of[i] < d.M) {
            if (chosen < 0 || s.highStep < stems[static_cast<std::size_t>(chosen)].highStep) chosen = static_cast<int>(i);
        }
        if (mode == kBeamFlipRising && !s.hanging && d.of[i] > d.m) {
            if (chosen < 0 || s.lowStep > stems[static_cast<std::size_t>(chosen)].lowStep) chosen = static_cast<int>(i);
        }
    }
    return chosen < 0 ? -1 : stems[static_cast<std::size_t>(chosen)].offset;
}

}  // namespace

int LayoutBeam(CEMFScore& score, int chord, int mode, int row) {
    CStaffGeometry g;
    const std::uint32_t chordTag = RowTag(score, row, chord);
    if (chord < 0 || (chordTag != tag::kVrte && chordTag != tag::kGrcn) || !g.Init(&score, row, nullptr)) return -1;
    const bool grace = chordTag == tag::kGrcn;
    const int H = g.m_nHeight;
    Sizes z;
    z.D = ((grace ? 45 : 90) * H + 50) / 100;
    z.E = ((grace ? 7 : 13) * H + 50) / 100;
    z.F = ((grace ? 4 : 8) * H + 50) / 100;
    const int u = g.m_nUnit;
    const int headWidth = SymbolMetrics(&g).GlyphMetricX(grace ? kGraceHead : kBlackHead, 0);

    // 1. The group's stems and its beam record.
    CBeamScan scan(&score, row, chord, -1);
    const std::vector<BeamStem> stems = CollectStems(score, row, scan, chordTag, g, headWidth);
    if (stems.empty()) return -1;
    CBeamScan head(&score, row, chord, -1);
    head.Begin(chordTag);
    const int beam = head.m_nGroupRecord;
    if (RowTag(score, row, beam) != tag::kBeam) return -1;
    const int n = GetField(RowRecord(score, row, beam), kSlopeByte) & 0x0F;
    if (n < 2) return -1;
    const BeamStem& first = stems.front();
    const BeamStem& last = stems.back();
    const bool firstHangs = first.hanging;
    const bool kneed = first.hanging != last.hanging;

    // 2. The outer stems' lengths.
    const int gOuter = n > 3 ? z.D + (n - 3) * (z.E + z.F) : z.D;
    const int v = n > 3 ? z.D - 2 * z.E - z.F : z.F + z.D - (n - 1) * (z.E + z.F);
    const int outward = gOuter - v;

    // 3. The line's ends.
    Line line;
    line.x0 = first.x - (first.rightLines > 0 ? z.E : 0);
    line.x1 = last.x + u + (last.leftLines > 0 ? z.E : 0);
    if (mode == kBeamKeepLine) {
        RECT stored{};
        BeamLineAt(score, row, beam, &stored, &g, 0, 0);
        line.y0 = stored.top;
        line.y1 = stored.bottom;
    } else {
        const RecordSpan record = RowRecord(score, row, beam);
        SetField(record, kLeftHeight, 0);
        SetField(record, kRightHeight, 0);
        line.y0 = firstHangs ? first.lowY + v : first.highY - v;
        const int lastLength = last.hanging == firstHangs ? v : gOuter;
        line.y1 = last.hanging ? last.lowY + lastLength : last.highY - lastLength;

        // 4. The slope is capped at a half.
        const int dx = line.x1 - line.x0;
        const bool capped = !kneed || (line.y0 < line.y1 && firstHangs) || (line.y1 < line.y0 && !firstHangs);
        if (capped && dx > 0 && 2 * std::abs(line.y1 - line.y0) > dx) {
            int& higher = line.y0 < line.y1 ? line.y0 : line.y1;
            int& lower = line.y0 < line.y1 ? line.y1 : line.y0;
            if (firstHangs) {
                higher = lower - dx / 2;
            } else {
                lower = higher + dx / 2;
            }
        }
    }

    // 5. Box and line.
    RECT box{std::min(line.x0, line.x1), std::min(line.y0, line.y1), std::max(line.x0, line.x1),
             std::max(line.y0, line.y1)};
    if (!first.hanging) line.x0 += u;
    if (last.hanging) line.x1 -= u;
    if (mode == kBeamKeepLine) {
        const int shift = firstHangs ? -outward : outward;
        line.y0 += shift;
        line.y1 += shift;
        (firstHangs ? box.top : box.bottom) += shift;
    } else {
        if (firstHangs) {
            box.bottom += outward;
        } else {
            box.top -= outward;
        }

        // 6, 7. Distances, and the tilt search of kneed groups.
        Distances d = Measure(stems, line, 0, z, firstHangs);
        if (kneed) {
            int tilt = 0;
            int budget = z.D / 2;
            bool haveBest = false;
            bool restarted = false;
            int best = 0;
            bool fitted = false;
            for (int guard = 0; guard < kTiltGuard; ++guard) {
                d = Measure(stems, line, tilt, z, firstHangs);
                if (d.m >= d.M) {
                    fitted = true;
                    break;
                }
                if ((budget > 0 || mode == 0) && (!haveBest || d.M - d.m <= best)) {
                    best = d.M - d.m;
                    haveBest = true;
                    tilt += firstHangs ? z.F : -z.F;
                    budget -= z.F;
                    continue;
                }
                if (tilt != 0 && !restarted) {
                    tilt = 0;
                    budget = 0;
                    restarted = true;
                    continue;
                }
                break;
            }
            if (fitted && tilt != 0) {
                line.y0 += tilt;
                line.y1 -= tilt;
                box = BoxOfLine(line, outward, firstHangs);
            } else if (!fitted) {
                d = Measure(stems, line, 0, z, firstHangs);
            }
        }

        // 8. A stem that still crosses the line is turned, and the group laid out again.
        if ((mode == kBeamFlipRising || mode == kBeamFlipHanging) && d.hasLow && d.hasHigh && d.m < d.M) {
            const int stem = StemToFlip(stems, d, mode);
            if (stem >= 0) {
                FlipStem(score, row, stem);
                return LayoutBeam(score, chord, mode, 0);
            }
        }

        // 9. Settling: the line meets the tightest stems.
        if (!d.hasLow) d.m = d.M;
        if (!d.hasHigh) d.M = d.m;
        const int shift = -(d.m + d.M) / 2;
        line.y0 += shift;
        line.y1 += shift;
        MoveRectY(box, shift);
    }

    // 10. The box reaches over the beam lines towards the notes.
    if (firstHangs) {
        box.top -= z.E + z.F;
    } else {
        box.bottom += z.E + z.F;
    }

    // 11. Stem ends.
    for (const BeamStem& s : stems) {
        const int e = z.Full(s.lines);
        const int i = z.Inner(s.lines);
        const int y = line.YAt(s.x);
        const RecordSpan record = RowRecord(score, row, s.offset);
        if (s.hanging) {
            SetField(record, rec::hdr::kBoxBottom, firstHangs ? y + outward : y + (e + v - i - gOuter));
        } else {
            SetField(record, rec::hdr::kBoxTop, firstHangs ? y - (e + v - i - gOuter) : y - outward);
        }
    }

    // 12. The beam record keeps the box and the line's slope.
    if (last.carriesOver != 0) box.right += 10;
    const int slope = line.y0 < line.y1 ? 1 : line.y1 < line.y0 ? 2 : 0;
    SetRecordBoxAndNibble(RowRecord(score, row, beam), box, slope);
    if (mode == kBeamKeepLine) return chord;
    CBeamGroup group(&score, row, beam, tag::kBeam);
    if (mode != kBeamKeepDirections) group.FlipStems();
    group.RelayoutChords(kBeamKeepLine);
    return chord;
}

int LayoutBeamOfStem(CEMFScore& score, int row, int stem, int mode) {
    const RecordOwners owners = OwnersOf(score, row, stem);
    const std::uint32_t chordTag = RowTag(score, row, owners.chord);
    if (chordTag != tag::kVrte && chordTag != tag::kGrcn) return -1;
    CBeamScan scan(&score, row, stem, -1);
    if (scan.Begin(chordTag) < 0) return -1;
    return LayoutBeam(score, scan.m_nChord, mode, row);
}

}  // namespace lyr
