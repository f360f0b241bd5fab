#pragma once
// The words read on a recognised page placed into the score once its music
// is written: tempo words become tempo marks, repeat words repeat signs,
// dynamics and expression words are consumed, words under the staves lyrics,
// and everything else that looks like text a text item of the nearest staff,
// in a text style that matches its font.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

struct RlePageImage;

// `row` stands at the page (row 0 in recognition); `rows` is the page's run
// image. 0 when there is no text context with a page, else 1. Nothing is
// written without an open score on `data`.
int RecognizeScoreText(ScoreData data, int row, const RlePageImage& rows);

}  // namespace lyr
