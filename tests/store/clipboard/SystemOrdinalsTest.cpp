/*
 * Covers numbering the systems of a score in one sequence, stepping a row from system to system,
 * and reporting what kind of thing is selected and where. The ordinal calls read and move row 0,
 * while stepping moves the row it is given. Row 3 is used as a working row: the ordinal and
 * selection searches leave it on a position of their own, so a caller must not keep anything there
 * across them.
 */
#include <gtest/gtest.h>

#include "store/blocks/BlockFields.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/CursorRow.h"
#include "store/records/RecordLayouts.h"
#include "store/records/Rect16.h"
#include "store/records/StaffStream.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

// Two score parts of two pages with three systems of two staves each.
class SystemOrdinalsTest : public ScoreFixture {
protected:
    void SetUp() override {
        ScoreFixture::SetUp();
        if (HasFatalFailure()) return;
        AddPart("Violin", 2, {2, 2, 2});
        AddPart("Viola", 2, {2, 2, 2});
    }
};

TEST_F(SystemOrdinalsTest, OrdinalsCountAcrossPagesAndPartsAndLeadBack) {
    struct Case {
        int part, page, system, ordinal;
    };
    // The ordinal is part * 6 + page * 3 + system, so part 1, page 0, system 1 gives 6 + 0 + 1 = 7
    // and the last system of the score is 11.
    for (const Case c : {Case{0, 0, 0, 0}, Case{0, 1, 1, 4}, Case{0, 1, 2, 5}, Case{1, 0, 1, 7}, Case{1, 1, 2, 11}}) {
        SCOPED_TRACE(c.ordinal);
        ASSERT_EQ(SeekTo(0, c.part, c.page, c.system, 1), kDepthStaff);
        EXPECT_EQ(EmfCurSystemOrdinal(data), c.ordinal);
        EXPECT_EQ(EmfCurPage(data, 3), c.page) << "row 3 is left on row 0's position";
        EXPECT_EQ(EmfCurStaff(data, 3), 1);

        // Row 0 is moved away so that the ordinal alone has to lead back.
        SeekTo(0, 0);
        EXPECT_EQ(EmfGotoSystemOrdinal(data, c.ordinal), 1);
        EXPECT_EQ(EmfCurPart(data, 0), c.part);
        EXPECT_EQ(EmfCurPage(data, 0), c.page);
        EXPECT_EQ(EmfCurSystem(data, 0), c.system);
        // An ordinal names no staff, so the row lands on the first one, not on staff 1 where it
        // stood before.
        EXPECT_EQ(EmfCurStaff(data, 0), 0);
    }
    EXPECT_EQ(EmfGotoSystemOrdinal(data, 12), 0);
    EXPECT_EQ(EmfCurPart(data, 0), 1);
    EXPECT_EQ(EmfCurPage(data, 0), 1) << "the row stays on the last page reached";
}

TEST_F(SystemOrdinalsTest, SteppingGoesOnAcrossPagesAndStopsAtThePartEnd) {
    ASSERT_EQ(SeekTo(1, 0, 0, 2), kDepthSystem);
    EXPECT_NE(EmfStepSystem(data, 1, kSeekNext), 0);
    EXPECT_EQ(EmfCurPage(data, 1), 1);
    EXPECT_EQ(EmfCurSystem(data, 1), 0);
    EXPECT_NE(EmfStepSystem(data, 1, kSeekNext), 0);
    EXPECT_EQ(EmfCurSystem(data, 1), 1);

    ASSERT_EQ(SeekTo(1, 0, 1, 2), kDepthSystem);
    // Part 1 follows, but a step does not cross into it; the row keeps its place.
    EXPECT_EQ(EmfStepSystem(data, 1, kSeekNext), 0);
    EXPECT_EQ(EmfCurPage(data, 1), 1);
    EXPECT_EQ(EmfCurSystem(data, 1), 2);

    // Argument 0 goes to the first system of the part, not of the page: from page 1, system 2 to
    // page 0, system 0.
    EXPECT_NE(EmfStepSystem(data, 1, 0), 0);
    EXPECT_EQ(EmfCurPage(data, 1), 0);
    EXPECT_EQ(EmfCurSystem(data, 1), 0);
    // Refused, although the part has six systems, so the argument does not work as an index into
    // the part.
    EXPECT_EQ(EmfStepSystem(data, 1, 5), 0);
    EmfResetCursor(data, 1);
    EXPECT_EQ(EmfStepSystem(data, 1, 0), 0);
}

TEST_F(SystemOrdinalsTest, TheSelectionKindNamesTheFirstSelectionAndItsPoint) {
    // These helpers find blocks from the score data downward, without touching a cursor row.
    auto partBlock = [&](int part) { return ChildrenOfBlock(data.Bytes(), kLevelPart).Child(part).Bytes(); };
    auto pageBlock = [&](int part, int page) { return ChildrenOfBlock(partBlock(part), kLevelPage).Child(page).Bytes(); };
    auto systemBlock = [&](int part, int page, int system) {
        return ChildrenOfBlock(pageBlock(part, page), kLevelSystem).Child(system).Bytes();
    };
    std::int32_t point = -7;
    EXPECT_EQ(EmfSelectionKind(data, point), 0);
    // With nothing selected the point is left as the caller set it, so the kind has to be tested
    // first.
    EXPECT_EQ(point, -7);

    // Records on staves 0 and 1 of system 1 of part 1's page 0.
    ASSERT_EQ(SeekTo(0, 1, 0, 1, 1), kDepthStaff);
    CursorRow(data, 0).SetCurrentRecord(fld::U16(EmfCurrentStaffBlock(data, 0), staff::kSendOffset));
    std::uint8_t* lower = EmfInsertRecord(data, 0, TypeSize(kTypeDyns), kTypeDyns);
    ASSERT_NE(lower, nullptr);
    // Sets the selection bit in the record's flags byte.
    lower[5] = 1;
    WriteRect16(std::span(lower, 18), rec::hdr::kBoxOffset, {40, 0, 60, 20});
    auto staves = ChildrenOfBlock(systemBlock(1, 0, 1), kLevelStaff);
    ASSERT_EQ(SeekTo(0, 1, 0, 1, 0), kDepthStaff);
    CursorRow(data, 0).SetCurrentRecord(fld::U16(EmfCurrentStaffBlock(data, 0), staff::kSendOffset));
    std::uint8_t* upper = EmfInsertRecord(data, 0, TypeSize(kTypeDyns), kTypeDyns);
    ASSERT_NE(upper, nullptr);
    upper[5] = 1;
    WriteRect16(std::span(upper, 18), rec::hdr::kBoxOffset, {90, 0, 110, 20});
    EXPECT_EQ(EmfSelectionKind(data, point), 0) << "an unmarked staff is not looked into";
    staves.Child(0).Bytes()[staff::kFlags] = kBlockSelected;
    staves.Child(1).Bytes()[staff::kFlags] = kBlockSelected;

    const CShortRect upperStaff = ReadRect16(staves.Child(0).Bytes(), staff::kRect);
    const CShortRect lowerStaff = ReadRect16(staves.Child(1).Bytes(), staff::kRect);
    EXPECT_EQ(EmfSelectionKind(data, point), 1);
    // The two coordinates come from different staves: x is the leftmost selected box, 40 on the
    // lower staff against 90 on the upper, and y is the middle of the first marked staff, rounded
    // up. A staff from 60 to 91 would give 76.
    EXPECT_EQ(point, PackStaffPoint(lowerStaff.left + 40, (upperStaff.top + upperStaff.bottom + 1) / 2));
    EXPECT_EQ(EmfCurSystem(data, 3), 1);
    EXPECT_EQ(EmfCurStaff(data, 3), 1) << "row 3 ends on the last marked staff";

    // Higher selections found first, walking from part 0.
    systemBlock(0, 1, 2)[0] = kBlockSelected;
    const CShortRect systemRect = ReadRect16(systemBlock(0, 1, 2), system::kRect);
    EXPECT_EQ(EmfSelectionKind(data, point), 3);
    EXPECT_EQ(point, PackStaffPoint(systemRect.left, systemRect.top));
    // The system's mark stays set, so this shows that an enclosing block is reported before its
    // contents; the part below outranks the page in the same way.
    pageBlock(0, 1)[0] = kBlockSelected;
    EXPECT_EQ(EmfSelectionKind(data, point), 4);
    partBlock(0)[0] = kBlockSelected;
    EXPECT_EQ(EmfSelectionKind(data, point), 5);
}

}  // namespace
}  // namespace lyr::test
