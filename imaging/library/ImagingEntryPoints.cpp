#include "imaging/library/ImagingEntryPoints.h"

#include "imaging/library/BmpFile.h"
#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/Threshold.h"
#include "imaging/library/TiffFiles.h"
#include "imaging/library/TiffPage.h"

namespace lyr {

ImageObject* ImgCreateBilevel(int height, int width) {
    ImageObject* image = ImgNew();
    if (image && ImgAlloc(image, height, width, kImgBilevel) != kImgOk) {
        ImgDeleteRecord(image);
        return nullptr;
    }
    return image;
}

void ImgFreeStruct(ImageObject* image) { ImgDeleteRecord(image); }

ImageObject* ImgLoadTiffFirstPage(const std::filesystem::path& path) {
    ImageObject page;
    if (ImgLoadTiffFile(path, &page) != kImgOk) return nullptr;
    if (ImgGetType(&page) == kImgGray) {
        ImageObject bilevel;
        const int result = ImgThreshold(&bilevel, &page, AutoThreshold(&page));
        ImgFreeData(&page);
        if (result != kImgOk) return nullptr;
        page = bilevel;
    } else if (ImgGetType(&page) != kImgBilevel) {
        ImgFreeData(&page);
        return nullptr;
    }
    page.m_dX = 0.0;
    page.m_dY = 0.0;
    page.m_dAngle = 0.0;
    page.m_nStretched = 0;
    ImageObject* out = ShellCopyRecord(&page);
    if (!out) ImgFreeData(&page);
    return out;
}

int ImgSaveShellFile(const std::filesystem::path& path, const ImageShell* shell, std::int32_t format) {
    SetTiffSoftwareText(kSavedSoftwareText);
    switch (format) {
        case kFormatTiffNone:
        case kFormatSaveUncompressed: return ShellSaveTiffNone(path, shell);
        case kFormatTiffG4:
        case kFormatSaveG4: return ShellSaveTiffG4(path, shell);
        case kFormatTiffPackBits:
        case kFormatSavePackBits: return ShellSaveTiffPackBits(path, shell);
        case kFormatBmp: return ImgSaveBmp(path, shell);
        default: return kImgUnsupported;
    }
}

int ImgSaveFile(const std::filesystem::path& path, const ImageObject* image, std::int32_t format) {
    SetTiffSoftwareText(kSavedSoftwareText);
    if (format == kFormatSaveUncompressed) return ImgSaveTiffNone(path, image);
    return ImgSaveTiffG4(path, image);
}

int ImgSaveImagesFile(const std::filesystem::path& path, const ImageObject* const* images, int count,
                      std::int32_t format) {
    if (path.empty() || !images) return kImgUnsupported;
    ImageShell* shell = ShellNew();
    if (!shell) return kImgNoMemory;
    int result = kImgOk;
    for (int i = 0; i < count && result == kImgOk; ++i) {
        ImageObject copy;
        result = ImgCopy(&copy, images[i]);
        if (result != kImgOk) break;
        result = PutInShell(shell, &copy);
        if (result != kImgOk) ImgFreeData(&copy);
    }
    if (result == kImgOk) result = ImgSaveShellFile(path, shell, format);
    ShellDelete(shell);
    return result;
}

int ImgGetSize(const ImageObject* image, int* width, int* height) {
    *width = ImgGetWidth(image);
    *height = ImgGetHeight(image);
    return *height;
}

int ImgGetDpi(const ImageObject* image, int* xDpi, int* yDpi) {
    *xDpi = ImgGetXDpi(image);
    *yDpi = ImgGetYDpi(image);
    return *yDpi;
}

std::int64_t ImgGetDataSize(const ImageObject* image) {
    return static_cast<std::int64_t>(ImgGetHeight(image)) * ImgGetBytesPerLine(image);
}

std::int16_t ImgGetBitCount16(const ImageObject* image) {
    return static_cast<std::int16_t>(image ? ImgGetBitCount(image) : 0);
}

}  // namespace lyr
