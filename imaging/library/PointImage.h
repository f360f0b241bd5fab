#pragma once
// The black pixels of a bilevel page listed row by row, and their row profile
// at an angle: what skew detection measures.

#include <cstdint>

#include "imaging/library/ImageObject.h"

namespace lyr {

struct PointRow {
    std::int32_t m_nCount = 0;
    std::uint16_t* m_pPositions = nullptr;  // m_nCount x values in increasing order; null when 0
};

struct PointImage {
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    PointRow* m_pRows = nullptr;  // m_nHeight rows from the top
};

// Fills the record from a bilevel image. 1 when the image has no black pixel,
// 0 otherwise; −1 when memory fails (traced "img2ptimg"; the record is left
// empty); −4 for an image that is not bilevel. After 0 or 1 the record holds
// lists to free with FreePointImage.
int img2ptimg(PointImage* points, const ImageObject* image);

// Frees the row lists and the row array; the record is empty again.
void FreePointImage(PointImage* points);

// The row profile of the points turned by `degrees` the way Rotate turns a
// page: a new array (free it with HistoFree) in *profile, and its length;
// −1 when memory fails (traced "VertHistoAngle").
int VertHistoAngle(const PointImage* points, double degrees, int** profile);

}  // namespace lyr
