#pragma once
// The Image Info dialog as the holder shows it (ImageBuffer::ShowImageInfo):
// the user interface installs the dialog here. Without it nothing is shown.

#include <string>

#include "platform/core/HookSlot.h"

namespace lyr {

class ImageBuffer;

// What the dialog describes besides the holder's image.
struct ImageInfoRequest {
    std::string folder;     // the path before its last '/', "Current" without one
    std::string title;      // the file name without its extension
    std::string extension;  // upper case; empty when the name has none
    int value = 0;          // handed on unchanged (the page number)
};

using ImageInfoShowFunction = void(ImageBuffer& holder, const ImageInfoRequest& request);

// The slot; its fallback shows nothing.
HookSlot<ImageInfoShowFunction>& ImageInfoShowSlot();

// The request ShowImageInfo makes of a path.
ImageInfoRequest MakeImageInfoRequest(const std::string& path, int value);

}  // namespace lyr
