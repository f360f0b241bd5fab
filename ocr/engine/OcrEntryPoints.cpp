#include "ocr/engine/OcrEntryPoints.h"

#include "imaging/library/FaxNormalization.h"
#include "imaging/library/ImageResults.h"
#include "ocr/engine/AreaRecognition.h"
#include "ocr/engine/OcrOutput.h"

namespace lyr {

namespace {

// Reads the normalised page with `read`; −1 when it cannot be normalised.
template <typename Read>
int OnNormalizedPage(ImageObject* page, int despeckle, Read read) {
    if (!page || !page->m_hDib.IsValid()) return kImgNoMemory;
    const bool columnsDoubled = IsFax100x200(page) != 0;
    ImageObject work;
    if (OcrNormalizePage(page, despeckle, &work) != kImgOk) return kImgNoMemory;
    ImageObject* source = work.m_hDib.IsValid() ? &work : page;
    if (columnsDoubled && source == &work) {
        // The turns that doubled the columns are no part of the page's
        // geometry: the work image is the page, twice as wide.
        work.m_dX = 0.0;
        work.m_dY = 0.0;
        work.m_dAngle = 0.0;
        work.m_nStretched = kColumnsDoubled;
    }
    read(source);
    if (source == &work) ImgFreeData(&work);
    return kImgOk;
}

}  // namespace

int OcrRunOnImage(ImageObject* page, int despeckle) {
    return OnNormalizedPage(page, despeckle, [](ImageObject* image) { OcrRecognizeAreas(image); });
}

int OcrFindSkewOfImage(ImageObject* page, int despeckle, int from, int to) {
    return OnNormalizedPage(page, despeckle, [&](ImageObject* image) { FindSkewing(image, from, to); });
}

int OcrFindSkewDefault(ImageObject* page, int despeckle) { return OcrFindSkewOfImage(page, despeckle, 0, 100); }

}  // namespace lyr
