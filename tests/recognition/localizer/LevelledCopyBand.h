// A band of rows of the accuracy tool's turned copy of a 200-dpi page (or of
// a scanned copy), levelled as the tool's page source levels it.

#pragma once

#include <ostream>

#include "imaging/library/ImageObject.h"

namespace lyr::test {

// The band of rows of a levelled copy: the page, its turn and the skew the
// page entry measures on the whole copy.
struct CopyBand {
    const char* name;
    const char* file;  // a 200-dpi page under tests/data/recognition, or a scanned copy
    double degrees;    // the copy's turn (the tool's speckle seed follows from it); 0: the file as it is
    int skew;          // 0: a level page
    int top;
    int height;
    friend void PrintTo(const CopyBand& c, std::ostream* os) { *os << c.name; }
};

// The levelled copy's band; an empty image when a step fails.
ImageObject LevelledCopyBand(const CopyBand& c);

}  // namespace lyr::test
