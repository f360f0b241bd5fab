/*
 * Checks the linking of arpeggio records that carry the same id in neighbouring staves of one
 * system, and the search for such a record by id and staff. Each test builds a system, inserts
 * arpeggio records with chosen ids and boxes, runs the code under test and reads the fields back.
 * A record is known by its offset within its own staff's stream, so row 0 of the cursor must stand
 * on that staff before the offset is used.
 */
#include "recognition/analysis/ArpeggioLinks.h"

#include <gtest/gtest.h>

#include "model/score/EMFScore.h"
#include "store/cursor/CursorRow.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr {
namespace {

namespace arpg = rec::arpg;
namespace hdr = rec::hdr;

// One system of staves 40 high and 80 apart (ScoreFixture::AddPart).
class ArpeggioLinksTest : public test::ScoreFixture {
protected:
    void SetUp() override {
        ScoreFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the page format would be set on a fixture that is not ready.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(test::SetTestPageFormat(data, 40, 10));
    }
    void Build(std::vector<int> staves) {
        AddPart("Piano", 1, staves);
        ASSERT_EQ(SeekTo(0, 0, 0, 0, 0), layout::kDepthStaff);
    }
    bool OnStaff(int staff) { return EmfSeekStaff(data, 0, staff) != 0; }
    // The bytes of one record in the stream of row 0's current staff; the byte at offset + 4 gives
    // the record's length.
    std::span<std::uint8_t> Record(int offset) const {
        auto stream = EmfCurrentStaffBlock(data, 0).subspan(layout::staff::kStream);
        const auto at = static_cast<std::size_t>(offset);
        return stream.subspan(at, stream[at + 4]);
    }
    int Field(int offset, RecordField field) const { return GetField(Record(offset), field); }
    void Set(int offset, RecordField field, int value) const { SetField(Record(offset), field, value); }
    // A record of `type` just before the "send" of row 0's staff, its box from left to right.
    int Put(int type, int left, int right) {
        // Read before the insert: the new record takes the place where the "send" stood, so this
        // is also the offset returned.
        const int at = fld::U16(EmfCurrentStaffBlock(data, 0), layout::staff::kSendOffset);
        CursorRow(data, 0).SetCurrentRecord(at);
        if (!EmfInsertRecord(data, 0, TypeSize(type), type)) {
            ADD_FAILURE() << "insert refused";
            return -1;
        }
        Set(at, hdr::kBoxLeft, left);
        Set(at, hdr::kBoxRight, right);
        return at;
    }

    // An arpeggio with `id` on `staff` of the system over left … right, top … bottom.
    int PutArpeggio(int staff, int id, int left, int top, int right, int bottom) {
        OnStaff(staff);
        const int at = Put(kTypeArpg, left, right);
        Set(at, arpg::kArpeggioId, id);
        Set(at, hdr::kBoxTop, top);
        Set(at, hdr::kBoxBottom, bottom);
        return at;
    }
    struct Seen {
        int left, top, right, bottom, first, last;
        friend bool operator==(const Seen&, const Seen&) = default;
    };
    // Leaves row 0 on `staff`, so checks of the cursor's place must come before the first call.
    Seen Read(int staff, int offset) {
        OnStaff(staff);
        return {Field(offset, hdr::kBoxLeft), Field(offset, hdr::kBoxTop),   Field(offset, hdr::kBoxRight),
                Field(offset, hdr::kBoxBottom), Field(offset, arpg::kFirstStaff), Field(offset, arpg::kLastStaff)};
    }
};

TEST_F(ArpeggioLinksTest, PartnersInNeighbouringStavesShareTheirExtentAndSpan) {
    Build({3});
    const int upper = PutArpeggio(0, 7, 101, 5, 111, 35);
    const int lower = PutArpeggio(1, 7, 104, 2, 112, 30);
    const int alone = PutArpeggio(2, 8, 50, 0, 60, 40);
    CEMFScore score(header, data);
    OnStaff(1);
    // Puts the cursor on a record in the middle staff, so the checks after the call show that
    // linking returns it there.
    CursorRow(data, 0).SetCurrentRecord(lower);

    EXPECT_EQ(LinkArpeggiosAcrossStaves(score), 1);

    EXPECT_EQ(EmfCurStaff(data, 0), 1);
    EXPECT_EQ(EmfCurRecordOffset(data, 0), lower);
    // Staves are 80 apart: each reaches the far end of the other.
    EXPECT_EQ(Read(0, upper), (Seen{102, 5, 111, 30 + 80, 0, 1}));
    // The shared left and right are the means rounded down: (101 + 104) / 2 = 102 and (111 + 112)
    // / 2 = 111. The top is the partner's 5 seen from one staff lower, −75.
    EXPECT_EQ(Read(1, lower), (Seen{102, 5 - 80, 111, 30, 0, 1}));
    // Without a partner the span stays 0 to 0 even in staff 2; it is not set to the staff's own
    // number.
    EXPECT_EQ(Read(2, alone), (Seen{50, 0, 60, 40, 0, 0}));
}

TEST_F(ArpeggioLinksTest, AnArpeggioOverThreeStavesEndsWithTheLastJoin) {
    Build({3});
    const int a = PutArpeggio(0, 3, 100, 0, 110, 40);
    const int b = PutArpeggio(1, 3, 100, 0, 110, 40);
    const int c = PutArpeggio(2, 3, 100, 0, 110, 40);
    CEMFScore score(header, data);
    LinkArpeggiosAcrossStaves(score);
    EXPECT_EQ(Read(0, a).first, 0);
    EXPECT_EQ(Read(0, a).last, 1);
    // The middle arpeggio takes part in two joins, and the span 1 to 2 of the lower one replaces 0
    // to 1.
    EXPECT_EQ(Read(1, b).first, 1);
    EXPECT_EQ(Read(1, b).last, 2);
    EXPECT_EQ(Read(2, c).first, 1);
    EXPECT_EQ(Read(2, c).last, 2);
}

TEST_F(ArpeggioLinksTest, ASystemOfOneStaffIsLeftAlone) {
    Build({1});
    const int only = PutArpeggio(0, 3, 100, 0, 110, 40);
    CEMFScore score(header, data);
    // The answer is 1 here too, with nothing joined, so it is no count of links.
    EXPECT_EQ(LinkArpeggiosAcrossStaves(score), 1);
    EXPECT_EQ(Read(0, only), (Seen{100, 0, 110, 40, 0, 0}));
}

TEST_F(ArpeggioLinksTest, FindAnswersThePlaceAndKeepsTheRow) {
    Build({2});
    PutArpeggio(1, 4, 10, 0, 20, 40);
    const int second = PutArpeggio(1, 5, 30, 0, 40, 40);
    CEMFScore score(header, data);
    // Starts on another staff than the one searched, so a search that left the row moved would
    // show.
    OnStaff(0);
    const ArpeggioPlace found = FindArpeggioRecord(score, 5, 1);
    EXPECT_EQ(found.staff, 1);
    EXPECT_EQ(found.offset, second);
    EXPECT_EQ(EmfCurStaff(data, 0), 0);
    EXPECT_FALSE(FindArpeggioRecord(score, 6, 1).Found());
    // The system has staves 0 and 1 only: a staff number past either end finds nothing.
    EXPECT_FALSE(FindArpeggioRecord(score, 5, 2).Found());
    EXPECT_FALSE(FindArpeggioRecord(score, 5, -1).Found());
}

}  // namespace
}  // namespace lyr
