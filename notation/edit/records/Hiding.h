#pragma once
// Hidden records: bit 1 of a record's flag byte. Hiding, showing or
// toggling acts on a record's whole notation object (a line symbol's group,
// a slur's or tie's pair, a pedal with its marks, a chord's stems with their
// notes, a whole beam), so that no half of one stays visible. Hidden records
// are drawn only on screen, and only when selected or in hide mode (the
// palette's show-hidden bit).

#include <cstdint>

namespace lyr {

class CEMFScore;
class DeviceContext;

inline constexpr int kShowRecord = 0;
inline constexpr int kHideRecord = 1;
inline constexpr int kToggleHidden = 2;

// Shows (0), hides (1) or toggles (2) the record at `offset` of the row's
// staff with its group. -1 for every group; for a record that stands alone
// its previous hidden bit; -1 without change when the row has no staff or
// the offset is -1.
int SetRecordHidden(CEMFScore& score, int row, int offset, int mode);

// Whether hide mode is on (hidden records are shown in their colours).
bool HideModeOn();

// Whether a record with this flag byte is drawn on the device context.
bool ShouldDrawRecord(const DeviceContext& dc, std::uint8_t flags);

}  // namespace lyr
