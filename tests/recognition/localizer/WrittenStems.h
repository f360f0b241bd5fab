#pragma once
// Engraved chords matched with the stems recognition wrote on their staff.

#include <cmath>
#include <vector>

#include "tests/recognition/localizer/EngravingTruth.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {

// Page analysis may put a staff's left end a little off LilyPond's: the
// left end, within two staff spaces of `staffLeft`, that matches most of the
// engraved chords with a written stem within `reach`.
inline double AlignedStaffLeft(const EngravedStave& stave, const std::vector<WrittenStem>& written, double staffLeft,
                               double scale, double space, double reach) {
    double left = staffLeft;
    int best = -1;
    for (double shift = -2 * space; shift <= 2 * space; shift += 1.0) {
        int matched = 0;
        for (const EngravedChord& chord : stave.chords) {
            const double x = staffLeft + shift + (chord.stem.x - stave.left) * scale;
            for (const WrittenStem& w : written) matched += std::abs(w.x - x) < reach;
        }
        if (matched > best) {
            best = matched;
            left = staffLeft + shift;
        }
    }
    return left;
}

// The written stem nearest to x within `reach`; null when there is none.
inline const WrittenStem* NearestWritten(const std::vector<WrittenStem>& written, double x, double reach) {
    const WrittenStem* found = nullptr;
    for (const WrittenStem& w : written)
        if (std::abs(w.x - x) < reach && (!found || std::abs(w.x - x) < std::abs(found->x - x))) found = &w;
    return found;
}

}  // namespace lyr::test
