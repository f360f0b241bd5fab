/*
 * Frees image cells, lends out pointers into their DIBs and moves images between the layer's
 * polarity and the library's. Both directions invert the pixels and then rewrite a 1-bit palette
 * to match, so a bilevel picture looks the same afterwards although its bits have changed.
 */
#include "imaging/interface/ImageHandle.h"

#include "imaging/library/ImageInvert.h"
#include "imaging/library/ImagePalette.h"

namespace lyr {

namespace {

void WriteBilevelPalette(ImageObject* image, std::uint8_t first, std::uint8_t second) {
    if (ImgGetBitCount(image) != 1) return;
    std::uint8_t* palette = ImgGetPalette(image);
    if (!palette) return;
    ImgSetPaletteEntry(palette, 0, first, first, first);
    ImgSetPaletteEntry(palette, 1, second, second, second);
}

}  // namespace

// Only for cells made with new: an ImageBuffer's own field used as a handle must not come here,
// because the cell itself is deleted.
int FreeImageHandle(ImageHandle* handle) {
    if (!handle || !*handle) return -1;
    ImageObject* image = **handle;
    delete *handle;
    *handle = nullptr;
    if (!image) return -1;
    ImgDelete(image);
    return 0;
}

bool IsImageHandleValid(ImageHandle handle) { return handle && *handle; }

int GetImageHeader(ImageHandle handle, std::uint8_t** header) {
    if (!IsImageHandleValid(handle) || !(*handle)->m_hDib) return -1;
    // The pointer leads into the image's own block, so it must not be used once the image is freed
    // or replaced. A null `header` makes the call a mere test.
    if (header) *header = (*handle)->m_hDib.Bytes().data();
    return 0;
}

int GetImageBits(ImageHandle handle, std::uint8_t** bits) {
    if (!IsImageHandleValid(handle) || !(*handle)->m_pBits) return -1;
    if (bits) *bits = (*handle)->m_pBits;
    return 0;
}

void SetDisplayPolarity(ImageHandle destination, ImageHandle source) {
    if (!IsImageHandleValid(destination)) return;
    if (source) {
        // A source cell without an image changes nothing; it does not fall back to inverting.
        if (IsImageHandleValid(source)) CopyFirstPaletteEntries(*destination, *source);
        return;
    }
    // Once per image: a second call would flip the pixels back while the palette stayed {black,
    // white}.
    Invert(*destination);
    WriteBilevelPalette(*destination, 0, 255);
}

void SetLibraryPolarity(ImageObject* image) {
    if (!image || !image->m_pBits) return;
    Invert(image);
    WriteBilevelPalette(image, 255, 0);
}

void CopyFirstPaletteEntries(ImageObject* destination, const ImageObject* source) {
    if (!destination || !source || ImgPaletteEntryCount(destination) < 2 || ImgPaletteEntryCount(source) < 2) return;
    std::uint8_t* to = ImgGetPalette(destination);
    const std::uint8_t* from = ImgGetPalette(source);
    if (!to || !from || to == from) return;
    // Two entries of four bytes each.
    for (int i = 0; i < 8; ++i) to[i] = from[i];
}

int ImageNoOp() { return 0; }

int ImageNoOpWithArgs(ImageHandle, int, int, int) { return 0; }

int ImageQueryNothing(int*, int*) { return -1; }

}  // namespace lyr
