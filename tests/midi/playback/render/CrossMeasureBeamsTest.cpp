// Beams across barlines: split into one beam per measure and, with the
// option on, joined again into one beam in the same voice; the chords that
// continue a beam from the previous measure are laid out again.

#include <gtest/gtest.h>

#include "midi/playback/render/CrossMeasureBeams.h"
#include "midi/playback/render/ScoreRender.h"
#include "store/edits/BeamJoins.h"
#include "store/edits/BeamRecords.h"
#include "store/edits/CrossMeasureBeamNotes.h"
#include "model/score/ViewSettings.h"
#include "store/hooks/NotationLayoutHooks.h"
#include "tests/midi/playback/render/BeamAcrossBarline.h"
#include "tests/midi/playback/render/MeasureFixture.h"

namespace lyr::test {
namespace {

class CrossMeasureBeamsTest : public MeasureFixture {
protected:
    using Found = BeamRecordOf;

    void SetUp() override {
        MeasureFixture::SetUp();
        if (HasFatalFailure()) return;
        BuildStaves(1);
    }
    int Stem(int n) const { return Find(tag::kStem, n); }
    Found RecordAfter(int n) const { return BeamRecords(data, kEditRow)[static_cast<std::size_t>(n)]; }
    // Four beamed eighths, two each side of a barline, made one beam.
    void BeamAcrossTheBarline() {
        for (int x : {100, 200, 400, 500}) Note(x, 130, kEighth, 0, rec::stem::kStemUp | kBeamed, 0x11);
        Barline(300);
        JoinAcrossTheBarline(data, kEditRow);
        ASSERT_NE(Field(Stem(1), rec::stem::kBeamAcrossBar) & 0x0F, 0) << "runs on";
        ASSERT_NE(Field(Stem(2), rec::stem::kBeamAcrossBar) & 0xF0, 0) << "comes from the previous measure";
    }
    void ExpectOneBeamOfFour() { ExpectOneBeamOfFourStems(data, kEditRow); }
};

TEST_F(CrossMeasureBeamsTest, SplitThenJoinedKeepsOneBeamNumberedFromOne) {
    BeamAcrossTheBarline();
    EXPECT_EQ(EmfSplitCrossMeasureBeams(data, kEditRow), 0);
    const Found first = RecordAfter(0);
    const Found second = RecordAfter(2);
    EXPECT_EQ(first.type, kTypeBeam);
    EXPECT_EQ(first.count, 2);
    EXPECT_EQ(RecordAfter(1), (Found{kTypeBeaMember, first.id, 2, 1}));
    ASSERT_EQ(second.type, kTypeBeam) << "the measure after the barline has a beam of its own";
    EXPECT_NE(second.id, first.id);
    EXPECT_EQ(second.count, 2);
    EXPECT_EQ(RecordAfter(3), (Found{kTypeBeaMember, second.id, 2, 1}));
    EXPECT_EQ(Field(Stem(1), rec::stem::kBeamCounts) & 0x0F, 0) << "no beam across the barline";
    EXPECT_EQ(Field(Stem(2), rec::stem::kBeamCounts) & 0xF0, 0);
    EXPECT_EQ(EmfSplitCrossMeasureBeams(data, kEditRow), 0);
    EXPECT_EQ(RecordAfter(2).id, second.id) << "nothing more to split";

    EXPECT_EQ(EmfUpdateCrossMeasureBeams(data, kEditRow, false), 0) << "option off";
    EXPECT_EQ(RecordAfter(2).type, kTypeBeam);
    EXPECT_EQ(EmfUpdateCrossMeasureBeams(data, kEditRow, true), 1);
    ExpectOneBeamOfFour();
    EXPECT_EQ(EmfUpdateCrossMeasureBeams(data, kEditRow, true), 0) << "nothing left to join";
    ExpectOneBeamOfFour();
}

TEST_F(CrossMeasureBeamsTest, ABeamInAnotherVoiceAfterTheBarlineIsNotJoined) {
    BeamAcrossTheBarline();
    EmfSplitCrossMeasureBeams(data, kEditRow);
    SetField(Record(Stem(2)), rec::stem::kVoice, 1);
    EXPECT_EQ(EmfUpdateCrossMeasureBeams(data, kEditRow, true), 0);
    EXPECT_EQ(RecordAfter(2).type, kTypeBeam);
    EXPECT_EQ(RecordAfter(0).count, 2);
}

class CountingLayout : public NotationLayoutHooks {
public:
    void LayoutChord(ScoreData, int offset, int) override { chords.push_back(offset); }
    std::vector<int> chords;
};

TEST_F(CrossMeasureBeamsTest, ChordsContinuingABeamAreLaidOutAgain) {
    BeamAcrossTheBarline();
    CountingLayout layout;
    ScopedHook<NotationLayoutHooks> hook{NotationLayoutSlot(), &layout};
    EXPECT_EQ(EmfRelayoutCrossMeasureBeams(data, kEditRow), 1);
    EXPECT_EQ(layout.chords, (std::vector<int>{Find(tag::kVrte, 2)}));
}

// The program's score calls: split always, join while the score views'
// Do Not Break option is on.
TEST_F(CrossMeasureBeamsTest, TheProgramsCallsJoinOnlyWhileDoNotBreakIsOn) {
    BeamAcrossTheBarline();
    const std::uint16_t flags = ViewSettings().Word(vovviewblock::kFlags);
    ScoreMidiHooks& calls = ScoreMidiCalls();
    EXPECT_EQ(calls.SplitCrossMeasureBeams(data, kEditRow), 0);
    ASSERT_EQ(RecordAfter(2).type, kTypeBeam);

    ViewSettings().SetWord(vovviewblock::kFlags, static_cast<std::uint16_t>(flags & ~0x80));
    EXPECT_EQ(calls.UpdateCrossMeasureBeams(data, kEditRow), 0);
    EXPECT_EQ(RecordAfter(2).type, kTypeBeam);
    ViewSettings().SetWord(vovviewblock::kFlags, static_cast<std::uint16_t>(flags | 0x80));
    EXPECT_EQ(calls.UpdateCrossMeasureBeams(data, kEditRow), 1);
    ViewSettings().SetWord(vovviewblock::kFlags, flags);
    ExpectOneBeamOfFour();

    CountingLayout layout;
    ScopedHook<NotationLayoutHooks> hook{NotationLayoutSlot(), &layout};
    EXPECT_EQ(calls.RelayoutCrossMeasureBeams(data, kEditRow), 1);
    EXPECT_EQ(layout.chords.size(), 1u);
}

// A staff rendered while Do Not Break is on joins its beams across the
// barlines (the whole score renders it so), and a beam left joined stays one.
TEST_F(CrossMeasureBeamsTest, RenderingWithDoNotBreakOnLeavesOneBeamAcrossTheBarline) {
    const std::uint16_t flags = ViewSettings().Word(vovviewblock::kFlags);
    for (const bool split : {true, false}) {
        SCOPED_TRACE(split ? "split before" : "joined before");
        TearDown();
        SetUp();
        program.reset();
        program.emplace(ScoreMidiSlot(), &ProgramScoreMidi());
        BeamAcrossTheBarline();
        if (split) EmfSplitCrossMeasureBeams(data, kEditRow);
        ViewSettings().SetWord(vovviewblock::kFlags, static_cast<std::uint16_t>(flags | 0x80));
        EXPECT_EQ(ScoreMidi_Rebuild(header, data, kEditRow), 1);
        ViewSettings().SetWord(vovviewblock::kFlags, flags);
        ExpectOneBeamOfFour();
        EXPECT_EQ(Notes().size(), 4u);
    }
    // With the option off a split beam stays split.
    TearDown();
    SetUp();
    BeamAcrossTheBarline();
    EmfSplitCrossMeasureBeams(data, kEditRow);
    program.reset();
    program.emplace(ScoreMidiSlot(), &ProgramScoreMidi());
    ViewSettings().SetWord(vovviewblock::kFlags, static_cast<std::uint16_t>(flags & ~0x80));
    ScoreMidi_Rebuild(header, data, kEditRow);
    ViewSettings().SetWord(vovviewblock::kFlags, flags);
    EXPECT_EQ(RecordAfter(2).type, kTypeBeam);
}

// Before beams are joined the marks of the stems at a barline are matched:
// a mark whose partner on the staff carries none goes; a mark whose partner
// lies on another system stays.
TEST_F(CrossMeasureBeamsTest, MarksAtABarlineWithoutTheirPartnersMarkGo) {
    struct Case {
        const char* name;
        int stem;       // whose byte 31 is set
        int marks;      // to this
        int matched;
        int expected[4];  // byte 31 of the four stems afterwards
    };
    const Case cases[] = {
        {"as the note input left them", 1, 0x0F, 1, {0, 0x0F, 0xF0, 0}},
        {"the stem behind the barline lost its mark", 2, 0, 0, {0, 0, 0, 0}},
        {"the stem before the barline lost its mark", 1, 0, 0, {0, 0, 0, 0}},
        {"running on from the staff's last measure", 3, 0x0F, 1, {0, 0x0F, 0xF0, 0x0F}},
        {"coming from the system before", 0, 0xF0, 1, {0xF0, 0x0F, 0xF0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BeamAcrossTheBarline();
        SetField(Record(Stem(c.stem)), rec::stem::kBeamAcrossBar, c.marks);
        EXPECT_EQ(EmfFindCrossMeasureBeamNote(data, kEditRow), c.matched);
        for (int n = 0; n < 4; ++n) EXPECT_EQ(Field(Stem(n), rec::stem::kBeamAcrossBar), c.expected[n]) << "stem " << n;
    }
}

// The program's update after a join: on the current score's active version
// the row's staff is joined, its continuing chords laid out and its notes
// rendered again.
TEST_F(CrossMeasureBeamsTest, TheUpdateOnTheActiveScoreJoinsLaysOutAndRendersTheStaff) {
    BeamAcrossTheBarline();
    EmfSplitCrossMeasureBeams(data, kEditRow);
    program.reset();
    program.emplace(ScoreMidiSlot(), &ProgramScoreMidi());
    CountingLayout layout;
    ScopedHook<NotationLayoutHooks> hook{NotationLayoutSlot(), &layout};
    ASSERT_TRUE(Notes().empty());
    const std::uint16_t flags = ViewSettings().Word(vovviewblock::kFlags);
    ViewSettings().SetWord(vovviewblock::kFlags, static_cast<std::uint16_t>(flags | 0x80));
    SetCurrentScore(header);
    ScoreMidiCalls().UpdateCrossMeasureBeamsActive(data, kEditRow);
    ViewSettings().SetWord(vovviewblock::kFlags, flags);
    ExpectOneBeamOfFour();
    EXPECT_FALSE(layout.chords.empty()) << "the chord after the barline";
    EXPECT_EQ(Notes().size(), 4u);
}

}  // namespace
}  // namespace lyr::test
