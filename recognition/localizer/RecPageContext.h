#pragma once
// The page as page analysis hands it to the page driver: the page bitmap
// (a 1-bit device-independent bitmap, rows bottom-up, set bits background)
// and the value the driver leaves for the score document.

#include <cstdint>
#include <span>
#include <vector>

#include "store/edits/SignatureCarry.h"

namespace lyr {

struct RecPageContext {
    const std::uint8_t* m_pBitmap = nullptr;
    // The same bitmap, which the stages paint recognised symbols out of.
    std::span<std::uint8_t> m_dib;
    // The mean width of the page's open note heads, written by the driver.
    int m_nMeanOpenHeadWidth = 0;
    // The page's first metronome mark (top staff, leftmost): its beat unit
    // and beats per minute, 0 when the page prints none.
    int m_nTempoUnit = 0;
    int m_nTempoBpm = 0;
    // The staff-start clefs read beyond doubt (page 0: this page).
    std::vector<StaffStartPlace> m_clearStartClefs;
};

}  // namespace lyr
