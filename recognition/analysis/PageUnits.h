#pragma once
// The measures of the page under analysis by the short names the finders use:
// u (the snap distance), s (the large unit), the page's width and height
// (of the run image a finder is given).

#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/RlePageImage.h"

namespace lyr::page_units {

inline int U() { return SnapDistance(); }
inline int S() { return EmfPageScale().largeUnit; }
inline int PageW(const RlePageImage& image) { return image.m_page.width; }
inline int PageH(const RlePageImage& image) { return image.m_page.height; }

}  // namespace lyr::page_units
