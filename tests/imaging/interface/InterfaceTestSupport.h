#pragma once
// Helpers of the image interface layer tests: files of library images, and
// handles that free themselves.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "imaging/interface/ImageHandle.h"
#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImagePalette.h"
#include "imaging/library/ImagingEntryPoints.h"
#include "tests/imaging/library/ImagingTestSupport.h"

namespace lyr::test {

// A handle freed at the end of its scope.
struct HandleGuard {
    ImageHandle handle = nullptr;
    ~HandleGuard() { FreeImageHandle(&handle); }
    ImageObject* image() const { return handle ? *handle : nullptr; }
};

// Writes copies of the images (the library's polarity) as the pages of a file.
inline int WritePages(const std::filesystem::path& path, std::initializer_list<const ImageObject*> pages,
                      std::int32_t format = kFormatTiffNone) {
    std::vector<const ImageObject*> list(pages);
    return ImgSaveImagesFile(path, list.data(), static_cast<int>(list.size()), format);
}

// Whether pixel (x, y) from the top of a bilevel image has its bit set.
inline bool BitAt(const ImageObject* image, int x, int y) { return BlackAt(*image, x, y); }

// Palette entry i of an image as (blue, green, red).
inline std::array<int, 3> PaletteEntry(const ImageObject* image, int i) {
    const std::uint8_t* palette = ImgGetPalette(image);
    return {palette[4 * i], palette[4 * i + 1], palette[4 * i + 2]};
}

}  // namespace lyr::test
