// A measure of a staff built through the store, emitted into its linked
// MIDI document: the notes at their keys and times, the measure's memory of
// accidentals, and what the emission writes back into the records.

#include <gtest/gtest.h>

#include "midi/playback/render/AnchorAttributes.h"
#include "midi/playback/render/MeasureEmission.h"
#include "model/score/DocumentSettings.h"
#include "store/edits/GraceChords.h"
#include "store/edits/KeySignatures.h"
#include "store/edits/RecordsAtPoint.h"
#include "tests/midi/playback/render/EmissionFixture.h"

namespace lyr::test {
namespace {

// Works on F5, the top line in the treble clef, where an altered note is easy to tell: key 77 when
// natural and 78 when sharp.
class MeasureEmissionTest : public EmissionFixture {
protected:
    static constexpr int kF5 = 136;
    static constexpr int kSharp = rec::note::kSharp;
    static constexpr int kNatural = rec::note::kNatural;

    // Quarter notes at x 100, 200, ... from `x`, each with its accidental.
    void Quarters(int x, std::initializer_list<std::pair<int, int>> notes) {
        // The accidental goes to the last note record of the staff, so the notes must be entered
        // to the right of all that are already there. Otherwise an older note would be altered.
        for (const auto& [step, accidental] : notes) {
            Note(x, step);
            SetField(Record(Find(tag::kNote, static_cast<int>(All(tag::kNote).size()) - 1)), rec::note::kAccidental,
                     accidental);
            x += 100;
        }
    }
    // Drops the times, for tests in which only pitch and order matter.
    std::vector<int> Keys() const {
        std::vector<int> keys;
        for (const Sounding& note : Notes()) keys.push_back(note.key);
        return keys;
    }
};

// Step 128 is E4, key 64; 129 is F4, key 65; and 135 is E5, key 76. Each quarter takes 96 ticks
// and starts where the one before it ends.
TEST_F(MeasureEmissionTest, NotesSoundAtTheirKeysOneAfterTheOther) {
    Quarters(100, {{128, 0}, {129, 0}, {135, 0}});
    Barline(500);
    auto work = Timed(Find(tag::kSbeg));
    ASSERT_EQ(Emit(*work), 1);

    EXPECT_EQ(Notes(), (std::vector<Sounding>{{64, 0, 96}, {65, 96, 192}, {76, 192, 288}}));
    // The chords keep their times.
    for (int n = 0; n < 3; ++n) EXPECT_EQ(Field(Find(tag::kVrte, n), rec::vrte::kTime), 96 * n) << "chord " << n;
}

// A note without an accidental follows the last one on its step within the measure. The third note
// is thus natural like the second, the first after the barline is plain F again, and the last one
// keeps the sharp before it.
TEST_F(MeasureEmissionTest, AccidentalsLastTheMeasureAndTheNextStartsClear) {
    Quarters(100, {{kF5, kSharp}, {kF5, kNatural}, {kF5, 0}, {kF5, kSharp}});
    Barline(500);
    Quarters(600, {{kF5, 0}, {kF5, kSharp}, {kF5, 0}});

    auto first = Timed(Find(tag::kSbeg));
    ASSERT_EQ(Emit(*first), 1);
    auto second = Timed(Find(tag::kBarl));
    ASSERT_EQ(Emit(*second), 1);
    EXPECT_EQ(Keys(), (std::vector<int>{78, 77, 77, 78, 77, 78, 78}));
}

// The signature makes the first F sharp, key 78. The natural then overrides it for the rest of the
// measure, so the third note stays at 77 instead of returning to the signature.
TEST_F(MeasureEmissionTest, KeySignatureAltersWhatNoAccidentalChanged) {
    ASSERT_GT(EmfInsertKeySignature(data, 70, rec::kysg::kSharps, 1), 0);  // G major
    Quarters(100, {{kF5, 0}, {kF5, kNatural}, {kF5, 0}});
    Barline(500);
    auto work = Timed(Find(tag::kSbeg));
    ASSERT_EQ(Emit(*work), 1);
    EXPECT_EQ(Keys(), (std::vector<int>{78, 77, 77}));
}

TEST_F(MeasureEmissionTest, TheOpeningBarlineKeepsTheMeasuresLengthAndSignature) {
    Quarters(100, {{128, 0}, {128, 0}, {128, 0}, {128, 0}});
    const int barline = Barline(500);
    Quarters(600, {{130, 0}, {130, 0}, {130, 0}, {130, 0}, {130, 0}});
    // The first measure has to be emitted before the second is timed, as the second's notes are
    // expected to start at its end, tick 384.
    auto first = Timed(Find(tag::kSbeg));
    ASSERT_EQ(Emit(*first), 1);
    auto second = Timed(barline);
    ASSERT_EQ(Emit(*second), 1);

    // Five quarters: the measure lasts five beats.
    EXPECT_EQ(Field(barline, rec::U32(26)), 480);
    EXPECT_EQ(Field(barline, rec::U16(30)), 4 * 256 + 4);
    // The work area counts in render units while the barline stores plain ticks, so the same
    // length appears here multiplied by kRenderUnit.
    EXPECT_EQ(TimeValue(second->measureEnd), 480 * kRenderUnit);
    // The second measure's notes follow the first's.
    EXPECT_EQ(Notes().back(), (Sounding{67, 384 + 384, 384 + 480}));
}

TEST_F(MeasureEmissionTest, NotesWriteBackTheirVelocityAndGiveUpTheirFirstRenderMark) {
    Quarters(100, {{128, 0}, {130, 0}});
    // A sforzando before the second note.
    ASSERT_NE(EmfInsertDynamic(data, Pt(150, 120), 12) & 0xFFFF, kFailed);
    // The velocities are set after the dynamic is inserted, because the insertion moves the second
    // note's record. The 60 given to that note must not survive, since the sforzando replaces it.
    SetField(Record(NoteRecord(0)), rec::note::kVelocity2, 70);
    SetField(Record(NoteRecord(1)), rec::note::kVelocity2, 60);
    SetField(Record(NoteRecord(1)), rec::note::kOptions, 0x01);
    Barline(500);
    auto work = Timed(Find(tag::kSbeg));
    ASSERT_EQ(Emit(*work), 1);

    EXPECT_EQ(Field(NoteRecord(0), rec::note::kVelocity), 70);
    EXPECT_EQ(NoteOn(0)->m_byVelocity, 70);
    // After a sforzando the notes take its level's velocity, fixed.
    const int sforzando = DocumentSettings().DynamicVelocity(12);
    EXPECT_EQ(Field(NoteRecord(1), rec::note::kVelocity), sforzando);
    EXPECT_TRUE(NoteOn(1)->HasFixedVelocity());
    EXPECT_EQ(Field(NoteRecord(1), rec::note::kOptions) & 0x01, 0);
}

// By its step the note would sound as E4, key 64. With the state set to 1 it takes 38 from the
// instrument's table entry instead, and that key is also written back over the 1.
TEST_F(MeasureEmissionTest, ANoteWithAFixedKeyTakesItsInstrumentsKey) {
    Quarters(100, {{128, 0}});
    SetField(Record(NoteRecord(0)), rec::note::kState, 1);
    EmfInstrumentTable(data)[layout::instruments::Entry(0)] = 38;
    Barline(500);
    auto work = Timed(Find(tag::kSbeg));
    ASSERT_EQ(Emit(*work), 1);
    EXPECT_EQ(Keys(), (std::vector<int>{38}));
    EXPECT_EQ(Field(NoteRecord(0), rec::note::kState), 38);
}

TEST_F(MeasureEmissionTest, ALastNoteTiedToTheBarlineMarksTheMeasure) {
    Quarters(100, {{128, 0}, {130, 0}});
    Barline(500);
    SetField(Record(NoteRecord(1)), rec::note::kTies, 0x80);
    auto work = Timed(Find(tag::kSbeg));
    ASSERT_EQ(Emit(*work), 1);
    EXPECT_TRUE(work->lastNoteTied);

    SetField(Record(NoteRecord(1)), rec::note::kTies, 0);
    SetField(Record(NoteRecord(0)), rec::note::kTies, 0x80);
    // The records have changed since the last run, so the measure is prepared afresh; the old work
    // area would still describe the earlier ties.
    work = Timed(Find(tag::kSbeg));
    ASSERT_EQ(Emit(*work), 1);
    EXPECT_FALSE(work->lastNoteTied) << "tied, but not to the measure's end";
}

TEST_F(MeasureEmissionTest, ARestTakesItsTimeWithoutSounding) {
    Note(100, 128);
    Rest(200, kQuarter);
    Note(300, 130);
    Barline(500);
    auto work = Timed(Find(tag::kSbeg));
    ASSERT_EQ(Emit(*work), 1);
    // The rest leaves a gap from 96 to 192, and the next note starts after it at 192.
    EXPECT_EQ(Notes(), (std::vector<Sounding>{{64, 0, 96}, {67, 192, 288}}));
}

TEST_F(MeasureEmissionTest, EmittingAgainReplacesTheMeasuresEvents) {
    Quarters(100, {{128, 0}, {130, 0}});
    Barline(500);
    auto work = Timed(Find(tag::kSbeg));
    ASSERT_EQ(Emit(*work), 1);
    // A second run on the same work area must clear the first run's events; if it only added its
    // own, there would be four notes.
    ASSERT_EQ(Emit(*work), 1);
    EXPECT_EQ(Notes().size(), 2u);
}

class TwoStavesEmissionTest : public MeasureEmissionTest {
protected:
    // The constructor runs before SetUp, so the number of staves is already set when the fixture
    // is prepared.
    TwoStavesEmissionTest() { staves = 2; }
};

TEST_F(TwoStavesEmissionTest, ANoteWrittenOnTheStaffAboveTakesItsClef) {
    // The running state at the upper staff's opening anchor, as the staff
    // render stores it there.
    AnchorAttributeChange upper;
    upper.clef = rec::clef::kTreble;
    // Only the lower staff is emitted here, so nothing else would leave the upper staff's clef at
    // its anchor. The lookup needs row 0 still on the upper staff, hence its place before the
    // change to staff 1.
    ASSERT_EQ(ScoreMidi_SetAnchorAttributes(header, data, 0, 0, AnchorOf(Find(tag::kSbeg)), upper), 1);

    ASSERT_TRUE(OnStaff(1));
    Clef(20, rec::clef::kBass);
    Note(100, 128);
    Note(200, 128);
    Record(NoteRecord(1))[10] |= 0x20;  // written across to the staff above
    Barline(500);
    auto work = Timed(Find(tag::kSbeg));
    ASSERT_EQ(Emit(*work), 1);
    // Both notes have step 128, the bottom line. In the staff's own bass clef that is G2, key 43,
    // and in the treble clef of the staff above it is E4, key 64. Both sound in the lower staff's
    // part track.
    EXPECT_EQ(Notes(1), (std::vector<Sounding>{{43, 0, 96}, {64, 96, 192}}));
}

}  // namespace
}  // namespace lyr::test
