#pragma once
// The arpeggio collector: the pieces of vertical wavy lines the sign stage's
// dispatcher finds, staff by staff, joined into whole lines; each line knows
// the staves it reaches into. The write stage turns each line into one
// "arpg" record per staff on which it stands left of a chord, the records of
// one line sharing one id. Items hold page pixels; records staff coordinates.

#include <array>
#include <cstdint>

#include "platform/core/Geometry.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/records/Rect16.h"

namespace lyr {

class CLocalizer;
struct StaveSample;

inline constexpr int kArpeggioItems = 100;

// A record written for a line that spans staves: where it is, so that it can
// be found again once later records went in (the staff blocks move).
struct ArpeggioLink {
    std::uint16_t m_nId = 0;
    int m_nWritten = 0;        // records written with this id
    int m_nStaffInSystem = 0;  // of the first such record
    int m_nSystem = 0;
    int m_nRecordOffset = -1;  // stream offset of the first record in its staff
};

class CArpeggioCollector {
public:
    // The collector of `localizer`, whose staves the items span.
    explicit CArpeggioCollector(CLocalizer& localizer) : m_localizer(localizer) {}

    // A piece (page pixels) on `staff`: continues an item upward or downward
    // or becomes a new one. 1 when merged or appended, 0 when the list is full.
    int Add(int left, int top, int right, int bottom, int staff);
    // The upper and lower staff of item i from the staves around `staff`.
    void AssignStaves(int staff, int i);
    // The first unwritten item of the staff that stands just left of the
    // element box (staff coordinates); 1 with its box and index.
    int FindForElement(int staff, POINT topLeft, POINT bottomRight, RECT& box, int& index) const;
    // The row stands on an element's header: marks the stems right of the
    // line and inserts the record after the header. 1 when one was written.
    int WriteArpeggio(ScoreData data, int row, const RECT& box, int index, int first, int staff, int system);
    // Every system and staff of the row's page; 0 when a seek failed.
    int WriteAll(ScoreData data, int row);
    void Clear();

    int Count() const { return m_nCount; }
    double MeanSpan() const { return m_dMeanSpan; }
    const RECT& Item(int i) const { return m_boxes[static_cast<std::size_t>(i)]; }
    int StaffAbove(int i) const { return m_anStaffAbove[static_cast<std::size_t>(i)]; }
    int StaffBelow(int i) const { return m_anStaffBelow[static_cast<std::size_t>(i)]; }
    std::uint16_t Id(int i) const { return m_anId[static_cast<std::size_t>(i)]; }
    int LinkCount() const { return m_nLinks; }

private:
    void SettleOneSidedLinks(ScoreData data, int row);
    // Staff lines of a page staff at x, when its parameters were set.
    bool LinesOfStaff(int staff, int x, StaveSample& lines) const;

    CLocalizer& m_localizer;
    int m_nCount = 0;
    double m_dMeanSpan = 0.0;
    CShortRect m_staffRect{};
    std::array<RECT, kArpeggioItems> m_boxes{};
    std::array<std::uint8_t, kArpeggioItems> m_abWritten{};
    int m_nLinks = 0;
    std::array<ArpeggioLink, kArpeggioItems> m_links{};
    std::array<std::uint16_t, kArpeggioItems> m_anId{};
    std::array<int, kArpeggioItems> m_anStaffAbove{};
    std::array<int, kArpeggioItems> m_anStaffBelow{};
};

}  // namespace lyr
