#include <algorithm>

#include "model/elements/GuitarChordElement.h"
#include "platform/core/MulDiv.h"

namespace lyr {

bool CGuitarChordElement::ComputeGrid(RECT& rect, int& cellWidth, int& cellHeight) const {
    if (!GetGuitarChord()) return false;
    const int strings = StringCount();
    const int frets = FretLines();
    // One fret line has no fret spacing; the caller draws the default diagram.
    if (strings < 2 || frets < 2) return false;
    const int w0 = (rect.right - rect.left) / (strings - 1);
    const int h0 = (rect.bottom - rect.top) / frets;
    const int dot = MulDiv(64, std::min(w0, h0), 100);
    // Room for the open-string markers above and the fret number at the right.
    rect.top += 2 * dot;
    rect.left += dot;
    rect.right -= dot + (h0 * 150) / 100;
    rect.bottom -= 1;
    cellWidth = (rect.right - rect.left) / (strings - 1);
    cellHeight = (rect.bottom - rect.top) / (frets - 1);
    rect.right = rect.left + cellWidth * (strings - 1) + 1;
    rect.bottom = rect.top + cellHeight * (frets - 1);
    return cellWidth > 0 && cellHeight > 0;
}

int CGuitarChordElement::ApplyScale(RECT& rect) const {
    const int percent = std::clamp(m_nPercent, 1, 100);
    rect.right = rect.left + MulDiv(rect.right - rect.left, percent, 100);
    rect.top = rect.bottom - MulDiv(rect.bottom - rect.top, percent, 100);
    return percent;
}

}  // namespace lyr
