/*
 * Builds scores from a settings block and checks the resulting page geometry, texts, part fields
 * and staff types. The fixture installs a layout hook that reports a fixed label column, so that
 * positions can be worked out by hand. SetupNewScore does the whole job for a fresh score; the
 * test of an added part takes it in steps, merging the tables, appending a part and a page, then
 * applying the settings. Results are read where row 0 stands, so the checks seek from part to page
 * to system to staff first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/elements/ElementLayoutHooks.h"
#include "model/score/BuiltinTables.h"
#include "model/score/EMFScore.h"
#include "model/score/StaffTable.h"
#include "model/score/StaffTypeTable.h"
#include "model/setup/NewScoreSettings.h"
#include "platform/core/ByteFields.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr {
namespace {

using namespace layout;

constexpr int kHeaderWidth = 40;
// The margins differ from each other, so taking one for another gives a wrong coordinate.
constexpr int kTop = 150, kLeft = 120, kRight = 130, kPageWidth = 2550;

// A label column of fixed width; counts the systems it was asked about.
class FixedHeader : public ElementLayoutHooks {
public:
    int SystemHeaderWidth(CEMFScore*, int) override {
        ++calls;
        return kHeaderWidth;
    }
    int calls = 0;
};

class NewScoreSetupTest : public test::ScoreFixture {
protected:
    void SetUp() override {
        test::ScoreFixture::SetUp();
        if (HasFatalFailure()) return;
        score = std::make_unique<CEMFScore>(header, data);
        fld::SetI16(settings.frame, frame::kSet, 1);
        fld::SetI16(settings.frame, frame::kResolution, 300);
        fld::SetI16(settings.frame, frame::kWidth, kPageWidth);
        fld::SetI16(settings.frame, frame::kHeight, 3300);
        fld::SetI16(settings.frame, frame::kMarginTop, kTop);
        fld::SetI16(settings.frame, frame::kMarginBottom, 100);
        fld::SetI16(settings.frame, frame::kMarginLeft, kLeft);
        fld::SetI16(settings.frame, frame::kMarginRight, kRight);
        settings.staffTemplate = 1;
        settings.tempo = 96;
        SetStaves(4);
        settings.systems = 3;
    }
    void SetStaves(int count) {
        const CStaffTable parts(settings.parts);
        parts.SetCount(count);
        for (int i = 0; i < count; ++i) {
            parts.InitEntry(i, i);
            // The distances grow by 10 per staff, 200, 210, 220 and 230 for four staves, so a
            // distance taken from the wrong staff shows up in the positions.
            parts.SetDistance(i, 200 + 10 * i);
        }
        // The settings hold the staff count twice, here and in the parts table, and the two must
        // agree.
        settings.stavesPerSystem = count;
    }
    // Gives the record of the part row 0 stands on, so seek the part before calling this.
    std::span<std::uint8_t> PartBytes() const { return CursorRow(data, 0).LevelBytes(kLevelPart); }
    std::string Text(std::size_t at, std::size_t size) const {
        const auto bytes = data.Bytes().subspan(at, size);
        // strnlen stops at the field's size, so a field filled to its end without a NUL is not
        // read past.
        return std::string(reinterpret_cast<const char*>(bytes.data()), strnlen(reinterpret_cast<const char*>(bytes.data()), size));
    }

    FixedHeader layoutHooks;
    // The hook holds the address of layoutHooks and so is declared after it: members are destroyed
    // in reverse order, and the hook goes first.
    ScopedHook<ElementLayoutHooks> hook{ElementLayoutSlot(), &layoutHooks};
    std::unique_ptr<CEMFScore> score;
    NewScoreSettings settings;
};

TEST_F(NewScoreSetupTest, ThreeSystemsOfFourStavesFromTheTopMargin) {
    EXPECT_EQ(score->SetupNewScore(settings), 1);
    ASSERT_EQ(score->GetPartCount(0), 1);
    ASSERT_TRUE(score->SeekPart(0, 0));
    ASSERT_EQ(score->GetPageCount(0), 1);
    ASSERT_TRUE(score->SeekPage(0, 0));
    ASSERT_EQ(score->GetSystemCount(0), 3);
    // The label width is asked for once per system.
    EXPECT_EQ(layoutHooks.calls, 3);

    const CStaffTypeTable types(score->GetStaffTypeTable());
    // y is carried through all three systems without a reset, because the distance of a system's
    // last staff leads to the first staff of the next.
    int y = kTop;
    for (int system = 0; system < 3; ++system) {
        SCOPED_TRACE(system);
        ASSERT_TRUE(score->SeekSystem(0, system));
        ASSERT_EQ(score->GetStaffCount(0), 4);
        const CStaffTable table(EmfCurrentStaffTable(data, 0));
        EXPECT_NE(table.InForce(), 0);
        EXPECT_EQ(table.LeftIndent(), kHeaderWidth);
        RECT rect{};
        ASSERT_TRUE(score->GetSystemRect(0, &rect));
        EXPECT_EQ(rect.top, y);
        // The label column pushes the system in from the margin: 120 + 40 = 160. The right edge is
        // 2550 - 130 = 2420.
        EXPECT_EQ(rect.left, kLeft + kHeaderWidth);
        EXPECT_EQ(rect.right, kPageWidth - kRight);
        // The bottom edge lies one past the last line, hence the added 1 here and for each staff
        // below.
        EXPECT_EQ(rect.bottom, y + table.TotalHeight(types, 1) + 1);
        for (int staff = 0; staff < 4; ++staff) {
            SCOPED_TRACE(staff);
            ASSERT_TRUE(score->SeekStaff(0, staff));
            RECT staffRect{};
            ASSERT_TRUE(score->GetStaffRect(0, &staffRect));
            EXPECT_EQ(staffRect.top, y);
            EXPECT_EQ(staffRect.left, kLeft + kHeaderWidth);
            EXPECT_EQ(staffRect.bottom, y + types.Size(table.StaffType(staff)) + 1);
            // Distances count from the staff's last line, so the 1 in its bottom edge is taken off
            // again. For a first staff of size S at 150 the bottom is 151 + S and the next top is
            // 350 + S.
            y = staffRect.bottom + 200 + 10 * staff - 1;
        }
    }
}

TEST_F(NewScoreSetupTest, TheScoreAndItsPartTakeTheSettings) {
    // 60 characters are more than the title field holds; 47 are kept.
    settings.title = std::string(60, 'T');
    settings.composer = "Anon";
    settings.partName = "Quartet";
    settings.showTitle = true;
    settings.showThird = true;
    // Only the low byte is stored in the part, so 0x1203 comes back as 0x03.
    settings.secondPartValue = 0x1203;
    EXPECT_EQ(score->SetupNewScore(settings), 1);
    ASSERT_TRUE(score->SeekPart(0, 0));

    EXPECT_EQ(Text(data::kTitle, data::kTitleSize), std::string(47, 'T'));
    EXPECT_EQ(Text(data::kTitle2, data::kTitleSize), "Anon");
    EXPECT_EQ(fld::I16(data.Bytes(), data::kTempo), 96);
    EXPECT_EQ(fld::I16(data.Bytes(), data::kTempoUnit), 4);
    EXPECT_EQ(std::memcmp(data.Bytes().data() + data::kFrame, settings.frame.data(), frame::kSize), 0);

    const auto part = PartBytes();
    // The title sets bit 1, the composer bit 2 and the third text bit 4. The composer is left off
    // here, which gives 5.
    EXPECT_EQ(part[part::kShowFlags], 1 + 4);
    EXPECT_EQ(part[part::kTemplateByte], 1);
    EXPECT_EQ(part[part::kSecondValue], 0x03);
    EXPECT_STREQ(reinterpret_cast<const char*>(part.data() + part::kName), "Quartet");
    EXPECT_EQ(CStaffTable(score->GetVoiceTable(0)).Count(), 4);
}

TEST_F(NewScoreSetupTest, AScorePartAddedToAnOpenScoreIsFilledWhereRowZeroStands) {
    settings.partName = "First";
    ASSERT_EQ(score->SetupNewScore(settings), 1);
    settings.partName = "Second";
    settings.showComposer = true;
    SetStaves(2);
    settings.systems = 1;
    // Merging comes first because it changes the numbers in settings.parts to the score's own, and
    // the new part must be filled with those.
    EXPECT_EQ(score->MergeTemplateTables(settings), 1);
    // The part is appended without a name; "Second" arrives only when the settings are applied.
    ASSERT_TRUE(score->AppendPart("", ""));
    ASSERT_TRUE(score->AppendPage());
    EXPECT_EQ(score->ApplyNewScoreSettings(settings), 1);

    ASSERT_EQ(score->GetPartCount(0), 2);
    // The first part has 3 systems of 4 staves, 12 in all, and must keep them; the second has 1
    // system of 2.
    const std::vector<std::pair<std::string, int>> expected{{"First", 12}, {"Second", 2}};
    for (int part = 0; part < 2; ++part) {
        SCOPED_TRACE(part);
        ASSERT_TRUE(score->SeekPart(0, part));
        EXPECT_STREQ(reinterpret_cast<const char*>(PartBytes().data() + part::kName), expected[part].first.c_str());
        ASSERT_TRUE(score->SeekPage(0, 0));
        int staves = 0;
        // The loop ends when the seek fails behind the last system.
        for (int system = 0; score->SeekSystem(0, system); ++system) staves += score->GetStaffCount(0);
        EXPECT_EQ(staves, expected[part].second);
    }
    // Row 0 still stands on the second part after the loop, and there only the composer is shown,
    // bit 2.
    EXPECT_EQ(PartBytes()[part::kShowFlags], 2);
}

// Staves per system, and the template a custom staff size starts from.
struct CustomSizeCase {
    int staves, expected;
};

// The parameter comes through WithParamInterface because the fixture is already a gtest Test;
// TestWithParam would add a second Test base.
class CustomStaffSizeTest : public NewScoreSetupTest, public ::testing::WithParamInterface<CustomSizeCase> {};

TEST_P(CustomStaffSizeTest, StartsFromTemplateZeroOrThirteenWithEveryTypeResized) {
    const CustomSizeCase c = GetParam();
    SetStaves(c.staves);
    settings.systems = 1;
    settings.staffTemplate = NewScoreSettings::kCustomSizeTemplate;
    settings.customSize = 77;
    EXPECT_EQ(score->SetupNewScore(settings), 1);
    // The custom-size marker does not stay in the settings: the call writes the template it chose
    // back into them.
    EXPECT_EQ(settings.staffTemplate, c.expected);
    ASSERT_TRUE(score->SeekPart(0, 0));
    EXPECT_EQ(PartBytes()[part::kTemplateByte], c.expected);

    // The same template is loaded straight from the resource as a reference. Its line counts must
    // come through unchanged, while every size is replaced by 77.
    std::vector<std::uint8_t> expectedBytes(stafftypes::kSize);
    const CStaffTypeTable expected(expectedBytes);
    LoadStaffTemplateResource(expected, c.expected, settings.templateSet);
    const CStaffTypeTable types(score->GetStaffTypeTable());
    ASSERT_EQ(types.Count(), expected.Count());
    // Without this check an empty table would pass, as the loop would test nothing.
    ASSERT_GT(types.Count(), 0);
    for (int i = 0; i < types.Count(); ++i) {
        EXPECT_EQ(types.Lines(i), expected.Lines(i));
        EXPECT_EQ(types.Size(i), 77);
    }
}

INSTANTIATE_TEST_SUITE_P(Staves, CustomStaffSizeTest,
                         ::testing::Values(CustomSizeCase{1, 0}, CustomSizeCase{2, 13}, CustomSizeCase{4, 13}));

}  // namespace
}  // namespace lyr
