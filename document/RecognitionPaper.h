#pragma once
// The paper a recognised page is put on: the largest page of the page list
// in inches, and the paper size code and orientation the job gets for it.

#include "model/score/DocumentSettings.h"

namespace lyr {

class RecognitionPageList;
struct RecognitionJob;

// A resolution recognition works with, in dots per inch.
inline bool IsUsableResolution(int dpi) { return dpi >= 100 && dpi <= 1200; }

// Paper size code by the longer side in inches: 1 up to 11.0, 2 up to 11.7,
// 3 up to 14.0, 4 larger.
int PaperCodeForLongerSide(double inches);

// Raises the list's largest page to a page of that many pixels, when both
// resolutions are usable.
void RaiseLargestPage(RecognitionPageList& list, int width, int height, int xDpi, int yDpi);

// The new-document paper: code, orientation and size in inches.
void FillDefaultPaper(RecognitionJob& job, const VovDocumentSettings& settings);

// The list's largest page: landscape when it is wider than high.
void FillLargestPaper(RecognitionJob& job, const RecognitionPageList& list);

}  // namespace lyr
