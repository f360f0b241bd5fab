/*
 * Checks how a score object packs, seeks, compares and restores cursor positions. A cursor row
 * holds up to four levels, from score part through page and system to staff, and a packed position
 * has one byte for each. The fixture builds one small score of known shape; `Place` puts a row on
 * a position and `Where` reads it back through the store instead of the object being tested. Case
 * tables check both the answer and where the row ends, since several calls leave a row part of the
 * way when they fail. The last tests cover guards that capture rows and put them back on
 * destruction.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/score/EMFScore.h"
#include "model/score/ScorePos.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr {
namespace {

using namespace layout;

// A position as four indices, -1 for a level not held; packs like the store does.
std::uint32_t P(int part, int page = -1, int system = -1, int staff = -1) {
    // The score part is the top byte and the staff the lowest, with -1 becoming 0xFF: P(1, 0, 0,
    // 1) is 0x01000001 and P(0, 2) is 0x0002FFFF.
    return PackStaffPosition(part, page, system, staff);
}

// The position of a row that holds no level at all: four bytes of 0xFF.
constexpr std::uint32_t kNowhere = 0xFFFFFFFF;
// Preset in output variables. It differs from kNowhere, so an output that was left alone can be
// told from one that was written as "no position".
constexpr std::uint32_t kUntouched = 0xDEADBEEF;

// Score part 0: three pages of two systems (3 and 2 staves); score part 1:
// one page, one system of 2 staves; score part 2: one page, one system, one
// staff. System s of a page has its top at 100 + 300 s, staff t of it at
// 100 + 300 s + 80 t, staves 40 high. Every system's staff table names the
// (instrument) parts 10, 11, 12 for its staves.
class ScorePositionsTest : public test::ScoreFixture {
protected:
    void SetUp() override {
        ScoreFixture::SetUp();
        AddPart("Piano", 3, {3, 2});
        AddPart("Voice", 1, {2});
        AddPart("Solo", 1, {1});
        for (int page = 0; page < 3; ++page) {
            SetStaffParts(0, page, 0, {10, 11, 12});
            SetStaffParts(0, page, 1, {10, 11});
        }
        SetStaffParts(1, 0, 0, {10, 11});
        SetStaffParts(2, 0, 0, {10});
        for (int row = 0; row < 4; ++row) EmfResetCursor(data, row);
        score = std::make_unique<CEMFScore>(header, data);
    }

    void TearDown() override {
        // The score object goes first, as it was built over the data that the base class tears
        // down.
        score.reset();
        ScoreFixture::TearDown();
    }

    // Writes the part numbers (and their count) into a system's own staff table.
    void SetStaffParts(int part, int page, int system, const std::vector<int>& parts) {
        ASSERT_EQ(SeekTo(0, part, page, system), kDepthSystem);
        // The row stands on a system, so this is the system's own table; on a page alone it would
        // be the table of the score part.
        auto table = EmfCurrentStaffTable(data, 0);
        ASSERT_FALSE(table.empty());
        fld::SetU16(table, stafftable::kCount, static_cast<std::uint16_t>(parts.size()));
        for (std::size_t i = 0; i < parts.size(); ++i) {
            fld::SetU8(table, stafftable::Entry(static_cast<int>(i)) + stafftable::kPartNumber,
                       static_cast<std::uint8_t>(parts[i]));
        }
        // Row 0 served for the seek and is released again, because later checks expect it to hold
        // nothing.
        EmfResetCursor(data, 0);
    }

    // Puts a row on a packed position (0xFF bytes stop the seeks there).
    void Place(int row, std::uint32_t pos) {
        const auto index = [](std::uint32_t b) { return b == 0xFF ? -1 : static_cast<int>(b); };
        SeekTo(row, index(pos >> 24), index((pos >> 16) & 0xFF), index((pos >> 8) & 0xFF), index(pos & 0xFF));
        // Stops the helper when the score has no such position. For kNowhere the callers reset the
        // row themselves and do not call this.
        ASSERT_EQ(Where(row), pos);
    }

    // Where a row stands, read through the store.
    std::uint32_t Where(int row) const {
        return P(EmfCurPart(data, row), EmfCurPage(data, row), EmfCurSystem(data, row), EmfCurStaff(data, row));
    }

    std::unique_ptr<CEMFScore> score;
};

// Packed forms and their companions.

TEST_F(ScorePositionsTest, PackedPositionOfARow) {
    struct Case {
        const char* what;
        std::uint32_t at;
        std::uint32_t packed;
    };
    const Case cases[] = {
        {"staff", P(1, 0, 0, 1), 0x01000001},
        {"deep indices", P(0, 2, 1, 1), 0x00020101},
        {"page only", P(0, 2), 0x0002FFFF},
        {"nothing locked", kNowhere, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        EmfResetCursor(data, 2);
        if (c.at != kNowhere) Place(2, c.at);
        EXPECT_EQ(score->GetPackedPos(2), c.packed) << c.what;
        // The row tag is ORed in: it disappears in an unlocked score part's 0xFF.
        EXPECT_EQ(score->GetRowTaggedPos(2), c.packed | 0x80000000u) << c.what;
    }

    Place(3, P(0, 2, 1, 1));
    // The row number sits in the top two bits: row 3 gives 0xC0000000, ORed onto 0x00020101. Row 1
    // gives 0x40000000, which with score part 2 makes the 0x42 below, and row 0 adds nothing.
    EXPECT_EQ(score->GetRowTaggedPos(3), 0xC0020101u);
    Place(1, P(2, 0, 0, 0));
    EXPECT_EQ(score->GetRowTaggedPos(1), 0x42000000u);
    EXPECT_EQ(score->GetRowTaggedPos(0), 0xFFFFFFFFu);
}

TEST_F(ScorePositionsTest, LaneKeysAndPositionSets) {
    // The key keeps the low 26 bits of the position and puts the second argument in the top two,
    // so 3 gives 0xC3FFFFFF.
    EXPECT_EQ(ControllerLaneKey(0xFFFFFFFF, 0), 0x03FFFFFFu);
    EXPECT_EQ(ControllerLaneKey(0xFFFFFFFF, 3), 0xC3FFFFFFu);
    EXPECT_EQ(ControllerLaneKey(0x00010203, 1), 0x40010203u);
    // Bits already at the top are replaced, not ORed: 0x40 with 2 gives 0x80, where an OR would
    // have given 0xC0.
    EXPECT_EQ(ControllerLaneKey(0x40010203, 2), 0x80010203u);

    PositionSet set;
    // Filled with 7 first, so that a value InitPositionSet skipped would show.
    for (auto& v : set.values) v = 7;
    InitPositionSet(set, 42);
    EXPECT_EQ((std::array<std::int32_t, 6>{set.values[0], set.values[1], set.values[2], set.values[3],
                                           set.values[4], set.values[5]}),
              (std::array<std::int32_t, 6>{-1, -1, -1, -1, -1, 42}));
}

TEST_F(ScorePositionsTest, UnpackSplitsAndSeeks) {
    struct Case {
        const char* what;
        int row;
        std::uint32_t packed;
        int result;
        std::array<int, 4> parts;
        std::uint32_t end;  // of row 2
    };
    const Case cases[] = {
        // Row -1 only splits: the top byte comes out whole.
        {"split only", -1, 0xE1020304, 1, {0xE1, 2, 3, 4}, kNowhere},
        {"seek", 2, P(1, 0, 0, 1), 1, {1, 0, 0, 1}, P(1, 0, 0, 1)},
        // Bits 29-31 carry tags of other subsystems and are not sought.
        {"tagged", 2, 0xC1000001, 1, {0xC1, 0, 0, 1}, P(1, 0, 0, 1)},
        // The seeks already done stay done.
        {"missing system", 2, P(0, 1, 5, 0), 0, {0, 1, 5, 0}, P(0, 1)},
        {"unlocked level", 2, P(0, 1, 0, -1), 0, {0, 1, 0, 0xFF}, P(0, 1, 0)},
    };
    // Every case runs twice from a released row, through UnpackPos and through SeekPacked. They
    // must agree on result and end position; the first also hands out the four bytes.
    for (const Case& c : cases) {
        EmfResetCursor(data, 2);
        std::array<int, 4> parts{-7, -7, -7, -7};
        // The bytes are handed out raw even when the seek fails or drops bits: 0xC1 comes out as
        // 0xC1 while score part 1 is sought. A 0xFF level comes out as 255 and counts as a failed
        // seek.
        EXPECT_EQ(score->UnpackPos(&parts[0], &parts[1], &parts[2], &parts[3], c.packed, c.row), c.result) << c.what;
        EXPECT_EQ(parts, c.parts) << c.what;
        EXPECT_EQ(Where(2), c.end) << c.what;

        EmfResetCursor(data, 2);
        EXPECT_EQ(score->SeekPacked(c.packed, c.row), c.result) << c.what;
        EXPECT_EQ(Where(2), c.end) << c.what;
    }
}

// Seek-to and compare share their cases: compare answers what seek-to would
// do without moving the row.
struct SeekToCase {
    const char* what;
    std::uint32_t start;
    std::uint32_t packed;
    // One bit stands for each level to renew: 32 score part, 64 page, 128 system, 256 staff. A
    // difference includes the levels below it, so another system gives 128 + 256 = 384 and another
    // score part 480. 0x8000 means that the position is refused or, for the seek, not reached.
    int compare;
    int seek;
    std::uint32_t end;
};

// The two answers differ in the last case alone: comparing does not look whether the target
// exists, so it names 448 for a staff 7 that the seek then cannot find.
const SeekToCase kSeekToCases[] = {
    {"own position", P(0, 1, 1, 0), P(0, 1, 1, 0), 0, 0, P(0, 1, 1, 0)},
    {"other staff", P(0, 1, 1, 0), P(0, 1, 1, 1), 256, 256, P(0, 1, 1, 1)},
    {"other system", P(0, 1, 1, 0), P(0, 1, 0, 2), 384, 384, P(0, 1, 0, 2)},
    {"other page", P(0, 1, 1, 0), P(0, 2, 1, 0), 448, 448, P(0, 2, 1, 0)},
    // The levels below are sought too: they were released by the part seek.
    {"other score part", P(1, 0, 0, 1), P(0, 0, 0, 1), 480, 480, P(0, 0, 0, 1)},
    {"row holds less", P(0, 1), P(0, 1, 0, 0), 384, 384, P(0, 1, 0, 0)},
    {"foreign score part", P(0, 1, 1, 0), P(1, 1, 1, 0), 0x8000, 0x8000, P(0, 1, 1, 0)},
    {"tagged score part", P(0, 1, 1, 0), P(0, 1, 1, 0) | 0x40000000, 0x8000, 0x8000, P(0, 1, 1, 0)},
    // A failing seek answers 0x8000 and leaves what was done.
    {"missing staff", P(0, 0, 0, 0), P(0, 1, 0, 7), 448, 0x8000, P(0, 1, 0)},
};

TEST_F(ScorePositionsTest, SeekToPackedRenewsOnlyWhatDiffers) {
    for (const SeekToCase& c : kSeekToCases) {
        EmfResetCursor(data, 1);
        Place(1, c.start);
        // A staff seek recomputes the staff's record position, so the marker
        // tells whether the row's staff was sought again.
        CursorRow(data, 1).SetCurEntry(cursor::kRecordPos, 12345);
        EXPECT_EQ(score->SeekToPackedPos(1, c.packed), c.seek) << c.what;
        EXPECT_EQ(Where(1), c.end) << c.what;
        // An answer of 0 must mean that no seek was made, since even seeking the same staff again
        // would lose the record position.
        if (c.seek == 0) {
            EXPECT_EQ(CursorRow(data, 1).CurEntry(cursor::kRecordPos), 12345) << c.what;
        }
    }
}

TEST_F(ScorePositionsTest, ComparePackedNamesTheLevelsToRenew) {
    for (const SeekToCase& c : kSeekToCases) {
        EmfResetCursor(data, 1);
        Place(1, c.start);
        EXPECT_EQ(score->ComparePackedPos(1, c.packed), c.compare) << c.what;
        // The row stays where it was in every case, including those where a seek would have moved
        // it.
        EXPECT_EQ(Where(1), c.start) << c.what;
    }
}

TEST_F(ScorePositionsTest, TheAcceptedScorePartByteIsTheObjects) {
    // The cases above accept score part 0 and refuse 1, whatever part the row stands on. With this
    // member at 1 it is the other way round, so even the row's own position in score part 0 is
    // refused below.
    score->m_nPackedPart = 1;
    Place(1, P(0, 0, 0, 0));
    EXPECT_EQ(score->ComparePackedPos(1, P(0, 0, 0, 0)), 0x8000);
    EXPECT_EQ(score->SeekToPackedPos(1, P(0, 0, 0, 1)), 0x8000);
    // The row is still in score part 0, so all four levels need renewing: 32 + 64 + 128 + 256 =
    // 480.
    EXPECT_EQ(score->ComparePackedPos(1, P(1, 0, 0, 1)), 480);
    EXPECT_EQ(score->SeekToPackedPos(1, P(1, 0, 0, 1)), 480);
    EXPECT_EQ(Where(1), P(1, 0, 0, 1));
}

TEST_F(ScorePositionsTest, PackedStepsCountSystemsAcrossPages) {
    struct Case {
        const char* what;
        std::uint32_t packed;
        int result;
        std::uint32_t end;
    };
    // System steps run on from the page given, with two systems to a page: three steps from page 0
    // pass 0/1 and 1/0 and end on 1/1. When the steps run out of score, the answer is 0 and the
    // row stays on the last element reached, so six steps stop on 2/1 without a staff.
    const Case cases[] = {
        {"systems run on", P(0, 0, 3, 1), 1, P(0, 1, 1, 1)},
        {"from a later page", P(0, 1, 2, 0), 1, P(0, 2, 0, 0)},
        {"score part", P(2, 0, 0, 0), 1, P(2, 0, 0, 0)},
        {"past the last system", P(0, 0, 6, 0), 0, P(0, 2, 1)},
        {"past the last staff", P(0, 0, 0, 3), 0, P(0, 0, 0, 2)},
        {"past the last score part", P(3, 0, 0, 0), 0, P(2)},
    };
    for (const Case& c : cases) {
        // The start is another score part than most targets, which shows that the steps count from
        // the beginning of the score and not from the row's position.
        Place(1, P(1, 0, 0, 1));
        EXPECT_EQ(score->SeekByPackedSteps(c.packed, 1), c.result) << c.what;
        EXPECT_EQ(Where(1), c.end) << c.what;
    }

    EXPECT_EQ(score->SeekByPackedSteps(P(0, 0, 3, 1), -1), 1);
    // With row -1 no row is named by the caller. These three rows were never placed in this test,
    // so any use of them that was not undone would show.
    for (int row : {0, 2, 3}) EXPECT_EQ(Where(row), kNowhere);
}

// Neighbouring systems.

class ScoreNeighboursTest : public ScorePositionsTest {
protected:
    void SetUp() override {
        ScorePositionsTest::SetUp();
        if (HasFatalFailure()) return;
        // Other orders, other numbers of staves and parts found nowhere else.
        SetStaffParts(0, 1, 1, {12, 10});
        // Parts 13 and 14 appear in no other system, which gives the searches by part a case that
        // must fail.
        SetStaffParts(0, 2, 1, {13, 14});
    }

    struct Case {
        const char* what;
        std::uint32_t from;
        // Nonzero looks for the staff with the same instrument part number in the neighbouring
        // system; 0 takes the staff with the same index.
        int byPart;
        int result;
        std::uint32_t out;  // kUntouched when nothing is written
        std::uint32_t end;  // of a given row
    };

    using Neighbour = int (CEMFScore::*)(std::uint32_t, std::uint32_t*, int, int) const;

    // Runs each case on row 1, then on row -1, which borrows row 3 and puts it back.
    void Run(Neighbour neighbour, const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            EmfResetCursor(data, 1);
            std::uint32_t out = kUntouched;
            EXPECT_EQ((score.get()->*neighbour)(c.from, &out, c.byPart, 1), c.result) << c.what;
            EXPECT_EQ(out, c.out) << c.what;
            EXPECT_EQ(Where(1), c.end) << c.what;

            EmfResetCursor(data, 1);
            // Row 3 gets a position unlike any case's start. After the call it is expected on the
            // start position of the search, not back on this one.
            Place(3, P(2, 0, 0, 0));
            out = kUntouched;
            EXPECT_EQ((score.get()->*neighbour)(c.from, &out, c.byPart, -1), c.result) << c.what << " (row -1)";
            EXPECT_EQ(out, c.out) << c.what << " (row -1)";
            EXPECT_EQ(Where(3), c.from) << c.what << " (row -1)";
            // Row 1 was released before the call and must still be empty, as the search was not
            // given it.
            EXPECT_EQ(Where(1), kNowhere) << c.what << " (row -1)";
        }
    }
};

TEST_F(ScoreNeighboursTest, PreviousSystemStaff) {
    // Two cases traced: staff 2 of page 2, system 0 plays part 12, and the system before it lists
    // 12, 10, so the search by part gives staff 0. By index, staff 2 does not exist among those
    // two staves; nothing is written and the row stays on the system reached.
    Run(&CEMFScore::PrevSystemStaffPos,
        {
            {"first system of the score", P(0, 0, 0, 0), 0, 0, kUntouched, P(0, 0, 0, 0)},
            {"same page", P(0, 0, 1, 1), 0, 1, P(0, 0, 0, 1), P(0, 0, 0, 1)},
            {"last system of the previous page", P(0, 2, 0, 1), 0, 1, P(0, 1, 1, 1), P(0, 1, 1, 1)},
            // The staff of instrument part 12 is the first entry of a two-staff system.
            {"by part, other order", P(0, 2, 0, 2), 1, 1, P(0, 1, 1, 0), P(0, 1, 1, 0)},
            {"by index, fewer staves", P(0, 2, 0, 2), 0, 0, kUntouched, P(0, 1, 1)},
            {"by part, moved up", P(0, 1, 1, 1), 1, 1, P(0, 1, 0, 0), P(0, 1, 0, 0)},
            {"by part, part not there", P(0, 2, 1, 0), 1, 0, kUntouched, P(0, 2, 0)},
        });
}

// With no next system the row keeps its staff, and the search does not run on into another score
// part. By part onto the next page: staff 1 of page 1, system 1 plays part 10, which is staff 0 on
// page 2.
TEST_F(ScoreNeighboursTest, NextSystemStaff) {
    // Unlike the previous-system search, the row is left on the new system
    // without a staff.
    Run(&CEMFScore::NextSystemStaffPos,
        {
            {"last system of the last page", P(0, 2, 1, 0), 0, 0, kUntouched, P(0, 2, 1, 0)},
            {"last system of the only page", P(1, 0, 0, 1), 0, 0, kUntouched, P(1, 0, 0, 1)},
            {"same page", P(0, 0, 0, 1), 0, 1, P(0, 0, 1, 1), P(0, 0, 1)},
            {"first system of the next page", P(0, 0, 1, 1), 0, 1, P(0, 1, 0, 1), P(0, 1, 0)},
            {"by part, other order", P(0, 1, 0, 2), 1, 1, P(0, 1, 1, 0), P(0, 1, 1)},
            {"by index, fewer staves", P(0, 1, 0, 2), 0, 0, kUntouched, P(0, 1, 1)},
            {"by part, onto the next page", P(0, 1, 1, 1), 1, 1, P(0, 2, 0, 0), P(0, 2, 0)},
            {"by part, part not there", P(0, 2, 0, 0), 1, 0, kUntouched, P(0, 2, 1)},
        });
}

TEST_F(ScoreNeighboursTest, AnUnreachablePositionFindsNothing) {
    // System 1 of page 0 has two staves: the seek stops on the system.
    for (Neighbour neighbour : {&CEMFScore::PrevSystemStaffPos, &CEMFScore::NextSystemStaffPos}) {
        EmfResetCursor(data, 1);
        std::uint32_t out = kUntouched;
        // The search begins by seeking the start position on the row. That fails here, so the
        // answer is 0 before any neighbour is looked for, and the output is not written.
        EXPECT_EQ((score.get()->*neighbour)(P(0, 0, 1, 2), &out, 0, 1), 0);
        EXPECT_EQ(out, kUntouched);
        EXPECT_EQ(Where(1), P(0, 0, 1));
    }
}

TEST_F(ScorePositionsTest, SystemStepsRunAcrossPages) {
    std::vector<std::uint32_t> forward;
    Place(1, P(0, 0, 0, 1));
    while (score->SeekNextSystemAcrossPages(1) != 0) forward.push_back(Where(1));
    // The walk starts on a staff, but every step lands on a system with no staff held. The step
    // that fails at the end leaves the row on the last system.
    EXPECT_EQ(forward, (std::vector<std::uint32_t>{P(0, 0, 1), P(0, 1, 0), P(0, 1, 1), P(0, 2, 0), P(0, 2, 1)}));
    EXPECT_EQ(Where(1), P(0, 2, 1));

    std::vector<std::uint32_t> back;
    Place(1, P(0, 2, 1, 0));
    int depth = 0;
    while ((depth = score->SeekPrevSystemAcrossPages(1)) != 0) {
        // A successful step back answers the depth reached, which is the system's, also when it
        // crossed to another page.
        EXPECT_EQ(depth, kDepthSystem);
        back.push_back(Where(1));
    }
    EXPECT_EQ(back, (std::vector<std::uint32_t>{P(0, 2, 0), P(0, 1, 1), P(0, 1, 0), P(0, 0, 1), P(0, 0, 0)}));
    EXPECT_EQ(Where(1), P(0, 0, 0));

    // A part with one page: neither way leads anywhere.
    Place(1, P(1, 0, 0, 0));
    EXPECT_EQ(score->SeekNextSystemAcrossPages(1), 0);
    EXPECT_EQ(score->SeekPrevSystemAcrossPages(1), 0);
    // A step that leads nowhere leaves the row complete, including its staff.
    EXPECT_EQ(Where(1), P(1, 0, 0, 0));
}

TEST_F(ScorePositionsTest, CountPartSystemsCountsEveryPage) {
    // Page 2 gets a third system, so the pages no longer agree.
    ASSERT_EQ(SeekTo(0, 0, 2, 1), kDepthSystem);
    ASSERT_EQ(EmfInsertSystem(header, data, kSeekNext, CShortRect{50, 700, 2400, 950}), 1);
    EmfResetCursor(data, 0);

    struct Case {
        std::uint32_t at;
        int count;
    };
    // The pages hold 2 + 2 + 3 = 7 systems; one page's count times three would give 6 or 9. The
    // count is the same whichever level of the score part the row holds, and 0 when it holds none.
    const Case cases[] = {{P(0, 1, 1, 1), 7}, {P(0, 2, 2), 7}, {P(0), 7}, {P(1, 0, 0, 0), 1}, {kNowhere, 0}};
    for (const Case& c : cases) {
        EmfResetCursor(data, 1);
        if (c.at != kNowhere) Place(1, c.at);
        EXPECT_EQ(score->CountPartSystems(1), c.count) << std::hex << c.at;
        EXPECT_EQ(Where(1), c.at) << std::hex << c.at;
    }

    // The row's levels are sought afresh: the staff's record starts over.
    Place(1, P(0, 1, 1, 1));
    CursorRow(data, 1).SetCurrentRecord(200);
    score->CountPartSystems(1);
    EXPECT_EQ(CursorRow(data, 1).CurEntry(cursor::kCurRecord), 0);
    EXPECT_EQ(CursorRow(data, 1).CurEntry(cursor::kRecordPos), static_cast<int>(staff::kStream));
}

TEST_F(ScorePositionsTest, SystemOrdinalCountsTheSystemsBefore) {
    struct Case {
        std::uint32_t at;
        int ordinal;
    };
    // The ordinal starts at 0 in each score part: on page 2, system 1 the two earlier pages give 4
    // and the system before it 1, so 5.
    const Case cases[] = {
        {P(0, 0, 0, 0), 0}, {P(0, 0, 1), 1}, {P(0, 1, 0, 2), 2}, {P(0, 2, 1, 1), 5}, {P(1, 0, 0, 0), 0},
    };
    for (const Case& c : cases) {
        EmfResetCursor(data, 1);
        Place(1, c.at);
        EXPECT_EQ(score->GetSystemOrdinal(1), c.ordinal) << std::hex << c.at;
    }

    Place(1, P(0, 2, 0));
    EXPECT_EQ(score->GetSystemOrdinal(1), 4);
    Place(1, P(0, 2));
    // A row without a system has no ordinal; -1 keeps this apart from the 0 of the first system.
    EXPECT_EQ(score->GetSystemOrdinal(1), -1);
}

TEST_F(ScorePositionsTest, SystemOrdinalLeavesTheWholeRowAsItWas) {
    Place(1, P(0, 2, 0, 1));
    CursorRow row(data, 1);
    row.SetEntry(0, cursor::kCurElement, 31);
    row.SetEntry(1, cursor::kCurNote, 32);
    row.SetCurrentRecord(64);
    row.SetEntry(2, cursor::kPrevRecord, 33);
    const auto image = CursorRow(data, 1).Image();
    // The bytes are copied now, so the comparison still has the old state even if `Image()` only
    // looks into the row. Unlike CountPartSystems, which starts the staff's record over, this call
    // has to restore every byte.
    const std::vector<std::uint8_t> before(image.begin(), image.end());

    EXPECT_EQ(score->GetSystemOrdinal(1), 4);
    const auto after = CursorRow(data, 1).Image();
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin(), after.end()), before);
}

// Aligning and comparing rows.

TEST_F(ScorePositionsTest, SyncRowFollowsTheOtherRowDownToADepth) {
    struct Case {
        const char* what;
        std::uint32_t a, b;
        // The depth is the lowest level to align, and it comes back as the result on success. The
        // answer is 0 when row 2 does not hold all the levels asked for.
        int depth;
        int result;
        std::uint32_t end;
    };
    const Case cases[] = {
        {"to the staff", P(0, 2, 1, 1), P(1, 0, 0, 1), kDepthStaff, kDepthStaff, P(1, 0, 0, 1)},
        {"to the system", P(0, 2, 1, 1), P(1, 0, 0, 1), kDepthSystem, kDepthSystem, P(1, 0, 0)},
        {"to the page", P(0, 2, 1, 1), P(0, 1, 0, 2), kDepthPage, kDepthPage, P(0, 1)},
        // The score part is sought even when it is the same: the levels below go.
        {"same score part", P(1, 0, 0, 1), P(1, 0, 0, 1), kDepthPart, kDepthPart, P(1)},
        {"below the score part", P(0, 2, 1, 1), P(1, 0, 0, 1), kDepthScore, kDepthScore, P(0, 2, 1, 1)},
        // The seeks made before the other row runs out stay made.
        {"other row shallower", P(0, 2, 1, 1), P(1, 0), kDepthStaff, 0, P(1, 0)},
        {"other row idle", P(0, 2, 1, 1), kNowhere, kDepthStaff, 0, P(0, 2, 1, 1)},
    };
    for (const Case& c : cases) {
        EmfResetCursor(data, 1);
        EmfResetCursor(data, 2);
        Place(1, c.a);
        if (c.b != kNowhere) Place(2, c.b);
        EXPECT_EQ(score->SyncRow(1, 2, c.depth), c.result) << c.what;
        EXPECT_EQ(Where(1), c.end) << c.what;
        // The row that is followed must not move.
        EXPECT_EQ(Where(2), c.b) << c.what;
    }
}

TEST_F(ScorePositionsTest, CompareRowsGivesTheFirstDifference) {
    struct Case {
        const char* what;
        std::uint32_t a, b;
        int depth;
        int result;
    };
    // The result is the first row's index minus the second's at the highest level that differs.
    // Page 0 against 2 gives -2, though the systems below would give +1. A level not held counts
    // as -1, so no system against system 1 gives -1 - 1 = -2.
    const Case cases[] = {
        {"equal", P(0, 2, 1, 1), P(0, 2, 1, 1), kDepthStaff, 0},
        {"score part", P(2, 0, 0, 0), P(0, 2, 1, 1), kDepthStaff, 2},
        {"page before the deeper levels", P(0, 0, 1, 1), P(0, 2, 0, 0), kDepthStaff, -2},
        {"system", P(0, 2, 1, 0), P(0, 2, 0, 1), kDepthStaff, 1},
        {"staff", P(0, 2, 0, 0), P(0, 2, 0, 2), kDepthStaff, -2},
        {"difference below the depth", P(0, 2, 0, 0), P(0, 2, 1, 1), kDepthPage, 0},
        {"unlocked level", P(0, 2), P(0, 2, 1, 0), kDepthStaff, -2},
        {"below the score part", P(2, 0, 0, 0), P(0, 0, 0, 0), kDepthScore, 0},
    };
    for (const Case& c : cases) {
        EmfResetCursor(data, 1);
        EmfResetCursor(data, 2);
        Place(1, c.a);
        Place(2, c.b);
        EXPECT_EQ(score->CompareRows(1, 2, c.depth), c.result) << c.what;
    }
}

// Staves of a part.

TEST_F(ScorePositionsTest, VoiceEntriesComeFromTheCurrentStaffTable) {
    SetStaffParts(0, 1, 0, {11, 12, 12});
    Place(1, P(0, 1, 1));  // parts 10, 11
    // The two lookups are inverses: GetVoiceEntryByte goes from staff index to part number,
    // GetVoiceEntry from part number to staff index. Both answer -1 when there is no such entry.
    EXPECT_EQ(score->GetVoiceEntryByte(1, 0), 10);
    EXPECT_EQ(score->GetVoiceEntryByte(1, 1), 11);
    EXPECT_EQ(score->GetVoiceEntryByte(1, 2), -1);
    EXPECT_EQ(score->GetVoiceEntryByte(1, -1), -1);
    EXPECT_EQ(score->GetVoiceEntry(1, 11), 1);
    EXPECT_EQ(score->GetVoiceEntry(1, 12), -1);

    Place(1, P(0, 1, 0, 0));  // parts 11, 12, 12
    // Part 12 is listed twice in this system, and the first entry wins.
    EXPECT_EQ(score->GetVoiceEntry(1, 12), 1);
    EXPECT_EQ(score->GetVoiceEntryByte(1, 2), 12);

    EmfResetCursor(data, 1);
    EXPECT_EQ(score->GetVoiceEntryByte(1, 0), -1);
    EXPECT_EQ(score->GetVoiceEntry(1, 0), -1);
}

TEST_F(ScorePositionsTest, SeekStaffOfPartNeedsASystem) {
    SetStaffParts(0, 1, 0, {11, 12, 12});
    Place(1, P(0, 1, 0));
    // The answer is the index of the staff found, and the row moves there.
    EXPECT_EQ(score->SeekStaffOfPart(1, 12), 1);
    EXPECT_EQ(Where(1), P(0, 1, 0, 1));
    EXPECT_EQ(score->SeekStaffOfPart(1, 10), -1);
    // A part that the system lacks leaves the row on the staff it held.
    EXPECT_EQ(Where(1), P(0, 1, 0, 1));

    // Without a system the part's own table is current; even a matching
    // entry there is no staff to go to.
    EmfResetCursor(data, 1);
    Place(1, P(0, 1));
    auto partTable = EmfCurrentStaffTable(data, 1);
    fld::SetU16(partTable, stafftable::kCount, 1);
    fld::SetU8(partTable, stafftable::Entry(0) + stafftable::kPartNumber, 12);
    // Makes sure that the entry can be found, so that the -1 below is due to the missing system
    // and not to a missing part.
    ASSERT_EQ(score->GetVoiceEntry(1, 12), 0);
    EXPECT_EQ(score->SeekStaffOfPart(1, 12), -1);
    EXPECT_EQ(Where(1), P(0, 1));
}

// The band around the current staff.

class ScoreBoundsTest : public ScorePositionsTest {
protected:
    void SetUp() override {
        ScorePositionsTest::SetUp();
        if (HasFatalFailure()) return;
        // The score's frame (handed down to every part and page): 2480 x 3508.
        std::array<std::uint8_t, frame::kSize> record{};
        fld::SetU16(record, frame::kSet, 1);
        fld::SetU16(record, frame::kWidth, 2480);
        fld::SetU16(record, frame::kHeight, 3508);
        ASSERT_EQ(EmfSetFrameInfo(data, 0, record), 1);
        EmfResetCursor(data, 0);
    }
};

TEST_F(ScoreBoundsTest, BandRunsBetweenTheNeighbours) {
    struct Case {
        const char* what;
        std::uint32_t at;
        RECT staff;
        std::int32_t top, bottom;
    };
    // The band ends where the neighbours begin: staff 1 at 180 to 220 lies between 140, the bottom
    // of staff 0, and 260, the top of staff 2. Without a neighbour on the page it runs to 0 or to
    // 3508 - 1 = 3507. Below another system the limit is 350, not the 300 where that system's last
    // staff ends.
    const Case cases[] = {
        {"first staff of the page", P(0, 0, 0, 0), {50, 100, 2400, 140}, 0, 180},
        {"between staves", P(0, 0, 0, 1), {50, 180, 2400, 220}, 140, 260},
        {"last staff, a system below", P(0, 0, 0, 2), {50, 260, 2400, 300}, 220, 400},
        {"first staff, a system above", P(0, 0, 1, 0), {50, 400, 2400, 440}, 350, 480},
        {"last staff of the page", P(0, 0, 1, 1), {50, 480, 2400, 520}, 440, 3507},
        {"only staff of the page", P(2, 0, 0, 0), {50, 100, 2400, 140}, 0, 3507},
    };
    for (const Case& c : cases) {
        EmfResetCursor(data, 1);
        Place(1, c.at);
        RECT staff{}, band{};
        EXPECT_EQ(score->GetCursorBounds(1, &staff, &band), 1) << c.what;
        EXPECT_EQ(staff, c.staff) << c.what;
        // Left and right are those of the whole page, 0 to 2480, though the staff itself spans 50
        // to 2400.
        EXPECT_EQ(band, (RECT{0, c.top, 2480, c.bottom})) << c.what;
        EXPECT_EQ(Where(1), c.at) << c.what;
    }
}

TEST_F(ScoreBoundsTest, NeedsAStaff) {
    const RECT sentinel{1, 2, 3, 4};
    for (std::uint32_t at : {P(0, 0, 0), P(0, 0), kNowhere}) {
        EmfResetCursor(data, 1);
        if (at != kNowhere) Place(1, at);
        RECT staff = sentinel, band = sentinel;
        EXPECT_EQ(score->GetCursorBounds(1, &staff, &band), 0) << std::hex << at;
        // On failure the band must be left as it was; nothing is checked here about the staff
        // rectangle.
        EXPECT_EQ(band, sentinel) << std::hex << at;
        EXPECT_EQ(Where(1), at) << std::hex << at;
    }
}

// Position guards.

TEST_F(ScorePositionsTest, AnEmptyPositionDoesNothing) {
    CScorePos pos;
    EXPECT_EQ(pos.m_nFallback, 0);
    EXPECT_EQ(pos.m_pScore, nullptr);
    EXPECT_EQ((std::array<int, 5>{pos.m_nRow, pos.m_nPart, pos.m_nPage, pos.m_nSystem, pos.m_nStaff}),
              (std::array<int, 5>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(pos.Capture(), 0);
    EXPECT_EQ(pos.Apply(), 0);

    pos.m_pScore = score.get();
    // Capturing needs both a score object and a row, so setting one of them is not enough.
    EXPECT_EQ(pos.Capture(), 0);  // still no row
    EXPECT_EQ(pos.m_nPart, -1);
}

TEST_F(ScorePositionsTest, APositionPutsItsRowBackWhenItGoes) {
    for (std::uint32_t at : {P(0, 2, 1, 1), P(0, 1), P(1, 0, 0), kNowhere}) {
        EmfResetCursor(data, 2);
        if (at != kNowhere) Place(2, at);
        {
            CScorePos guard(score.get(), 2, 0);
            // The constructor has already captured the row; no call to `Capture` is needed.
            EXPECT_EQ(P(guard.m_nPart, guard.m_nPage, guard.m_nSystem, guard.m_nStaff), at);
            Place(2, P(2, 0, 0, 0));
            // The guard covers its own row alone, so this move of row 3 has to survive the end of
            // the block.
            Place(3, P(1, 0, 0, 1));
        }
        // This includes the row that held nothing: it was put on score part 2 in between and has
        // to be released again, not just left there.
        EXPECT_EQ(Where(2), at) << std::hex << at;
        EXPECT_EQ(Where(3), P(1, 0, 0, 1)) << std::hex << at;
    }
}

TEST_F(ScorePositionsTest, ApplyWithLevelsThatAreGone) {
    struct Case {
        const char* what;
        std::array<int, 4> stored;
        int fallback;
        int result;
        std::uint32_t end;
    };
    // With fallback, a level that cannot be sought is replaced by index 0 and the rest still
    // follow: page 9 becomes page 0, then system 1 and staff 1. Without it, Apply stops at the
    // first failure, answers 0 and leaves the levels already sought. A stored -1 is no failure.
    const Case cases[] = {
        {"staff 5 of 3, fallback", {0, 1, 0, 5}, 1, 1, P(0, 1, 0, 0)},
        {"staff 5 of 3, no fallback", {0, 1, 0, 5}, 0, 0, P(0, 1, 0)},
        // With fallback the deeper levels still follow the stored indices.
        {"page 9 of 3, fallback", {0, 9, 1, 1}, 1, 1, P(0, 0, 1, 1)},
        {"page 9 of 3, no fallback", {0, 9, 1, 1}, 0, 0, P(0)},
        {"score part 7 of 3, fallback", {7, 0, 0, 0}, 1, 1, P(0, 0, 0, 0)},
        {"levels not held are skipped", {1, 0, -1, -1}, 0, 1, P(1, 0)},
    };
    for (const Case& c : cases) {
        // The row starts in score part 2, so the end positions can come from nothing but the seeks
        // that Apply makes.
        Place(1, P(2, 0, 0, 0));
        CScorePos pos(score.get(), 1, c.fallback);
        pos.m_nPart = c.stored[0];
        pos.m_nPage = c.stored[1];
        pos.m_nSystem = c.stored[2];
        pos.m_nStaff = c.stored[3];
        EXPECT_EQ(pos.Apply(), c.result) << c.what;
        EXPECT_EQ(Where(1), c.end) << c.what;
    }
}

TEST_F(ScorePositionsTest, APositionArrayRestoresAllRowsAndOnlyRowZeroFallsBack) {
    const std::uint32_t start[4] = {P(0, 0, 0, 2), P(0, 0, 0, 2), P(0, 1, 1), P(1)};
    for (int row = 0; row < 4; ++row) Place(row, start[row]);
    {
        // Four guards in one, each capturing its row here and putting it back when the block ends.
        CScorePosArray positions(score.get());
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(positions[row].m_pScore, score.get());
            EXPECT_EQ(positions[row].m_nRow, row);
            EXPECT_EQ(positions[row].m_nFallback, row == 0 ? 1 : 0);
        }
        for (int row = 0; row < 4; ++row) Place(row, P(2, 0, 0, 0));
        // As if the staff the two rows stood on had gone while they moved.
        positions[0].m_nStaff = 5;
        // The captured indices are changed by hand, as the score itself keeps its three staves:
        // index 5 then fails when the guards go.
        positions[1].m_nStaff = 5;
    }
    // Both rows fail on the same staff. Row 0 falls back to staff 0, while row 1 is left on the
    // system with no staff.
    EXPECT_EQ(Where(0), P(0, 0, 0, 0));
    EXPECT_EQ(Where(1), P(0, 0, 0));
    EXPECT_EQ(Where(2), start[2]);
    EXPECT_EQ(Where(3), start[3]);
}

}  // namespace
}  // namespace lyr
