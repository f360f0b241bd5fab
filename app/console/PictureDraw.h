#pragma once
// How the console's controls put a picture on the screen: through a memory
// device context holding the picture, copied into a rectangle (stretched when
// the rectangle's size differs from the picture's). With a mask, the mask
// goes first with SRCAND and the picture over it with SRCPAINT, so that the
// target stays visible where the mask is white (and the picture black).

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"

namespace lyr {

// Draws `picture` (of size `source`) into `target`; nothing without a
// picture or when the device context cannot make a memory context.
void DrawPicture(DeviceContext& dc, const RECT& target, Bitmap* picture, SIZE source, Bitmap* mask);

}  // namespace lyr
