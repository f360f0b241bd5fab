// Collecting a measure of a staff built through the store into the work
// area: positions, lanes, durations, the marks that apply where, and the
// running state handed from barline anchor to barline anchor.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "midi/playback/render/AnchorAttributes.h"
#include "midi/playback/render/MeasureAnchors.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/ScoreAnchor.h"
#include "model/score/DocumentSettings.h"
#include "tests/midi/playback/render/MeasureFixture.h"

namespace lyr::test {
namespace {

constexpr std::int32_t kUnit = kRenderUnit;
constexpr int kBreve = MeasureFixture::kBreve;
constexpr int kWhole = MeasureFixture::kWhole;
constexpr int kHalf = MeasureFixture::kHalf;
constexpr int kQuarter = MeasureFixture::kQuarter;
constexpr int kEighth = MeasureFixture::kEighth;

class MeasureCollectionTest : public MeasureFixture {
protected:
    // The work area is large: one per test, on the heap.
    ScoreMidiWork& Work() { return *work; }
    int CollectAt(int offset) { return Collect(*work, offset); }
    const WorkPosition& Position(int p) const { return work->positions[static_cast<std::size_t>(p)]; }
    const WorkSlot& Slot(int p, int lane = 0) const { return Position(p).slots[static_cast<std::size_t>(lane)]; }

    // A record of the type inserted in front of the record at `before`; its offset.
    int PutBefore(int before, int type) {
        CursorRow(data, kEditRow).SetCurrentRecord(before);
        EXPECT_NE(EmfInsertRecord(data, kEditRow, TypeSize(type), type), nullptr);
        return before;
    }
    // A chord of `stems` stems with one note each, put in front of `before`.
    int PokeChord(int before, int stems, int firstStep = 128) {
        const int chord = PutBefore(before, kTypeVrte);
        Bytes(chord)[16] = static_cast<std::uint8_t>(stems);
        int at = chord + TypeSize(kTypeVrte);
        for (int s = 0; s < stems; ++s) {
            PutBefore(at, kTypeStem);
            Bytes(at)[16] = kQuarter;
            Bytes(at)[18] = 0x10 | rec::stem::kStemUp;
            at += TypeSize(kTypeStem);
            PutBefore(at, kTypeNote);
            Bytes(at)[9] = static_cast<std::uint8_t>(firstStep + s);
            at += TypeSize(kTypeNote);
        }
        return chord;
    }

    std::unique_ptr<ScoreMidiWork> work = std::make_unique<ScoreMidiWork>();
};

TEST_F(MeasureCollectionTest, TheFixturesBarlinesHaveTheirAnchors) {
    BuildStaves(2);
    Note(100, 130);
    Note(200, 132);
    const int barline = Barline(300);
    Note(400, 134);
    ASSERT_NE(barline, kFailed);

    for (int staff = 0; staff < 2; ++staff) {
        ASSERT_TRUE(OnStaff(staff));
        EXPECT_EQ(Part(), staff);
        const int at = Find(tag::kBarl);
        ASSERT_GE(at, 0);
        const std::uint16_t id = AnchorOf(at);
        ASSERT_NE(id, 0);
        EXPECT_GE(ScoreMidi_GetAnchorTick(header, data, 0, staff, id), 0);
        EXPECT_NE(AnchorOf(Find(tag::kSbeg)), 0);
    }
    ASSERT_TRUE(OnStaff(0));
    EXPECT_EQ(All(tag::kVrte).size(), 3u);
    EXPECT_LT(Find(tag::kVrte, 1), Find(tag::kBarl));
    EXPECT_GT(Find(tag::kVrte, 2), Find(tag::kBarl));
}

// ---- Durations ----

struct DurationCase {
    const char* name;
    int beats;
    int denominator;
    enum Kind { kNoteKind, kRestKind, kMultiRest, kTriplet } kind;
    int code;  // the measure count of a multi-measure rest
    int dots;
    std::int32_t duration;
    bool fillsMeasure;
};

class StemDurationTest : public MeasureCollectionTest, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(StemDurationTest, TheFirstStemOfTheMeasureLasts) {
    const DurationCase& c = GetParam();
    BuildStaves();
    Time(50, c.beats, c.denominator);
    switch (c.kind) {
    case DurationCase::kNoteKind: Note(200, 132, c.code, c.dots); break;
    case DurationCase::kRestKind: Rest(200, c.code, c.dots); break;
    case DurationCase::kMultiRest: break;
    case DurationCase::kTriplet:
        for (int x : {200, 260, 320}) Note(x, 132, kEighth);
        Tuplet(180, 340, 3, 2);
        break;
    }
    Barline(1200);
    if (c.kind == DurationCase::kMultiRest) MultiRest(600, c.code);

    ASSERT_EQ(CollectAt(Find(tag::kSbeg)), 1);
    ASSERT_GE(Work().positionCount, 1);
    EXPECT_EQ(Slot(0).duration, c.duration);
    EXPECT_EQ((Slot(0).flags & kSlotMeasureRest) != 0, c.fillsMeasure);
    EXPECT_EQ(Position(0).beats, c.beats);
}

INSTANTIATE_TEST_SUITE_P(
    Stems, StemDurationTest,
    ::testing::Values(
        DurationCase{"WholeRestAloneIn3_4", 3, 4, DurationCase::kRestKind, kWhole, 0, 288 * kUnit, true},
        DurationCase{"WholeRestIn5_4IsAWholeNote", 5, 4, DurationCase::kRestKind, kWhole, 0, 384 * kUnit, false},
        DurationCase{"BreveRestIn2_4IsTwoMeasures", 2, 4, DurationCase::kRestKind, kBreve, 0, 384 * kUnit, true},
        DurationCase{"BreveRestIn3_4IsABreve", 3, 4, DurationCase::kRestKind, kBreve, 0, 768 * kUnit, false},
        DurationCase{"MultiRestOf4In4_4", 4, 4, DurationCase::kMultiRest, 4, 0, 1536 * kUnit, true},
        DurationCase{"WholeNoteIn3_4IsAWholeNote", 3, 4, DurationCase::kNoteKind, kWhole, 0, 384 * kUnit, false},
        DurationCase{"DottedQuarter", 4, 4, DurationCase::kNoteKind, kQuarter, 1, 96 * kUnit + 48 * kUnit, false},
        DurationCase{"DoubleDottedHalf", 4, 4, DurationCase::kNoteKind, kHalf, 2, (192 + 96 + 48) * kUnit, false},
        DurationCase{"TripletEighth", 4, 4, DurationCase::kTriplet, kEighth, 0, (48 * kUnit * 2 + 1) / 3, false}),
    [](const ::testing::TestParamInfo<DurationCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test
