#pragma once
// Black profiles of small boxes for the key- and time-signature tests, with
// the range statistics they compare: inclusive index ranges clipped to the
// profile, min and max answering the first index of the extreme value.

#include <cstdint>
#include <span>

#include "recognition/localizer/StaveParams.h"
#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;

struct SignatureProfile {
    std::span<std::int16_t> values;  // one per row or column of the box
    int min = 0;
    int max = 0;
    int mean = 0;  // rounded
    int Size() const { return static_cast<int>(values.size()); }
    int At(int i) const { return i >= 0 && i < Size() ? values[static_cast<std::size_t>(i)] : 0; }
};

// Profiles of a box of the page's run images into `buffer` (parts of the box
// off the page count white).
SignatureProfile RowProfileOf(const AnalysisPage& runs, const CShortRect& box, std::span<std::int16_t> buffer);
SignatureProfile ColumnProfileOf(const AnalysisPage& runs, const CShortRect& box, std::span<std::int16_t> buffer);

// (sum + n / 2) / n over [from, to] clipped to the profile; 0 when empty.
int ProfileMean(const SignatureProfile& p, int from, int to);
// The first index of the smallest (largest) value over [from, to]; `from`
// clipped when the range is empty.
int ProfileMin(const SignatureProfile& p, int from, int to);
int ProfileMax(const SignatureProfile& p, int from, int to);
inline int ProfileMinValue(const SignatureProfile& p, int from, int to) { return p.At(ProfileMin(p, from, to)); }
inline int ProfileMaxValue(const SignatureProfile& p, int from, int to) { return p.At(ProfileMax(p, from, to)); }
// Entries equal to 0 over the whole profile.
int CountEmptyRows(const SignatureProfile& p);

// The page driver's profile buffer (transfer buffer 4) and its quarters.
std::span<std::int16_t> SignatureProfileBuffer(TransferBuffers& buffers);
std::span<std::int16_t> ProfileQuarter(std::span<std::int16_t> buffer, int i);

// resolution / 64 and the page's width.
int SignatureUnit();
int SignaturePageWidth();

}  // namespace lyr
