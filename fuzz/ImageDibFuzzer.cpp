// Reads arbitrary bytes as a packed DIB the way pasted page images enter the
// image interface layer: each read either refuses or answers a handle whose
// image the layer's operations accept; no block is left behind.

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/FuzzCheck.h"
#include "fuzz/QuietImaging.h"
#include "imaging/interface/ImageHandle.h"
#include "imaging/interface/StaffSpacing.h"
#include "imaging/library/ErrorReport.h"
#include "imaging/library/ImageResults.h"
#include "platform/core/MemBlock.h"

using namespace lyr;

using lyr::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceImagingReports();
    const std::size_t liveBefore = MemLiveBlockCount();
    ImageHandle handle = nullptr;
    const int result = NewImageFromDib(0, 0, std::span<const std::uint8_t>(data, size), &handle);
    if (size == 0) {
        // No DIB: the blank image of the size given, here none.
        Check(result != 0 || IsImageHandleValid(handle));
    } else if (result == 0) {
        Check(IsImageHandleValid(handle));
        const ImageObject* image = *handle;
        const int width = ImgGetWidth(image);
        const int height = ImgGetHeight(image);
        Check(width >= 1 && width <= kMaxImageSide && height >= 1 && height <= kMaxImageSide);
        std::uint32_t xNum = 0, xDen = 0, yNum = 0, yDen = 0;
        int unit = 0;
        Check(GetImageResolution(handle, &xNum, &xDen, &yNum, &yDen, &unit) == 0);
        // The layer's own operations work on what came in.
        int spacing = 0;
        const double angle = MeasureStaffSpacing(handle, true, &spacing, 200);
        Check(angle >= -90.0 && angle <= 90.0 && spacing >= 0 && spacing < 150);
        InvertImage(handle);
        Check(CropImage(handle, RECT{width / 4, height / 4, width, height}) == 0 ||
              ImgGetType(*handle) != kImgBilevel);
        Check(ConvertImageToBilevel(handle, 128) == 0 || ImgGetType(*handle) != kImgGray);
    } else {
        Check(handle == nullptr);
    }
    if (handle) FreeImageHandle(&handle);
    Check(MemLiveBlockCount() == liveBefore);
    return 0;
}
