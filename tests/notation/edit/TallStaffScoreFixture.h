#pragma once
// A score part whose staves are 80 high (line spacing s = 20, drawing unit
// u = 3), from page x 100 to 2400: in each system the staves stand 120 apart
// (40 between them) from the system's top at page y 100 + 300 per system. A
// registered document score object over it, notation layout's geometry for
// the element handles, and record helpers on row 0's staff.

#include <vector>

#include "tests/model/support/HandleFixture.h"

namespace lyr::test {

class TallStaffScoreFixture : public HandleFixture {
protected:
    static constexpr int kTall = 80;
    static constexpr int kSpace = 20;
    static constexpr int kUnit = 3;
    static constexpr int kTallLeft = 100;
    static constexpr int kStaffStep = 120;

    // Builds the score part, makes every staff tall and registers the score object.
    void BuildTall(const std::vector<int>& stavesPerSystem, int pages = 1) {
        Build(stavesPerSystem, pages);
        auto types = EmfStaffTypeTable(data);
        fld::SetU16(types, layout::stafftypes::Entry(0) + layout::stafftypes::kSpacing, kSpace);
        for (int page = 0; page < pages; ++page) {
            for (std::size_t system = 0; system < stavesPerSystem.size(); ++system) {
                const int top = 100 + 300 * static_cast<int>(system);
                const int staves = stavesPerSystem[system];
                SeekTo(0, 0, page, static_cast<int>(system));
                WriteRect16(EmfSystemRect(data, 0), 0,
                            CShortRect{kTallLeft, static_cast<std::int16_t>(top), kRight,
                                       static_cast<std::int16_t>(top + kStaffStep * staves)});
                for (int staff = 0; staff < staves; ++staff) {
                    SeekTo(0, 0, page, static_cast<int>(system), staff);
                    const auto y = static_cast<std::int16_t>(top + kStaffStep * staff);
                    WriteRect16(Block(), layout::staff::kRect,
                                CShortRect{kTallLeft, y, kRight, static_cast<std::int16_t>(y + kTall)});
                }
            }
        }
        MakeScore(std::max(1, *std::max_element(stavesPerSystem.begin(), stavesPerSystem.end())));
    }

    RECT BoxOf(int offset) const {
        const CShortRect b = Box(offset);
        return RECT{b.left, b.top, b.right, b.bottom};
    }
    void SetBox(int offset, int left, int top, int right, int bottom) const {
        WriteRect16(Record(offset), rec::hdr::kBoxOffset,
                    CShortRect{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                               static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)});
    }
};

}  // namespace lyr::test
