/*
 * Works out the paper of a recognition job in inches, either from the new-document settings or
 * from the largest page of the list. RaiseLargestPage has to see the pages before FillLargestPaper
 * reads the maxima it collects.
 */
#include "document/RecognitionPaper.h"

#include <algorithm>

#include "model/score/ConvertResolution.h"
#include "recognition/analysis/PageAnalysisEntry.h"
#include "recognition/analysis/RecognitionPageList.h"

namespace lyr {

int PaperCodeForLongerSide(double inches) {
    if (inches <= 11.0) return 1;
    if (inches <= 11.7) return 2;
    if (inches <= 14.0) return 3;
    return 4;
}

void RaiseLargestPage(RecognitionPageList& list, int width, int height, int xDpi, int yDpi) {
    if (!IsUsableResolution(xDpi) || !IsUsableResolution(yDpi)) return;
    // Width and height grow independently, so an 8 by 11 page and an 11 by 8 page together give 11
    // by 11.
    list.largestWidth = std::max(list.largestWidth, ConvertResolution(width, kUnitDevice, kUnitInches, xDpi));
    list.largestHeight = std::max(list.largestHeight, ConvertResolution(height, kUnitDevice, kUnitInches, yDpi));
}

void FillDefaultPaper(RecognitionJob& job, const VovDocumentSettings& settings) {
    job.paperClass = settings.Byte(newdocument::kPaperType);
    job.orientation = settings.Byte(newdocument::kOrientation);
    const int resolution = settings.Word(newdocument::kResolution);
    // Without a resolution there is nothing to divide by, so the job keeps its earlier size; code
    // and orientation are already set.
    if (resolution == 0) return;
    job.paperWidth = ConvertResolution(settings.Word(newdocument::kPageWidth), kUnitDevice, kUnitInches, resolution);
    job.paperHeight = ConvertResolution(settings.Word(newdocument::kPageHeight), kUnitDevice, kUnitInches, resolution);
}

void FillLargestPaper(RecognitionJob& job, const RecognitionPageList& list) {
    job.orientation = 1;
    job.paperWidth = list.largestWidth;
    job.paperHeight = list.largestHeight;
    // A square page keeps orientation 1.
    if (list.largestHeight < list.largestWidth) job.orientation = 2;
    job.paperClass = static_cast<std::int16_t>(PaperCodeForLongerSide(std::max(list.largestWidth, list.largestHeight)));
}

}  // namespace lyr
