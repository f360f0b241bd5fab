/*
 * Copies a picture or a masked picture through one memory context, which holds the mask and then
 * the picture.
 */
#include "app/console/PictureDraw.h"

#include <memory>

namespace lyr {
namespace {

void CopyInto(DeviceContext& dc, const RECT& target, DeviceContext& memory, SIZE source, std::uint32_t rop) {
    const int width = target.right - target.left;
    const int height = target.bottom - target.top;
    if (width == source.cx && height == source.cy) {
        dc.BitBlt(target.left, target.top, width, height, &memory, 0, 0, rop);
    } else {
        dc.StretchBlt(target.left, target.top, width, height, &memory, 0, 0, source.cx, source.cy, rop);
    }
}

}  // namespace

// `source` serves for both bitmaps, so the mask must have the picture's size. SRCAND blackens the
// target where the mask is black, and SRCPAINT then adds the picture's colours there unmixed.
void DrawPicture(DeviceContext& dc, const RECT& target, Bitmap* picture, SIZE source, Bitmap* mask) {
    if (picture == nullptr) return;
    std::unique_ptr<DeviceContext> memory = dc.CreateCompatibleDC();
    if (!memory) return;
    if (mask != nullptr) {
        memory->SelectBitmap(mask);
        CopyInto(dc, target, *memory, source, gdi::SRCAND);
    }
    memory->SelectBitmap(picture);
    CopyInto(dc, target, *memory, source, mask != nullptr ? gdi::SRCPAINT : gdi::SRCCOPY);
    memory->SelectBitmap(nullptr);
}

}  // namespace lyr
