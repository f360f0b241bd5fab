// The 600-dpi gray page a fresh-seed run renders (a binary PGM) and the
// scanner-made copies made of it: any bytes are refused with a message or
// read as a page of the size the header says, which the copies' steps reduce,
// blur, turn and threshold within its bounds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bench/accuracy/ScannerCopies.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    lyr::accuracy::GrayPage page;
    std::string error;
    if (!lyr::accuracy::ParsePgm(bytes, page, error)) {
        lyr::fuzz::Check(!error.empty());
        return 0;
    }
    lyr::fuzz::Check(page.width >= 1 && page.height >= 1);
    lyr::fuzz::Check(page.pixels.size() == static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height));
    lyr::fuzz::Check(page.pixels.size() <= size);
    // The copies' steps over small pages (a large one only costs time).
    if (page.pixels.size() > 1 << 16) return 0;
    const lyr::accuracy::ScannerChoices chosen = lyr::accuracy::ChooseScannerCopies(static_cast<std::uint32_t>(size));
    for (const int factor : {2, 3}) {
        const lyr::accuracy::GrayPage reduced = lyr::accuracy::AreaAverage(page, factor);
        lyr::fuzz::Check(reduced.width == page.width / factor && reduced.height == page.height / factor);
        lyr::fuzz::Check(reduced.pixels.size() == static_cast<std::size_t>(reduced.width) * reduced.height);
    }
    const lyr::accuracy::GrayPage blurred = lyr::accuracy::SoftBlur(page);
    lyr::fuzz::Check(blurred.pixels.size() == page.pixels.size());
    lyr::accuracy::GrayPage turned;
    if (lyr::accuracy::Turn(page, chosen.degrees, turned, error)) {
        lyr::fuzz::Check(turned.width == page.width && turned.height == page.height);
        lyr::fuzz::Check(turned.pixels.size() == page.pixels.size());
    }
    std::vector<std::uint8_t> bits =
        lyr::accuracy::Threshold(turned.pixels.empty() ? page : turned, chosen.thresholdScan, chosen.unevenness,
                                 chosen.direction);
    lyr::fuzz::Check(bits.size() == static_cast<std::size_t>(page.width + 7) / 8 * page.height);
    lyr::accuracy::Speckle(bits, page.width, page.height, chosen.speckSeed, 50);
    return 0;
}
