// After start-up the lower layers reach notation editing's routines: the
// store its clef, signature and tie calls, its tie reaches and validation
// and the flat score-building calls; the element handles the placing of
// guitar chords; chord layout and drawing the beam and tuplet routines.

#include <gtest/gtest.h>

#include "app/CompositionRoot.h"
#include "document/StructureCommandHooks.h"
#include "model/clipboard/PasteHooks.h"
#include "model/elements/ChordElements.h"
#include "model/elements/ElementLayoutHooks.h"
#include "model/score/EditScore.h"
#include "notation/edit/EditingHooks.h"
#include "notation/layout/NotationServices.h"
#include "notation/layout/StaffGeometry.h"
#include "platform/gfx/RecordingDC.h"
#include "store/hooks/StoreHooks.h"
#include "tests/model/support/HandleFixture.h"

namespace lyr::test {
namespace {

// Each test calls a hook table first without program hooks and checks the fallback's answer, then
// keeps the result of InstallProgramHooks() in a local and repeats the call to see notation
// editing answer. The first half only holds while no hooks are installed, so the call that
// installs them has to stay after the fallback checks. Records are put into the scratch row that
// On() selects, and offsets returned by the Put helpers are used to read the fields back.
class NotationEditingWiringTest : public HandleFixture {
protected:
    void SetUp() override {
        HandleFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before a score is built on a broken fixture.
        if (HasFatalFailure()) return;
        Build({1, 1});
        MakeScore();
        // Leaves the first system's staff selected; the test of a tie across systems moves to the
        // second with On(0, 1, 0) and back.
        ASSERT_TRUE(On(0, 0, 0));
    }
    // Puts a chord 10 units wide and marks its stem. The stem record lies 24 bytes after the
    // chord's offset, and the returned value is the stem's offset, not the chord's.
    int Stem(int left, int mark) {
        const int stem = PutChord(left, left + 10) + 24;
        Set(stem, rec::stem::kTieMark, mark);
        return stem;
    }
};

TEST_F(NotationEditingWiringTest, AScoreIsAskedAboutUnificationOnlyWhenItsSignaturesChange) {
    // One time signature at the start: the signatures agree.
    PutTime(20, 4, 4);
    EXPECT_TRUE(StructureCommands().NeedsSignatureUnify(*score)) << "before start-up every score asks";
    EXPECT_FALSE(StructureCommands().HasVelocityPasses());
    auto hooks = InstallProgramHooks();
    EXPECT_FALSE(StructureCommands().NeedsSignatureUnify(*score));
    // A second time signature is a change a recognition may have made up.
    PutTime(400, 3, 4);
    // 4/4 at 20 followed by 3/4 at 400 turns the answer from false to true with the same hooks
    // installed.
    EXPECT_TRUE(StructureCommands().NeedsSignatureUnify(*score));
    EXPECT_TRUE(StructureCommands().HasVelocityPasses());
}

TEST_F(NotationEditingWiringTest, TheStoreLaysSignaturesOutThroughNotationEditing) {
    const int time = PutTime(300, 3, 4);
    NotationLayoutCalls().LayoutTimeSignature(data, time, 77, 0);
    EXPECT_EQ(Box(time).left, 300) << "before start-up the store's box stays";
    auto hooks = InstallProgramHooks();
    NotationLayoutCalls().LayoutTimeSignature(data, time, 77, 0);
    EXPECT_EQ(Box(time).left, 77);
    EXPECT_EQ(Box(time).bottom, kHeight);
    // The same layout is reached through a second call table, which also returns the record's
    // offset.
    EXPECT_EQ(ScoreApiCalls().LayoutTimeSignature(data, time, 88, 0), time);
    EXPECT_EQ(Box(time).left, 88);
}

TEST_F(NotationEditingWiringTest, TheStoreRemovesATieAcrossSystemsThroughNotationEditing) {
    const int chord = PutChord(900, 910);
    // The note follows the chord by 24 bytes and the stem by a further 36, so it is at chord + 60.
    const int note = chord + 24 + 36;
    Set(note, rec::note::kTies, 0x80);
    // The 5 at offset 16 is written to both the TIEB and the tie-end record, and is the number
    // passed to the repair call, which joins the two halves.
    Set(Put(kTypeTieb), rec::U16(16), 5);
    ASSERT_TRUE(On(0, 1, 0));
    const int end = PutChord(100, 110);
    Set(end + 24 + 36, rec::note::kTies, 0x08);
    Set(Put(kTypeTieEnd), rec::U16(16), 5);
    ASSERT_TRUE(On(0, 0, 0));
    EXPECT_EQ(NotationLayoutCalls().RepairTieAcrossSystems(data, 5), 0);
    auto hooks = InstallProgramHooks();
    ASSERT_EQ(EmfSetChordNote(data, 0, chord, chord + 24, note), chord);
    // The ScoreData passed is empty, yet the notes on both systems are cleared, so the routine
    // does not depend on this argument to find the score.
    EXPECT_EQ(NotationLayoutCalls().RepairTieAcrossSystems(ScoreData{}, 5), 1);
    EXPECT_EQ(Field(note, rec::note::kTies), 0);
    ASSERT_TRUE(On(0, 1, 0));
    // The offset in `end` counts within the second system's row, so that row must be selected
    // again before the field is read.
    EXPECT_EQ(Field(end + 24 + 36, rec::note::kTies), 0);
}

TEST_F(NotationEditingWiringTest, TheStoreMeasuresAndValidatesTiesThroughNotationEditing) {
    Stem(100, kTieStartMark);
    Stem(300, kTieEndMark);
    // The end at 300 pairs with the start at 100, which leaves this one without a start;
    // validation returns 1 and clears its mark.
    const int lone = Stem(500, kTieEndMark);
    EXPECT_EQ(EmfStaffTieReach(data, 0), 0);
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(EmfStaffTieReach(data, 0), 256);
    EXPECT_EQ(EmfSystemTieReach(data, 0), 256);
    EXPECT_EQ(EmfPageTieReach(data, 0), 256);
    EXPECT_EQ(EmfValidateTies(data, 32), 1);
    EXPECT_EQ(Field(lone, rec::stem::kTieMark), 0);
    std::int32_t previous = 0, next = 0;
    EXPECT_EQ(EmfFindCrossSystemTies(data, 0, static_cast<int>(CEMFScore::PackStaffPosition(0, 0, 0, 0)), &previous,
                                     &next),
              1);
    EXPECT_EQ(next, -1);
}

TEST_F(NotationEditingWiringTest, PastedGuitarChordsArePlacedByNotationEditing) {
    const int chord = Put(kTypeGuch, 0, 0);
    EXPECT_EQ(ElementLayout().PlaceGuitarChord(score.get(), 0, chord, 500, false, true), -1);
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(ElementLayout().PlaceGuitarChord(score.get(), 0, chord, 500, true, true), chord);
    // The position passed is 500 and the box is stored less kLeft, whereas the tempo mark below
    // keeps its 300 unchanged.
    EXPECT_EQ(Box(chord).left, 500 - kLeft);
    const int mark = Put(kTypeTemk, 0, 0);
    EXPECT_EQ(ElementLayout().PlaceTempoMark(score.get(), 0, mark, 300, true), mark);
    EXPECT_EQ(Box(mark).left, 300);
}

TEST_F(NotationEditingWiringTest, DrawingGetsBeamLinesAndTimeSignaturesFromNotationEditing) {
    const int chord = PutChord(100, 110);
    Set(chord + 24, rec::stem::kStemBits, 0x10 | rec::stem::kStemUp);
    const int beam = Put(kTypeBeam, 100, 400);
    Set(beam, rec::beam::kValue, 1);
    const int time = PutTime(600, 0, 4);
    CStaffGeometry geometry;
    ASSERT_TRUE(geometry.Init(score.get(), 0, nullptr));
    // The points start at zero and the fallback returns false, so the 100 and 400 checked later,
    // the beam's own left and right, come from the second call.
    POINT from{}, to{};
    int direction = 0, kind = 0;
    EXPECT_FALSE(NotationCalls().BeamGeometry(score.get(), 0, beam, geometry, &from, &to, &direction, &kind));
    RecordingDC before;
    NotationCalls().DrawTimeSignature(score.get(), 0, before, time, geometry);
    EXPECT_EQ(before.CountCalls("TextOut("), 0);

    auto hooks = InstallProgramHooks();
    EXPECT_TRUE(NotationCalls().BeamGeometry(score.get(), 0, beam, geometry, &from, &to, &direction, &kind));
    EXPECT_EQ(from.x, 100);
    EXPECT_EQ(to.x, 400);
    EXPECT_NE(direction, 0) << "a rising stem's levels stack downward";
    EXPECT_EQ(kind, 0);
    // A fresh recorder keeps the count apart from the fallback's; the signature put in with 0 and
    // 4 is expected to give a single TextOut.
    RecordingDC after;
    NotationCalls().DrawTimeSignature(score.get(), 0, after, time, geometry);
    EXPECT_EQ(after.CountCalls("TextOut("), 1);
}

// Chord layout hands the tuplets of the row on: stacked tuplets get their levels.
TEST_F(NotationEditingWiringTest, ChordLayoutStacksTupletsThroughNotationEditing) {
    const int wide = Put(kTypeTupl, 100, 500);
    // Both boxes run from -60 to -40, and 100 to 500 encloses 200 to 300, so the two tuplets
    // collide until one is given a level.
    WriteRect16(Record(wide), rec::hdr::kBoxOffset, CShortRect{100, -60, 500, -40});
    const int narrow = Put(kTypeTupl, 200, 300);
    WriteRect16(Record(narrow), rec::hdr::kBoxOffset, CShortRect{200, -60, 300, -40});
    NotationCalls().LayoutRowTuplets(score.get(), 0);
    EXPECT_EQ(Field(wide, rec::U8(29)), 0);
    auto hooks = InstallProgramHooks();
    NotationCalls().LayoutRowTuplets(score.get(), 0);
    // The level is read from the low seven bits of byte 29; the mask leaves the top bit out of the
    // comparison.
    EXPECT_EQ(Field(wide, rec::U8(29)) & 0x7F, 1) << "above the narrow one";
}

// The record paste ties pasted notes through notation editing: before
// start-up the fallback answers, afterwards notation editing does (a point
// over no note puts nothing).
TEST_F(NotationEditingWiringTest, PastedTiesArePutInByNotationEditing) {
    EXPECT_EQ(PasteEditCalls().InsertTieAtPoint(data, PackStaffPoint(0, 0), 16), -1);
    auto hooks = InstallProgramHooks();
    // The fallback and notation editing both return -1 in this test, so only the installed pointer
    // tells which of them answers.
    EXPECT_EQ(PasteEditSlot().Installed(), &EditingPasteHooks());
    EXPECT_EQ(PasteEditCalls().InsertTieAtPoint(data, PackStaffPoint(-500, -500), 16), -1) << "no note there";
}

}  // namespace
}  // namespace lyr::test
