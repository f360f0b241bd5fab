#include <gtest/gtest.h>

#include <iterator>
#include <utility>
#include <vector>

#include "store/records/StaffStream.h"
#include "tests/store/records/StaffStreamFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class StaffStreamFindTest : public StaffStreamFixture {
protected:
    // Empties the stream down to its "sbeg" and "send".
    void ClearStream() {
        SetCurrent(18);
        if (Send() > 18) {
            ASSERT_NE(EmfDeleteRecordBytes(data, 0, Send() - 18), nullptr);
        }
    }

    int Offset(const std::uint8_t* record) const {
        return record ? static_cast<int>(record - Stream().data()) : -1;
    }

    void SetPartMode(std::uint8_t mode) { fld::SetU8(CursorRow(data, 0).LevelBytes(kLevelPart), part::kMode, mode); }
};

// clef 18 at 100, chord 36 at 310 (box 300-340, with stem and note), dyns 114 at 500, send 132 at 2399.
TEST_F(StaffStreamFindTest, SeekRecordAtX) {
    Append(kTypeClef, 100, 120);
    const int chord = AppendChord(300, 340);
    SetField(Record(chord), rec::hdr::kAnchor, 10);
    Append(kTypeDyns, 500, 520);
    ASSERT_EQ(Send(), 132);

    struct Case {
        int x;
        bool reachBack;
        int found;
        int previous;
    };
    const Case cases[] = {
        {-200, false, -1, 0}, {-99, false, 0, 0},  {50, false, 18, 0},      {100, false, 18, 0},
        {101, false, 36, 18}, {310, false, 36, 18}, {311, false, 114, 36},  {2403, false, 132, 114},
        {2404, false, -1, 0},
        // A quarter staff height (10) before x is near enough.
        {108, true, 18, 0},   {320, true, 36, 18},  {321, true, 114, 36},   {2404, true, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << (c.reachBack ? " reaching back" : ""));
        SetPartMode(c.reachBack ? 0x08 : 0);
        SetCurrent(Send());
        EXPECT_EQ(Offset(EmfSeekRecordAtX(data, 0, c.x)), c.found);
        if (c.found < 0) {
            EXPECT_EQ(EmfCurRecordOffset(data, 0), Send()) << "the row stays";
            continue;
        }
        EXPECT_EQ(EmfCurRecordOffset(data, 0), c.found);
        EXPECT_EQ(Entry(cursor::kCurElement), c.found);
        EXPECT_EQ(Entry(cursor::kPrevElement), c.previous);
    }
}

// Chord A 18 (200-260, centre 230), chord B 96 (250-310, centre 280), grace chord 174 (600-640), send 252.
TEST_F(StaffStreamFindTest, FindChordNearXTakesTheNearestChordHoldingX) {
    const int a = AppendChord(200, 260);
    const int b = AppendChord(250, 310);
    const int grace = AppendChord(600, 640, kTypeGrcn);
    ASSERT_EQ(std::vector<int>({a, b, grace, Send()}), (std::vector<int>{18, 96, 174, 252}));

    const std::pair<int, int> cases[] = {
        {252, a},      // both hold x; A's centre is nearer
        {258, b},      // B's centre is nearer
        {255, b},      // equally near: the later one
        {200, a},      // edges count
        {310, b},
        {100, 252},    // no chord: the send when x is not beyond it
        {620, 252},    // grace chords are not taken
        {2404, -1},
        {-200, -1},
    };
    for (auto [x, found] : cases) {
        SCOPED_TRACE(x);
        SetCurrent(Send());
        EXPECT_EQ(Offset(EmfFindChordNearX(data, 0, x)), found);
        if (found < 0) continue;
        const int before = found == a ? 0 : found == b ? a : grace;
        EXPECT_EQ(EmfCurRecordOffset(data, 0), found);
        EXPECT_EQ(Entry(cursor::kCurElement), found);
        EXPECT_EQ(Entry(cursor::kPrevElement), before);
        if (found != 252) {
            EXPECT_EQ(Entry(cursor::kPrevRecord), before);
        }
    }
}

TEST_F(StaffStreamFindTest, SeekChordAtXTakesPageRelativeX) {
    const int a = AppendChord(200, 260);
    const int grace = AppendChord(600, 640, kTypeGrcn);

    const std::pair<int, int> cases[] = {{260, a}, {310, a}, {690, grace}, {1000, 0}, {240, 0}};
    for (auto [x, found] : cases) {
        SCOPED_TRACE(x);
        SetCurrent(Send());
        int inOut = x;
        EXPECT_EQ(EmfSeekChordAtX(data, 0, inOut), found);
        EXPECT_EQ(inOut, x - kStaffLeft);
        EXPECT_EQ(EmfCurRecordOffset(data, 0), found ? found : Send());
    }
}

// clef 18 (100-120), chord 36 (300-340) with stem 60 and note 96, all8 114, all^ 140, send 160.
class StaffStreamPointTest : public StaffStreamFindTest {
protected:
    void SetUp() override {
        StaffStreamFindTest::SetUp();
        if (HasFatalFailure()) return;
        Append(kTypeClef, 100, 120);
        AppendChord(300, 340);
        Append(kTypeAll8, 400, 600);
        // Without a box the bytes at 8 to 15 mean something else; read as a box they would hold (10, 10).
        const int end = Append(kTypeAllEnd);
        SetField(Record(end), rec::lineEnd::kDistance, 5);
        SetField(Record(end), rec::lineEnd::kMemberIndex, 200);
        SetField(Record(end), rec::lineEnd::kStyle, 40);
        ASSERT_EQ(Send(), 160);
    }
};

TEST_F(StaffStreamPointTest, RecordAtPointTakesTheFirstBoxHoldingThePoint) {
    const std::pair<std::pair<int, int>, int> cases[] = {
        {{100, 0}, 18},   {{119, 39}, 18}, {{120, 10}, -1} /* right edge is outside */,
        {{110, 40}, -1} /* bottom edge is outside */, {{310, 5}, 36} /* the chord before its stem */,
        {{10, 10}, -1} /* '^' records have no box */, {{2399, 20}, 160},
    };
    for (auto [point, found] : cases) {
        SCOPED_TRACE(testing::Message() << point.first << "," << point.second);
        SetCurrent(Send());
        EXPECT_EQ(Offset(EmfRecordAtPoint(data, 0, PackStaffPoint(point.first, point.second))), found);
        EXPECT_EQ(EmfCurRecordOffset(data, 0), found < 0 ? Send() : found);
    }
}

TEST_F(StaffStreamPointTest, RecordOfTypeAtPointLooksAtElementsOnly) {
    struct Case {
        int x, y, type, found;
    };
    const Case cases[] = {
        {310, 5, kTypeVrte, 36}, {310, 5, 99, 36},       {310, 5, kTypeStem, -1} /* inside the chord */,
        {310, 5, kTypeClef, -1}, {110, 5, kTypeClef, 18}, {110, 5, -1, -1},
        {2399, 5, kTypeClef, 160} /* the send whatever the type */, {10, 10, 99, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " type " << c.type);
        SetCurrent(Send());
        EXPECT_EQ(Offset(EmfRecordOfTypeAtPoint(data, 0, PackStaffPoint(c.x, c.y), c.type)), c.found);
        if (c.found >= 0) {
            EXPECT_EQ(Entry(cursor::kCurElement), c.found);
        }
    }
}

// The staff is 40 high: barlines end the start area beyond 20, other records
// beyond 160 (clef) or from 80 on (signatures).
struct StartCase {
    std::vector<std::pair<int, int>> records;  // type and position
    int clef;
    int signatureLength;
    int rowOn;  // where the signature walk leaves the row, -1 untouched
};

TEST_F(StaffStreamFindTest, StartClefAndSignatureArea) {
    const StartCase cases[] = {
        {{{kTypeClef, 10}, {kTypeKysg, 30}, {kTypeTmsg, 50}}, 2, 18 + 24 + 20, 18},
        {{{kTypeDyns, 5}, {kTypeKysg, 30}}, 0, 18 + 24, 36},
        {{{kTypeDyns, 5}}, 0, 0, -1},
        {{}, 0, 0, -1},
        {{{kTypeClef, 10}, {kTypeTmsg, 79}}, 2, 18 + 20, 18},
        {{{kTypeClef, 10}, {kTypeTmsg, 80}}, 2, 18, 18},
        {{{kTypeClef, 10}, {kTypeVrte, 30}, {kTypeTmsg, 40}}, 2, 18, 18},
        {{{kTypeClef, 10}, {kTypeBarl, 21}, {kTypeKysg, 30}}, 2, 18, 18},
        {{{kTypeClef, 10}, {kTypeBarl, 20}, {kTypeKysg, 30}}, 2, 18 + 32 + 24, 18},
        {{{kTypeBarl, 15}, {kTypeClef, 40}}, 2, 32 + 18, 50},
        {{{kTypeBarl, 30}, {kTypeClef, 40}}, 0, 0, -1},
        {{{kTypeVrte, 10}, {kTypeClef, 30}}, 0, 0, -1},
        {{{kTypeTril, 10}, {kTypeClef, 30}}, 0, 0, -1},
        {{{kTypeKysg, 10}, {kTypeClef, 30}}, 0, 24 + 18, 18},
        {{{kTypeDyns, 160}, {kTypeClef, 180}}, 2, 0, -1},
        {{{kTypeDyns, 161}, {kTypeClef, 180}}, 0, 0, -1},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const StartCase& c = cases[i];
        ClearStream();
        for (auto [type, position] : c.records) {
            const int offset = Append(type, position, position + 10);
            if (type == kTypeClef) SetField(Record(offset), rec::clef::kKind, 2);
        }
        EXPECT_EQ(EmfStartClef(data, 0), c.clef);
        SetCurrent(Send());
        EXPECT_EQ(EmfStartSignatureLength(data, 0), c.signatureLength);
        EXPECT_EQ(EmfCurRecordOffset(data, 0), c.rowOn < 0 ? Send() : c.rowOn);
    }
}

}  // namespace
}  // namespace lyr::test
