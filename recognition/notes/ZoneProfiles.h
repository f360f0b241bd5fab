#pragma once
// Column and row profiles of a box of the page into one of the driver's
// profile buffers (transfer buffers 4 and 5, sized for the larger page side).

#include <cstdint>

namespace lyr {

struct AnalysisPage;
struct CShortRect;

// The black pixels of every column (row) of the box from the page's run
// images; a box the profiles refuse (empty or beyond the page) gives a
// profile of zeros. Answers the largest value; `mean` the rounded mean.
int ZoneColumnProfile(const AnalysisPage& runs, const CShortRect& box, std::uint16_t* buffer, int& mean);
int ZoneRowProfile(const AnalysisPage& runs, const CShortRect& box, std::uint16_t* buffer, int& mean);

}  // namespace lyr
