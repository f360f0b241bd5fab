#pragma once
// The shape tests of a printed time-signature digit, named after the digit
// they look for. Each takes the profile it is meant for (see
// ClassifyTimeDigit) with the digit box's size: w and h its width and
// height, b the row of the staff line crossing its middle.

#include <cstdint>

#include "recognition/notes/SignatureProfiles.h"
#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;

struct DigitSize {
    int w = 0;
    int h = 0;
    int b = 0;
};

inline constexpr int kTraceFailed = 0xFFFF;
// LoopTrace's answers for a hole that runs out of the half to the left / right.
inline constexpr int kTraceOpenLeft = 0x300;
inline constexpr int kTraceOpenRight = 3;

// Two: RR, R, RL, KL, and the left contour below the middle line.
bool TwoRightHalfTest(const SignatureProfile& rr, const DigitSize& d);   // T2a
bool TwoBottomTest(const SignatureProfile& r, const DigitSize& d);       // T2b
bool TwoLeftHalfTest(const SignatureProfile& rl, const DigitSize& d);    // T2c
bool TwoLowerColumnsTest(const SignatureProfile& kl, const DigitSize& d); // T2d
bool TwoLeftContourTest(const AnalysisPage& runs, const CShortRect& box, const DigitSize& d);  // T2e

// Loop digits 3, 6, 8, 9.
// `shallow`: the hollow between the two sides may be as shallow as a fifth
// of the height (a 6 whose top stroke the turns thickened over it).
bool LoopColumnsTest(const SignatureProfile& k, const DigitSize& d, bool shallow = false);  // T0
bool SixRightHalfTest(const SignatureProfile& rr, const DigitSize& d);   // T6r
// The part of the right-half test below the middle line: the bowl's right side.
bool SixLowerRightTest(const SignatureProfile& rr, const DigitSize& d);
// A 6's right half is open somewhere above the middle line.
bool SixGapTest(const SignatureProfile& rr, const DigitSize& d);         // T6g
bool NineSolidQuarterTest(const SignatureProfile& rrq, const DigitSize& d); // T9a
bool NineThirdQuarterTest(const SignatureProfile& r3, const DigitSize& d);  // T9b
bool EightClosedTest(const SignatureProfile& rl, const DigitSize& d);    // T8a
bool EightWaistTest(const SignatureProfile& rlq, const DigitSize& d);    // T8b
bool SixLeftHalfTest(const SignatureProfile& rl, const DigitSize& d);    // T6l
// A 9 whose stroke leans out of the right quarter below its loop: the
// loop's left side stands solid down to the middle line, where a 3 is open.
bool NineLeftSideTest(const SignatureProfile& rlq, const DigitSize& d);
// A 3 of thin hooks, too light on the left for the loop columns: at least
// half as wide as high with no column of its full height, both halves open
// to the left and the right stroke running down through both (above the
// middle it may lean into the right half, as a flat-topped 3's does).
bool OpenThreeTest(const AnalysisPage& runs, const CShortRect& box, const SignatureProfile& k,
                   const SignatureProfile& rr, const SignatureProfile& rrq, const SignatureProfile& rlq,
                   const DigitSize& d);

// A 9 drawn as a loop over a thin tail leaning left, its hole in the upper
// two thirds and no column of the digit's height (the jazz-style 9).
bool NineOverTailTest(const AnalysisPage& runs, const CShortRect& box, const DigitSize& d);
// White closed in by the digit's own ink above its middle line (a 9's loop),
// the line's rows left out.
bool HoleAboveMiddle(const AnalysisPage& runs, const CShortRect& box, const DigitSize& d);

// Follows the hole of one half of a loop digit: 0xFFFF when none is found,
// else 0x300 / 3 for a hole open to the left / right, 0x200 / 2 for a
// thinner left / right stroke, 0 for an even closed loop.
int LoopTrace(const AnalysisPage& runs, const CShortRect& half, int startRow, int upper);
// 3, 6, 8, 9 or 0 from the traces of both halves; `doubtful` set when the
// reading rests on open holes only.
int ClassifyLoopDigit(const AnalysisPage& runs, const CShortRect& box, bool& doubtful);

// Five.
bool FiveLeftHalfTest(const SignatureProfile& rl, const DigitSize& d);   // T5a
bool FiveRightHalfTest(const SignatureProfile& rr, const DigitSize& d);  // T5b
// A white run from left of the middle out through the right edge, a
// quarter of the way down: the 5 is open under its bar.
bool FiveOpenUnderBarTest(const AnalysisPage& runs, const CShortRect& box);
int CheckFiveShape(const AnalysisPage& runs, const CShortRect& box, int b);
// The top rows of a 5 are its bar, from the upright in the left quarter
// into the right half, and the upright's left edge stands straight down to
// the middle line. A 6's top curves in from the right and leaves the left
// quarter empty, or its left side leans out as it falls; the jazz-style 6's
// upright has no bar.
bool FiveBarOverUprightTest(const AnalysisPage& runs, const CShortRect& box, const SignatureProfile& rlq,
                            const SignatureProfile& rr, const DigitSize& d);

// Seven: R, RLQ, RRQ, and the strokes crossing the rows below the middle line.
bool SevenTest(const AnalysisPage& runs, const CShortRect& box, const SignatureProfile& r,
               const SignatureProfile& rlq, const SignatureProfile& rrq, const DigitSize& d);

// Four and one.
bool FourRowsTest(const SignatureProfile& r, const DigitSize& d);        // T4
// A 4's upright, its tallest column, stands right of its diagonal: not in
// the left third (a note's stem, left of its flag, does).
bool FourUprightTest(const SignatureProfile& k, const DigitSize& d);
// A 4's upright stands nearly the digit's height (seven eighths) over an
// eighth of its width or more; a thickened 3's right stroke peaks in a
// column or two.
bool FourFullUprightTest(const SignatureProfile& k, const DigitSize& d);
// The same upright right of the middle, standing in one run of ink from
// above the middle line down past three quarters of the height: a 4's
// upright, or the right side of a 9 whose tail curls from there to a ball
// on the bottom line, leaving the foot's row white under the side. At 200
// dpi the middle line joins a 2's bowl to its foot, and its right columns
// are inked as tall, but white where the diagonal leaves them below the
// line; the jazz-style 2's upper curl over the left end of its foot inks a
// column as tall left of the middle.
bool UnbrokenUprightTest(const AnalysisPage& runs, const CShortRect& box, const SignatureProfile& k,
                         const DigitSize& d);
// Below its crossbar a 4 is its upright alone: its left quarter stays empty
// over the lowest rows, where a 3's foot curls back to the left. At 200 dpi
// a thick 3's right side can stand the whole height in two columns, and this
// is what tells it from a 4's upright.
bool FourEmptyLowerLeftTest(const SignatureProfile& rlq, const DigitSize& d);
bool OneRowsTest(const SignatureProfile& r, const DigitSize& d, int u);  // T1
int TraceFourDiagonal(const AnalysisPage& runs, const CShortRect& box, int middleLineY);

// The digit 1 … 9 of a digit box, or 0. The three line y
// are those of the digit's half: its top line, the middle one, its bottom line.
int ClassifyTimeDigit(const AnalysisPage& runs, const CShortRect& box, std::span<std::int16_t> buffer, int topY,
                      int middleY, int bottomY);

}  // namespace lyr
