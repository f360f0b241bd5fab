/*
 * Counts the black pixels of each row or column of a box from the page's run-length records and
 * sums them up as minimum, maximum and rounded mean. Both public functions check the box and the
 * buffer, fetch the record of the first line and leave the counting to Profile, which steps from
 * record to record.
 */
#include "recognition/analysis/RectProfiles.h"

#include <algorithm>

#include "recognition/analysis/RunQueries.h"

namespace lyr {

namespace {

// Profiles `lines` lines from `first` over [from, to) of each.
std::int16_t Profile(RunRecord record, int lines, int from, int to, std::int16_t& min, std::int16_t& max,
                     std::int16_t& mean, std::span<std::int16_t> profile) {
    // The minimum starts at the full length of a line, the most a count can reach, so the first
    // line always sets it properly.
    int low = to - from;
    int high = 0;
    long sum = 0;
    std::fill_n(profile.begin(), lines, std::int16_t{0});
    for (int i = 0; i < lines; ++i) {
        // Stepping before each line but the first means the record after the last line is never
        // asked for.
        if (i > 0) record = record.Next();
        const int black = RunsBlackLength(static_cast<std::int16_t>(from), static_cast<std::int16_t>(to), record);
        profile[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(black);
        low = std::min(low, black);
        high = std::max(high, black);
        sum += black;
    }
    min = static_cast<std::int16_t>(low);
    max = static_cast<std::int16_t>(high);
    // Adding half the divisor rounds halves up: counts 2 and 3 give (5 + 1) / 2 = 3. BoxOnPage has
    // ensured at least one line, so the divisor is not 0.
    mean = static_cast<std::int16_t>((sum + lines / 2) / lines);
    return static_cast<std::int16_t>(high - low);
}

std::int16_t Rejected(std::int16_t& min, std::int16_t& max, std::int16_t& mean) {
    min = max = mean = 0;
    return 0;
}

bool BoxOnPage(const CShortRect& box, const PageHeader& page) {
    return box.top >= 0 && box.top < box.bottom && box.bottom <= page.height && box.left >= 0 &&
           box.left < box.right && box.right <= page.width;
}

}  // namespace

std::int16_t RectRowProfile(const CShortRect& box, std::int16_t& min, std::int16_t& max, std::int16_t& mean,
                            std::span<std::int16_t> profile, const RlePageImage& rowImage) {
    const int lines = box.bottom - box.top;
    // The box is tested first, so a negative line count never reaches the unsigned comparison.
    if (!BoxOnPage(box, rowImage.m_page) || profile.size() < static_cast<std::size_t>(lines)) {
        return Rejected(min, max, mean);
    }
    const RunRecord first = RleRowRuns(box.top, rowImage);
    if (!first) return Rejected(min, max, mean);
    return Profile(first, lines, box.left, box.right, min, max, mean, profile);
}

std::int16_t RectColumnProfile(const CShortRect& box, std::int16_t& min, std::int16_t& max, std::int16_t& mean,
                               std::span<std::int16_t> profile, const RlePageImage& columnImage) {
    // The column image holds one record per column, so the roles swap: left and right pick the
    // records, top and bottom bound the count.
    const int lines = box.right - box.left;
    if (!BoxOnPage(box, columnImage.m_page) || profile.size() < static_cast<std::size_t>(lines)) {
        return Rejected(min, max, mean);
    }
    const RunRecord first = RleColumnRuns(box.left, columnImage);
    if (!first) return Rejected(min, max, mean);
    return Profile(first, lines, box.top, box.bottom, min, max, mean, profile);
}

}  // namespace lyr
