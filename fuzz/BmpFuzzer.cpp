// Reads arbitrary bytes as a BMP file, and the same bytes past the file header
// as a packed DIB: each read either refuses or answers an image the library
// accepts, which writes back and reads again to the same pixels; no block is
// left behind.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "fuzz/FuzzCheck.h"
#include "fuzz/QuietImaging.h"
#include "imaging/library/BmpFile.h"
#include "imaging/library/DibConversion.h"
#include "imaging/library/ErrorReport.h"
#include "imaging/library/ImageObject.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/ImageShell.h"
#include "platform/core/MemBlock.h"

using namespace lyr;

using lyr::fuzz::Check;

namespace {

// An input is read up to three times: twice as a whole file by ReadFile, unconverted and then
// converted, and once as a packed DIB by ReadPackedDib. An accepted image first passes CheckImage,
// which bounds its type and sides, and only file reads go on to RoundTrip. Each step has to
// release what it took, because the entry point compares the live block count at the end with the
// one at the start.
void CheckImage(const ImageObject* image) {
    const int type = ImgGetType(image);
    Check(type >= kImgBilevel && type <= kImgGray4);
    Check(ImgGetWidth(image) >= 1 && ImgGetWidth(image) <= kMaxImageSide);
    Check(ImgGetHeight(image) >= 1 && ImgGetHeight(image) <= kMaxImageSide);
}

// Writes the image as BMP bytes and reads them back: the same pixel block.
void RoundTrip(const ImageObject* image) {
    BmpFile out;
    BmpFileInit(&out);
    Check(BmpFileFromImage(&out, image));
    const std::size_t length = out.m_fileHeader.size() + out.m_infoHeader.size() + out.m_palette.size() + out.m_pixels.size();
    BmpFile in;
    BmpFileInit(&in);
    Check(BmpFileAlloc(&in, length));
    std::uint8_t* to = in.m_hBytes.Bytes().data();
    // The four parts go back to back in file order, so the pointer ends exactly length bytes in.
    for (std::span<const std::uint8_t> part : {out.m_fileHeader, out.m_infoHeader, out.m_palette, out.m_pixels}) {
        // An empty part may have a null data pointer, which memcpy must not be given even for zero
        // bytes.
        if (!part.empty()) std::memcpy(to, part.data(), part.size());
        to += part.size();
    }
    // Freed only now, since the parts copied above belong to it.
    BmpFileFree(&out);
    std::uint16_t format = 0;
    ImageShell* again = BmpFileDecode(&in, &format, false);
    // Written bytes must decode as the plain format, though ReadFile also accepts the compressed
    // one for its input.
    Check(again != nullptr && format == kFormatBmp);
    const ImageObject* back = ShellGet(again, 0);
    Check(ImgGetType(back) == ImgGetType(image));
    // Whole lines are compared, m_nBytesPerLine times the height, not just the bytes the width
    // needs.
    const std::size_t bytes = static_cast<std::size_t>(image->m_nBytesPerLine) * static_cast<std::size_t>(ImgGetHeight(image));
    Check(std::memcmp(back->m_pBits, image->m_pBits, bytes) == 0);
    ShellDelete(again);
    BmpFileFree(&in);
}

void ReadFile(std::span<const std::uint8_t> bytes, bool convert) {
    BmpFile file;
    BmpFileInit(&file);
    if (!BmpFileAlloc(&file, bytes.size())) return;
    if (!bytes.empty()) std::memcpy(file.m_hBytes.Bytes().data(), bytes.data(), bytes.size());
    std::uint16_t format = 0;
    ImageShell* shell = BmpFileDecode(&file, &format, convert);
    // Checked before the shell is looked at: a refused input must still report one of the two
    // formats.
    Check(format == kFormatBmp || format == kFormatBmpCompressed);
    if (shell) {
        Check(ShellCount(shell) == 1);
        const ImageObject* image = ShellGet(shell, 0);
        CheckImage(image);
        if (convert) Check(ImgGetType(image) == kImgBilevel);
        RoundTrip(image);
    }
    // Also reached with a null shell when the input was refused.
    ShellDelete(shell);
    BmpFileFree(&file);
}

// Both reads share one block, which stays allocated until they are done. The first fills a record
// on the stack, so only its data is released; the second answers a record of its own, which is
// deleted.
void ReadPackedDib(std::span<const std::uint8_t> bytes) {
    const MemBlock dib = MemBlock::Alloc(bytes.size());
    if (!dib) return;
    if (!bytes.empty()) std::memcpy(dib.Bytes().data(), bytes.data(), bytes.size());
    ImageObject image;
    if (ImgFromDibHandle(dib, &image) == kImgOk) {
        CheckImage(&image);
        ImgFreeData(&image);
    }
    if (ImageObject* wrapped = ImgWrapDib(dib)) {
        CheckImage(wrapped);
        ImgDeleteRecord(wrapped);
    }
    dib.Free();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceImagingReports();
    const std::size_t liveBefore = MemLiveBlockCount();
    const std::span<const std::uint8_t> bytes(data, size);
    ReadFile(bytes, false);
    ReadFile(bytes, true);
    // The file header takes 14 bytes; 15 bytes of input leave a packed DIB of one byte, while 14
    // would leave nothing to read.
    if (size > 14) ReadPackedDib(bytes.subspan(14));
    Check(MemLiveBlockCount() == liveBefore);
    return 0;
}
