#pragma once
// The measures of a staff that the stem, head and beam tests read from its
// parameters: the page's size, the stave entry's line stroke (about five
// line thicknesses) and line spacing, and the size unit (resolution / 64).

#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/StaveParams.h"

namespace lyr {

inline int PageWidthOf(const CStaveParams& p) { return p.m_pPage ? p.m_pPage->width : 0; }
inline int PageHeightOf(const CStaveParams& p) { return p.m_pPage ? p.m_pPage->height : 0; }
inline int LineStrokeOf(const CStaveParams& p) { return p.m_pStave ? p.m_pStave->m_nPlainColumnBlack : 0; }
inline int LineSpacingOf(const CStaveParams& p) { return p.m_pStave ? p.m_pStave->m_nSpacing : 0; }
inline int SizeUnit() { return SnapDistance(); }

}  // namespace lyr
