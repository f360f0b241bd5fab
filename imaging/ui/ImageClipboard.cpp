/*
 * Puts a page image on the clipboard and reads the packed form back. CopyImageToClipboard crops
 * when a rectangle is given, packs the result with PackedDibOf and hands it to one ClipboardWriter
 * together with a QImage of the same pixels. Both directions use the format id from
 * DibClipboardFormat.
 */
#include "imaging/ui/ImageClipboard.h"

#include <cstring>

#include "imaging/library/DibHeader.h"
#include "imaging/library/ImageEdits.h"
#include "imaging/library/ImagePalette.h"
#include "imaging/ui/DibImages.h"
#include "platform/ui/Clipboard.h"

namespace lyr {

UINT DibClipboardFormat() {
    // Registered at the first call; later calls answer the same id.
    static const UINT format = RegisterClipboardFormat("DIB");
    return format;
}

std::vector<std::uint8_t> PackedDibOf(const ImageObject* image) {
    if (!image || !image->m_pBits) return {};
    const std::size_t paletteBytes = 4 * static_cast<std::size_t>(ImgPaletteEntryCount(image));
    const std::size_t rowBytes = static_cast<std::size_t>(image->m_nBytesPerLine) * ImgGetHeight(image);
    // With 256 palette entries and 50 rows of 100 bytes, 1024 + 5000 bytes follow the header.
    std::vector<std::uint8_t> dib(BitmapInfoHeader::kSize + paletteBytes + rowBytes);
    const std::span<const std::uint8_t> block = image->m_hDib.Bytes();
    if (block.size() < BitmapInfoHeader::kSize + paletteBytes) return {};
    std::memcpy(dib.data(), block.data(), BitmapInfoHeader::kSize);
    // The header describes exactly what follows it.
    std::uint8_t* header = dib.data();
    const std::uint32_t size = static_cast<std::uint32_t>(BitmapInfoHeader::kSize);
    std::memcpy(header, &size, 4);
    // A DIB header may give 0 colours used to mean a full table; the copy states the real count.
    const std::uint32_t used = static_cast<std::uint32_t>(paletteBytes / 4);
    std::memcpy(header + BitmapInfoHeader::kOffClrUsed, &used, 4);
    if (paletteBytes) std::memcpy(dib.data() + BitmapInfoHeader::kSize, ImgGetPalette(image), paletteBytes);
    std::memcpy(dib.data() + BitmapInfoHeader::kSize + paletteBytes, image->m_pBits, rowBytes);
    return dib;
}

int CopyImageToClipboard(ImageHandle handle, const RECT* rect) {
    if (!IsImageHandleValid(handle)) return -1;
    const ImageObject* image = *handle;
    ImageObject* part = nullptr;
    if (rect) {
        part = ImgCrop(image, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
        if (!part) return -1;
        CopyFirstPaletteEntries(part, image);
        // From here packing and the ordinary image both use the crop, while `part` keeps ownership
        // for the delete at the end.
        image = part;
    }
    const std::vector<std::uint8_t> dib = PackedDibOf(image);
    bool ok = !dib.empty();
    if (ok) {
        ClipboardWriter writer;
        ok = writer.SetData(DibClipboardFormat(), dib);
        writer.SetImage(QImageOfDib(image));
        // Commit is reached only when the DIB was accepted.
        ok = ok && writer.Commit();
    }
    if (part) ImgDelete(part);
    return ok ? 0 : -1;
}

std::optional<std::vector<std::uint8_t>> PackedDibOnClipboard() { return GetClipboardData(DibClipboardFormat()); }

}  // namespace lyr
