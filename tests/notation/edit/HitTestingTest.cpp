// Hit testing: the record under a point with its priority among overlapping
// symbols, the chords a rectangle spans, and the hit mode of a press.

#include <gtest/gtest.h>

#include "notation/edit/records/HitTesting.h"
#include "platform/core/KeyState.h"
#include "tests/notation/support/TextEditFixture.h"

namespace lyr::test {
namespace {

// Checks which record a point hits, which chords a rectangle spans and which hit mode a press
// gets. The staff tests lay records with known boxes through PutBox and ask HitAt for the record
// under a staff point, where -1 means none. ChordSpanInRect is asked directly with a rectangle in
// staff coordinates. The hit mode test needs no score: it hooks in a fake tool state and a fake
// key function and walks a table of presses.
class HitTestingTest : public OneStaffFixture {
protected:
    // A record with the box, staff coordinates.
    int PutBox(int type, int left, int top, int right, int bottom) {
        // The box is written over the new record afterwards, so top and bottom are exactly the
        // caller's, even when they are negative or swapped.
        const int at = Put(type, left, right);
        WriteRect16(Record(at), rec::hdr::kBoxOffset,
                    {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(right),
                     static_cast<std::int16_t>(bottom)});
        return at;
    }
    // The hit at a staff point (made a page point on the way in).
    int HitAt(int x, int y) {
        // A fresh local point for each call, because HitTestSymbol rewrites the point it is given
        // into staff coordinates.
        POINT point{kLeft + x, StaffRect().top + y};
        return HitTestSymbol(*score, 0, &point);
    }
};

TEST_F(HitTestingTest, LeftAndTopEdgesAreInsideRightAndBottomOutside) {
    // For the box 10..20 by 0..40 the last point inside is (19, 39); x = 20 and y = 40 are already
    // outside.
    const int text = PutBox(kTypeText, 10, 0, 20, 40);
    struct Case {
        int x, y;
        int hit;
    } const cases[] = {{10, 0, text}, {19, 39, text}, {20, 5, -1}, {15, 40, -1}, {9, 5, -1}, {15, -1, -1}};
    for (const Case& c : cases) EXPECT_EQ(HitAt(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST_F(HitTestingTest, ThePointIsLeftInStaffCoordinates) {
    // The conversion is left in the caller's point even when the answer is -1.
    POINT point{kLeft + 500, StaffRect().top + 30};
    EXPECT_EQ(HitTestSymbol(*score, 0, &point), -1) << "nothing there";
    EXPECT_EQ(point, (POINT{500, 30}));
}

// Both records of a pair get the same box, so only type and stream order can decide. Three pairs
// come in both orders, which shows that priority goes before order; between equal types the later
// record wins.
TEST_F(HitTestingTest, OverlappingRecordsByPriority) {
    struct Case {
        const char* name;
        int first, second;  // record types, in stream order
        int winner;         // 0 the first, 1 the second
    } const cases[] = {
        {"a slur over a text: the text", kTypeSlur, kTypeText, 1},
        {"a text under a slur: the text", kTypeText, kTypeSlur, 0},
        {"a tie over a beam: the tie", kTypeBeam, kTypeTieb, 1},
        {"a beam after a tie: the tie", kTypeTieb, kTypeBeam, 0},
        {"a guitar chord over a tempo mark", kTypeTemk, kTypeGuch, 1},
        {"a tempo mark after a guitar chord", kTypeGuch, kTypeTemk, 0},
        {"two slurs: the later", kTypeSlur, kTypeSlur, 1},
        {"two clefs: the later", kTypeClef, kTypeClef, 1},
        {"a crescendo over an accelerando", kTypeCres, kTypeAcct, 1},
    };
    // Pairs stand 100 apart with boxes 40 wide (100..140, then 200..240), so a probe at x + 20
    // meets only its own pair.
    int x = 100;
    for (const Case& c : cases) {
        const int first = PutBox(c.first, x, 0, x + 40, 40);
        const int second = PutBox(c.second, x, 0, x + 40, 40);
        EXPECT_EQ(HitAt(x + 20, 20), c.winner == 0 ? first : second) << c.name;
        x += 100;
    }
}

TEST_F(HitTestingTest, ANoteBeatsTheSlurOverIt) {
    // Both probes lie inside the slur's box; only x = 110 also falls on the chord at 100..120.
    const int slur = PutBox(kTypeSlur, 80, -20, 200, 30);
    const int chord = PutChord(100, 120);
    EXPECT_EQ(HitAt(110, 20), StemOf(chord)) << "the chord's stem, the last of the unlisted records";
    EXPECT_EQ(HitAt(150, 20), slur);
}

TEST_F(HitTestingTest, AnInvertedBoxIsNeverHit) {
    // One box has left and right swapped, the other top and bottom. The probe lies between the
    // swapped edges, so a test that put them in order first would report a hit.
    PutBox(kTypeText, 60, 0, 40, 40);
    PutBox(kTypeText, 40, 40, 60, 0);
    EXPECT_EQ(HitAt(50, 20), -1);
}

TEST_F(HitTestingTest, TheChordsARectangleSpans) {
    const int first = PutChord(100, 120);
    PutBox(kTypeText, 200, 0, 220, 40);
    const int second = PutChord(300, 320);
    // The answer packs two records: the last chord spanned in the high 16 bits, the first in the
    // low 16.
    const auto span = [&](int left, int right) {
        const CShortRect rect{static_cast<std::int16_t>(left), 10, static_cast<std::int16_t>(right), 20};
        return ChordSpanInRect(*score, 0, &rect);
    };
    EXPECT_EQ(span(110, 310), static_cast<std::uint32_t>(second) << 16 | static_cast<std::uint32_t>(first));
    // The rectangle ends at 100, exactly where the chord begins, and that counts: its right edge
    // is inclusive here, unlike a box's in the point test. A single chord fills both halves.
    EXPECT_EQ(span(60, 100), static_cast<std::uint32_t>(first) << 16 | static_cast<std::uint32_t>(first)) << "an edge";
    EXPECT_EQ(span(130, 290), 0xFFFFFFFFu) << "over no chord";
}

// FakeKeys is a free function and captures nothing, so the button's state has to be global.
int g_rightButton = 0;
int FakeKeys(int key) { return key == kVkRButton ? g_rightButton : 0; }

TEST(HitModeTest, ThePressByEditModeAndTool) {
    FakeToolState tools;
    const ScopedHook<ToolStateHooks> toolHook{ToolStateSlot(), &tools};
    const ScopedHook<KeyStateFunction> keys{KeyStateSlot(), &FakeKeys};
    constexpr int kTrill = 16440, kPedal = 16534, kTriplet = 16499, kLegato = 16436, kCrescendo = 16504;
    constexpr int kOttava = 16546, kDecel = 16552, kQuarter = 16403;
    struct Case {
        int state;
        bool rightButton;
        int tool;
        int mode;
    } const cases[] = {
        {0x400, false, kTrill, 32},       {0x40, false, kTrill, 0},         {0x40 | 0x100, false, kTriplet, 3},
        {0x10 | 0x100, false, kQuarter, 3}, {0x10 | 0x100, true, kQuarter, 17}, {0x10 | 0x200, false, kQuarter, 17},
        {0x10, false, kTrill, 0},         {0x20, false, kTrill, 9},         {0x8000, false, kTrill, 9},
        {0x10, false, kPedal, 9},         {0x10, false, kTriplet, 15},      {0x10, false, kLegato, 15},
        {0x10, false, kCrescendo, 15},    {0x10, false, kOttava, 15},       {0x20, false, kDecel, 15},
        {0x10, false, kQuarter, 0},       {0x10 | 0x10000, false, kQuarter, 0},
    };
    for (const Case& c : cases) {
        tools.state = c.state;
        // Set for every row, so a pressed button does not carry over into the next case.
        g_rightButton = c.rightButton ? kKeyDownBit : 0;
        EXPECT_EQ(HitModeForTool(c.tool), c.mode) << std::hex << c.state << " tool " << std::dec << c.tool;
    }
    // The global outlives the test, so it is left as released.
    g_rightButton = 0;
}

}  // namespace
}  // namespace lyr::test
