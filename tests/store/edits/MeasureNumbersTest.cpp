/*
 * Checks the numbers stored in barlines and the filling of empty measures with rests. Staves are
 * written as short lists of items, laid on the staff where row 0 stands, numbered or filled, and
 * read back from the barline records. A barline carries the number of the measure it opens, so the
 * first ordinary one reads 2, and a negative number marks a barline that opens none at its place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/edits/MeasureNumbers.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

// One record of a laid-out staff: 'L' clef, 'K' key, 'T' time, 'C' chord
// with a note, 'M' a one-stem rest carrying a multi-measure count, 'B' barline.
struct Item {
    char what;
    int x;
    // The number of measures for 'M' and the barline kind for 'B', where 0 means a single barline.
    // The other items ignore it.
    int arg = 0;
};
using Line = std::vector<Item>;

class MeasureNumbersTest : public SystemFixture {
protected:
    void Lay(const Line& line) {
        for (const Item& item : line) {
            switch (item.what) {
                case 'L': PutClef(item.x); break;
                case 'K': PutKey(item.x, rec::kysg::kSharps, 1); break;
                case 'T': PutTime(item.x, 4, 4); break;
                case 'C': PutChord(item.x, item.x + 20); break;
                case 'M': {
                    const int chord = PutChord(item.x, item.x + 20, 0);
                    // The stem record lies directly behind its chord record, hence the offset. The
                    // measure count shares the duration field with the flag that marks it as a
                    // count.
                    Set(chord + TypeSize(kTypeVrte), rec::stem::kDuration, rec::stem::kMultiMeasureRest | item.arg);
                    break;
                }
                case 'B': PutBarline(item.x, item.arg ? item.arg : rec::barl::kSingle); break;
                // FAIL returns only from Lay, so the calling test goes on, though it is marked as
                // failed.
                default: FAIL() << "unknown item " << item.what;
            }
        }
    }
    std::vector<int> Numbers() const {
        std::vector<int> numbers;
        for (int at : OffsetsOf(kTypeBarl)) numbers.push_back(Field(at, rec::barl::kMeasure.field));
        return numbers;
    }
};

TEST_F(MeasureNumbersTest, NumbersMeasuresSystemBySystem) {
    // Barlines at 500, 1000 and 1500 open measures 2, 3 and 4. The one at 2300 closes the system
    // and gets -5, since measure 5 starts on the next system, whose first barline then reads 6.
    const Line fourMeasures = {{'C', 100}, {'B', 500}, {'C', 600}, {'B', 1000},
                               {'C', 1100}, {'B', 1500}, {'C', 1600}, {'B', 2300}};
    struct Case {
        std::string name;
        std::vector<Line> systems;
        std::vector<std::vector<int>> numbers;
    };
    // In the rest case measures 1 to 8 lie before the barline at 500, so it opens 1 + 8 = 9.
    const Case cases[] = {
        {"a repeat start behind the opening signatures opens no measure",
         {{{'L', 4}, {'K', 30}, {'B', 60, rec::barl::kLeftRepeat}, {'C', 200}, {'B', 500}}},
         {{-1, 2}}},
        {"a barline closing its system is negative and its measure goes on",
         {fourMeasures, fourMeasures},
         {{2, 3, 4, -5}, {6, 7, 8, -9}}},
        {"a multi-measure rest of 8 counts 8 measures",
         {{{'M', 100, 8}, {'B', 500}, {'C', 600}, {'B', 900}}},
         {{9, 10}}},
        {"a barline followed only by a courtesy clef closes its system",
         {{{'C', 100}, {'B', 500}, {'C', 600}, {'B', 2300}, {'L', 2320}}, {{'C', 100}, {'B', 500}}},
         {{2, -3}, {5}}},
        {"a barline far from the end is not negative",
         {{{'C', 100}, {'B', 500}, {'C', 600}}},
         {{2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreFixture::FreeVersion(header, data);
        // One entry per system, each with a single staff.
        Build(std::vector<int>(c.systems.size(), 1));
        for (std::size_t s = 0; s < c.systems.size(); ++s) {
            ASSERT_TRUE(On(0, static_cast<int>(s), 0));
            Lay(c.systems[s]);
        }
        EXPECT_EQ(EmfNumberMeasures(data, 0), 1);
        for (std::size_t s = 0; s < c.systems.size(); ++s) {
            ASSERT_TRUE(On(0, static_cast<int>(s), 0));
            EXPECT_EQ(Numbers(), c.numbers[s]) << "system " << s;
        }
    }
}

TEST_F(MeasureNumbersTest, EveryStaffOfAColumnGetsTheNumberAndItsOwnKey) {
    Build({2});
    Lay({{'C', 100}, {'B', 500}, {'C', 600}, {'B', 900}});
    ASSERT_TRUE(OnStaff(1));
    Lay({{'C', 100}, {'B', 505}, {'C', 600}, {'B', 905}, {'C', 950}, {'B', 1200}});
    EmfNumberMeasures(data, 0);
    // The barlines at 505 and 905 take the numbers of 500 and 900 on the first staff. The one at
    // 1200 has no partner there and opens no new number, so it repeats 3.
    EXPECT_EQ(Numbers(), (std::vector<int>{2, 3, 3})) << "a barline the first staff lacks keeps the number reached";
    // The key is the barline's own x on its own staff, so it stays 505 and does not become the 500
    // of the first staff.
    EXPECT_EQ(Field(OffsetsOf(kTypeBarl)[0], rec::barl::kKey.field), 505);
    ASSERT_TRUE(OnStaff(0));
    EXPECT_EQ(Numbers(), (std::vector<int>{2, 3}));
    EXPECT_EQ(Field(OffsetsOf(kTypeBarl)[1], rec::barl::kKey.field), 900);
    EXPECT_EQ(EmfNumberMeasures(data, 5), kFailed) << "no such score part";
}

TEST_F(MeasureNumbersTest, ControllerPointsFollowChangedNumbersByAnchorId) {
    Build({1});
    Lay({{'C', 100}, {'B', 500}, {'C', 600}, {'B', 900}});
    const std::vector<int> barlines = OffsetsOf(kTypeBarl);
    Set(barlines[0], rec::barl::kAnchorId, 41);
    Set(barlines[0], rec::barl::kMeasure.field, 2);  // already right
    Set(barlines[1], rec::barl::kAnchorId, 42);
    Set(barlines[1], rec::barl::kMeasure.field, 7);
    RecordingMidi& midi = Hooks().midi;
    EmfNumberMeasures(data, 0);
    // The barline at 500 already holds 2 and must cause no call. The one at 900 changes from 7 to
    // 3, and its anchor id 42 tells which points have to follow.
    ASSERT_EQ(midi.rekeyed.size(), 1u);
    EXPECT_EQ(midi.rekeyed[0].anchorId, 42);
    EXPECT_EQ(midi.rekeyed[0].oldNumber, 7);
    EXPECT_EQ(midi.rekeyed[0].newNumber, 3);
}

TEST_F(MeasureNumbersTest, EmptyMeasuresGetAWholeRest) {
    Build({1, 1});
    for (int system = 0; system < 2; ++system) {
        ASSERT_TRUE(On(0, system, 0));
        // The chord at 1100 has a barline right behind it, so its measure is short but not empty
        // and must get no rest.
        Lay({{'L', 4}, {'C', 100}, {'B', 500}, {'B', 1000}, {'C', 1100}, {'B', 1120}});
    }
    ASSERT_TRUE(On(0, 1, 0));
    RecordingLayout& layout = Hooks().layout;
    // With false only the system of row 0 is filled, here the second one; the first keeps its gap
    // for the second call.
    EXPECT_EQ(EmfFillEmptyMeasures(data, false), 1);
    EXPECT_EQ(EmfCurSystem(data, 0), 1) << "the row is restored";
    ASSERT_EQ(layout.chords.size(), 1u) << "only the measure between the barlines at 500 and 1000";
    const int rest = layout.chords[0];
    // The space runs from 502, just behind the barline, to 1000. Its middle is 751, and an eighth
    // of its width, 498 / 8 = 62, is taken off, which gives 689.
    EXPECT_EQ(EmfRecordPositionAt(data, 0, rest), (502 + 1000) / 2 - (1000 - 502) / 8);
    const int stem = rest + TypeSize(kTypeVrte);
    EXPECT_EQ(EmfRecordType(Record(stem).data()), kTypeStem);
    EXPECT_EQ(Field(stem, rec::stem::kDuration), 2);
    EXPECT_EQ(Field(stem, rec::stem::kStemBits) >> 4, 0) << "no note";
    EXPECT_EQ(Field(rest, rec::vrte::kStemCount), 1);
    // Put as note input puts a rest: the staff counts it in voice 0.
    EXPECT_EQ(fld::U16(Block(), layout::staff::kVoiceCounters), 1);

    ASSERT_TRUE(On(0, 0, 0));
    EXPECT_EQ(EmfFillEmptyMeasures(data, true), 1);
    // The list keeps the rest from the first call, so 2 means that one more was added.
    EXPECT_EQ(layout.chords.size(), 2u) << "from the first system: the second is full now";
    ASSERT_TRUE(On(0, 1, 0));
    // The two chords laid at the start and the one rest; a second rest in the same measure would
    // make four.
    EXPECT_EQ(OffsetsOf(kTypeVrte).size(), 3u);
}

}  // namespace
}  // namespace lyr::test
