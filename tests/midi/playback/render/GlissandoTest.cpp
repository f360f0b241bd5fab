// Glissandi: the start stem waits, the end stem plays every key between
// over both notes' time with the velocity sliding, also when the end lies in
// the next measure; an end without a start is a plain chord.

#include <gtest/gtest.h>

#include "midi/playback/render/Glissando.h"
#include "model/score/DocumentSettings.h"
#include "tests/midi/playback/render/EmissionFixture.h"

namespace lyr::test {
namespace {

class GlissandoTest : public EmissionFixture {
protected:
    void SetUp() override {
        EmissionFixture::SetUp();
        ScoreMidi_ClearPendingGlissandi();
    }
    // A quarter at x on the step with the glissando mark and note velocity.
    void Quarter(int x, int step, int mark, int velocity) {
        Note(x, step);
        const int stems = static_cast<int>(All(tag::kStem).size());
        SetField(Record(StemRecord(stems - 1)), rec::stem::kTieMark, mark);
        SetField(Record(NoteRecord(stems - 1)), rec::note::kVelocity2, velocity);
    }
    void EmitMeasureAt(int opening) {
        auto work = Timed(opening);
        ASSERT_EQ(Emit(*work), 1);
    }
    std::vector<int> Velocities(int count) const {
        std::vector<int> found;
        for (int n = 0; n < count; ++n) found.push_back(NoteOn(n) ? NoteOn(n)->GetVelocity() : -1);
        return found;
    }
    // G4 for a half and a quarter, then a glissando from C4 on the last beat
    // to E4 on the next measure's first; the barline between.
    int StartBeforeTheBarline() {
        Note(100, 130, kHalf);
        Note(200, 130);
        Quarter(300, 126, kStart, 100);
        const int barline = Barline(400);
        Quarter(500, 128, kEnd, 100);
        Barline(900);
        return barline;
    }
    static constexpr int kStart = rec::stem::kTieStarts;
    static constexpr int kEnd = rec::stem::kTieEnds;
};

TEST_F(GlissandoTest, EveryKeyBetweenSoundsOverBothNotes) {
    struct Case {
        int fromStep, toStep;
        std::vector<Sounding> notes;
    };
    const Case cases[] = {
        // C4 up to E4: 5 keys over 192 ticks, 38 each and the last 40.
        {126, 128, {{60, 0, 38}, {61, 38, 76}, {62, 76, 114}, {63, 114, 152}, {64, 152, 192}}},
        {128, 126, {{64, 0, 38}, {63, 38, 76}, {62, 76, 114}, {61, 114, 152}, {60, 152, 192}}},
        {128, 128, {{64, 0, 192}}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Quarter(100, c.fromStep, kStart, 100);
        Quarter(200, c.toStep, kEnd, 60);
        Note(300, 130);
        Barline(500);
        EmitMeasureAt(Find(tag::kSbeg));
        std::vector<Sounding> expected = c.notes;
        expected.push_back({67, 192, 288});
        EXPECT_EQ(Notes(), expected) << "from step " << c.fromStep << " to " << c.toStep;
    }
}

// The velocity slides from the start's to the end's, each as its stem took
// it (a sforzando before the end gives the end the sforzando's), and each
// note keeps the velocity it was rendered with.
TEST_F(GlissandoTest, TheVelocitySlidesFromTheStartsToTheEnds) {
    const int sforzando = DocumentSettings().DynamicVelocity(markdefaults::kSforzandoLevel);
    struct Case {
        bool sforzandoBeforeTheEnd;
        int endVelocity;
    };
    for (const Case c : {Case{false, 60}, Case{true, sforzando}}) {
        TearDown();
        SetUp();
        Quarter(100, 126, kStart, 100);
        Quarter(200, 128, kEnd, 60);
        if (c.sforzandoBeforeTheEnd) Dynamic(150, markdefaults::kSforzandoLevel);
        Barline(500);
        EmitMeasureAt(Find(tag::kSbeg));
        std::vector<int> expected;
        for (int i = 0; i < 5; ++i) expected.push_back(100 - (100 - c.endVelocity) * i / 5);
        EXPECT_EQ(Velocities(5), expected) << "sforzando " << c.sforzandoBeforeTheEnd;
        EXPECT_EQ(Field(NoteRecord(0), rec::note::kVelocity), 100);
        EXPECT_EQ(Field(NoteRecord(1), rec::note::kVelocity), c.endVelocity);
    }
}

TEST_F(GlissandoTest, AStartWaitsForItsEndInTheNextMeasure) {
    const int barline = StartBeforeTheBarline();

    EmitMeasureAt(Find(tag::kSbeg));
    EXPECT_EQ(Notes().size(), 2u) << "the start sounds nothing yet";
    EmitMeasureAt(barline);
    const std::vector<Sounding> run = {{60, 288, 326}, {61, 326, 364}, {62, 364, 402}, {63, 402, 440}, {64, 440, 480}};
    std::vector<Sounding> notes = Notes();
    ASSERT_EQ(notes.size(), 7u);
    EXPECT_EQ(std::vector<Sounding>(notes.begin() + 2, notes.end()), run);
}

TEST_F(GlissandoTest, AnEndWhoseStartWasClearedIsAChord) {
    const int barline = StartBeforeTheBarline();

    EmitMeasureAt(Find(tag::kSbeg));
    ScoreMidi_ClearPendingGlissandi();  // as a new render starts
    EmitMeasureAt(barline);
    EXPECT_EQ(Notes(), (std::vector<Sounding>{{67, 0, 192}, {67, 192, 288}, {64, 384, 480}}));
}

}  // namespace
}  // namespace lyr::test
