// The listing of a recognition accuracy corpus page: any text either is
// refused with a message or reads as staves within the listing's bounds,
// every rest a fraction of whole notes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bench/accuracy/CorpusTruth.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    lyr::accuracy::PageContent page;
    std::string error;
    if (!lyr::accuracy::ParseListing(text, page, error)) {
        lyr::fuzz::Check(!error.empty());
        return 0;
    }
    lyr::fuzz::Check(page.size() <= 64);
    for (const lyr::accuracy::StaffContent& staff : page) {
        for (const lyr::accuracy::Rest& rest : staff.rests) lyr::fuzz::Check(rest.duration.Denominator() >= 1);
        for (const lyr::accuracy::Sign& clef : staff.clefs) lyr::fuzz::Check(clef.measure <= 100000 && clef.value.size() == 1);
    }
    return 0;
}
