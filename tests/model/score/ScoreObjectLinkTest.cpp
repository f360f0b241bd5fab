// The store's calls into the score object reach the open document's score
// object once the link is installed, and answer the store's defaults without it.

#include <gtest/gtest.h>

#include <memory>

#include "model/score/EditScore.h"
#include "model/score/ScoreObjectLink.h"
#include "platform/core/HookSlot.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/Rect16.h"
#include "store/records/StaffStream.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr {
namespace {

using namespace layout;

// One score part of one page with two systems of two staves (40 high: five
// lines 10 apart, both in the systems' staff tables); a document's score
// object over it.
class ScoreObjectLinkTest : public test::ScoreFixture {
protected:
    void SetUp() override {
        ScoreFixture::SetUp();
        AddPart("Piano", 1, {2, 2});
        for (int system = 0; system < 2; ++system) {
            ASSERT_EQ(SeekTo(0, 0, 0, system), kDepthSystem);
            // The count has to be set by hand before the score object is asked about these staves.
            fld::SetU16(EmfCurrentStaffTable(data, 0), stafftable::kCount, 2);
        }
        auto types = EmfStaffTypeTable(data);
        fld::SetU16(types, stafftypes::kCount, 1);
        fld::SetU16(types, stafftypes::Entry(0) + stafftypes::kLines, 5);
        // Row 0 stays on staff 1 of the first system for the whole test. `Put`, `Record` and `Box`
        // work on the staff this row stands on, so tests that need another position move row 3
        // instead.
        ASSERT_EQ(SeekTo(0, 0, 0, 0, 1), kDepthStaff);
        score = std::make_unique<CEMFEditScore>(header, data);
    }
    void TearDown() override {
        // The score object was built over the fixture's header and data, so it has to go before
        // the base class tears those down.
        score.reset();
        ScoreFixture::TearDown();
    }

    // A record with a box before the system end of row 0's staff; its offset.
    int Put(int type, int left, int right) {
        // Inserting at the end record puts each new record behind the earlier ones, so offsets
        // returned by earlier calls stay valid.
        const int at = fld::U16(EmfCurrentStaffBlock(data, 0), staff::kSendOffset);
        CursorRow(data, 0).SetCurrentRecord(at);
        std::uint8_t* record = EmfInsertRecord(data, 0, TypeSize(type), type);
        if (!record) return -1;
        // Top 1 and bottom 2, like the anchor 77 below, are marker values: a test can tell from
        // them whether the hairpin code has touched the record.
        WriteRect16(Record(at), rec::hdr::kBoxOffset, {static_cast<std::int16_t>(left), 1,
                                                        static_cast<std::int16_t>(right), 2});
        SetField(Record(at), rec::hdr::kAnchor, 77);
        return at;
    }
    std::span<std::uint8_t> Record(int offset) const {
        // The block is fetched anew on every call, so no span is kept across an insertion that
        // changes the stream.
        const auto block = EmfCurrentStaffBlock(data, 0);
        const StaffStreamView view(block);
        // Offsets count from the start of the record stream, not of the block, and the span ends
        // with the record itself.
        return block.subspan(staff::kStream + static_cast<std::size_t>(offset),
                             static_cast<std::size_t>(view.LengthAt(offset)));
    }
    CShortRect Box(int offset) const { return ReadRect16(Record(offset), rec::hdr::kBoxOffset); }

    std::unique_ptr<CEMFEditScore> score;
};

TEST_F(ScoreObjectLinkTest, WithoutTheLinkTheStoreAnswersItsDefaults) {
    const int start = Put(kTypeDyna, 100, 300);
    const int end = Put(kTypeDynEnd, 300, 300);
    EXPECT_EQ(EmfPackedPosition(data, 0), -1);
    EXPECT_EQ(EmfNextSystemStaffPos(data, 0), -1);
    EXPECT_EQ(EmfPlaceHairpin(data, 1, start, end), 0);
    EXPECT_EQ(Box(start).top, 1) << "the hairpin keeps its box";
}

TEST_F(ScoreObjectLinkTest, PositionsComeFromTheDocumentsScoreObject) {
    // The link lasts as long as this object, so a test that ends, even by a failed assertion,
    // leaves the slot as it found it for the next one.
    ScopedHook<ScoreObjectHooks> link(ScoreObjectSlot(), &OpenScoreObjects());
    EXPECT_EQ(EmfPackedPosition(data, 0), static_cast<std::int32_t>(CEMFScore::PackStaffPosition(0, 0, 0, 1)));
    EXPECT_EQ(EmfPackedPosition({}, 0), EmfPackedPosition(data, 0)) << "a null block is the current score's";
    EXPECT_EQ(EmfNextSystemStaffPos(data, 3), -1) << "row 3 holds no position";
    ASSERT_EQ(SeekTo(3, 0, 0, 0, 1), kDepthStaff);
    // The next system is entered at the same staff index: staff 1 of system 0 leads to staff 1 of
    // system 1.
    EXPECT_EQ(EmfNextSystemStaffPos(data, 3), static_cast<std::int32_t>(CEMFScore::PackStaffPosition(0, 0, 1, 1)));
    ASSERT_EQ(SeekTo(3, 0, 0, 1, 1), kDepthStaff);
    EXPECT_EQ(EmfNextSystemStaffPos(data, 3), -1) << "the last system of the last page";

    score.reset();
    // The link is still installed at this point, so the -1 comes from the missing score object and
    // not from an empty slot.
    EXPECT_EQ(EmfPackedPosition(data, 0), -1) << "no document holds the block any more";
}

TEST_F(ScoreObjectLinkTest, AHairpinGetsOneBoxAboveOrBelowTheStaff) {
    ScopedHook<ScoreObjectHooks> link(ScoreObjectSlot(), &OpenScoreObjects());
    struct Case {
        int above;
        std::int16_t top, bottom;
    };
    // Both boxes are 20 high and 30 away from the staff, which spans 0 to 40: above it ends at
    // -30, below it starts at 40 + 30 = 70.
    for (const Case& c : {Case{1, -50, -30}, Case{0, 70, 90}}) {
        SCOPED_TRACE(c.above);
        // The second round adds a new pair behind the first, so it does not start from boxes that
        // are already placed.
        const int start = Put(kTypeDyna, 100, 300);
        const int end = Put(kTypeDynEnd, 300, 300);
        ASSERT_EQ(EmfPlaceHairpin(data, c.above, start, end), 1);
        for (const int at : {start, end}) {
            // Start and end record get the same box. The end record began with 300 to 300 and is
            // widened to the hairpin's full 100 to 300.
            EXPECT_EQ(Box(at), (CShortRect{100, c.top, 300, c.bottom}));
            EXPECT_EQ(GetField(Record(at), rec::hdr::kAnchor), 0);
        }
    }
    EXPECT_EQ(EmfPlaceHairpin(data, 1, 0, 9999), 0) << "no record there";
}

}  // namespace
}  // namespace lyr
