#pragma once
// Which pages of a multi-page file a loader decodes, and what it found.
//
// Pages before `first` are passed over without being decoded, at most
// `count` are decoded, and the pixels of the pages decoded together stay
// within kMaxPagesBytes: a page after the first that would pass it ends the
// load with the pages before it (`capped` is then set). `total` comes back
// with the number of pages the file holds. A loader given no selection
// decodes every page, and fails when they do not fit together: it never
// answers part of a file to a caller that did not ask for part.

#include <climits>
#include <cstddef>

#include "imaging/library/ImageResults.h"

namespace lyr {

// The pixels the pages of one load may take together. The first page may
// take up to kMaxImageBytes alone; a 300-dpi gray A4 page takes 8.7 MB.
inline constexpr std::size_t kMaxPagesBytes = std::size_t{192} << 20;

inline constexpr int kEveryPage = INT_MAX;

struct PageSelection {
    int first = 0;
    int count = kEveryPage;
    // Set by the loader.
    int total = 0;
    bool capped = false;
};

}  // namespace lyr
