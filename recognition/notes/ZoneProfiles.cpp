/*
 * Fills a caller's buffer with black pixel counts per column or row of a box and answers the
 * maximum and mean. Both entry points view the buffer as signed 16-bit entries, call the matching
 * profile routine, and let Finish clear leftovers.
 */
#include "recognition/notes/ZoneProfiles.h"

#include <algorithm>
#include <span>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/RectProfiles.h"
#include "recognition/analysis/RlePageImage.h"
#include "store/records/Rect16.h"

namespace lyr {
namespace {

std::span<std::int16_t> ProfileSpan(std::uint16_t* buffer) {
    // The size comes from the current page, not from the buffer, which must really be that large:
    // a page of 2480 by 3508 needs 14032 entries.
    const PageHeader& page = AnalysisPageHeader();
    const std::size_t words = 4 * std::size_t{std::max(page.width, page.height)};
    return {reinterpret_cast<std::int16_t*>(buffer), words};
}

int Finish(std::int16_t max, std::int16_t mean, int length, std::span<std::int16_t> profile, int& outMean) {
    // The buffer is reused between calls, so without this fill a blank or refused box would show
    // the counts of an earlier one.
    if (max == 0 && length > 0) std::fill_n(profile.begin(), std::min<std::size_t>(length, profile.size()), 0);
    outMean = mean;
    return max;
}

}  // namespace

int ZoneColumnProfile(const AnalysisPage& runs, const CShortRect& box, std::uint16_t* buffer, int& mean) {
    std::int16_t lo = 0, hi = 0, m = 0;
    const auto profile = ProfileSpan(buffer);
    RectColumnProfile(box, lo, hi, m, profile, runs.columnRuns);
    return Finish(hi, m, box.right - box.left, profile, mean);
}

int ZoneRowProfile(const AnalysisPage& runs, const CShortRect& box, std::uint16_t* buffer, int& mean) {
    std::int16_t lo = 0, hi = 0, m = 0;
    const auto profile = ProfileSpan(buffer);
    RectRowProfile(box, lo, hi, m, profile, runs.rowRuns);
    return Finish(hi, m, box.bottom - box.top, profile, mean);
}

}  // namespace lyr
