#pragma once
// Where the score document gets the scanned images of its pages: how many
// pages an image file has, and one page of it as a black-and-white image.
// The fallback reads BMP and TIFF files through the image library.

#include <filesystem>

#include <QImage>

#include "platform/core/HookSlot.h"

namespace lyr {

class PageImageSource {
public:
    virtual ~PageImageSource() = default;
    // The number of pages of the file, 0 when it cannot be read.
    virtual int PageCount(const std::filesystem::path& path);
    // Page `page` (1-based) as a 1-bit image (black = 1); null when it cannot be read.
    virtual QImage LoadPage(const std::filesystem::path& path, int page);
};

HookSlot<PageImageSource>& PageImageSourceSlot();
inline PageImageSource& PageImages() { return *PageImageSourceSlot().Get(); }

}  // namespace lyr
