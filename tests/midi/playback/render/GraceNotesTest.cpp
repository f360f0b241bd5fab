// Grace notes as they sound: a run of them takes a quarter of its notated
// length, halved until it fits, on the beat (the main chord starts after
// it) or before the beat (it cuts the note before it, in its own voice); a
// run at a measure's start before the beat is left to the measure before.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "midi/playback/render/AnchorAttributes.h"
#include "midi/playback/render/GraceNotes.h"
#include "tests/midi/playback/render/EmissionFixture.h"

namespace lyr::test {
namespace {

class GraceNotesFixture : public EmissionFixture {
protected:
    // Staff steps in the treble clef.
    static constexpr int kD4 = 127;
    static constexpr int kE4 = 128;
    static constexpr int kG4 = 130;
    static constexpr int kD5 = 134;
    static constexpr int kE5 = 135;

    ScoreMidiContext Mode(bool beforeBeat) const {
        ScoreMidiContext ctx = Context();
        ctx.graceBeforeBeat = beforeBeat;
        return ctx;
    }
    void EmitMeasure(bool beforeBeat) {
        const ScoreMidiContext ctx = Mode(beforeBeat);
        auto work = Timed(Find(tag::kSbeg), ctx);
        ASSERT_EQ(Emit(*work, ctx), 1);
    }
};

// Two grace eighths (D5, E5) before G4, after a note of E4.
struct GraceRunCase {
    const char* name;
    bool beforeBeat;
    int firstCode;
    int mainCode;
    std::vector<MeasureFixture::Sounding> notes;
};

class GraceRunTest : public GraceNotesFixture, public ::testing::WithParamInterface<GraceRunCase> {};

TEST_P(GraceRunTest, TheRunFitsTheNotesAroundIt) {
    const GraceRunCase& c = GetParam();
    Note(100, kE4, c.firstCode);
    Note(300, kG4, c.mainCode);
    Grace(250, kD5);
    Grace(270, kE5);
    Barline(500);
    ASSERT_EQ(All(tag::kGrcn).size(), 2u);
    EmitMeasure(c.beforeBeat);
    EXPECT_EQ(Notes(), c.notes);
    // Each grace chord keeps the time it sounds at.
    ASSERT_EQ(c.notes.size(), 4u);
    EXPECT_EQ(Field(Find(tag::kGrcn, 0), rec::vrte::kTime), c.notes[1].start);
    EXPECT_EQ(Field(Find(tag::kGrcn, 1), rec::vrte::kTime), c.notes[2].start);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, GraceRunTest,
    ::testing::Values(
        // A quarter of 48 each; 2 x 24 is less than the quarter's 96.
        GraceRunCase{"OnTheBeatBeforeAQuarter", false, MeasureFixture::kQuarter, MeasureFixture::kQuarter,
                     {{64, 0, 96}, {74, 96, 108}, {76, 108, 120}, {67, 120, 192}}},
        // Halved twice to 6 in all for a sixteenth of 24.
        GraceRunCase{"OnTheBeatBeforeASixteenth", false, MeasureFixture::kQuarter, MeasureFixture::kSixteenth,
                     {{64, 0, 96}, {74, 96, 99}, {76, 99, 102}, {67, 102, 120}}},
        GraceRunCase{"BeforeTheBeatCutsTheNoteBefore", true, MeasureFixture::kQuarter, MeasureFixture::kQuarter,
                     {{64, 0, 72}, {74, 72, 84}, {76, 84, 96}, {67, 96, 192}}},
        // The note before lasts 24: the run is halved twice to fit it.
        GraceRunCase{"BeforeTheBeatAfterASixteenth", true, MeasureFixture::kSixteenth, MeasureFixture::kQuarter,
                     {{64, 0, 18}, {74, 18, 21}, {76, 21, 24}, {67, 24, 120}}}),
    [](const ::testing::TestParamInfo<GraceRunCase>& info) { return std::string(info.param.name); });

// Two voices, D5 up and E4 down; the grace takes the lane of the voice
// whose note end is nearest its own, and cuts that voice's note only.
TEST_F(GraceNotesFixture, BeforeTheBeatAGraceCutsTheNearestVoice) {
    struct Case {
        int graceStep;
        int graceKey;
        std::vector<Sounding> notes;
    };
    const Case cases[] = {
        {kD4, 62, {{74, 0, 96}, {64, 0, 84}, {62, 84, 96}, {74, 96, 192}, {64, 96, 192}}},
        {kE5, 76, {{74, 0, 84}, {64, 0, 96}, {76, 84, 96}, {74, 96, 192}, {64, 96, 192}}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Note(100, kD5, kQuarter, 0, kUp);
        Note(100, kE4, kQuarter, 0, kDown);
        Note(300, kD5, kQuarter, 0, kUp);
        Note(300, kE4, kQuarter, 0, kDown);
        Grace(270, c.graceStep);
        Barline(500);
        EmitMeasure(true);
        // Notes starting together compare by key.
        const auto byStartKey = [](const Sounding& a, const Sounding& b) {
            return a.start != b.start ? a.start < b.start : a.key < b.key;
        };
        std::vector<Sounding> notes = Notes();
        std::vector<Sounding> expected = c.notes;
        std::sort(notes.begin(), notes.end(), byStartKey);
        std::sort(expected.begin(), expected.end(), byStartKey);
        EXPECT_EQ(notes, expected) << "grace at step " << c.graceStep;
    }
}

// Before the beat, a run leading a measure waits for the measure before,
// and the measure's opening anchor says so; the score's first measure has
// none before it and plays the run on the beat.
TEST_F(GraceNotesFixture, ARunAtTheMeasuresStartWaitsForTheMeasureBeforeTheBeat) {
    Note(300, kG4);
    Grace(270, kD5);
    const int barline = Barline(500);
    Note(600, kG4);
    Grace(570, kD5);
    Barline(900);
    const ScoreMidiContext ctx = Mode(true);
    struct Case {
        int opening;
        std::vector<Sounding> notes;  // so far
        int marked;
    };
    const Case cases[] = {
        {Find(tag::kSbeg), {{74, 0, 12}, {67, 12, 96}}, 0},
        {barline, {{74, 0, 12}, {67, 12, 96}, {67, 96, 192}}, 1},
    };
    for (const Case& c : cases) {
        auto work = Timed(c.opening, ctx);
        ASSERT_EQ(Emit(*work, ctx), 1);
        EXPECT_EQ(Notes(), c.notes) << "the measure at " << c.opening;
        EXPECT_EQ(ScoreMidi_GetMark(header, data, 0, Part(), AnchorOf(c.opening), false), c.marked);
    }
}

TEST_F(GraceNotesFixture, TheEdgeOfAStemIsItsLowestNoteUpAndItsHighestDown) {
    Note(100, kE4, kQuarter, 0, kUp);
    EmfAddNoteAtPoint(data, Pt(100, kG4), 0);
    Note(300, kE4, kQuarter, 0, kDown);
    EmfAddNoteAtPoint(data, Pt(300, kG4), 0);
    EXPECT_EQ(ScoreMidi_StemEdgePosition(Block(), StemRecord(0)), kE4);
    EXPECT_EQ(ScoreMidi_StemEdgePosition(Block(), StemRecord(1)), kG4);
    EXPECT_EQ(ScoreMidi_StemEdgePosition(Block(), Find(tag::kVrte)), 0x7F) << "no stem";
}

}  // namespace
}  // namespace lyr::test
