/*
 * Makes, loads, saves and measures image records by chaining the library's lower calls, so that
 * callers deal only in records, paths and format codes. Saving sets the TIFF Software text and
 * then picks a saver by the code; an array of images goes through a temporary shell to the same
 * switch, while appending streams the old pages one by one into a replacement file. Pixel blocks
 * change owner on the way, and a record handed back belongs to the caller.
 */
#include "imaging/library/ImagingEntryPoints.h"

#include "imaging/library/BmpFile.h"
#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/Threshold.h"
#include "imaging/library/TiffFiles.h"
#include "imaging/library/TiffPage.h"
#include "imaging/library/TiffStream.h"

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
        // The threshold goes into a second record, so the gray block can be freed on both outcomes
        // before the bilevel one takes its place in page.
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
    // The heap record takes over page's pixel block; only when it cannot be made is the block
    // still this function's to free.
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

int ImgAppendToTiffFile(const std::filesystem::path& path, const ImageObject* image, std::int32_t format) {
    std::uint16_t compression = 0;
    switch (format) {
        case kFormatTiffNone:
        case kFormatSaveUncompressed: compression = kTiffCompressionNone; break;
        case kFormatTiffG4:
        case kFormatSaveG4: compression = kTiffCompressionG4; break;
        case kFormatTiffPackBits:
        case kFormatSavePackBits: compression = kTiffCompressionPackBits; break;
        // Refused before either stream is opened, so a wrong code touches no file.
        default: return kImgUnsupported;
    }
    SetTiffSoftwareText(kSavedSoftwareText);
    TiffStream* in = TiffStreamOpenRead(path);
    if (!in) return kImgTiffFailed;
    // Written beside the file, which it replaces when it is closed whole.
    TiffStream* out = TiffStreamOpenWrite(path);
    if (!out) {
        TiffStreamClose(in);
        return kImgTiffFailed;
    }
    int result = kImgOk;
    // NextTIFFImage answering 1 keeps the loop going and a negative answer counts as a failure;
    // without that check a file that breaks off between pages would be saved short.
    for (int next = 1; next == 1 && result == kImgOk;) {
        ImageObject page;
        result = TiffStreamReadImage(in, &page);
        if (result != kImgOk) break;
        result = TiffStreamWrite(out, &page, compression);
        ImgFreeData(&page);
        next = NextTIFFImage(in);
        if (next < 0 && result == kImgOk) result = kImgTiffFailed;
    }
    TiffStreamClose(in);
    if (result == kImgOk) result = TiffStreamWrite(out, image, compression);
    // A page that could not be read: nothing is saved.
    if (result != kImgOk && out->m_nError == kImgOk) out->m_nError = result;
    // Closing is what puts the new file in place of the old one, so a failure has to stand in the
    // stream by now; an error the stream already had is kept. The first failure is also what the
    // caller gets, ahead of the close's own result.
    const int closed = TiffStreamClose(out);
    return result != kImgOk ? result : closed;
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
        // The shell has not taken the block over when PutInShell fails, so the copy is freed here;
        // copies already in the shell go with ShellDelete.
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
    // Widened before multiplying: 50,000 rows of 50,000 bytes make 2,500,000,000, more than a
    // 32-bit int holds.
    return static_cast<std::int64_t>(ImgGetHeight(image)) * ImgGetBytesPerLine(image);
}

std::int16_t ImgGetBitCount16(const ImageObject* image) {
    return static_cast<std::int16_t>(image ? ImgGetBitCount(image) : 0);
}

}  // namespace lyr
