#include "tools/transpose/TransposeJob.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Progress.h"
#include "store/edits/MeasureNumbers.h"
#include "store/records/RecordTags.h"
#include "tests/model/support/HandleFixture.h"

namespace lyr {
namespace {

using namespace layout;

// A progress dialog whose Cancel is pressed once `steps` staves were walked.
class CancellingProgress : public ProgressSink {
public:
    explicit CancellingProgress(int steps) : m_left(steps) {}
    void Begin(std::string_view) override {}
    void SetRange(int, int) override {}
    void SetStep(int) override {}
    bool StepIt() override { return m_left-- > 0; }
    bool SetPos(int) override { return true; }
    void End() override {}

private:
    int m_left;
};

// One system of `staves` staves of the G clef, row 0 on the first.
class TransposeJobTest : public test::HandleFixture {
protected:
    void Make(int staves = 1, int systems = 1) {
        Build(std::vector<int>(static_cast<std::size_t>(systems), staves));
        MakeScore(staves);
        for (int system = 0; system < systems; ++system) {
            for (int staff = 0; staff < staves; ++staff) {
                ASSERT_TRUE(On(0, system, staff));
                PutClef(10);
            }
        }
        ASSERT_TRUE(On(0, 0, 0));
    }
    // A chord of one note at `step` (accidental `code`) on row 0's staff; the note's offset.
    int Note(int left, int step, int code = 0, int voice = 0) {
        const int chord = PutChord(left, left + 20, 1, voice);
        Set(NoteOf(chord), rec::note::kStep, step);
        Set(NoteOf(chord), rec::note::kAccidental, code);
        return NoteOf(chord);
    }
    int Step(int note) const { return Field(note, rec::note::kStep); }
    int Code(int note) const { return Field(note, rec::note::kAccidental); }
    // The keys of row 0's staff's signatures, in order (flats negative).
    std::vector<int> Keys() const {
        std::vector<int> keys;
        for (const int at : OffsetsOf(kTypeKysg)) {
            const int count = Field(at, rec::kysg::kAccidentalCount);
            keys.push_back(Field(at, rec::kysg::kKeyType) == rec::kysg::kFlats ? -count : count);
        }
        return keys;
    }
    TransposeRun Run(TransposeScope scope, int change, int how) {
        EmfNumberMeasures(data, 0);
        job = std::make_unique<TransposeJob>(*score, scope);
        const TransposeRun result = job->Run(change, how, false);
        On(0, 0, 0);
        return result;
    }
    static TransposeScope KeyScope(int from, int to) {
        TransposeScope scope;
        scope.mode = 1;
        scope.startKey = from;
        scope.newKey = to;
        return scope;
    }
    std::unique_ptr<TransposeJob> job;
};

TEST_F(TransposeJobTest, AKeyTransposesNotesAndWritesTheNewSignature) {
    Make();
    const int c = Note(100, 133);
    PutBarline(200);
    const int e = Note(300, 128);
    EXPECT_EQ(Run(KeyScope(0, 2), 2, 2), TransposeRun::Done);
    EXPECT_FALSE(job->failed);
    EXPECT_EQ(Keys(), std::vector<int>{2});
    // The signature went in after the clef: the notes moved on by its size.
    const int shift = TypeSize(kTypeKysg);
    EXPECT_EQ(Step(c + shift), 134);  // D
    EXPECT_EQ(Code(c + shift), 0);
    EXPECT_EQ(Step(e + shift), 129);  // F sharp, given by the key
    EXPECT_EQ(Code(e + shift), 0);
}

TEST_F(TransposeJobTest, DirectionZeroChangesOnlyTheKey) {
    Make();
    PutKey(40, rec::kysg::kSharps, 0);
    const int c = Note(100, 133);
    EXPECT_EQ(Run(KeyScope(0, 2), 2, 0), TransposeRun::Done);
    EXPECT_EQ(Keys(), std::vector<int>{2});
    EXPECT_EQ(Step(c), 133);
    EXPECT_EQ(Code(c), 8);  // C natural against D major
}

TEST_F(TransposeJobTest, AKeyPastSevenFailsAndIsToldToTheCaller) {
    Make();
    PutKey(40, rec::kysg::kSharps, 7);
    Note(100, 133);
    PutBarline(200);
    PutKey(220, rec::kysg::kFlats, 6);
    Note(300, 133);
    // C# major to C flat major: -14 fifths; G flat major then needs eight flats.
    EXPECT_EQ(Run(KeyScope(7, -7), -14, 2), TransposeRun::Done);
    EXPECT_TRUE(job->failed);
}

TEST_F(TransposeJobTest, ACancelStopsTheWalk) {
    Make(3);
    int notes[3];
    for (int staff = 0; staff < 3; ++staff) {
        ASSERT_TRUE(On(0, 0, staff));
        notes[staff] = Note(100, 133);
    }
    CancellingProgress progress(2);
    const ScopedHook<ProgressSink> install(ProgressSinkSlot(), &progress);
    TransposeScope scope;
    scope.mode = 2;
    EXPECT_EQ(Run(scope, 2, 0), TransposeRun::Cancelled);
    ASSERT_TRUE(On(0, 0, 1));
    EXPECT_EQ(Step(notes[1]), 134);
    ASSERT_TRUE(On(0, 0, 2));
    EXPECT_EQ(Step(notes[2]), 133);  // never reached
}

TEST_F(TransposeJobTest, VoiceFilterRestsTiesAndSlurs) {
    Make();
    const int first = Note(100, 128, 0, 0);
    const int second = Note(200, 128, 0, 1);
    const int tie = Put(kTypeTieb, 205, 260);
    for (const auto& [at, y] : {std::pair{24, 30}, {28, 38}, {32, 38}, {36, 30}}) Set(tie, RecordField{static_cast<std::uint8_t>(at), 2, true}, y);
    const int rest = PutChord(300, 320, 0, 1);
    TransposeScope scope;
    scope.mode = 2;
    scope.voiceFilter = 1;
    EXPECT_EQ(Run(scope, 4, 0), TransposeRun::Done);  // a major third up: E to G#
    EXPECT_EQ(Step(first), 128);                      // voice 1 stays
    EXPECT_EQ(Step(second), 130);
    EXPECT_EQ(Code(second), 0x80);
    EXPECT_EQ(Box(rest + 24).top, 0);  // rests stay without Move rests
    // Two positions up: one unit (10) up; the tie bowed down under a note now
    // below the middle line, so it keeps its side.
    EXPECT_EQ(Field(tie, RecordField{24, 2, true}), 20);

    scope.moveRests = true;
    EXPECT_EQ(Run(scope, 4, 0), TransposeRun::Done);  // G# to B#, written C: now above the middle line
    EXPECT_EQ(Step(second), 133);
    EXPECT_EQ(Box(rest + 24).top, -10);
    EXPECT_LT(Field(tie, RecordField{28, 2, true}), Field(tie, RecordField{24, 2, true}));  // mirrored: bows up
}

TEST_F(TransposeJobTest, ARangeFromMidStaffChangesTheKeyThereAndRestoresItAfter) {
    Make();
    const int before = Note(100, 133);
    PutBarline(200);
    const int inside = Note(300, 133);
    PutBarline(400);
    const int after = Note(500, 133);
    TransposeScope scope = KeyScope(0, 2);
    scope.fromMeasure = scope.toMeasure = 2;
    EXPECT_EQ(Run(scope, 2, 2), TransposeRun::Done);
    EXPECT_EQ(Keys(), (std::vector<int>{2, 0}));
    const std::vector<int> kysg = OffsetsOf(kTypeKysg);
    ASSERT_EQ(kysg.size(), 2u);
    const std::vector<int> bars = OffsetsOf(kTypeBarl);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_GT(kysg[0], bars[0]);  // after the range's first barline
    EXPECT_GT(kysg[1], bars[1]);  // the old key back after the first barline outside
    EXPECT_EQ(Step(before), 133);
    const int shift = TypeSize(kTypeKysg);
    EXPECT_EQ(Step(inside + shift), 134);
    EXPECT_EQ(Step(after + 2 * shift), 133);
}

TEST_F(TransposeJobTest, ChordSymbolsFollowTheKey) {
    Make();
    PutKey(40, rec::kysg::kFlats, 1);
    const int symbol = Put(kTypeGuch, 100, 140);
    Set(symbol, rec::guch::kRoot, 7 | rec::guch::kFlat);  // B flat
    Set(symbol, rec::guch::kBass, 4);                       // over F
    EXPECT_EQ(Run(KeyScope(-1, 1), 2, 2), TransposeRun::Done);  // F major to G major, closest
    EXPECT_EQ(Keys(), std::vector<int>{1});
    EXPECT_EQ(Field(symbol, rec::guch::kRoot), 1);  // C
    EXPECT_EQ(Field(symbol, rec::guch::kBass), 5);  // over G
    EXPECT_EQ(Box(symbol).top, -5);                 // a step up with the notes
    EXPECT_EQ(TransposeChordNote(2, 1, -1), 3 | rec::guch::kFlat);  // D up a half step in a flat key: E flat
    EXPECT_EQ(TransposeChordNote(2, 1, 0), 2 | rec::guch::kSharp);  // in a sharp key: D sharp
    EXPECT_EQ(TransposeChordNote(0, 5, 0), 0);                      // no bass stays none
}

TEST_F(TransposeJobTest, EveryStaffOfASystemStartsInTheRangeStateTheSystemBeganWith) {
    Make(2, 2);
    // First system: measures 1 and 2, closed by a barline that opens measure 3
    // on the second system.
    int notes[3][2];
    for (int staff = 0; staff < 2; ++staff) {
        ASSERT_TRUE(On(0, 0, staff));
        notes[0][staff] = Note(100, 133);
        PutBarline(200);
        notes[1][staff] = Note(300, 133);
        PutBarline(kSend - 10);
        ASSERT_TRUE(On(0, 1, staff));
        notes[2][staff] = Note(100, 133);
    }
    TransposeScope scope;
    scope.mode = 2;
    scope.fromMeasure = scope.toMeasure = 3;
    EXPECT_EQ(Run(scope, 2, 0), TransposeRun::Done);
    ASSERT_TRUE(On(0, 0, 1));
    const std::vector<int> bars = OffsetsOf(kTypeBarl);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(EmfBarlineMeasure(data, 0, Record(bars[0])), 2);
    EXPECT_EQ(EmfBarlineMeasure(data, 0, Record(bars[1])), -3);  // closes its system
    for (int staff = 0; staff < 2; ++staff) {
        ASSERT_TRUE(On(0, 0, staff));
        EXPECT_EQ(Step(notes[0][staff]), 133) << "measure 1 of staff " << staff;
        EXPECT_EQ(Step(notes[1][staff]), 133) << "measure 2 of staff " << staff;
        ASSERT_TRUE(On(0, 1, staff));
        EXPECT_EQ(Step(notes[2][staff]), 134) << "measure 3 of staff " << staff;
    }
}

TEST_F(TransposeJobTest, AdjustStemsLeavesMeasuresOfTwoVoicesAlone) {
    Make();
    const int high = PutChord(100, 120);
    Set(NoteOf(high), rec::note::kStep, 138);
    Set(StemOf(high), rec::stem::kStemBits, 0x10 | rec::stem::kStemUp);
    PutBarline(200);
    const int upper = PutChord(300, 320, 1, 0);
    Set(NoteOf(upper), rec::note::kStep, 138);
    Set(StemOf(upper), rec::stem::kStemBits, 0x10 | rec::stem::kStemUp);
    const int lower = PutChord(400, 420, 1, 1);
    Set(NoteOf(lower), rec::note::kStep, 126);
    Set(StemOf(lower), rec::stem::kStemBits, 0x10 | rec::stem::kStemDown);
    TransposeScope scope;
    scope.mode = 2;
    scope.adjustStems = true;
    EXPECT_EQ(Run(scope, 0, 0), TransposeRun::Done);
    EXPECT_NE(Field(StemOf(high), rec::stem::kStemBits) & rec::stem::kStemDown, 0);  // high notes: stem down
    EXPECT_NE(Field(StemOf(upper), rec::stem::kStemBits) & rec::stem::kStemUp, 0);   // two voices: kept
    EXPECT_NE(Field(StemOf(lower), rec::stem::kStemBits) & rec::stem::kStemDown, 0);
}

TEST_F(TransposeJobTest, AdjustStemsLeavesBeamedStemsOutsideTheRangeAlone) {
    Make();
    int stems[2];
    for (int i = 0; i < 2; ++i) {
        const int chord = PutChord(100 + 50 * i, 120 + 50 * i);
        stems[i] = StemOf(chord);
        Set(stems[i], rec::stem::kStemBits, 0x10 | rec::stem::kStemDown);
        Set(NoteOf(chord), rec::note::kStep, 126);  // low notes: their stems would point up
        SetCurrent(stems[i] + TypeSize(kTypeStem));
        const int type = i == 0 ? kTypeBeam : kTypeBeaMember;
        ASSERT_NE(EmfInsertRecord(data, 0, TypeSize(type), type), nullptr);
        Set(stems[i] + TypeSize(kTypeStem), i == 0 ? rec::beam::kBeamId : rec::beaMember::kBeamId, 7);
    }
    PutBarline(300);
    Note(400, 133);
    TransposeScope scope;
    scope.mode = 2;
    scope.adjustStems = true;
    scope.fromMeasure = scope.toMeasure = 2;
    EXPECT_EQ(Run(scope, 0, 0), TransposeRun::Done);
    for (const int stem : stems) EXPECT_NE(Field(stem, rec::stem::kStemBits) & rec::stem::kStemDown, 0);
}

}  // namespace
}  // namespace lyr
