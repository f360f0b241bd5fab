#pragma once
// A key signature read as a group: its signs stand evenly spaced at the
// staff positions of the clef's sharps or flats, in their order. A coarse
// copy of a font with hairline strokes keeps of a sharp only its crossbars
// and of a flat its bowl, which the sign-by-sign tests cannot tell from a
// stray mark; the heights at which the marks stand, one after another,
// still tell a run of sharps from a run of flats.

#include <span>

#include "recognition/localizer/PageDriverTypes.h"
#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;
struct PageStaveTable;

// The key (as RecognizeKeySignature answers it) of the marks right of
// `start` on the table's current stave, for the clef's sharps row `row`;
// 0 when fewer than two marks agree with one kind, or both kinds agree as
// far. On success `found[0 … n-1]` holds the marks' boxes.
int ReadKeyAsGroup(const PageStaveTable& staves, const AnalysisPage& runs, int start, int row, CShortRect* found,
                   std::span<std::int16_t> buffer);
// A lone mark right of `start` at the first place of one kind only (and
// nothing a pitch after it that fits that kind's second): a one-sign key
// as ReadKeyAsGroup answers it, or 0. A note's head may stand so too: the
// caller wants more evidence than this one mark.
int ReadLoneKeySign(const PageStaveTable& staves, const AnalysisPage& runs, int start, int row, CShortRect* found,
                    std::span<std::int16_t> buffer);

}  // namespace lyr
