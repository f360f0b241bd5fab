#pragma once
// Touching characters form one shape. When the word search meets a shape too
// wide or poorly read, it asks here for ways to divide it: through short
// vertical runs of black that join ink on both sides, or, failing that, at
// the columns with the least ink. Each proposal is a small list of pieces,
// classified and penalised by the ink cut; the proposals kept for a shape are
// remembered, keyed by its page x, until the word is done.

#include <vector>

#include "imaging/library/ImageObject.h"
#include "ocr/engine/Shapes.h"

namespace lyr {

// The most proposals for one shape, and the most shapes remembered per word.
inline constexpr int kMostSplitHypotheses = 20;
inline constexpr int kMostSplitRecords = 100;

// The most cuts one word's split searches may try, each labelling the cut
// shape's image again: past them the searches propose what they found so
// far. The words of the engraved and rendered test pages try at most 230; a
// word of noise offers three runs in nearly every column and no cut parts it,
// so its searches tried thousands and took seconds.
inline constexpr int kMostSplitTries = 1024;

// A way to divide a shape: the pieces left to right in page coordinates, the
// black pixels cut (for a last-chance cut, the ink of the column cut), and
// the column (relative to the shape's box).
struct SplitProposal {
    OwnedShapeList pieces;
    int cut = 0;
    int column = 0;
};

// The number of proposals kept for the shape at index (0 for none); they stay
// in the memory entry answered in memoryIndex.
int TestSplit(const ShapeList* word, int index, int pitch, int height, int fixedPitch, int wordCase, int* memoryIndex);

// A new list sharing the word's shapes, with the shape at index replaced by
// the pieces of proposal k; null after a report.
ShapeList* GenereSplit(int memoryIndex, const ShapeList* word, int index, int k);

// Cuts through short joining runs of black, one proposal a column, at most 20.
int FindSplit(int pitch, Shapestruct* shape, int maxCut, int fixedPitch, std::vector<SplitProposal>& out);

// Cuts at columns of little ink, skipping the columns (relative to the
// shape's box) already proposed; at most 20, the lightest.
int FindSplitLastChance(int pitch, Shapestruct* shape, int fixedPitch, std::vector<SplitProposal>& out,
                        const std::vector<int>& triedColumns);

// Unites every pair of the list whose x ranges overlap by at least half the
// narrower width, until none does.
void MergeOverlappingShapes(ShapeList* list);

// 1 when column x of the image has no black pixel.
int IsColumnEmpty(int x, const ImageObject* image);

// How a proposal reads: its first two pieces' mean when the second is narrow
// enough (and, on a proportional line, the better read), else the first's.
double SplitHypoScore(const ShapeList* pieces, int pitch, int fixedPitch);

// Orders kept proposals by their first piece's score, best first; of five or
// more, drops from the end those whose first piece reads below a third of the
// best, keeping at least four.
void PruneSplitProposals(std::vector<OwnedShapeList>& kept);

// Empties the memory, freeing the proposals, and starts the count of cuts tried afresh.
void ClearSplitCache();
int SplitCacheSize();

}  // namespace lyr
