// One printed time-signature digit from its box: the shape tests in a fixed
// order, the first that passes decides. Anything unknown reads 0.

#include "recognition/notes/TimeDigitTests.h"

namespace lyr {
namespace {

struct DigitProfiles {
    SignatureProfile r, rl, rr, rlq, rrq, r3, k, kl;
};

CShortRect Columns(const CShortRect& box, int from, int to) {
    CShortRect part = box;
    part.left = static_cast<std::int16_t>(from);
    part.right = static_cast<std::int16_t>(to);
    return part;
}

DigitProfiles TakeProfiles(const AnalysisPage& runs, const CShortRect& box, std::span<std::int16_t> buffer) {
    const int mid = (box.left + box.right) / 2;
    const int side = std::max(box.right - box.left, box.bottom - box.top) + 1;
    auto slice = [&](int i) { return buffer.subspan(static_cast<std::size_t>(i * side), static_cast<std::size_t>(side)); };
    DigitProfiles p;
    p.r = RowProfileOf(runs, box, slice(0));
    p.rl = RowProfileOf(runs, Columns(box, box.left, mid), slice(1));
    p.rr = RowProfileOf(runs, Columns(box, mid, box.right), slice(2));
    p.rlq = RowProfileOf(runs, Columns(box, box.left, (box.left + mid) / 2), slice(3));
    p.rrq = RowProfileOf(runs, Columns(box, (mid + box.right) / 2, box.right), slice(4));
    p.r3 = RowProfileOf(runs, Columns(box, mid, (mid + box.right) / 2), slice(5));
    p.k = ColumnProfileOf(runs, box, slice(6));
    CShortRect lower = box;
    lower.top = static_cast<std::int16_t>((box.top + box.bottom) / 2);
    p.kl = ColumnProfileOf(runs, lower, slice(7));
    return p;
}

// Step 2: 3, 6, 8 or 9 from the loop traces and the half profiles, 0 to go on.
int LoopDigit(const AnalysisPage& runs, const CShortRect& box, const DigitProfiles& p, const DigitSize& d) {
    // Turned, abcm2ps's 6 thickens the hairline top stroke that crosses the
    // bowl's columns, and with the middle line there the columns' hollow
    // comes out too shallow for a loop: such columns are looked at further
    // only for the 6 they may be.
    const bool loopColumns = LoopColumnsTest(p.k, d);
    if (!loopColumns && !LoopColumnsTest(p.k, d, true)) return 0;
    const bool rightHalf = SixRightHalfTest(p.rr, d);
    const bool gap6 = SixGapTest(p.rr, d);
    const bool solid9 = NineSolidQuarterTest(p.rrq, d) && NineThirdQuarterTest(p.r3, d);
    const bool closed8 = EightClosedTest(p.rl, d);
    const bool waist8 = EightWaistTest(p.rlq, d);
    if (!SixLeftHalfTest(p.rl, d)) return 0;
    bool doubtful = false;
    int t = ClassifyLoopDigit(runs, box, doubtful);
    // A 6 traced as one, open on the right above the middle, its left side
    // closed and its bowl's right side below the middle.
    const bool openSix = t == 6 && gap6 && closed8 && SixLowerRightTest(p.rr, d);
    if (!loopColumns) return openSix ? 6 : 0;
    // A page turned and turned level again can thin the right side of an
    // 8's small upper loop to a stroke or two, too light for the right-half
    // test; an 8 whose two holes trace closed, with a closed left side and
    // a waist, is still an 8.
    if (!rightHalf) {
        if (t == 8 && !doubtful && closed8 && waist8) return 8;
        // abcm2ps's 6 falls from its top to its left side in a hairline. On
        // a turned copy the rows the right-half test takes above the middle
        // may hold no more than that stroke's end: they stop short of the
        // bowl's top when the lines come out a row above their ink, and the
        // half widens when the box keeps the bowl's columns right of the
        // stroke. Traced as a 6, open on the right above the middle, its
        // left side closed and its bowl's right side below the middle, it
        // is still a 6.
        return openSix ? 6 : 0;
    }
    if (t == 6) {
        if (gap6) return 6;
        if (doubtful) return 0;
        t = 8;
    }
    // Even holes in both halves, but the right half open above the middle:
    // the upper "hole" is the top of a 6's loop that the middle line cuts.
    if (t == 8 && doubtful && gap6) return 6;
    if (t == 8) return !closed8 ? 3 : (waist8 ? 8 : 6);
    if (t == 9) return solid9 || NineLeftSideTest(p.rlq, d) ? 9 : 3;
    return t == 3 ? 3 : 0;
}

}  // namespace

int ClassifyTimeDigit(const AnalysisPage& runs, const CShortRect& box, std::span<std::int16_t> buffer, int /*topY*/,
                      int middleY, int /*bottomY*/) {
    DigitSize d;
    d.w = box.right - box.left;
    d.h = box.bottom - box.top;
    d.b = middleY - box.top;
    if (d.w <= 0 || d.h <= 0 || buffer.size() < 8 * static_cast<std::size_t>(std::max(d.w, d.h) + 1)) return 0;
    const DigitProfiles p = TakeProfiles(runs, box, buffer);

    // A 7 first: a heavy bar over a stroke ending low on the left passes a
    // 2's tests, and a 7 leaning little has a 1's rows; neither has a 7's
    // empty right quarter and single stroke below the middle line. Nor has
    // a 7 a loop: a 9 whose loop stands on the middle line (its hole closed
    // in the line's rows, which the 7's test leaves out) under a box whose
    // top row is a staff line has a 7's bar over a tail falling to the left.
    if (SevenTest(runs, box, p.r, p.rlq, p.rrq, d) && LoopDigit(runs, box, p, d) != 9) return 7;
    // A column inked nearly its whole height right of the middle, in one run
    // from above the middle line down past three quarters of the height, is
    // a 4's upright (a 4 cut short on the left has a 2's halves) or the
    // right side of a 9 whose tail curls to a ball on the bottom line (with
    // the line, its tail passes for a 2's diagonal and foot); no column of a
    // 2 is.
    if (TwoRightHalfTest(p.rr, d) && TwoBottomTest(p.r, d) && TwoLeftHalfTest(p.rl, d) &&
        TwoLowerColumnsTest(p.kl, d) && TwoLeftContourTest(runs, box, d) && !UnbrokenUprightTest(runs, box, p.k, d))
        return 2;
    // MusiXTeX's 5 stands on an upright under its flag, and its bowl ends
    // in a ball that reaches back to the upright's column: the loop traces
    // take it for a 3. A 3's upper bowl fills the right half down to the
    // middle, where a 5 is open.
    const auto fiveHalves = [&] { return FiveLeftHalfTest(p.rl, d) && FiveRightHalfTest(p.rr, d); };
    const auto five = [&] { return fiveHalves() && CheckFiveShape(runs, box, d.b) == 5; };
    if (const int loop = LoopDigit(runs, box, p, d); loop != 0) {
        if (loop == 3 && five()) return 5;
        // At 200 dpi Bravura's 5 ends its bowl in a ball that touches the
        // middle line, and the line closes the bowl: it traces as a 3 or a 6.
        // Its bar over the upright, open below on the right, is neither a
        // 6's top nor a 3's (nor a thin 8's).
        if ((loop == 3 || loop == 6) && fiveHalves() && FiveBarOverUprightTest(runs, box, p.rlq, p.rr, d) &&
            FiveOpenUnderBarTest(runs, box))
            return 5;
        return loop;
    }
    if (NineOverTailTest(runs, box, d)) return 9;
    if (five()) return 5;
    if (ProfileMean(p.rlq, (d.h + 4) / 8, d.b / 2) <= ((d.w / 4) + 1) / 2 && p.k.max >= (3 * d.h + 2) / 4) {
        if (FourRowsTest(p.r, d)) {
            // A 3 that a scanner thickened into its middle has the rows of a
            // 4 (the middle for the crossbar); without a 4's upright, or with
            // a foot curling into the left quarter that no 4 has, it is the
            // open 3 it traces as.
            if ((!FourFullUprightTest(p.k, d) || !FourEmptyLowerLeftTest(p.rlq, d)) &&
                OpenThreeTest(runs, box, p.k, p.rr, p.rrq, p.rlq, d))
                return 3;
            return FourUprightTest(p.k, d) ? TraceFourDiagonal(runs, box, middleY) : 0;
        }
        if (OneRowsTest(p.r, d, SignatureUnit())) return 1;
    }
    return OpenThreeTest(runs, box, p.k, p.rr, p.rrq, p.rlq, d) ? 3 : 0;
}

}  // namespace lyr
