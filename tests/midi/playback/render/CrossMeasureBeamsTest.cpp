// Beams across barlines: split into one beam per measure and, with the
// option on, joined again into one beam in the same voice; the chords that
// continue a beam from the previous measure are laid out again.

#include <gtest/gtest.h>

#include "midi/playback/render/CrossMeasureBeams.h"
#include "midi/playback/render/ScoreRender.h"
#include "store/edits/BeamJoins.h"
#include "store/edits/BeamRecords.h"
#include "model/score/ViewSettings.h"
#include "store/hooks/NotationLayoutHooks.h"
#include "tests/midi/playback/render/MeasureFixture.h"

namespace lyr::test {
namespace {

class CrossMeasureBeamsTest : public MeasureFixture {
protected:
    struct Found {
        int type = 0;
        int id = 0;
        int count = 0;
        int index = 0;  // a member's
        bool operator==(const Found&) const = default;
    };

    void SetUp() override {
        MeasureFixture::SetUp();
        if (HasFatalFailure()) return;
        BuildStaves(1);
    }
    int Stem(int n) const { return Find(tag::kStem, n); }
    int After(int n) const { return Stem(n) + TypeSize(kTypeStem); }
    Found RecordAfter(int n) const {
        const int at = After(n);
        const int type = StaffStreamView(Block()).TypeAt(at);
        if (type == kTypeBeam) return {type, Field(at, rec::beam::kBeamId), Field(at, rec::beam::kMemberCount), 0};
        if (type == kTypeBeaMember) {
            return {type, Field(at, rec::beaMember::kBeamId), Field(at, rec::beaMember::kMemberCount),
                    Field(at, rec::beaMember::kPosition)};
        }
        return {};
    }
    // Four beamed eighths, two each side of a barline, made one beam as the
    // note input leaves a beam that runs on: the stems at the barline marked.
    void BeamAcrossTheBarline() {
        for (int x : {100, 200, 400, 500}) Note(x, 130, kEighth, 0, rec::stem::kStemUp | kBeamed, 0x11);
        Barline(300);
        for (int n = 3; n >= 0; --n) {
            const int type = StaffStreamView(Block()).TypeAt(After(n));
            ASSERT_EQ(EmfRemoveBeamOrTuplet(data, kEditRow, Stem(n), After(n), type), 1);
        }
        const int id = EmfNextId();
        for (int n = 3; n >= 1; --n) {
            ASSERT_NE(EmfAddBeamOrTuplet(data, kEditRow, Stem(n), kTypeBeaMember, id, 4, n, 5), kFailed);
        }
        ASSERT_NE(EmfAddBeamOrTuplet(data, kEditRow, Stem(0), kTypeBeam, id, 4, 0, 5), kFailed);
        ASSERT_EQ(EmfRenumberBeam(data, kEditRow, After(0)), 1);
        ASSERT_NE(Field(Stem(1), rec::stem::kBeamAcrossBar) & 0x0F, 0) << "runs on";
        ASSERT_NE(Field(Stem(2), rec::stem::kBeamAcrossBar) & 0xF0, 0) << "comes from the previous measure";
    }
    void ExpectOneBeamOfFour() {
        const Found first = RecordAfter(0);
        ASSERT_EQ(first.type, kTypeBeam);
        EXPECT_EQ(first.count, 4);
        for (int n = 1; n < 4; ++n) EXPECT_EQ(RecordAfter(n), (Found{kTypeBeaMember, first.id, 4, n})) << "stem " << n;
    }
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

}  // namespace
}  // namespace lyr::test
