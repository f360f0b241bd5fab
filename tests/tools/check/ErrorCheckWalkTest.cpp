// The rhythm error check over raw staves: which measures pass (full voices,
// whole and multi-measure rests, grace notes left out, pickups), what a
// faulty one reports, the time signatures taken up on the way, and where
// a check goes on from (Ignore, a position the score no longer has).

#include <gtest/gtest.h>

#include <string>

#include "tools/check/ErrorCheckWalk.h"
#include "tests/model/support/HandleFixture.h"

namespace lyr::test {
namespace {

// Duration codes as a stem record stores them. Each step up halves the length, so two kHalf or
// four kQuarter last as long as one kWhole.
constexpr int kWhole = 2, kHalf = 3, kQuarter = 4;

// Lays records by hand on a score of two systems with two staves each, then runs the rhythm check
// on it. The helpers write at m_x and move it on, so the order of calls is the order of the music.
class ErrorCheckWalkTest : public HandleFixture {
protected:
    void SetUp() override {
        HandleFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this test
        // the score would be built on a fixture that isn't ready.
        if (HasFatalFailure()) return;
        Build({2, 2});
        MakeScore(2);
    }

public:
    // Records are laid left to right on row 0's staff (the cases' music calls these).
    void Note(int value, int voice = 0, int notes = 1) {
        // Zero notes makes the chord a rest. Voices count from 0 here, while a fault names them
        // from 1.
        const int chord = PutChord(m_x, m_x + 10, notes, voice);
        Set(StemOf(chord), rec::stem::kDuration, value);
        m_x += 20;
    }
    void Notes(int count, int value, int voice = 0) {
        for (int i = 0; i < count; ++i) Note(value, voice);
    }
    // Puts the grace chord's records one by one: the chord, its single stem, then its note. The
    // stem has a real duration, so a measure would come out too long if the check counted it.
    void Grace() {
        const int chord = Put(kTypeGrcn, m_x, m_x + 6);
        Set(chord, rec::vrte::kStemCount, 1);
        const int stem = Put(kTypeStem, m_x, m_x + 6);
        Set(stem, rec::stem::kStemBits, 1 << 4);
        Set(stem, rec::stem::kDuration, 5);
        Put(kTypeNote);
        m_x += 10;
    }
    void Bar() {
        PutBarline(m_x);
        m_x += 20;
    }
    void Time(int numerator, int denominator) {
        PutTime(m_x, numerator, denominator);
        m_x += 30;
    }
    void Clef() {
        PutClef(m_x);
        m_x += 30;
    }

protected:
    // Row 0 on another staff, records from its start again.
    void OnStaffOf(int system, int staff) {
        // The ASSERT leaves this helper only, so m_x keeps its old value when the staff can't be
        // reached, and the calling test goes on.
        ASSERT_TRUE(On(0, system, staff));
        m_x = 40;
    }

    // Runs one step of the check. The fault is cleared first, but `position` is kept, so a second
    // call goes on from where the last one stopped. Row 0 then goes back to system 0's staff 0,
    // the staff whose rectangle a test may ask for afterwards.
    bool Check() {
        fault = MeasureFault{};
        const bool clean = FindNextRhythmError(*score, position, fault);
        EXPECT_TRUE(On(0, 0, 0));
        return clean;
    }
    // A clean system 0 staff 1 and system 1, so that only staff 0 of system 0 decides.
    void FillOtherStaves() {
        // Four quarters fill a measure here because no time signature has been laid yet.
        for (auto [system, staff] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{1, 1}}) {
            OnStaffOf(system, staff);
            Notes(4, kQuarter);
            Bar();
        }
        // Leaves row 0 on the deciding staff with m_x at 40, so a test can lay its music straight
        // after this call.
        OnStaffOf(0, 0);
    }

    // Where the next check starts, and after a fault the place where it was found. SetUp doesn't
    // reset it.
    ErrorCheckPosition position;
    MeasureFault fault;
    // The x of the next record within the staff.
    int m_x = 40;
};

TEST_F(ErrorCheckWalkTest, MeasuresThatTheirVoicesFillPass) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to this pointer and take the fixture as an argument.
        // The derived test class can't reach protected members through a base reference, which is
        // why the music helpers are public.
        void (*music)(ErrorCheckWalkTest&);
    };
    // In several cases a barline directly follows the signature, so the opening measure holds no
    // stems and has to pass as well. A numerator of 0 selects common time over 4 and cut time over
    // 2. Two halves therefore fill a measure of 0/2.
    for (const Case& c : {
             // The two halves have no barline after them: the last measure is full without one.
             Case{"quarters in 4/4", [](ErrorCheckWalkTest& t) { t.Notes(4, kQuarter), t.Bar(), t.Notes(2, kHalf); }},
             Case{"a whole rest in 3/4",
                  [](ErrorCheckWalkTest& t) { t.Time(3, 4), t.Bar(), t.Note(kWhole, 0, 0), t.Bar(); }},
             Case{"a multi-measure rest", [](ErrorCheckWalkTest& t) { t.Note(0x80 | 3, 0, 0), t.Bar(); }},
             Case{"grace notes left out", [](ErrorCheckWalkTest& t) { t.Grace(), t.Notes(4, kQuarter), t.Bar(); }},
             Case{"two full voices", [](ErrorCheckWalkTest& t) { t.Notes(4, kQuarter), t.Note(kWhole, 1), t.Bar(); }},
             Case{"common time", [](ErrorCheckWalkTest& t) { t.Time(0, 4), t.Bar(), t.Notes(4, kQuarter), t.Bar(); }},
             Case{"cut time", [](ErrorCheckWalkTest& t) { t.Time(0, 2), t.Bar(), t.Notes(2, kHalf), t.Bar(); }},
             Case{"a 3/0 signature keeps 3/4",
                  [](ErrorCheckWalkTest& t) { t.Time(3, 4), t.Bar(), t.Time(3, 0), t.Notes(3, kQuarter), t.Bar(); }},
             Case{"signatures only before the first barline", [](ErrorCheckWalkTest& t) {
                 t.Clef(), t.Time(2, 4), t.Bar(), t.Notes(2, kQuarter), t.Bar();
             }}}) {
        SCOPED_TRACE(c.name);
        // Rebuilds the score for each case, or the music of earlier cases would stay on the
        // staves. The framework's own SetUp before the loop and TearDown after it keep the calls
        // paired.
        TearDown();
        SetUp();
        FillOtherStaves();
        c.music(*this);
        position = ErrorCheckPosition{};
        EXPECT_TRUE(Check());
        EXPECT_EQ(position.highlight, 0);
    }
}

TEST_F(ErrorCheckWalkTest, AFaultyMeasureReportsItsVoicesTooLongBeforeIncompleteOnes) {
    struct Case {
        const char* name;
        void (*music)(ErrorCheckWalkTest&);
        std::string voices;
        int message;
    };
    // Worked out in quarters: against a measure of 4, voice 2 has 5 and voice 3 has 3, and only
    // the long one is reported. With 3 quarters in voice 1 and a half in voice 4 both are short,
    // so both are listed. Three halves are 6 quarters, too long for cut time's 4.
    for (const Case& c : {
             Case{"voice 2 long, voice 3 short",
                  [](ErrorCheckWalkTest& t) {
                      t.Notes(4, kQuarter), t.Notes(5, kQuarter, 1), t.Notes(3, kQuarter, 2), t.Bar();
                  },
                  "2", kVoicesTooLongMessage},
             Case{"voices 1 and 4 short",
                  [](ErrorCheckWalkTest& t) { t.Notes(3, kQuarter), t.Notes(1, kHalf, 3), t.Bar(); }, "1, 4",
                  kIncompleteMeasureMessage},
             Case{"a pickup with a stem", [](ErrorCheckWalkTest& t) { t.Note(kQuarter), t.Bar(); }, "1",
                  kIncompleteMeasureMessage},
             Case{"quarters in cut time", [](ErrorCheckWalkTest& t) { t.Time(0, 2), t.Bar(), t.Notes(3, kHalf), t.Bar(); },
                  "1", kVoicesTooLongMessage}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        FillOtherStaves();
        c.music(*this);
        position = ErrorCheckPosition{};
        EXPECT_FALSE(Check());
        EXPECT_EQ(fault.voices, c.voices);
        EXPECT_EQ(fault.message, c.message);
        // The fault is worded for people and counts part and staff from 1, while the position
        // below counts system and staff from 0.
        EXPECT_EQ(fault.scorePart, 1);
        EXPECT_EQ(fault.staff, 1);
        EXPECT_EQ(position.highlight, 1);
        EXPECT_EQ(position.system, 0);
        EXPECT_EQ(position.staff, 0);
    }
}

TEST_F(ErrorCheckWalkTest, TheFaultyMeasureIsNumberedAndHighlightedBetweenItsBarlines) {
    FillOtherStaves();
    Notes(4, kQuarter);  // 40..100
    Bar();               // 120
    Notes(3, kQuarter);  // 140..180
    Bar();               // 200
    // The barlines open measures 2 and 3.
    int number = 2;
    // The number stored in a barline is that of the measure after it. The short measure lies
    // between the barlines at 120 and 200, so the one at 120 names it 2.
    for (int barline : OffsetsOf(kTypeBarl)) SetField(Record(barline), rec::barl::kMeasure, number++);
    EXPECT_FALSE(Check());
    EXPECT_EQ(position.measure, 2);
    // The reported number is text and has the score's own measure offset applied, unlike
    // position.measure.
    EXPECT_EQ(fault.measure, std::to_string(score->AddOffset(2)));
    RECT staff{};
    score->GetStaffRect(0, &staff);
    // Record positions are relative to the staff's left edge, so the barlines at 120 and 200 have
    // to be shifted by it.
    EXPECT_EQ(position.rect.left, staff.left + 120);
    EXPECT_EQ(position.rect.right, staff.left + 200);
    EXPECT_EQ(position.rect.top, staff.top);
    EXPECT_EQ(position.rect.bottom, staff.bottom);
}

TEST_F(ErrorCheckWalkTest, IgnoreGoesOnToTheNextFaultAndAResumeStartsAtTheShownMeasure) {
    FillOtherStaves();
    // Measure 1 is a quarter short, measure 2 is full and measure 3 is a quarter too long.
    Notes(3, kQuarter), Bar();
    Notes(4, kQuarter), Bar();
    Notes(5, kQuarter), Bar();
    ASSERT_FALSE(Check());
    EXPECT_EQ(position.measure, 1);
    // Resume without Ignore: the same measure again.
    EXPECT_FALSE(Check());
    EXPECT_EQ(position.measure, 1);
    // Ignore accepts it: on to measure 3.
    ++position.measure;
    EXPECT_FALSE(Check());
    EXPECT_EQ(position.measure, 3);
    EXPECT_EQ(fault.message, kVoicesTooLongMessage);
    // Moves past measure 3, the last one on this staff. The other staves are full, so the walk
    // reaches the end.
    ++position.measure;
    EXPECT_TRUE(Check());
}

TEST_F(ErrorCheckWalkTest, TimeSignaturesOfEarlierSystemsCountAndAVanishedPositionStartsOver) {
    // 3/4 set in system 0; system 1's staff 1 holds a measure of three quarters.
    FillOtherStaves();
    // The signature stands on both staves of system 0, and three quarters fill a measure after it.
    Time(3, 4), Bar(), Notes(3, kQuarter), Bar();
    OnStaffOf(0, 1);
    Time(3, 4), Bar(), Notes(3, kQuarter), Bar();
    OnStaffOf(1, 1);
    Notes(2, kQuarter), Bar();
    OnStaffOf(1, 0);
    Notes(3, kQuarter), Bar();
    position.system = 1;
    // The position starts in system 1, which has no signature of its own, so the 3 has to come
    // from system 0.
    EXPECT_EQ(ErrorCheckStartingMeter(*score, position).numerator, 3);
    EXPECT_FALSE(Check());
    EXPECT_EQ(position.system, 1);
    EXPECT_EQ(position.staff, 0) << "system 1's staff 0 holds four quarters, filled in by FillOtherStaves";

    // A position past the score's systems is checked from the start, not reported clean.
    position = ErrorCheckPosition{};
    position.system = 7;
    // The measure is out of date along with the system. Starting over drops both, passes system 0
    // and stops at the fault in system 1.
    position.measure = 4;
    EXPECT_FALSE(Check());
    EXPECT_EQ(position.system, 1);
}

}  // namespace
}  // namespace lyr::test
