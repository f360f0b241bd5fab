// The delete tool records its own undo step around what it deletes.

#include <array>

#include "store/edits/ChordsAtPoint.h"
#include "store/edits/Barlines.h"
#include "store/records/RecordLayouts.h"
#include "store/records/Rect16.h"
#include "tests/store/undo/UndoFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

// The flute score of the other undo tests, built after its staff type and
// page frame are set (the staves take their geometry from them).
class UndoDeleteToolTest : public UndoFixture {
protected:
    void SetUp() override {
        UndoFixture::SetUp();
        if (HasFatalFailure()) return;
        auto types = EmfStaffTypeTable(data);
        fld::SetU16(types, stafftypes::kCount, 1);
        fld::SetU16(types, stafftypes::Entry(0) + stafftypes::kLines, 5);
        fld::SetU16(types, stafftypes::Entry(0) + stafftypes::kTypeSize, 40);
        fld::SetU16(types, stafftypes::Entry(0) + stafftypes::kSpacing, 10);
        std::array<std::uint8_t, frame::kSize> frame{};
        fld::SetU16(frame, frame::kSet, 1);
        fld::SetU16(frame, frame::kKind, 1);  // page seeks take the page size from it
        fld::SetU16(frame, frame::kWidth, 2400);
        fld::SetU16(frame, frame::kHeight, 3300);
        EmfResetCursor(data, 0);
        ASSERT_EQ(EmfSetFrameInfo(data, 0, frame), 1);
        AddPart("Flute", 2, {2, 3});
        if (HasFatalFailure()) return;
        Baseline();
        ASSERT_EQ(SeekTo(0, 0, 0, 1, 1), kDepthStaff);
    }

    // A record of `type` before the "send" of row 0's staff, boxed from `left` to `right`.
    std::span<std::uint8_t> Put(int type, int left, int right) {
        auto block = EmfCurrentStaffBlock(data, 0);
        CursorRow(data, 0).SetCurrentRecord(fld::U16(block, staff::kSendOffset));
        std::uint8_t* record = EmfInsertRecord(data, 0, TypeSize(type), type);
        EXPECT_NE(record, nullptr);
        std::span<std::uint8_t> bytes(record, static_cast<std::size_t>(TypeSize(type)));
        if (TypeHasBox(type)) {
            WriteRect16(bytes, rec::hdr::kBoxOffset,
                        {static_cast<std::int16_t>(left), 0, static_cast<std::int16_t>(right), 40});
        }
        return bytes;
    }
    std::int32_t PagePoint(int staffX) const {
        const CShortRect r = ReadRect16(EmfStaffRect(data, 0), 0);
        return PackStaffPoint(r.left + staffX, r.top + 20);
    }
};

TEST_F(UndoDeleteToolTest, DeletingAChordUndoesAndRedoesToTheSameBytes) {
    SetField(Put(kTypeVrte, 100, 120), rec::vrte::kStemCount, 1);
    SetField(Put(kTypeStem, 100, 120), rec::stem::kStemBits, 0x10);
    Put(kTypeNote, 0, 0);
    const auto before = AllStaves(data);

    EXPECT_NE(EmfDeleteObjectAtPoint(data, PagePoint(110)), 0xFFFF);
    const auto after = AllStaves(data);
    EXPECT_NE(after, before);
    EXPECT_EQ(LastKinds(3), (std::vector<int>{kUndoStaff, kUndoCursor, kUndoStaff}));

    ASSERT_EQ(EmfUndo(header, nullptr), kUndoStaff);
    EXPECT_EQ(AllStaves(data), before);
    ASSERT_EQ(EmfRedo(header, nullptr), kUndoStaff);
    EXPECT_EQ(AllStaves(data), after);
}

TEST_F(UndoDeleteToolTest, ABarlineGoesInsideASystemStepAndOtherRecordsAreLeft) {
    // A barline column down the system's three staves.
    for (int staff = 0; staff < 3; ++staff) {
        ASSERT_EQ(SeekTo(0, 0, 0, 1, staff), kDepthStaff);
        Put(kTypeBarl, 300, 302);
    }
    SetField(Put(kTypeText, 500, 540), rec::hdr::kFlags, 0);  // on the last staff
    // Numbered and fitted to the staves as the undo of a system step does it again.
    ASSERT_EQ(SeekTo(0, 0, 0, 1, 1), kDepthStaff);
    EmfAlignBarlinesInScope(data, kDepthSystem, 1);
    ASSERT_EQ(SeekTo(0, 0, 0, 1, 1), kDepthStaff);
    const auto before = AllStaves(data);
    ASSERT_EQ(SeekTo(0, 0, 0, 1, 2), kDepthStaff);
    EXPECT_EQ(EmfDeleteObjectAtPoint(data, PagePoint(520)), -1) << "a text is not deleted by the tool";
    EXPECT_EQ(EmfDeleteObjectAtPoint(data, PagePoint(900)), 0) << "nothing there";
    EXPECT_EQ(AllStaves(data), before);
    ASSERT_EQ(SeekTo(0, 0, 0, 1, 1), kDepthStaff);

    EmfDeleteObjectAtPoint(data, PagePoint(301));
    EXPECT_NE(AllStaves(data), before);
    EXPECT_EQ(LastKinds(1), (std::vector<int>{kUndoSystem}));
    ASSERT_EQ(EmfUndo(header, nullptr), kUndoSystem);
    EXPECT_EQ(AllStaves(data), before);
}

}  // namespace
}  // namespace lyr::test
