// Reads arbitrary bytes as a text-style library file. A file is read clean,
// cut short (its whole records kept) or refused (nothing added); every
// style read is the file's record as it stands, and a clean file's styles
// write back to the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "fuzz/FuzzCheck.h"
#include "tools/libraries/TextStyleLibFile.h"

using lyr::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lyr::CTextStyleLib library;  // the five standard styles, which a read only appends to
    const lyr::CTextStyleLib before = library;
    const lyr::TextStyleRead read = lyr::ReadTextStyleBytes(std::span(data, size), library);
    for (int i = 0; i < lyr::CTextStyleLib::kStandardStyles; ++i) Check(library.GetAt(i) == before.GetAt(i));
    const int added = library.GetSize() - lyr::CTextStyleLib::kStandardStyles;
    if (read == lyr::TextStyleRead::kForeign) {
        Check(added == 0);
        return 0;
    }
    constexpr std::size_t kHeader = 8;
    Check(size >= kHeader && static_cast<std::size_t>(added) == (size - kHeader) / lyr::TextStyle::kSize);
    Check((read == lyr::TextStyleRead::kClean) == ((size - kHeader) % lyr::TextStyle::kSize == 0));
    for (int i = 0; i < added; ++i) {
        const std::uint8_t* record = data + kHeader + static_cast<std::size_t>(i) * lyr::TextStyle::kSize;
        const lyr::TextStyle& style = library.GetAt(lyr::CTextStyleLib::kStandardStyles + i);
        Check(std::memcmp(style.bytes.data(), record, lyr::TextStyle::kSize) == 0);
        Check(library.Find(style) <= lyr::CTextStyleLib::kStandardStyles + i);
    }
    return 0;
}
