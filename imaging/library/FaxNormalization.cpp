/*
 * Turns fax pages with unequal resolutions into square-pixel work images by stretching along the
 * coarser axis. The page's resolution picks the path: rows are stretched directly, columns by way
 * of a quarter turn and back. Each path frees its intermediate images as soon as the next step has
 * read them, so a failing step leaves none behind.
 */
#include "imaging/library/FaxNormalization.h"

#include "imaging/library/SpotRemoval.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/Rotation.h"
#include "imaging/library/Stretch.h"

namespace lyr {

namespace {

// Rows doubled: 200 × 100 dpi.
int DoubleRows(const ImageObject* page, int despeckle, ImageObject* work) {
    ImageObject cleaned;
    const ImageObject* from = page;
    if (despeckle) {
        if (Despeckle(&cleaned, page) != kImgOk) return kImgNoMemory;
        from = &cleaned;
    }
    const int result = Stretch(work, from);
    if (from == &cleaned) ImgFreeData(&cleaned);
    if (result != kImgOk) return kImgNoMemory;
    // The resolution is set by hand to match the doubled rows: 200 × 100 dpi becomes 200 × 200.
    ImgSetYDpi(work, ImgGetXDpi(work));
    return kImgOk;
}

// Columns doubled: 100 × 200 dpi. Turned a quarter, stretched, turned back.
int DoubleColumns(const ImageObject* page, int despeckle, ImageObject* work) {
    ImageObject cleaned;
    const ImageObject* from = page;
    if (despeckle) {
        if (Despeckle(&cleaned, page) != kImgOk) return kImgNoMemory;
        // Marks the cleaned copy 200 × 200 before the turns, so the result needs no correction at
        // the end.
        ImgSetXDpi(&cleaned, ImgGetYDpi(&cleaned));
        from = &cleaned;
    }
    ImageObject turned;
    // The quarter turn makes columns into rows, the direction Stretch is used for in DoubleRows.
    int result = Rotate(&turned, from, 90, 1);
    if (from == &cleaned) ImgFreeData(&cleaned);
    if (result != kImgOk) return kImgNoMemory;
    ImageObject stretched;
    result = Stretch(&stretched, &turned);
    ImgFreeData(&turned);
    if (result != kImgOk) return kImgNoMemory;
    result = Rotate(work, &stretched, -90, 1);
    ImgFreeData(&stretched);
    if (result != kImgOk) return kImgNoMemory;
    // Without despeckling the const page went in still marked 100 × 200, so the x value is
    // corrected here.
    if (!despeckle) ImgSetXDpi(work, ImgGetYDpi(work));
    return kImgOk;
}

}  // namespace

int IsFax200x100(const ImageObject* image) { return ImgGetXDpi(image) == 200 && ImgGetYDpi(image) == 100 ? 1 : 0; }
int IsFax100x200(const ImageObject* image) { return ImgGetXDpi(image) == 100 && ImgGetYDpi(image) == 200 ? 1 : 0; }

int OcrNormalizePage(ImageObject* page, int despeckle, ImageObject* work) {
    if (!page || !work) return kImgNoMemory;
    *work = ImageObject{};
    page->m_dX = 0.0;
    page->m_dY = 0.0;
    page->m_dAngle = 0.0;
    page->m_nStretched = 0;
    if (IsFax200x100(page)) return DoubleRows(page, despeckle, work);
    if (IsFax100x200(page)) return DoubleColumns(page, despeckle, work);
    if (despeckle && Despeckle(work, page) != kImgOk) return kImgNoMemory;
    // Reached with `work` still empty when no despeckling was asked for; the caller then uses the
    // page itself.
    return kImgOk;
}

}  // namespace lyr
