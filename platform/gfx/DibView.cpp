/*
 * Checks a bitmap's description against the bits it holds.
 */
#include "platform/gfx/DibView.h"

namespace lyr {

bool DibView::IsValid(int rows) const {
    if (width <= 0 || height == 0 || rows < 0 || rows > Rows()) return false;
    if (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32) return false;
    if (bitsPerPixel == 1 && palette.size() < 2) return false;
    if (bitsPerPixel == 8 && palette.empty()) return false;
    // Three 24-bit pixels make a 12-byte stride, so two rows need 24 bytes.
    return bits.size() >= static_cast<std::size_t>(Stride()) * static_cast<std::size_t>(rows);
}

}  // namespace lyr
