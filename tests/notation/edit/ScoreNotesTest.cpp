// Score-wide note operations: stem durations, the velocity commands and the
// test for signature changes.

#include <gtest/gtest.h>

#include "notation/edit/operations/ScoreNotes.h"
#include "tests/notation/edit/BeamedChordsFixture.h"

namespace lyr::test {
namespace {

// Supplies rests and tuplet records on top of the beamed-chord helpers, and a MIDI recorder whose
// list of rendered staves shows which staves an operation treated as changed.
class ScoreNotesTest : public BeamedChordsFixture {
protected:
    // A rest: a chord whose stem has no note.
    int Rest(int x, int code, const std::function<int()>& between = {}) {
        const int chord = Put(kTypeVrte, x, x + kUnit);
        Set(chord, rec::vrte::kStemCount, 1);
        const int stem = Put(kTypeStem, x, x + kUnit);
        Set(stem, rec::stem::kDuration, code);
        // Runs once the stem is in place, so the records it puts come after the stem they belong
        // to.
        if (between) between();
        // The stem is returned, not the chord, because StemDuration takes a stem's offset.
        return stem;
    }
    // The two record types keep the same pair of numbers in different fields. A triplet is 3 notes
    // in the time of 2.
    int TupletRecord(int type, int notes, int inTimeOf) {
        const int at = Put(type);
        if (type == kTypeTupl) {
            Set(at, rec::tupl::kTupletNumber, notes);
            Set(at, rec::tupl::kNormalNumber, inTimeOf);
        } else {
            Set(at, rec::tupMember::kTupletNumber, notes);
            Set(at, rec::tupMember::kNormalNumber, inTimeOf);
        }
        return at;
    }
    int Velocity(int note) const { return Field(note, rec::note::kVelocity2); }

    RecordingMidi midi;
    ScopedHook<ScoreMidiHooks> midiGuard{ScoreMidiSlot(), &midi};
};

// In a measure of 3/4.
TEST_F(ScoreNotesTest, StemDurations) {
    BuildTall({1});
    struct Case {
        const char* name;
        int stem;
        std::int32_t numerator, denominator;
    };
    // Building the table puts the records, in the order listed, before any duration is asked for.
    // The stored stem offsets therefore hold only as long as later records go in behind earlier
    // ones.
    const auto note = [&](int code, int dots, const std::function<int()>& between = {}) {
        const int stem = Chord(100, 132, kUp, code, between).stem;
        Set(stem, rec::stem::kDots, dots);
        return stem;
    };
    // Fractions are compared unreduced. The dotted quarter in a triplet is 1/4 times 3/2 times
    // 2/3, giving 6/24, and the eighth in a triplet is 1/8 times 2/3, giving 2/24. Rests take the
    // measure passed in: four measures of 3/4 make 12/4.
    const Case cases[] = {
        {"quarter", note(4, 0), 1, 4},
        {"dotted quarter in a triplet", note(4, 1, [&] { return TupletRecord(kTypeTupl, 3, 2); }), 6, 24},
        {"double-dotted quarter", note(4, 2), 7, 16},
        {"whole note", note(2, 0), 1, 1},
        {"breve", note(1, 0), 2, 1},
        {"whole rest: the measure", Rest(300, 2), 3, 4},
        {"multi-measure rest of four", Rest(400, 0x80 | 4), 12, 4},
        {"eighth as a triplet member, its beam passed over", note(5, 0, [&] {
             Put(kTypeBeaMember);
             return TupletRecord(kTypeTupMember, 3, 2);
         }),
         2, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NoteDuration d = StemDuration(*score, 0, c.stem, 3, 4);
        EXPECT_EQ(d.numerator, c.numerator);
        EXPECT_EQ(d.denominator, c.denominator);
    }
    EXPECT_EQ(StemDuration(*score, 0, 0, 3, 4).numerator, 0) << "not a stem";
}

// Velocities 40, 60 and 100 pulled 40 % towards their middle 70: 52, 64, 89.
TEST_F(ScoreNotesTest, NormalizingPullsVelocitiesTowardsTheMiddle) {
    BuildTall({1, 1});
    ASSERT_TRUE(On(0, 0, 0));
    const int a = Chord(100, 132, kUp).note;
    const int b = Chord(300, 132, kUp).note;
    Set(a, rec::note::kVelocity2, 40);
    Set(b, rec::note::kVelocity2, 60);
    ASSERT_TRUE(On(0, 1, 0));
    const int c = Chord(100, 132, kUp).note;
    // The highest value sits in the other system, so the middle, (40 + 100) / 2 = 70, comes from
    // the whole score. Taken from the first staff alone it would be 50, and 60 would move down
    // instead of up to 64.
    Set(c, rec::note::kVelocity2, 100);

    // The two end values are themselves refused, so a usable factor lies strictly between 0 and 1.
    EXPECT_EQ(NormalizeVelocities(*score, 1.0), 0);
    EXPECT_EQ(NormalizeVelocities(*score, 0.0), 0);
    EXPECT_EQ(Velocity(c), 100) << "a factor outside 0..1 does nothing";

    EXPECT_EQ(NormalizeVelocities(*score, 0.4), 1);
    // Note offsets count within one staff, so row 0 must stand on the note's own staff before its
    // velocity is read.
    ASSERT_TRUE(On(0, 0, 0));
    EXPECT_EQ(Velocity(a), 52);
    EXPECT_EQ(Velocity(b), 64);
    ASSERT_TRUE(On(0, 1, 0));
    EXPECT_EQ(Velocity(c), 89);
    EXPECT_EQ(midi.renderedStaves.size(), 2u) << "each changed staff is rendered again";
}

TEST_F(ScoreNotesTest, EqualVelocitiesAreLeftAlone) {
    BuildTall({1});
    // With equal velocities the middle is 70 as well, so no note moves, the answer is 0 and no
    // staff needs rendering.
    for (const int x : {100, 300}) Set(Chord(x, 132, kUp).note, rec::note::kVelocity2, 70);
    EXPECT_EQ(NormalizeVelocities(*score, 0.4), 0);
    EXPECT_TRUE(midi.renderedStaves.empty());
}

TEST_F(ScoreNotesTest, ResettingGivesEveryNoteEightyFive) {
    BuildTall({1, 1});
    const int plain = Chord(100, 132, kUp).note;
    // Both velocity fields already hold the target, so this staff must not be rendered.
    Set(plain, rec::note::kVelocity, 85);
    Set(plain, rec::note::kVelocity2, 85);
    ASSERT_TRUE(On(0, 1, 0));
    const int loud = Chord(100, 132, kUp).note;
    // One differing field is enough to make the note, and with it the staff, count as changed.
    Set(loud, rec::note::kVelocity, 120);
    Set(loud, rec::note::kVelocity2, 85);
    EXPECT_EQ(ResetVelocities(*score), 1);
    ASSERT_TRUE(On(0, 1, 0));
    EXPECT_EQ(Field(loud, rec::note::kVelocity), 85);
    EXPECT_EQ(midi.renderedStaves.size(), 1u) << "only the staff that changed";
    EXPECT_EQ(ResetVelocities(*score), 0);
}

// The signature-change test walks row 3 and puts it back.
class SignatureChangesTest : public ScoreNotesTest {
protected:
    void SetUp() override {
        ScoreNotesTest::SetUp();
        if (HasFatalFailure()) return;
        BuildTall({1, 1, 1});
    }
    void Key(int system, int kind, int count) {
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(On(0, system, 0));
        PutKey(10, kind, count);
    }
    void Time(int system) {
        ASSERT_TRUE(On(0, system, 0));
        PutTime(50, 3, 4);
    }
    void Bar(int system, int x) {
        ASSERT_TRUE(On(0, system, 0));
        PutBarline(x);
    }
    // Row 3 is placed first so that there is a known system to compare with afterwards. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value.
    int Answer() {
        EXPECT_TRUE(score->SyncRow(3, 0, layout::kDepthStaff));
        const int before = score->GetCurSystem(3);
        const int answer = HasSignatureChanges(*score);
        EXPECT_EQ(score->GetCurSystem(3), before) << "row 3 is put back";
        return answer;
    }
};

TEST_F(SignatureChangesTest, OneTimeSignatureAtTheStartIsNoChange) {
    Time(0);
    Bar(0, 500);
    Bar(1, 500);
    EXPECT_EQ(Answer(), 0);
}

TEST_F(SignatureChangesTest, ASecondTimeSignatureIsAChange) {
    Time(0);
    Time(2);
    EXPECT_EQ(Answer(), 1);
}

// Though it is the score's one time signature, the two barlines before it mean that music has
// already gone by without it.
TEST_F(SignatureChangesTest, AFirstTimeSignatureAfterTwoBarlinesIsAChange) {
    Bar(0, 300);
    Bar(0, 600);
    Time(1);
    EXPECT_EQ(Answer(), 1);
}

TEST_F(SignatureChangesTest, KeysRepeatedAtEverySystemAreNoChange) {
    for (int system = 0; system < 3; ++system) Key(system, 16, 2);
    EXPECT_EQ(Answer(), 0);
}

TEST_F(SignatureChangesTest, AnotherKeyAtASystemsStartIsAChange) {
    Key(0, 16, 2);
    Key(1, 16, 2);
    // Same kind as before but a count of 3 instead of 2; the equal key in system 1 must not end
    // the search early.
    Key(2, 16, 3);
    EXPECT_EQ(Answer(), 1);
}

// Systems 1 and 2 carry no key at all, and that absence counts as a difference from system 0.
TEST_F(SignatureChangesTest, ASystemWithoutItsKeyIsAChange) {
    Key(0, 1, 1);
    EXPECT_EQ(Answer(), 1);
}

}  // namespace
}  // namespace lyr::test
