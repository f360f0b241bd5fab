// Reads arbitrary bytes as a TIFF held in memory: every load either refuses or
// answers pages the library accepts, which write back and read again to the
// same pixels; no block is left behind.

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/FuzzCheck.h"
#include "fuzz/QuietImaging.h"
#include "imaging/library/ErrorReport.h"
#include "imaging/library/ImageObject.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/ImageShell.h"
#include "imaging/library/TiffMemory.h"
#include "platform/core/MemBlock.h"

using namespace lyr;

using lyr::fuzz::Check;

namespace {

// Pages this small are written back and read again.
constexpr std::int64_t kRoundTripPixels = 1 << 20;

bool SamePixels(const ImageObject* a, const ImageObject* b) {
    const int width = ImgGetWidth(a);
    const int height = ImgGetHeight(a);
    if (ImgGetType(a) != ImgGetType(b) || width != ImgGetWidth(b) || height != ImgGetHeight(b)) return false;
    const bool bilevel = ImgGetType(a) == kImgBilevel;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* ra = ImgGetRow(a, y);
        const std::uint8_t* rb = ImgGetRow(b, y);
        for (int x = 0; x < width; ++x) {
            // The leftmost pixel of a byte is its top bit: x = 10 reads byte 1 and shifts it right
            // by 5. Comparing pixel by pixel leaves the unused bits at the end of a bilevel row
            // out of the result.
            const int pa = bilevel ? ra[x / 8] >> (7 - x % 8) & 1 : ra[x];
            const int pb = bilevel ? rb[x / 8] >> (7 - x % 8) & 1 : rb[x];
            if (pa != pb) return false;
        }
    }
    return true;
}

// Checks type and side limits of every page before anything is written, then runs the round trip
// on the whole shell. With bilevelOnly set, a gray page fails the check.
void CheckPages(const ImageShell* shell, bool bilevelOnly) {
    std::int64_t pixels = 0;
    for (int i = 0; i < ShellCount(shell); ++i) {
        const ImageObject* page = ShellGet(shell, i);
        const int type = ImgGetType(page);
        Check(type == kImgBilevel || (!bilevelOnly && type == kImgGray));
        Check(ImgGetWidth(page) >= 1 && ImgGetWidth(page) <= kMaxImageSide);
        Check(ImgGetHeight(page) >= 1 && ImgGetHeight(page) <= kMaxImageSide);
        // Widened before the multiplication, so the product of two large sides is computed in 64
        // bits.
        pixels += static_cast<std::int64_t>(ImgGetWidth(page)) * ImgGetHeight(page);
    }
    // The limit applies to the sum over all pages, so many small pages can also skip the round
    // trip.
    if (pixels > kRoundTripPixels) return;

    std::size_t length = 0;
    const MemBlock block = ShellSaveTiffMemoryPackBits(shell, &length);
    Check(static_cast<bool>(block) && block.Size() == length);
    ImageShell* again = ShellLoadTiffMemory(std::span<const std::uint8_t>(block.Bytes().data(), length));
    // The null test must come first, because ShellCount is then called on the result. Equal counts
    // let the next loop index both shells with the same i.
    Check(again != nullptr && ShellCount(again) == ShellCount(shell));
    for (int i = 0; i < ShellCount(shell); ++i) Check(SamePixels(ShellGet(shell, i), ShellGet(again, i)));
    ShellDelete(again);
    // Both the reread shell and the saved block have to go before the caller compares live block
    // counts.
    TiffBufferFree(block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceImagingReports();
    // Taken before the first load, so whatever the three loads below leave allocated shows up as a
    // difference at the end.
    const std::size_t liveBefore = MemLiveBlockCount();
    const std::span<const std::uint8_t> bytes(data, size);

    ImageShell* pages = ShellLoadTiffMemory(bytes);
    if (pages) CheckPages(pages, false);
    ShellDelete(pages);

    ImageShell* bilevel = ShellLoadTiffMemoryBilevel(bytes);
    if (bilevel) CheckPages(bilevel, true);
    ShellDelete(bilevel);

    ImageObject first;
    // The record itself lives on the stack, so only its data is freed, and only after a successful
    // load.
    if (ImgLoadTiffMemory(bytes, &first) == kImgOk) ImgFreeData(&first);

    Check(MemLiveBlockCount() == liveBefore);
    return 0;
}
