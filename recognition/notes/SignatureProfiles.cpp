/*
 * Turns the run images of the page into row or column counts of black for one box, and answers
 * range statistics on them. The counts live in a buffer the caller supplies, and the profile is
 * only a view of it, so taking another profile into the same quarter overwrites the first. The
 * statistics clip their ranges themselves, which lets callers pass indexes computed from box sizes
 * without checking them.
 */
#include "recognition/notes/SignatureProfiles.h"

#include <algorithm>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/RectProfiles.h"
#include "recognition/analysis/RlePageImage.h"

namespace lyr {
namespace {

SignatureProfile TakeSignatureProfile(const AnalysisPage& runs, const CShortRect& box, std::span<std::int16_t> buffer,
                                      bool rows) {
    const PageHeader& page = AnalysisPageHeader();
    const int length = std::clamp(rows ? box.bottom - box.top : box.right - box.left, 0,
                                  static_cast<int>(buffer.size()));
    SignatureProfile p;
    p.values = buffer.first(static_cast<std::size_t>(length));
    // Clearing first matters because the part of the box off the page is never written below.
    std::fill(p.values.begin(), p.values.end(), std::int16_t{0});
    if (length == 0) return p;
    CShortRect inside{};
    inside.Set(std::max<int>(box.left, 0), std::max<int>(box.top, 0), std::min<int>(box.right, page.width),
               std::min<int>(box.bottom, page.height));
    if (inside.left < inside.right && inside.top < inside.bottom) {
        // A box with top -3 is read from page row 0 and stored from index 3, so index i still
        // means row top + i.
        const int offset = rows ? inside.top - box.top : inside.left - box.left;
        std::int16_t lo = 0, hi = 0, mean = 0;
        auto part = p.values.subspan(static_cast<std::size_t>(offset));
        if (rows) {
            RectRowProfile(inside, lo, hi, mean, part, runs.rowRuns);
        } else {
            RectColumnProfile(inside, lo, hi, mean, part, runs.columnRuns);
        }
    }
    // Taken afresh over the full length, because the values returned above cover just the part on
    // the page. A sum of 10 over 4 entries gives a mean of 3.
    int sum = 0;
    p.min = p.max = p.values[0];
    for (std::int16_t v : p.values) {
        sum += v;
        p.min = std::min<int>(p.min, v);
        p.max = std::max<int>(p.max, v);
    }
    p.mean = (sum + length / 2) / length;
    return p;
}

}  // namespace

SignatureProfile RowProfileOf(const AnalysisPage& runs, const CShortRect& box, std::span<std::int16_t> buffer) {
    return TakeSignatureProfile(runs, box, buffer, true);
}

SignatureProfile ColumnProfileOf(const AnalysisPage& runs, const CShortRect& box, std::span<std::int16_t> buffer) {
    return TakeSignatureProfile(runs, box, buffer, false);
}

int ProfileMean(const SignatureProfile& p, int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, p.Size() - 1);
    const int n = to - from + 1;
    if (n <= 0) return 0;
    int sum = 0;
    for (int i = from; i <= to; ++i) sum += p.At(i);
    return (sum + n / 2) / n;
}

// Ties keep the earlier index. An empty range answers the clipped `from`, which may lie past the
// end, where At reads 0.
int ProfileMin(const SignatureProfile& p, int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, p.Size() - 1);
    int best = from;
    for (int i = from + 1; i <= to; ++i)
        if (p.At(i) < p.At(best)) best = i;
    return best;
}

int ProfileMax(const SignatureProfile& p, int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, p.Size() - 1);
    int best = from;
    for (int i = from + 1; i <= to; ++i)
        if (p.At(i) > p.At(best)) best = i;
    return best;
}

int CountEmptyRows(const SignatureProfile& p) {
    return static_cast<int>(std::count(p.values.begin(), p.values.end(), std::int16_t{0}));
}

std::span<std::int16_t> SignatureProfileBuffer(TransferBuffers& buffers) {
    const PageHeader& page = AnalysisPageHeader();
    // Each quarter is as long as the page's longer side, enough for a full row or column profile:
    // a page of 2000 by 3000 gives four quarters of 3000 words.
    const std::size_t words = 4 * std::size_t{std::max(page.width, page.height)};
    return {reinterpret_cast<std::int16_t*>(buffers[4]), words};
}

std::span<std::int16_t> ProfileQuarter(std::span<std::int16_t> buffer, int i) {
    const std::size_t quarter = buffer.size() / 4;
    return buffer.subspan(quarter * static_cast<std::size_t>(i), quarter);
}

int SignatureUnit() { return EmfPageScale().snapDistance; }
int SignaturePageWidth() { return AnalysisPageHeader().width; }

}  // namespace lyr
