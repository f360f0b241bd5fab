#pragma once
// A score of one score part whose pages hold two systems of two staves
// (system 0's staves at page y 100 and 180, 40 high, from x 50 to 2400;
// system 1's at y 400 and 480) on a 2480 x 3508 page with margins 150 (top,
// bottom), 100 (left) and 80 (right) at 300 dots per inch, staff types 0
// (five lines) and 1 (three lines), and the
// view settings' colours set apart: paper 0xFFFFFE, ink 0x000001,
// alternate 0x0000A0, highlight 0x00FFFF.

#include <array>
#include <memory>

#include "model/score/EMFScore.h"
#include "model/score/StaffTable.h"
#include "model/score/StaffTypeTable.h"
#include "model/score/ViewSettings.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr::test {

class SystemScoreFixture : public ScoreFixture {
protected:
    static constexpr COLORREF kPaper = 0xFFFFFE, kInk = 0x000001, kAlternate = 0x0000A0, kHighlight = 0x00FFFF;

    void SetUp() override {
        ScoreFixture::SetUp();
        if (HasFatalFailure()) return;
        savedView = ViewSettings();
        ViewSettingsBlock& view = ViewSettings();
        view.bytes.fill(0);
        view.SetDWord(vovviewblock::ColourAt(vovviewblock::kPaperColour), kPaper);
        view.SetDWord(vovviewblock::ColourAt(vovviewblock::kInkColour), kInk);
        view.SetDWord(vovviewblock::ColourAt(vovviewblock::kAlternateColour), kAlternate);
        view.SetDWord(vovviewblock::ColourAt(vovviewblock::kHighlightColour), kHighlight);
        SetViewMode(1, 0);

        const CStaffTypeTable types(EmfStaffTypeTable(data));
        types.SetEntry(0, 5, 40, 0);
        types.SetEntry(1, 3, 40, 0);
        types.SetCount(2);
        SetFrame(kPageHeight, kLeftMargin);
        AddPart("Part", Pages(), {2, 2});
        if (HasFatalFailure()) return;
        score = std::make_unique<CEMFScore>(header, data);
        SeekTo(0, 0, 0, 0, 0);
        SetStaves(0, 0, 0, 0);
    }
    void TearDown() override {
        score.reset();
        ViewSettings() = savedView;
        ScoreFixture::TearDown();
    }

    static constexpr int kPageWidth = 2480, kPageHeight = 3508, kLeftMargin = 100;
    virtual int Pages() const { return 1; }

    // The score's frame with this page height and left margin.
    void SetFrame(int height, int left) const {
        std::array<std::uint8_t, layout::frame::kSize> frame{};
        fld::SetU16(frame, layout::frame::kSet, 1);
        fld::SetU16(frame, layout::frame::kKind, 1);
        fld::SetU16(frame, layout::frame::kResolution, 300);
        fld::SetU16(frame, layout::frame::kWidth, kPageWidth);
        fld::SetU16(frame, layout::frame::kHeight, static_cast<std::uint16_t>(height));
        fld::SetU16(frame, layout::frame::kMarginTop, 150);
        fld::SetU16(frame, layout::frame::kMarginBottom, 150);
        fld::SetU16(frame, layout::frame::kMarginLeft, static_cast<std::uint16_t>(left));
        fld::SetU16(frame, layout::frame::kMarginRight, 80);
        EmfResetCursor(data, 3);
        ASSERT_EQ(EmfSetFrameInfo(data, 3, frame), 1);
    }

    // The staff types and group flags of the two staves, in the score part's
    // staff table and in every system's own one.
    void SetStaves(int type0, int type1, std::uint16_t flags0, std::uint16_t flags1) {
        const auto set = [&](const CStaffTable& table) {
            if (!table) return;
            table.SetCount(2);
            table.SetStaffType(0, type0);
            table.SetStaffType(1, type1);
            table.SetGroupFlags(0, flags0);
            table.SetGroupFlags(1, flags1);
            table.SetPartNumber(0, 0);
            table.SetPartNumber(1, 1);
        };
        SeekTo(3, 0);
        const auto area = score->GetRowVoiceTable(3);
        set(CStaffTable(area.first(layout::stafftable::kSize)));
        for (int page = 0; page < Pages(); ++page) {
            for (int system = 0; system < 2; ++system) {
                SeekTo(3, 0, page, system);
                set(CStaffTable(EmfLevelStaffTable(data, 3)));
            }
        }
    }
    static void SetViewMode(int mode, int laneKind, int laneSteps = 0) {
        ViewSettings().SetByte(vovviewblock::kControllers, static_cast<std::uint8_t>(mode | laneKind));
        ViewSettings().SetByte(vovviewblock::kLaneHeights, static_cast<std::uint8_t>(laneSteps));
    }

    std::unique_ptr<CEMFScore> score;
    ViewSettingsBlock savedView;
};

}  // namespace lyr::test
