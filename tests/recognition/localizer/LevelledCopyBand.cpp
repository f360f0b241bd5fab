/*
 * Cuts the test band through a chain of steps, each run only if the ones before it succeeded: turn
 * the source page, level it, save it as a bilevel TIFF, reload it and crop the rows. One temporary
 * file holds first the turned copy and then the levelled page.
 */
#include "tests/recognition/localizer/LevelledCopyBand.h"

#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "bench/accuracy/CorpusPageRun.h"
#include "imaging/interface/ImageBuffer.h"
#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImagingEntryPoints.h"
#include "imaging/library/TiffFiles.h"
#include "tests/support/TestPaths.h"

namespace lyr::test {

ImageObject LevelledCopyBand(const CopyBand& c) {
    const std::filesystem::path copy =
        std::filesystem::path(::testing::TempDir()) / (std::string("turned-") + c.name + ".tif");
    const std::filesystem::path file = SourcePath("tests/data/recognition") / c.file;
    if (c.degrees != 0 &&
        !accuracy::MakeCorpusTurnedCopy(file, c.degrees, copy))
        return {};
    ImageBuffer image;
    // The skew is a slope of 1 in c.skew, so 100 turns the page by about -0.573 degrees. Skew 0
    // must skip this, as 1/0 would give 90.
    const bool levelled = image.LoadFromFile(c.degrees != 0 ? copy : file, 1, false) == 0 &&
                          (c.skew == 0 || image.Rotate(-std::atan(1.0 / c.skew) * 57.29577950560105, false) == 0) &&
                          image.SaveToFile(copy, kFormatTiffG4, false) == 0;
    ImageObject page;
    const bool loaded = levelled && ImgLoadTiffFile(copy, &page) == 0;
    std::filesystem::remove(copy);
    ImageObject band;
    const bool cut = loaded && ImgCropBilevel(&band, &page, 0, c.top, ImgGetWidth(&page), c.height) == 0;
    ImgFreeData(&page);
    if (!cut) {
        ImgFreeData(&band);
        return {};
    }
    return band;
}

}  // namespace lyr::test
