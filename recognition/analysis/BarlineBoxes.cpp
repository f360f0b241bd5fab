#include "recognition/analysis/BarlineBoxes.h"

#include <algorithm>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/RectProfiles.h"

namespace lyr {

int AnalysisUnit() { return EmfPageScale().snapDistance; }
int AnalysisDpi() { return EmfPageScale().resolution; }
int AnalysisPageWidth() { return AnalysisPageHeader().width; }
int AnalysisPageHeight() { return AnalysisPageHeader().height; }

CShortRect PageBox(int left, int top, int right, int bottom) {
    CShortRect box{};
    box.Set(std::max(left, 0), std::max(top, 0), std::min(right, AnalysisPageWidth()),
            std::min(bottom, AnalysisPageHeight()));
    return box;
}

namespace {

// The profiles leave the buffer as it was for a box they refuse; the passes
// read the buffer by the box's extent, so it is cleared instead. `lines` is
// the number of values, `across` the extent each is measured over.
bool Refused(int lines, int across, std::span<std::int16_t> profile) {
    if (lines > 0 && across > 0 && static_cast<std::size_t>(lines) <= profile.size()) return false;
    const auto clear = std::min(profile.size(), static_cast<std::size_t>(std::max(lines, 0)));
    std::fill_n(profile.begin(), clear, std::int16_t{0});
    return true;
}

}  // namespace

ProfileStats ColumnProfile(const CShortRect& box, std::span<std::int16_t> profile, const AnalysisPage& runs) {
    const CShortRect clipped = PageBox(box.left, box.top, box.right, box.bottom);
    if (Refused(clipped.right - clipped.left, clipped.bottom - clipped.top, profile)) return {};
    std::int16_t min = 0, max = 0, mean = 0;
    RectColumnProfile(clipped, min, max, mean, profile, runs.columnRuns);
    return {min, max, mean};
}

ProfileStats RowProfile(const CShortRect& box, std::span<std::int16_t> profile, const AnalysisPage& runs) {
    const CShortRect clipped = PageBox(box.left, box.top, box.right, box.bottom);
    if (Refused(clipped.bottom - clipped.top, clipped.right - clipped.left, profile)) return {};
    std::int16_t min = 0, max = 0, mean = 0;
    RectRowProfile(clipped, min, max, mean, profile, runs.rowRuns);
    return {min, max, mean};
}

}  // namespace lyr
