/*
 * Checks how a point is turned into a stem, in two ways. EmfStemAtPoint works within the row's
 * current chord, takes a staff-relative point and stretches the stems' ranges up, down and into
 * the gap between them. EmfHitTestChord takes a page point and finds the chord in the stream as
 * well. The fixture appends the records in stream order, and the offsets it returns are the
 * expected answers. Both functions use the row's walk fields, so the tests also check that a hit
 * moves them and a miss leaves them as they were.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "tests/store/edits/ChordStreamFixture.h"

namespace lyr::test {
namespace {

using namespace layout;


class ChordHitTest : public ChordStreamFixture {
protected:
    // The stem a point picks: 'E' the upper, 'L' the lower stem, '-' none.
    char Picked(int chord, int upper, int lower, int x, int y, int duration = 0) {
        // The chord must be the row's current element first, since EmfStemAtPoint searches only
        // there.
        OnChord(chord);
        const int stem = EmfStemAtPoint(data, 0, PackStaffPoint(x, y), duration);
        if (stem == upper) return 'E';
        if (stem == lower) return 'L';
        // An offset that is neither stem gives '?', which no case expects, so a wrong record is
        // not mistaken for a miss.
        return stem == kChordWalkFailed ? '-' : '?';
    }
};

// The staff is 40 high: the first stem reaches a staff and a half higher (two
// staves more without a direction), the last as far lower (twice without).
// Upper stem box y 0..30, lower stem box y 50..80.
TEST_F(ChordHitTest, StemAtPointSharesTheGapByDirection) {
    // In the first case the upper box starts at 0 and reaches 60 higher, so y -60 is in and -61 is
    // out. The lower box ends at 80 and reaches 60 lower, and the end, 140, is already outside.
    // The gap 30..50 is halved at 40, which belongs to the lower stem. Without a direction the
    // reach is 60 + 80 = 140, hence the limits -140 and 80 + 120... at the bottom 200.
    struct Case {
        const char* name;
        int upperBits;
        int lowerBits;
        std::vector<std::pair<int, char>> points;  // y and the stem picked
        // With the filter on the lower stem's duration, where the upper stem no longer wins.
        std::vector<std::pair<int, char>> lowerOnly = {};
    } const cases[] = {
        {"up over down: meet halfway", kUp, kDown, {{-61, '-'}, {-60, 'E'}, {39, 'E'}, {40, 'L'}, {139, 'L'}, {140, '-'}},
         {{39, '-'}, {40, 'L'}}},
        {"down over up: meet halfway", kDown, kUp, {{39, 'E'}, {40, 'L'}}},
        {"both up: the upper takes the gap", kUp, kUp, {{49, 'E'}, {50, 'L'}}},
        {"both down: the lower reaches up to the upper's top", kDown, kDown,
         {{-60, 'E'}, {29, 'E'}, {30, 'L'}, {45, 'L'}},
         {{-61, '-'}, {-60, 'L'}, {0, 'L'}}},
        {"undirected over down: meet halfway", 0, kDown, {{-141, '-'}, {-140, 'E'}, {39, 'E'}, {40, 'L'}}},
        {"undirected over up: the upper takes the gap", 0, kUp, {{49, 'E'}, {50, 'L'}}},
        {"down over undirected: the lower takes the gap", kDown, 0, {{29, 'E'}, {30, 'L'}, {199, 'L'}, {200, '-'}}},
        {"up over undirected: meet halfway", kUp, 0, {{39, 'E'}, {40, 'L'}, {199, 'L'}}},
        {"both undirected: the gap stays open", 0, 0, {{29, 'E'}, {30, '-'}, {49, '-'}, {50, 'L'}}},
        {"both bits over down: halfway, then the lower reaches up", kUp | kDown, kDown,
         {{39, 'E'}, {40, 'L'}, {-60, 'E'}}},
    };
    // Each case appends another chord at the same x to the same stream. The earlier ones do not
    // disturb it, because the search starts from the chord that Picked makes current.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int chord = AddChord(300, 310, 2);
        const int upper = AddStem(300, 0, 310, 30, c.upperBits, 0, 5);
        const int lower = AddStem(300, 50, 310, 80, c.lowerBits, 0, 4);
        for (auto [y, picked] : c.points) EXPECT_EQ(Picked(chord, upper, lower, 305, y), picked) << "y " << y;
        // Filtering the upper stem out does not always free its ground. With up over down, y 39 is
        // still a miss because the halfway limit stays; with both down, the lower stem answers as
        // far up as y -60.
        for (auto [y, picked] : c.lowerOnly) {
            EXPECT_EQ(Picked(chord, upper, lower, 305, y, 4), picked) << "y " << y << ", lower duration only";
        }
    }
}

TEST_F(ChordHitTest, StemAtPointEdgesFilterAndRow) {
    const int chord = AddChord(300, 310, 2);
    // An arpeggio stands between the chord and its first stem, so the search has to pass over it.
    // Its range 290..300 covers x 299, which must still miss.
    Append(kTypeArpg, 290, 300);
    const int upper = AddStem(300, 0, 310, 30, kUp, 0, 5);
    const int lower = AddStem(300, 50, 310, 80, kDown, 0, 4);

    EXPECT_EQ(Picked(chord, upper, lower, 300, 0), 'E');
    EXPECT_EQ(Picked(chord, upper, lower, 309, 0), 'E');
    EXPECT_EQ(Picked(chord, upper, lower, 310, 0), '-') << "right edge is outside";
    EXPECT_EQ(Picked(chord, upper, lower, 299, 0), '-');

    EXPECT_EQ(Picked(chord, upper, lower, 305, 0, 5), 'E');
    EXPECT_EQ(Picked(chord, upper, lower, 305, 0, 4), '-') << "the upper stem is filtered out";
    EXPECT_EQ(Picked(chord, upper, lower, 305, 50, 4), 'L');
    EXPECT_EQ(Picked(chord, upper, lower, 305, 50, 5), '-');

    OnChord(chord);
    // A note offset that cannot be real, so that the 0 expected below proves a reset.
    SetEntry(cursor::kCurNote, 99);
    ASSERT_EQ(EmfStemAtPoint(data, 0, PackStaffPoint(305, 60), 0), lower);
    EXPECT_EQ(WalkFields(), (std::vector<int>{chord, lower, 0, lower, lower}));

    const std::vector<int> before = WalkFields();
    EXPECT_EQ(EmfStemAtPoint(data, 0, PackStaffPoint(305, 500), 0), kChordWalkFailed);
    EXPECT_EQ(WalkFields(), before) << "a miss leaves the row";

    OnChord(upper);
    EXPECT_EQ(EmfStemAtPoint(data, 0, PackStaffPoint(305, 0), 0), kChordWalkFailed) << "not on a chord";
}

TEST_F(ChordHitTest, StemAtPointOnOneAndOnThreeStems) {
    const int single = AddChord(300, 310, 1);
    const int only = AddStem(300, 0, 310, 30, kUp);
    const int bare = AddChord(400, 410, 1);
    const int undirected = AddStem(400, 0, 410, 30, 0);
    // Three up stems: each takes the gap below it.
    const int three = AddChord(500, 510, 3);
    const int a = AddStem(500, 0, 510, 10, kUp);
    const int b = AddStem(500, 20, 510, 30, kUp);
    const int c = AddStem(500, 40, 510, 50, kUp);

    // A lone stem is first and last at once: box 0..30 with a direction answers from -60 up to but
    // not including 30 + 60 = 90. Of the three stems only the outer two reach outwards, so the
    // last ends at 50 + 60 = 110.
    struct Case {
        int chord;
        int x;
        int y;
        int stem;
    } const cases[] = {
        {single, 305, -60, only},      {single, 305, -61, kChordWalkFailed}, {single, 305, 89, only},
        {single, 305, 90, kChordWalkFailed},
        {bare, 405, -140, undirected}, {bare, 405, -141, kChordWalkFailed},  {bare, 405, 149, undirected},
        {bare, 405, 150, kChordWalkFailed},
        {three, 505, -60, a},          {three, 505, 19, a},                   {three, 505, 20, b},
        {three, 505, 39, b},           {three, 505, 40, c},                   {three, 505, 109, c},
        {three, 505, 110, kChordWalkFailed},
    };
    for (const Case& k : cases) {
        OnChord(k.chord);
        EXPECT_EQ(EmfStemAtPoint(data, 0, PackStaffPoint(k.x, k.y), 0), k.stem) << "chord " << k.chord << " y " << k.y;
    }
}

// ---- Chords under a page point ----

TEST_F(ChordHitTest, HitTestChordTakesTheLastStemInStreamOrder) {
    // Staff-relative boxes; the staff's origin is page x 50, its top line page y 100.
    const int first = AddChord(300, 340);
    const int firstStem = AddStem(300, 0, 340, 40, kUp);
    const int second = AddChord(320, 360, 2);
    Append(kTypeArpg, 310, 320);
    const int secondUp = AddStem(320, 0, 360, 40, kUp, 1);
    AddNote(132);
    const int secondDown = AddStem(320, 20, 360, 60, kDown, 1);
    AddNote(128);
    AddChord(500, 510);
    AddStem(500, 0, 540, 40, kUp);  // reaches out of its chord's box
    Append(kTypeDyns, 600, 640);

    // Where boxes overlap the later stem wins: (339, 39) lies in all three and gives secondDown.
    // There is no reach beyond the box here, so y 70 misses below a box that ends at 60. A point
    // must also lie in the chord's own range, so x 520 misses although a stem covers it.
    struct Case {
        int x;
        int y;
        int chord;
        int stem;
    } const cases[] = {
        {310, 10, first, firstStem},
        {330, 10, second, secondUp},
        {330, 30, second, secondDown},
        {345, 50, second, secondDown},
        {339, 39, second, secondDown},
        {330, 70, -1, kChordWalkFailed},
        {520, 10, -1, kChordWalkFailed},
        {620, 10, -1, kChordWalkFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
        SetCurrent(0);
        SetEntry(cursor::kCurElement, 0);
        // The row is reset for each case, so nothing left by the one before can pass for a result;
        // 99 shows whether the note was cleared.
        SetEntry(cursor::kCurNote, 99);
        const std::vector<int> before = WalkFields();
        EXPECT_EQ(EmfHitTestChord(data, 0, PackStaffPoint(kStaffLeft + c.x, kStaffTop + c.y)), c.stem);
        if (c.stem == kChordWalkFailed) {
            EXPECT_EQ(WalkFields(), before);
        } else {
            EXPECT_EQ(Entry(cursor::kCurElement), c.chord);
            EXPECT_EQ(Entry(cursor::kCurStem), c.stem);
            EXPECT_EQ(Entry(cursor::kCurNote), 0);
            EXPECT_EQ(Entry(cursor::kCurRecord), c.stem);
        }
    }
    // The same point hit the first chord above, so only the released staff can make it fail.
    EmfReleaseStaff(data, 0);
    EXPECT_EQ(EmfHitTestChord(data, 0, PackStaffPoint(kStaffLeft + 310, kStaffTop + 10)), kChordWalkFailed);
}

}  // namespace
}  // namespace lyr::test
