// In-place operations on the image of a handle: resolution, conversion to
// bilevel, inversion, rotation and crop.

#include <algorithm>
#include <cmath>

#include "imaging/interface/ImageHandle.h"
#include "imaging/library/DibHeader.h"
#include "imaging/library/GrayConversion.h"
#include "imaging/library/ImageEdits.h"
#include "imaging/library/ImageInvert.h"
#include "imaging/library/ImageResultCodes.h"
#include "imaging/library/Resolution.h"
#include "imaging/library/Rotation.h"
#include "imaging/library/ShearRotation.h"
#include "imaging/library/Threshold.h"

namespace lyr {

namespace {

// Any offset other than the x one reads the y resolution; an unreadable header counts as 0.
std::int32_t HeaderLong(const ImageObject* image, std::size_t offset) {
    const std::optional<BitmapInfoHeader> header = ReadInfoHeader(image->m_hDib.Bytes());
    if (!header) return 0;
    return offset == BitmapInfoHeader::kOffXPelsPerMeter ? header->biXPelsPerMeter : header->biYPelsPerMeter;
}

}  // namespace

int GetImageResolution(ImageHandle handle, std::uint32_t* xNum, std::uint32_t* xDen, std::uint32_t* yNum,
                       std::uint32_t* yDen, int* unit) {
    if (!IsImageHandleValid(handle) || !(*handle)->m_hDib) return kImageResultFailure;
    const ImageObject* image = *handle;
    // Negative header values are raised to 0 before the cast, which would otherwise turn them into
    // huge unsigned numbers. Each out-pointer may be null.
    if (xNum) *xNum = static_cast<std::uint32_t>(std::max(0, HeaderLong(image, BitmapInfoHeader::kOffXPelsPerMeter)));
    if (xDen) *xDen = 1;
    if (yNum) *yNum = static_cast<std::uint32_t>(std::max(0, HeaderLong(image, BitmapInfoHeader::kOffYPelsPerMeter)));
    if (yDen) *yDen = 1;
    if (unit) *unit = kResolutionUnitPelsPerMeter;
    return kImageResultSuccess;
}

int SetImageResolution(ImageHandle handle, std::uint32_t xNum, std::uint32_t xDen, std::uint32_t yNum,
                       std::uint32_t yDen, int unit) {
    if (!IsImageHandleValid(handle) || !(*handle)->m_hDib || xDen == 0 || yDen == 0) return kImageResultFailure;
    // The fraction is dropped before the unit is converted: 601 / 2 is stored as 300 dots per
    // inch. Every unit code but the dpi one is taken as pixels per metre.
    std::uint32_t x = xNum / xDen;
    std::uint32_t y = yNum / yDen;
    if (unit == kResolutionUnitDpi) {
        x = static_cast<std::uint32_t>(DpiToPelsPerMeter(x));
        y = static_cast<std::uint32_t>(DpiToPelsPerMeter(y));
    }
    // Capped so that the cast to the header's signed field cannot turn negative.
    ImgSetXPelsPerMeter(*handle, static_cast<std::int32_t>(std::min<std::uint32_t>(x, INT32_MAX)));
    ImgSetYPelsPerMeter(*handle, static_cast<std::int32_t>(std::min<std::uint32_t>(y, INT32_MAX)));
    return kImageResultSuccess;
}

// Works inside the caller's ImageObject, so the handle and pointers to the object stay good while
// its pixel data is replaced. A colour image is converted too, by way of gray.
int ConvertImageToBilevel(ImageHandle handle, int threshold) {
    if (!IsImageHandleValid(handle)) return kImageResultFailure;
    ImageObject* image = *handle;
    switch (ImgGetType(image)) {
        case kImgBilevel: return kImageResultSuccess;
        case kImgGray:
            // The threshold compares the library's gray values (0 black), so
            // the page goes back to them first.
            Invert(image);
            if (ImgToBilevel(image, threshold) != 0) {
                // Undoes the inversion above, so that a failed conversion leaves the caller's
                // image in the layer's polarity.
                Invert(image);
                return kImageResultFailure;
            }
            SetDisplayPolarity(handle);
            return kImageResultSuccess;
        case kImgColor: {
            // A colour page goes to gray first, in the library's values.
            Invert(image);
            // A temporary object whose data needs ImgFreeData by hand on failure. On success its
            // fields are copied into the caller's object, which then owns the data, so it must not
            // be freed here.
            ImageObject gray;
            if (ImgRgbToGray(&gray, image) != 0) {
                Invert(image);
                return kImageResultFailure;
            }
            if (ImgToBilevel(&gray, threshold) != 0) {
                ImgFreeData(&gray);
                Invert(image);
                return kImageResultFailure;
            }
            // The old colour data goes first; the assignment below overwrites the last reference
            // to it.
            ImgFreeData(image);
            *image = gray;
            SetDisplayPolarity(handle);
            return kImageResultSuccess;
        }
        default: return kImageResultFailure;
    }
}

int InvertImage(ImageHandle handle) {
    if (!IsImageHandleValid(handle)) return kImageResultFailure;
    return Invert(*handle) == 0 ? kImageResultSuccess : kImageResultFailure;
}

// The exact way leaves the layer's polarity for the library call and returns to it; the shear
// works directly on the DIB's bytes in the layer's polarity. The two report differently: ImgRotate
// answers 0 for success, DibRotateShear 1.
int RotateImage(ImageHandle handle, double degrees, bool exact) {
    if (!IsImageHandleValid(handle) || !(*handle)->m_hDib) return kImageResultFailure;
    ImageObject* image = *handle;
    if (exact) {
        // The library turns counter-clockwise on white pages of its own polarity.
        SetLibraryPolarity(image);
        // Turns clockwise degrees into counter-clockwise ones and drops the fraction: 90.7 becomes
        // 360 − 90 = 270.
        const int result = ImgRotate(image, 360 - static_cast<int>(std::trunc(degrees)));
        // Runs before the result is looked at, so a failed turn also gives the image back in the
        // layer's polarity.
        SetDisplayPolarity(handle);
        return result == 0 ? kImageResultSuccess : kImageResultFailure;
    }
    // Three shears fill uncovered bilevel pixels with ones: white here.
    return DibRotateShear(image->m_hDib.Bytes(), degrees, 1) == 1 ? kImageResultSuccess : kImageResultFailure;
}

int CropImage(ImageHandle handle, const RECT& rect) {
    if (!IsImageHandleValid(handle)) return kImageResultFailure;
    ImageObject* old = *handle;
    // Right and bottom are exclusive. In an image of 1000 × 800 the rectangle {−50, 100, 400, 900}
    // becomes {0, 100, 400, 800}, a crop of 400 × 700; one wholly outside fails the test below.
    const int left = std::max(0, rect.left);
    const int top = std::max(0, rect.top);
    const int right = std::min(ImgGetWidth(old), rect.right);
    const int bottom = std::min(ImgGetHeight(old), rect.bottom);
    if (right <= left || bottom <= top) return kImageResultFailure;
    ImageObject* cropped = ImgCrop(old, left, top, right - left, bottom - top);
    if (!cropped) return kImageResultFailure;
    CopyFirstPaletteEntries(cropped, old);
    // The old image is deleted only after the crop exists and has its palette entries, so a
    // failure leaves the handle untouched. ImageObject pointers taken from the handle earlier are
    // dead from here on.
    ImgDelete(old);
    *handle = cropped;
    return kImageResultSuccess;
}

}  // namespace lyr
