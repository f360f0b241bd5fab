#pragma once
// Page images on the clipboard: the packed DIB (info header, palette, rows)
// in the program's own DIB format, so that palettes survive a round trip,
// together with an ordinary image for other programs.

#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/interface/ImageHandle.h"
#include "platform/core/Geometry.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

// The clipboard format of packed DIBs.
UINT DibClipboardFormat();

// Info header, palette and rows of an image in one buffer.
std::vector<std::uint8_t> PackedDibOf(const ImageObject* image);

// The image (or its part inside `rect`, clamped to it) onto the clipboard,
// replacing what was there. 0 or −1.
int CopyImageToClipboard(ImageHandle handle, const RECT* rect = nullptr);

// The packed DIB on the clipboard, when there is one.
std::optional<std::vector<std::uint8_t>> PackedDibOnClipboard();

}  // namespace lyr
