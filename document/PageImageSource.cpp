/*
 * Reads page counts and single pages of image files through the image library and turns a page
 * into a QImage. A page selection passed to the loader limits what is decoded, and ShellOwner
 * holds the loaded shell while its image is read.
 */
#include "document/PageImageSource.h"

#include <algorithm>
#include <cstring>

#include "imaging/library/ImageObject.h"
#include "imaging/library/ImageShell.h"
#include "imaging/library/TiffFiles.h"

namespace lyr {

int PageImageSource::PageCount(const std::filesystem::path& path) {
    // The file's pages, none decoded.
    std::uint16_t format = 0;
    PageSelection none;
    none.count = 0;
    ShellOwner shell(ShellLoadImageFile(path, &format, &none));
    return shell.shell ? none.total : 0;
}

QImage PageImageSource::LoadPage(const std::filesystem::path& path, int page) {
    // Only that page is decoded.
    std::uint16_t format = 0;
    PageSelection one;
    one.first = page - 1;
    // A page below 1 selects nothing, so the result is a null image.
    one.count = page >= 1 ? 1 : 0;
    ShellOwner shell(ShellLoadImageFileBilevel(path, &format, false, &one));
    const ImageObject* image = shell.shell ? ShellGet(shell.shell, 0) : nullptr;
    // Only 1-bit images go on, as the row copy below relies on eight pixels to a byte.
    if (image == nullptr || ImgGetType(image) != kImgBilevel) return {};
    const int width = ImgGetWidth(image);
    const int height = ImgGetHeight(image);
    QImage out(width, height, QImage::Format_Mono);
    if (out.isNull()) return {};
    out.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // The library keeps the bottom row first.
    const int bytes = std::min(ImgGetBytesPerLine(image), static_cast<int>(out.bytesPerLine()));
    // Row y starts y strides before the top row in memory. The two strides may be padded
    // differently, so the shorter one limits the copy.
    for (int y = 0; y < height; ++y)
        std::memcpy(out.scanLine(y), image->m_pTopRow - static_cast<std::ptrdiff_t>(y) * image->m_nBytesPerLine,
                    static_cast<std::size_t>(bytes));
    return out;
}

HookSlot<PageImageSource>& PageImageSourceSlot() {
    static PageImageSource library;
    static HookSlot<PageImageSource> slot(&library);
    return slot;
}

}  // namespace lyr
