// The lanes of measures built through the store: which stems of successive
// chords the lane assignment puts in one voice, explicit voices, beam
// links, the lane limit and its notice, and the lane shifting underneath.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/midi/playback/render/TimesFixture.h"

namespace lyr::test {
namespace {

class LaneAssignmentTest : public TimesFixture {
protected:
    void SetUp() override {
        TimesFixture::SetUp();
        if (HasFatalFailure()) return;
        BuildStaves(1);
    }
    // The lanes of the stems, in stream order.
    std::vector<int> Lanes() const {
        std::vector<int> lanes;
        for (int stem : Stems()) lanes.push_back(LaneOf(stem));
        return lanes;
    }
    // A tuplet over the up stems between two staff x.
    void UpperTuplet(int fromX, int toX) {
        const CShortRect rect{static_cast<std::int16_t>(kLeft + fromX), static_cast<std::int16_t>(StaffRect().top - 40),
                              static_cast<std::int16_t>(kLeft + toX), static_cast<std::int16_t>(StaffRect().top + 30)};
        ASSERT_NE(EmfMakeTupletInRect(data, rect, 3, 2), kFailed);
    }
};

TEST_F(LaneAssignmentTest, ExplicitVoicesKeepTheirLanesForTheWholeMeasure) {
    Note(100, 134);
    Note(100, 128, kQuarter, 0, kDown);
    Note(200, 134);                        // voice 3 alone, stem up like voice 1
    Note(300, 135);
    Note(300, 129, kHalf, 0, kDown);
    Barline(400);
    MakeExplicit({1, 3, 3, 1, 3});
    Gather();
    ASSERT_EQ(Times(), 1);
    EXPECT_EQ(Lanes(), (std::vector<int>{1, 3, 3, 1, 3}));
    const WorkPosition& first = work->positions[0];
    EXPECT_NE(first.slots[1].flags & kSlotFixedLane, 0u);
    EXPECT_NE(first.slots[3].flags & kSlotFixedLane, 0u);
    EXPECT_EQ(first.slots[0].flags & kSlotFixedLane, 0u);
    EXPECT_EQ(Starts(), (std::vector<int>{0, 96, 192}));
    EXPECT_EQ(ScoreMidi_GetLaneConflict(), 0);
}

// Two beamed eighths beside a half note: the second eighth continues the
// first (a beam link), never the half, whichever voice is on top.
constexpr int kUpStem = rec::stem::kStemUp | rec::stem::kOwnFlags;
constexpr int kDownStem = rec::stem::kStemDown | rec::stem::kOwnFlags;

struct BeamCase {
    int eighthStep, eighthBits, halfStep, halfBits;
};

class BeamLinkTest : public LaneAssignmentTest, public testing::WithParamInterface<BeamCase> {};

TEST_P(BeamLinkTest, ASecondBeamedEighthContinuesTheFirst) {
    const BeamCase& c = GetParam();
    Note(100, c.eighthStep, kEighth, 0, c.eighthBits | kBeamed, 0x01);
    Note(100, c.halfStep, kHalf, 0, c.halfBits);
    Note(130, c.eighthStep + 1, kEighth, 0, c.eighthBits | kBeamed, 0x10);
    Note(160, c.eighthStep, kQuarter, 0, c.eighthBits);
    Barline(300);
    Gather();
    ASSERT_EQ(Times(), 1);
    std::vector<int> eighths;
    int half = -1;
    for (int stem : Stems()) {
        if (Field(stem, rec::stem::kDuration) == kHalf) half = stem;
        if (Field(stem, rec::stem::kDuration) == kEighth) eighths.push_back(stem);
    }
    ASSERT_EQ(eighths.size(), 2u);
    ASSERT_NE(half, -1);
    EXPECT_EQ(LaneOf(eighths[1]), LaneOf(eighths[0]));
    EXPECT_NE(LaneOf(eighths[1]), LaneOf(half));
    EXPECT_EQ(LaneOf(Stems().back()), LaneOf(eighths[0]));
    constexpr std::uint32_t kLinks = kSlotBeamToNext | kSlotBeamFromPrevious;
    EXPECT_EQ(SlotOf(eighths[0]).flags & kLinks, kSlotBeamToNext);
    EXPECT_EQ(SlotOf(eighths[1]).flags & kLinks, kSlotBeamFromPrevious);
    EXPECT_EQ(SlotOf(half).flags & kLinks, 0u);
    EXPECT_EQ(Starts(), (std::vector<int>{0, 48, 96}));
}

INSTANTIATE_TEST_SUITE_P(Voices, BeamLinkTest,
                         testing::Values(BeamCase{134, kUpStem, 128, kDownStem}, BeamCase{128, kDownStem, 136, kUpStem}));

// A third explicit voice under a lane limit of 2 finds no lane of its own;
// the limit of 3 or 4 has room for it.
struct LimitCase {
    bool together;  // the third voice in the chord of the other two, else alone after them
    int limit;
    int notice;
};

class LaneLimitTest : public LaneAssignmentTest, public testing::WithParamInterface<LimitCase> {};

TEST_P(LaneLimitTest, AVoiceBeyondTheLaneLimitRaisesTheNotice) {
    const LimitCase& c = GetParam();
    Note(100, 134);
    Note(100, 128, kQuarter, 0, kDown);
    if (c.together) Note(100, 131, kQuarter, 0, kDown);
    Note(200, 135);
    Note(200, 129, kQuarter, 0, kDown);
    Note(300, 131, kQuarter, 0, kDown);
    Barline(400);
    MakeExplicit(c.together ? std::vector<int>{0, 2, 1, 0, 1, 2} : std::vector<int>{0, 1, 0, 1, 2});
    Gather();
    ASSERT_EQ(Times(c.limit), 1);
    EXPECT_EQ(ScoreMidi_GetLaneConflict(), c.notice);
    EXPECT_EQ(Starts().back(), 192) << "the third voice still sounds after the others";
}

INSTANTIATE_TEST_SUITE_P(Limits, LaneLimitTest,
                         testing::Values(LimitCase{false, 2, 1}, LimitCase{true, 2, 1}, LimitCase{false, 3, 0},
                                         LimitCase{true, 4, 0}));

// Measures of several voices as they come: a voice is told by the steps of
// its notes (A from step 134 up, B 130 to 133, C below; rests belong to C).
// Every stem of a voice keeps one lane, each voice a lane of its own.
struct DenseNote {  // step 0: a rest
    int x, step, code, bits;
};

struct DenseCase {
    const char* name;
    std::vector<DenseNote> notes;
    std::vector<int> starts;
    int tupletFrom = 0;  // a triplet over the up stems from x to x, when set
    int tupletTo = 0;
};

class DenseMeasureTest : public LaneAssignmentTest, public testing::WithParamInterface<DenseCase> {
protected:
    // The voice by the step of the stem's first note.
    char VoiceOf(int stem) const {
        const StaffStreamView view(Block());
        for (int at = view.NextRecord(stem); at >= 0; at = view.NextRecord(at)) {
            const std::uint32_t tag = view.TagAt(at);
            if (tag == tag::kNote) {
                const int step = Field(at, rec::note::kStep);
                return step >= 134 ? 'A' : (step >= 130 ? 'B' : 'C');
            }
            if (tag == tag::kStem || tag == tag::kVrte || tag == tag::kBarl) break;
        }
        return 'C';
    }
};

TEST_P(DenseMeasureTest, EachVoiceKeepsItsLane) {
    const DenseCase& c = GetParam();
    for (const DenseNote& note : c.notes) {
        if (note.step == 0) {
            Rest(note.x, note.code);
        } else {
            Note(note.x, note.step, note.code, 0, note.bits);
        }
    }
    if (c.tupletTo > 0) UpperTuplet(c.tupletFrom, c.tupletTo);
    Barline(400);
    Gather();
    ASSERT_EQ(Times(), 1);
    std::map<char, int> lanes;
    for (int stem : Stems()) {
        SCOPED_TRACE(testing::Message() << "stem at " << stem << " of voice " << VoiceOf(stem));
        const int lane = lanes.emplace(VoiceOf(stem), LaneOf(stem)).first->second;
        EXPECT_EQ(LaneOf(stem), lane);
    }
    std::set<int> distinct;
    for (const auto& [voice, lane] : lanes) distinct.insert(lane);
    EXPECT_EQ(distinct.size(), lanes.size()) << "a lane of its own for each voice";
    EXPECT_EQ(Starts(), c.starts);
    EXPECT_EQ(EndValue(), 384);
    EXPECT_EQ(ScoreMidi_GetLaneConflict(), 0);
}

constexpr int kQ = MeasureFixture::kQuarter;
constexpr int kH = MeasureFixture::kHalf;
constexpr int kE = MeasureFixture::kEighth;
constexpr int kU = kUpStem;
constexpr int kD = kDownStem;

INSTANTIATE_TEST_SUITE_P(
    Shapes, DenseMeasureTest,
    testing::Values(
        // Quarters over a half, a quarter rest and a quarter.
        DenseCase{"RestInTheLowerVoice",
                  {{100, 134, kQ, kU}, {100, 128, kH, kD}, {150, 135, kQ, kU}, {200, 134, kQ, kU}, {200, 0, kQ, 0},
                   {250, 135, kQ, kU}, {250, 129, kQ, kD}},
                  {0, 96, 192, 288}},
        // Two halves; the lower voice enters on beat 3.
        DenseCase{"VoiceEnteringMidMeasure",
                  {{100, 134, kH, kU}, {200, 135, kH, kU}, {200, 128, kQ, kD}, {250, 129, kQ, kD}},
                  {0, 192, 288}},
        // Two halves; the upper voice enters on beat 3, its stem first in the chord.
        DenseCase{"VoiceEnteringAbove",
                  {{100, 128, kH, kD}, {200, 129, kH, kD}, {200, 134, kQ, kU}, {250, 135, kQ, kU}},
                  {0, 192, 288}},
        // Halves in the outer voices; a middle voice with its stems up enters on beat 3.
        DenseCase{"MiddleVoiceEntering",
                  {{100, 135, kH, kU}, {100, 126, kH, kD}, {200, 136, kH, kU}, {200, 131, kQ, kU},
                   {200, 127, kH, kD}, {250, 132, kQ, kU}},
                  {0, 192, 288}},
        // A triplet of eighths over two eighths, then quarters and halves.
        DenseCase{"TripletAgainstEighths",
                  {{100, 134, kE, kU}, {100, 128, kE, kD}, {130, 135, kE, kU}, {145, 129, kE, kD},
                   {160, 136, kE, kU}, {200, 134, kQ, kU}, {200, 128, kQ, kD}, {250, 135, kH, kU},
                   {250, 129, kH, kD}},
                  {0, 32, 48, 64, 96, 192},
                  95,
                  165}),
    [](const testing::TestParamInfo<DenseCase>& info) { return std::string(info.param.name); });

// The ordering test: a stem against what a lane held before (the upper
// voice in lane 0 at step 135, the lower in lane 1 at step 126): -1 when it
// belongs below that lane's index (higher on the staff), 1 above.
TEST_F(LaneAssignmentTest, TheOrderingTestPutsHigherNotesInLowerLanes) {
    const struct {
        int step, bits;
        bool explicitVoice;
        int lane;
        int order;
    } cases[] = {
        {138, kUpStem, false, 0, -1}, {138, kUpStem, false, 1, -1},  // above both
        {130, kUpStem, false, 0, 1},  {130, kUpStem, false, 1, -1},  // between
        {120, kDownStem, false, 0, 1}, {120, kDownStem, false, 1, 1},  // below both
        {120, kDownStem, true, 0, 0},  {120, kDownStem, true, 1, -1},  // an explicit voice 0 goes by its lane
        {130, kUpStem, false, 2, 0},                                     // nothing held there
    };
    // One measure a case.
    int x = 100;
    for (const auto& c : cases) {
        Note(x, 135);
        Note(x, 126, kQuarter, 0, kDownStem);
        Note(x + 50, c.step, kQuarter, 0, c.bits);
        Barline(x + 100);
        x += 150;
    }
    const std::vector<int> stems = Stems();
    const std::vector<int> barlines = All(tag::kBarl);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].explicitVoice) MakeExplicit(stems[3 * i + 2], 0);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::Message() << c.step << " against lane " << c.lane);
        Gather(i == 0 ? 0 : barlines[i - 1]);
        ASSERT_EQ(work->positionCount, 2);
        ASSERT_EQ(work->positions[1].slots[0].stem, stems[3 * i + 2]);
        work->currentPosition = 1;
        EXPECT_EQ(ScoreMidi_CompareSlots(0, *work, c.lane, Block()), c.order);
    }
}

// Lane shifting on a bare table: stems as letters by lane ('.' empty, a
// capital stays: it carries the fixed-lane flag in position 0).
std::string LanesOf(const WorkPosition& position) {
    std::string lanes(kWorkLanes, '.');
    for (int lane = 0; lane < kWorkLanes; ++lane) {
        const WorkSlot& slot = position.slots[lane];
        if (slot.stem == 0) continue;
        const char letter = static_cast<char>('a' + slot.stem - 1);
        lanes[static_cast<std::size_t>(lane)] = (slot.flags & kSlotFixedLane) != 0 ? static_cast<char>(letter - 32) : letter;
    }
    return lanes;
}

void Fill(WorkPosition& position, const std::string& lanes) {
    for (int lane = 0; lane < kWorkLanes; ++lane) {
        const char c = lanes[static_cast<std::size_t>(lane)];
        if (c == '.') continue;
        const bool fixed = c >= 'A' && c <= 'Z';
        position.slots[lane].stem = static_cast<std::uint16_t>((fixed ? c + 32 : c) - 'a' + 1);
        position.slots[lane].flags = fixed ? kSlotFixedLane : 0;
        position.laneCount = static_cast<std::uint8_t>(lane + 1);
    }
}

TEST(LaneShiftTest, ShiftsStopAtLaneSevenAndTheLimitsRoom) {
    const struct {
        std::string first, second;  // positions 0 and 1
        int firstLane, lastLane, count, limit;
        int moved;
        std::string firstAfter, secondAfter;
    } cases[] = {
        {"ab......", "ab......", 0, 7, 2, 4, 2, "..ab....", "..ab...."},
        {"abc.....", "ab......", 0, 7, 2, 4, 1, ".abc....", ".ab....."},  // the fuller position decides
        {"abcd....", "a.......", 0, 7, 1, 4, 0, "abcd....", "a......."},  // no room below the limit
        {".....ab.", "........", 5, 7, 3, 8, 1, "......ab", "........"},  // never past lane 7
        {"aB......", "ab......", 0, 7, 1, 4, 1, ".Ba.....", ".ba....."},  // a fixed lane stays, passed over
        {"ab.c....", "........", 0, 1, 1, 8, 1, ".abc....", "........"},
        {"ab.c....", "........", 0, 1, 2, 8, 1, ".abc....", "........"},  // a stem above the range blocks
        {"abc.....", "abc.....", 1, 7, 1, 4, 1, "a.bc....", "a.bc...."},
    };
    auto work = std::make_unique<ScoreMidiWork>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first + " " + std::to_string(c.count));
        *work = ScoreMidiWork{};
        work->positionCount = 2;
        Fill(work->positions[0], c.first);
        Fill(work->positions[1], c.second);
        EXPECT_EQ(ScoreMidi_ShiftLanes(*work, c.firstLane, c.lastLane, c.count, 0, 1, 0, c.limit, kSlotFixedLane), c.moved);
        EXPECT_EQ(LanesOf(work->positions[0]), c.firstAfter);
        EXPECT_EQ(LanesOf(work->positions[1]), c.secondAfter);
        if (c.moved == 0) continue;
        const int used = static_cast<int>(c.firstAfter.find_last_not_of('.')) + 1;
        EXPECT_GE(work->positions[0].laneCount, used) << "the lane counts grow";
        EXPECT_GE(work->laneCount, used);
    }
}

}  // namespace
}  // namespace lyr::test
