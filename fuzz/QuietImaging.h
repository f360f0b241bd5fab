#pragma once
// The imaging library's reports stay quiet in a fuzz target, which feeds it
// bad input on purpose.

#include "imaging/library/ErrorReport.h"

namespace lyr::fuzz {

// Once per process.
inline void SilenceImagingReports() {
    static const bool silenced = [] {
        ImgSetTraceHandler(nullptr);
        ImgSetErrorHandler(nullptr);
        return true;
    }();
    (void)silenced;
}

}  // namespace lyr::fuzz
