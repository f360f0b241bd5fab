#pragma once
// Fonts named by a face with style words and a size in tenths of a point.

#include <string_view>

#include "platform/gfx/GdiTypes.h"

namespace lyr {

class DeviceContext;

// Pixels per inch of the screen, used when no device context is given.
inline constexpr int kScreenPixelsPerInch = 96;

// Fills *out from a face name such as "Times New Roman Bold Italic": " Bold"
// gives weight 700, " Italic" italics, and the face is the name before the
// first of them, cut to 31 characters. The height is the character height of
// `tenthsOfPoint` on the device (the screen when `dc` is null): minus
// tenths x pixels per inch / 720, rounded. False only for a null `out`.
bool CreatePointFontFromName(FontDesc* out, int tenthsOfPoint, std::string_view name, const DeviceContext* dc);

}  // namespace lyr
