/*
 * Keeps one page image together with the state derived from it: display and image rectangles, zoom
 * and a reduced copy for zooms below 100. A load decodes one page, takes it out of its shell,
 * turns it to display polarity, recomputes the rectangles and then rebuilds the reduced copy. That
 * order matters, because the reduced copy takes its size from the display rectangle. Saving works
 * on a separate copy turned back to the library's polarity. Operations that take a handle receive
 * m_handle, which points at the m_pImage field itself, so they act on whatever image is held at
 * that moment.
 */
#include "imaging/interface/ImageBuffer.h"

#include <cstring>
#include <fstream>

#include "imaging/interface/ImageInfoHook.h"
#include "imaging/library/DibHeader.h"
#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImageEdits.h"
#include "imaging/library/ImagePalette.h"
#include "imaging/library/ImageResultCodes.h"
#include "imaging/library/ImagingEntryPoints.h"
#include "imaging/library/Threshold.h"
#include "imaging/library/TiffFiles.h"
#include "imaging/library/ImageShell.h"

namespace lyr {

namespace {

// The level at which the reduced display copy is thresholded.
constexpr int kReducedCopyThreshold = 20;

bool IsG4Format(std::int32_t format) { return format == kFormatTiffG4 || format == kFormatSaveG4; }

}  // namespace

ImageBuffer::ImageBuffer() = default;

ImageBuffer::~ImageBuffer() { FreeImages(); }

// Resetting both pointers lets this run again on an empty holder, as happens when the destructor
// follows Free.
void ImageBuffer::FreeImages() {
    if (m_pImage) ImgDelete(m_pImage);
    if (m_pReduced) ImgDelete(m_pReduced);
    m_pImage = nullptr;
    m_pReduced = nullptr;
}

// The image passed in must not be the one already held, since that one is deleted first. The
// reduced copy is dropped and not rebuilt here.
void ImageBuffer::Adopt(ImageObject* image) {
    FreeImages();
    m_pImage = image;
    UpdateRects();
}

ImageObject* ImageBuffer::Detach() {
    ImageObject* image = m_pImage;
    // Cleared before FreeImages, so only the reduced copy is deleted and the caller's image
    // survives.
    m_pImage = nullptr;
    FreeImages();
    return image;
}

int ImageBuffer::Free() {
    FreeImages();
    m_nStatus = kImageResultSuccess;
    return m_nStatus;
}

int ImageBuffer::LoadFromFile(const std::filesystem::path& path, int page, bool confirm) {
    return Load(path, page, true, confirm);
}

int ImageBuffer::LoadPageInItsDepth(const std::filesystem::path& path, int page) { return Load(path, page, false, false); }

// Shared by both public loads; bilevel selects the decoder, and confirm matters only for that one.
// Failure is set first, so the early returns need no status of their own.
int ImageBuffer::Load(const std::filesystem::path& path, int page, bool bilevel, bool confirm) {
    m_nStatus = kImageResultFailure;
    if (path.empty()) {
        UpdateReducedCopy();
        return m_nStatus;
    }
    // Opened only as a test, before FreeImages, so a path that cannot be opened leaves the held
    // image in place.
    if (!std::ifstream(path, std::ios::binary).is_open()) return m_nStatus;
    FreeImages();
    m_nStatus = kImageResultSuccess;
    std::uint16_t format = 0;
    // Only that page is decoded.
    PageSelection one;
    // Page 3 becomes first = 2 with count = 1; a page number below 1 gives count = 0.
    one.first = page - 1;
    one.count = page >= 1 ? 1 : 0;
    ShellOwner pages{bilevel ? ShellLoadImageFileBilevel(path, &format, confirm, &one)
                             : ShellLoadImageFile(path, &format, &one)};
    if (!pages.shell) {
        m_nStatus = kImageResultUnknownFormat;
    } else if (!(m_pImage = ShellTake(pages.shell, 0))) {
        m_nStatus = kImageResultPageOutOfRange;
    } else {
        ToDisplayPolarity();
    }
    // Also runs after a failed decode; with no image it just leaves the reduced copy null.
    UpdateReducedCopy();
    return m_nStatus;
}

int ImageBuffer::SaveToFile(const std::filesystem::path& path, std::int32_t format, bool append) {
    m_nStatus = kImageResultFailure;
    if (!m_pImage || path.empty()) return m_nStatus;
    // Refused before the path is touched, so an existing file keeps its contents.
    if (IsG4Format(format) && !IsBilevel()) return m_nStatus;
    // The file gets a copy in the library's polarity; the held image stays as it is.
    ImageObject copy;
    if (ImgCopy(&copy, m_pImage) != 0) return m_nStatus;
    CopyFirstPaletteEntries(&copy, m_pImage);
    SetLibraryPolarity(&copy);
    if (append && std::filesystem::exists(path)) {
        // The old pages are kept as they are, gray ones included; they are
        // copied one at a time, so a file of many large pages takes no more
        // memory than one of them.
        const int appended = ImgAppendToTiffFile(path, &copy, format);
        ImgFreeData(&copy);
        if (appended == 0) m_nStatus = kImageResultSuccess;
        return m_nStatus;
    }
    ShellOwner pages{ShellNew()};
    // Until PutInShell succeeds the copy's data belongs to this function and is freed here;
    // afterwards it goes with the shell.
    if (!pages.shell || PutInShell(pages.shell, &copy) != 0) {
        ImgFreeData(&copy);
        return m_nStatus;
    }
    if (ImgSaveShellFile(path, pages.shell, format) == 0) m_nStatus = kImageResultSuccess;
    return m_nStatus;
}

// Each out-pointer may be null, and without an image none of them is written. GetSize relies on
// this to report 0 x 0 and 0 bits from its own initial values.
int ImageBuffer::GetInfo(int* width, int* height, int* bitsPerPixel) {
    m_nStatus = m_pImage ? kImageResultSuccess : kImageResultFailure;
    if (!m_pImage) return m_nStatus;
    if (width) *width = ImgGetWidth(m_pImage);
    if (height) *height = ImgGetHeight(m_pImage);
    if (bitsPerPixel) *bitsPerPixel = ImgGetBitCount(m_pImage);
    return m_nStatus;
}

int ImageBuffer::GetSize(SIZE* size) {
    int width = 0;
    int height = 0;
    int bits = 0;
    GetInfo(&width, &height, &bits);
    if (size) *size = SIZE{width, height};
    return bits;
}

// Decided from the DIB header: at most 1 bit per pixel and no compression. A header that cannot be
// read counts as not bilevel.
bool ImageBuffer::IsBilevel() const {
    if (!m_pImage) return false;
    const std::optional<BitmapInfoHeader> header = ReadInfoHeader(m_pImage->m_hDib.Bytes());
    return header && header->biBitCount <= 1 && header->biCompression == 0;
}

std::uint8_t* ImageBuffer::GetBitmapInfo() const { return m_pImage->m_hDib.Bytes().data(); }

std::uint8_t* ImageBuffer::GetBits() const { return m_pImage->m_pBits; }

int ImageBuffer::GetDisplayRect(RECT* out) {
    m_nStatus = m_pImage && out ? kImageResultSuccess : kImageResultFailure;
    if (m_nStatus == kImageResultSuccess) *out = m_display;
    return m_nStatus;
}

int ImageBuffer::GetImageRect(RECT* out) {
    m_nStatus = m_pImage && out ? kImageResultSuccess : kImageResultFailure;
    if (m_nStatus == kImageResultSuccess) *out = m_imageRect;
    return m_nStatus;
}

int ImageBuffer::SetDisplayRect(const RECT* rect, int dx, int dy) {
    m_nStatus = kImageResultFailure;
    if (!rect || rect->right - rect->left <= 0 || rect->bottom - rect->top <= 0 || !m_pImage) return m_nStatus;
    m_display = RECT{rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy};
    // Whole-number percent from the width alone, rounded down: a 425 pixel wide rectangle on a
    // 1700 pixel wide image gives 25. The height does not influence it, and the reduced copy is
    // not rebuilt here.
    m_nZoom = (m_display.right - m_display.left) * 100 / ImgGetWidth(m_pImage);
    m_nStatus = kImageResultSuccess;
    return m_nStatus;
}

// The top-left corners stay where they are and only right and bottom move. At zoom 50 an image 850
// wide puts the display's right edge 425 past its left.
void ImageBuffer::UpdateRects() {
    if (!m_pImage) return;
    const int width = ImgGetWidth(m_pImage);
    const int height = ImgGetHeight(m_pImage);
    m_imageRect.right = m_imageRect.left + width;
    m_imageRect.bottom = m_imageRect.top + height;
    m_display.right = m_display.left + width * m_nZoom / 100;
    m_display.bottom = m_display.top + height * m_nZoom / 100;
}

int ImageBuffer::SetZoom(int zoom) {
    m_nStatus = m_pImage ? kImageResultSuccess : kImageResultFailure;
    if (!m_pImage) return m_nStatus;
    // At 100 and above there is no reduced copy, so an unchanged zoom still passes through and
    // recomputes the rectangle.
    if (zoom == m_nZoom && m_pReduced) return m_nStatus;
    m_nZoom = zoom;
    m_display.right = m_display.left + zoom * ImgGetWidth(m_pImage) / 100;
    m_display.bottom = m_display.top + zoom * ImgGetHeight(m_pImage) / 100;
    // Must follow the new display rectangle, which gives the reduced copy its width and height.
    UpdateReducedCopy();
    return m_nStatus;
}

int ImageBuffer::CreateBlank(int width, int height, int bitsPerPixel) {
    FreeImages();
    m_nStatus = kImageResultFailure;
    if (bitsPerPixel != 1) return m_nStatus;
    // Height comes before width in this call, the reverse of this method's own parameters.
    m_pImage = ImgCreateBilevel(height, width);
    if (!m_pImage) return m_nStatus;
    SetDisplayPolarity(m_handle);
    m_imageRect = RECT{0, 0, width, height};
    m_display = m_imageRect;
    m_nZoom = 100;
    m_nStatus = kImageResultSuccess;
    return m_nStatus;
}

// The old image is gone even when the source turns out invalid. Zoom and rectangles are left
// alone; CopyFrom sets them afterwards.
int ImageBuffer::AttachCopy(ImageHandle source) {
    FreeImages();
    m_nStatus = kImageResultFailure;
    if (!IsImageHandleValid(source)) return m_nStatus;
    ImageObject* copy = ImgNew();
    if (!copy) return m_nStatus;
    if (ImgCopy(copy, *source) != 0) {
        ImgDeleteRecord(copy);
        return m_nStatus;
    }
    CopyFirstPaletteEntries(copy, *source);
    m_pImage = copy;
    m_nStatus = kImageResultSuccess;
    return m_nStatus;
}

// Zoom and rectangles are taken over even if the copy fails. No reduced copy is made, so it stays
// null until UpdateReducedCopy or SetZoom runs.
int ImageBuffer::CopyFrom(ImageBuffer& other) {
    const int result = AttachCopy(other.Handle());
    m_nZoom = other.m_nZoom;
    m_display = other.m_display;
    m_imageRect = other.m_imageRect;
    return result;
}

int ImageBuffer::PasteImage(ImageBuffer& source, int x, int y) {
    m_nStatus = kImageResultFailure;
    if (!m_pImage || !source.m_pImage) return m_nStatus;
    // The source's status is set to success too, whatever the paste itself then returns.
    source.m_nStatus = kImageResultSuccess;
    if (ImgPasteBilevel(m_pImage, source.m_pImage, x, y) == 0) m_nStatus = kImageResultSuccess;
    return m_nStatus;
}

void ImageBuffer::ToDisplayPolarity() {
    SetDisplayPolarity(m_handle);
    UpdateRects();
}

// The old copy is deleted before any test, so a zoom of 100 or more, or an empty display
// rectangle, ends with none.
void ImageBuffer::UpdateReducedCopy() {
    if (m_pReduced) ImgDelete(m_pReduced);
    m_pReduced = nullptr;
    if (!m_pImage || m_nZoom >= 100) return;
    const int width = m_display.right - m_display.left;
    const int height = m_display.bottom - m_display.top;
    if (width <= 0 || height <= 0) return;
    m_pReduced = ImgScaleBilevel(m_pImage, width, height, kReducedCopyThreshold);
}

int ImageBuffer::Rotate(double degrees, bool exact) {
    std::uint8_t saved[8] = {};
    // After the rotation this pointer serves only as a flag that two entries were saved. The
    // palette address is fetched again then, because the rotation works through the handle and can
    // change the held image.
    const std::uint8_t* palette = m_pImage && ImgPaletteEntryCount(m_pImage) >= 2 ? ImgGetPalette(m_pImage) : nullptr;
    if (palette) std::memcpy(saved, palette, sizeof saved);
    const int result = RotateImage(m_handle, degrees, exact);
    if (result == kImageResultSuccess) {
        if (palette && ImgPaletteEntryCount(m_pImage) >= 2) std::memcpy(ImgGetPalette(m_pImage), saved, sizeof saved);
        UpdateRects();
        UpdateReducedCopy();
    }
    return result;
}

int ImageBuffer::SetPaletteEntry(int index, COLORREF colour) {
    if (m_pImage && index >= 0 && index < ImgPaletteEntryCount(m_pImage)) {
        // Entries are 4 bytes in the order blue, green, red, reserved, so index 1 starts at byte
        // 4.
        std::uint8_t* entry = ImgGetPalette(m_pImage) + 4 * index;
        entry[0] = static_cast<std::uint8_t>(BlueOf(colour));
        entry[1] = static_cast<std::uint8_t>(GreenOf(colour));
        entry[2] = static_cast<std::uint8_t>(RedOf(colour));
        entry[3] = static_cast<std::uint8_t>(colour >> 24);
    }
    return kImageResultFailure;
}

int ImageBuffer::SetColors(int value, COLORREF colourB, COLORREF colourA) {
    m_nColourValue = value;
    // The value −1 in all 32 bits is the marker for a default, tested before the colour is stored.
    m_colourB = colourB == static_cast<COLORREF>(-1) ? 0xFFFFFF : colourB;
    m_colourA = colourA == static_cast<COLORREF>(-1) ? 0 : colourA;
    return kImageResultSuccess;
}

int ImageBuffer::SetUserValue(int value) {
    m_nUserValue = value;
    return kImageResultSuccess;
}

int ImageBuffer::ShowImageInfo(const std::string& path, int value) {
    if (!m_pImage || !m_pImage->m_pBits) return 0;
    ImageInfoShowSlot().Get()(*this, MakeImageInfoRequest(path, value));
    return 1;
}

}  // namespace lyr
