#pragma once
// What the page driver hands to the tests it runs: the signatures found at
// the staff starts and at every barline, the neighbours of the staff under
// test and the zones of a measure.

#include <array>
#include <cstdint>

#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;
struct PageStaveEntry;

inline constexpr int kSignatureStaves = 36;

// The boxes of one staff's signatures: box 0 the clef (or a thin marker at
// a barline), boxes 1 to 8 the key signature's parts, box 8 then replaced by
// the time signature's box (its right edge may be stored negated).
struct StaffSignatureRecord {
    std::array<CShortRect, 9> m_aBoxes{};
};

// Slot 0 describes the staff starts, slot k barline entry k.
struct SignatureSlot {
    std::array<std::int16_t, kSignatureStaves> m_aClefs{};
    std::array<std::int16_t, kSignatureStaves> m_aKeys{};   // low byte count, bit 9 flats, negative: cancellation
    std::array<std::int16_t, kSignatureStaves> m_aTimes{};
    std::array<StaffSignatureRecord, kSignatureStaves> m_aRecords{};
};
static_assert(sizeof(SignatureSlot) == 2808);

// A barline of a staff that a time signature may stand right before, and the
// x after it where that time opens the next measure; 0 when there is none.
// The sign starts after `from`, the barline before's right edge, which
// covers the signatures read behind that barline: a system's start time
// drawn right before its start repeat is no change.
struct BarBefore {
    int left = 0;
    int after = 0;
    int from = 0;
};

// The previous, current and next stave of the page (null at its ends), the
// current one's height and the page's run images.
struct StaveContext {
    const PageStaveEntry* m_pPrevious = nullptr;
    const PageStaveEntry* m_pCurrent = nullptr;
    const PageStaveEntry* m_pNext = nullptr;
    int m_nHeight = 0;
    const AnalysisPage* m_pRuns = nullptr;
};

// The zones of a measure or a staff: the bound box (its right edge is where
// the staff-start signatures end), then the zones above, on and below the staff.
struct MeasureZoneSet {
    CShortRect m_bound{};
    CShortRect m_above{};
    CShortRect m_staff{};
    CShortRect m_below{};
};

}  // namespace lyr
