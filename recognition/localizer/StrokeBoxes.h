#pragma once
// Boxes of thin vertical strokes (the shape of stems) from the merged column
// segments of list 0 of the page driver's transfer buffers: wide segments
// cut at the valleys of their column profile, each box cut into column
// pieces and row bands joined across neighbouring boxes, and only the boxes
// with a thin dense core kept. The page driver does not run these; stems
// are found by the zone scanner.

#include <cstdint>

#include "recognition/localizer/PageDriverTypes.h"
#include "recognition/localizer/StaveParams.h"

namespace lyr {

struct PageStaveEntry;

// List 0's segments become boxes; boxes wider than a line spacing are cut
// into the pieces their column profile rises to. Answers 1.
int SplitWideBoxes(const StaveContext& context, TransferBuffers& buffers);
// List 0's boxes are replaced by the stroke boxes cut from them (list 1 and
// buffers 4 and 5 are work space). Answers 1.
int CutStrokeBoxes(const StaveContext& context, TransferBuffers& buffers);
// B receives the boxes of A whose dense core is narrower than half a line
// spacing, narrowed to it; neighbours standing too close are merged or
// dropped. `profile` takes the column profiles. Answers 1.
int KeepThinStrokes(const AnalysisPage& runs, std::uint16_t* listA, std::uint16_t* listB, std::uint16_t* profile,
                    const PageStaveEntry& stave);

}  // namespace lyr
