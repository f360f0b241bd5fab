// Slur voices after recognition: each slur pair takes the voice whose stems
// lie closest on average to the line from the slur's start to its end.

#include <gtest/gtest.h>

#include <vector>

#include "model/score/EditScore.h"
#include "recognition/localizer/SlurVoices.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

constexpr int kUntouched = 9;

class SlurVoicesTest : public SystemFixture {
protected:
    void SetUp() override {
        SystemFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({1});
    }

    // A "slur" (or its "slu-") with the pair id, from (x1, y1) to (x2, y2) in staff coordinates.
    int Slur(int id, int x1, int y1, int x2, int y2, bool end = false) {
        const int at = Put(end ? kTypeSluEnd : kTypeSlur, x1, x2);
        Set(at, rec::curve::kLinkId, id);
        Set(at, rec::curve::kVoice, kUntouched);
        if (!end) {
            Set(at, CurvePointX(0), x1);
            Set(at, CurvePointY(0), y1);
            Set(at, CurvePointX(rec::curve::kPointCount - 1), x2);
            Set(at, CurvePointY(rec::curve::kPointCount - 1), y2);
        }
        return at;
    }
    // A chord whose stem box is centred at (x, y) in staff coordinates.
    void Stem(int x, int y, int voice) {
        const int chord = PutChord(x - 4, x + 4, 1, voice);
        const int stem = StaffStreamView(Block()).NextRecord(chord);
        WriteRect16(Record(stem), rec::hdr::kBoxOffset,
                    {static_cast<std::int16_t>(x - 4), static_cast<std::int16_t>(y - 10),
                     static_cast<std::int16_t>(x + 4), static_cast<std::int16_t>(y + 10)});
    }
    int Voice(int at) const { return Field(at, rec::curve::kVoice); }
};

TEST_F(SlurVoicesTest, TheVoiceWhoseStemsLieNearestTheLineWins) {
    const int slur = Slur(1, 100, 0, 400, 30);
    Stem(200, 40, 0);  // the line is at y 10 here: 30 away
    Stem(200, 12, 1);  // 2 away
    Stem(300, 22, 1);  // the line at 20: 2 away
    Stem(300, 30, 3);  // 10 away
    const int end = Slur(1, 100, 0, 400, 30, true);
    CEMFEditScore score(header, data);
    AssignSlurVoices(data, 0);
    EXPECT_EQ(Voice(slur), 1);
    EXPECT_EQ(Voice(end), 1);
}

TEST_F(SlurVoicesTest, WithoutStemsTheVoiceIsUndecidedAndEqualMeansKeepTheLowerVoice) {
    const int empty = Slur(1, 100, 20, 150, 20);
    const int emptyEnd = Slur(1, 0, 0, 0, 0, true);
    const int tied = Slur(2, 200, 20, 400, 20);
    Stem(250, 25, 2);
    Stem(300, 15, 1);
    const int tiedEnd = Slur(2, 0, 0, 0, 0, true);
    CEMFEditScore score(header, data);
    AssignSlurVoices(data, 0);
    EXPECT_EQ(Voice(empty), -1);
    EXPECT_EQ(Voice(emptyEnd), -1);
    EXPECT_EQ(Voice(tied), 1);
    EXPECT_EQ(Voice(tiedEnd), 1);
}

TEST_F(SlurVoicesTest, NestedSlursArePairedByTheirIdsAndMeasuredOverTheirOwnSpans) {
    const int outer = Slur(5, 100, 0, 500, 0);
    Stem(150, 0, 0);
    const int inner = Slur(6, 200, 40, 300, 40);
    Stem(250, 40, 2);
    const int innerEnd = Slur(6, 0, 0, 0, 0, true);
    Stem(450, 0, 0);
    const int outerEnd = Slur(5, 0, 0, 0, 0, true);
    CEMFEditScore score(header, data);
    AssignSlurVoices(data, 0);
    EXPECT_EQ(Voice(outer), 0);
    EXPECT_EQ(Voice(outerEnd), 0);
    EXPECT_EQ(Voice(inner), 2);
    EXPECT_EQ(Voice(innerEnd), 2);
}

// A slur whose ends share one x is measured by the height of the stems
// against its start; one without its end is left alone.
TEST_F(SlurVoicesTest, AVerticalSlurIsMeasuredFromItsStartAndAnUnpairedSlurIsSkipped) {
    const int vertical = Slur(1, 200, 10, 200, 40);
    Stem(200, 30, 0);  // 20 from the start's height
    Stem(200, 12, 3);  // 2 from it
    const int verticalEnd = Slur(1, 0, 0, 0, 0, true);
    const int lonely = Slur(2, 300, 10, 400, 10);
    Stem(350, 10, 1);
    Slur(3, 0, 0, 0, 0, true);  // another pair's end
    CEMFEditScore score(header, data);
    AssignSlurVoices(data, 0);
    EXPECT_EQ(Voice(vertical), 3);
    EXPECT_EQ(Voice(verticalEnd), 3);
    EXPECT_EQ(Voice(lonely), kUntouched);
}

TEST_F(SlurVoicesTest, WithoutAScoreObjectNothingChanges) {
    const int slur = Slur(1, 100, 0, 400, 0);
    Stem(200, 0, 1);
    Slur(1, 0, 0, 0, 0, true);
    AssignSlurVoices(data, 0);
    EXPECT_EQ(Voice(slur), kUntouched);
}

}  // namespace
}  // namespace lyr::test
