/*
 * Drives the commands that act on a whole score: transposition, the score header, the automatic
 * drum track and the MIDI windows. Scripted dialogs supply the user's input and recording hooks
 * stand in for the work behind it, so a test sets both, runs the command and then reads the
 * document and the recorded calls. Two small tables check the header's space and the completion of
 * the style library apart from any document. An edit either goes through a work copy, seen as a
 * reflow of the builder, or is made in place.
 */
#include "document/WholeScoreCommands.h"

#include <gtest/gtest.h>

#include "document/DocumentShell.h"
#include "document/MidiLinkHooks.h"
#include "document/ScoreAppFlags.h"
#include "document/ScoreCommandIds.h"
#include "document/StaffStartRecords.h"
#include "model/score/TextStyleLib.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "tests/document/ScoreSourceFakes.h"
#include "tests/document/StructureFixture.h"

namespace lyr {
namespace {

class WholeScoreCommandsTest : public test::StructureFixture {
protected:
    // The replies the commands get from their dialogs; ok stands for OK or Cancel, and the values
    // opened with are recorded for checking.
    test::ScriptedToolDialogs dialogs;
};

// What a run changes: a clef at the start of row 0's staff.
void ChangeStaff(CEMFScore& score) { ASSERT_TRUE(InsertStartClef(score, 2)); }

TEST_F(WholeScoreCommandsTest, AFailedOrCancelledTranspositionIsTakenBackWithItsMessage) {
    // The first flag reports a change, the second a failure and the third a cancellation. The
    // change is set in both cases, so the run has altered the score by the time it must be taken
    // back.
    const struct {
        TransposeOutcome outcome;
        const char* message;
    } cases[] = {
        {{true, true, false}, "Transposition failed. Try to unify signatures first and then try again."},
        {{true, false, true}, "The transposition was cancelled: the score is as it was."},
    };
    for (const auto& c : cases) {
        CEMFDoc& doc = FreshDoc();
        ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
        const auto bytes = Bytes(doc);
        // The hooks are shared by both rounds, and the calls are compared as a complete list
        // further down.
        hooks.calls.clear();
        // The hook really inserts a clef; without a true edit, equal bytes would not prove that
        // anything was taken back.
        hooks.transposeEdit = ChangeStaff;
        hooks.outcome = c.outcome;
        // Messages pile up over the rounds, so the check counts from here.
        const std::size_t shown = sink.Messages().size();
        TransposeScore(doc);
        EXPECT_EQ(Bytes(doc), bytes) << c.message;
        ASSERT_EQ(sink.Messages().size(), shown + 1);
        EXPECT_EQ(sink.Messages().back().text, c.message);
        EXPECT_FALSE(doc.CanUndo());
        // The rejected run must not be reachable by redo either.
        EXPECT_FALSE(doc.CanRedo());
        EXPECT_EQ(hooks.calls, (std::vector<std::string>{"JoinVoicesRun", "Transpose"}));
    }
}

TEST_F(WholeScoreCommandsTest, ATranspositionIsOneStepAndAnUnchangedOneNone) {
    CEMFDoc& doc = FreshDoc();
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    // No edit hook is set yet and the outcome reports no change, so the run must not leave an
    // empty undo step.
    hooks.outcome = TransposeOutcome{false, false};
    TransposeScore(doc);
    EXPECT_FALSE(doc.CanUndo());

    hooks.transposeEdit = ChangeStaff;
    hooks.outcome = TransposeOutcome{true, false};
    // The dialog's values are translated on the way to the hook: voice 2 arrives as 1, counted
    // from zero, and key 3 arrives unchanged as the new key. Staff 0 with this range kind arrives
    // as -2.
    dialogs.transpose.rangeKind = 1;
    dialogs.transpose.staff = 0;
    dialogs.transpose.voice = 2;
    dialogs.transpose.key = 3;
    TransposeScore(doc);
    EXPECT_EQ(hooks.last.staff, -2) << "a selection without a staff";
    EXPECT_EQ(hooks.last.voice, 1);
    EXPECT_EQ(hooks.last.newKey, 3);
    EXPECT_EQ(hooks.last.key, 0);
    EXPECT_EQ(hooks.last.clef, 1);
    EXPECT_EQ(hooks.last.firstMeasure, 0);
    EXPECT_EQ(test::UndoDepth(doc), 1);
    EXPECT_EQ(renderer.Count("Rebuild 0 256"), 1);
    EXPECT_TRUE(doc.IsModified());

    // The edit hook is still set, so an unchanged undo depth shows that Cancel ends the command
    // before the score is altered.
    dialogs.ok = false;
    TransposeScore(doc);
    EXPECT_EQ(test::UndoDepth(doc), 1);
}

// The room needed is not a plain sum: a title takes 300 and a composer alone 200, but both
// together take 400. A positive tempo alone takes 100, while -96 adds nothing. Text needs room
// when it is both filled in and shown, so hidden names count for nothing.
TEST(HeaderSpaceTest, TitleComposerAndTempoNeedRoom) {
    const struct {
        const char *title, *composer;
        bool showTitle, showComposer;
        int tempo, space;
    } cases[] = {
        {"", "", true, true, 0, 0},          {"Waltz", "", true, false, 0, 300},
        {"", "Strauss", false, true, 0, 200}, {"Waltz", "Strauss", true, true, 0, 400},
        {"Waltz", "Strauss", false, false, 120, 100}, {"Waltz", "", true, false, -96, 300},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeaderSpace(c.title, c.showTitle, c.composer, c.showComposer, c.tempo), c.space)
            << c.title << "/" << c.composer << "/" << c.tempo;
}

// The missing style at index 3 is appended from the built-in library, while the entries already
// there are kept, as the changed face name at index 2 shows.
TEST(TitleStylesTest, AShortLibraryIsCompletedFromTheBuiltInStyles) {
    CTextStyleLib styles;
    const CTextStyleLib builtIn;
    styles.SetSize(3);
    styles.ElementAt(2).SetFaceName("Own");
    CompleteTitleStyles(styles);
    ASSERT_EQ(styles.GetSize(), 4);
    EXPECT_EQ(styles.GetAt(2).FaceName(), "Own");
    EXPECT_TRUE(TextStyleEquals(styles.GetAt(3), builtIn.GetAt(3)));
}

TEST_F(WholeScoreCommandsTest, AHeaderWithoutTitlesTakesTheWorkCopyRoad) {
    CEMFDoc& doc = FreshDoc();
    // The title font comes from the style at index 3, which a library of three does not have.
    doc.GetScore()->TextStyles().SetSize(3);
    const int reflows = builder.reflows;
    dialogs.titles.partName = "Piano";
    EditScoreHeader(doc);
    const CTextStyleLib library;
    const TextStyle& builtIn = library.GetAt(3);
    EXPECT_TRUE(std::equal(dialogs.openedTitles.titleFont.logFont.begin(), dialogs.openedTitles.titleFont.logFont.end(),
                           builtIn.bytes.begin() + TextStyle::kFont))
        << "a library of three styles is read as the built-in ones";
    // One more reflow is the mark of a commit through a work copy, in contrast to the in-place
    // edit in the next test.
    EXPECT_EQ(builder.reflows, reflows + 1);
    EXPECT_EQ(test::UndoDepth(doc), 1);
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    EXPECT_STREQ(reinterpret_cast<const char*>(EmfPartName(doc.GetScore()->GetData(), 0).data()), "Piano");
}

TEST_F(WholeScoreCommandsTest, AHeaderWithRoomIsChangedInPlaceAndMarksThePartForLayout) {
    CEMFDoc& doc = FreshDoc();
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    const auto part = doc.GetScore()->GetRowPartBlock(0);
    // The bits are set beforehand so that their clearing by the command can be seen.
    part[layout::part::kFlags] |= 0x0C;
    // The first staff low enough on its page for a title and the tempo mark.
    RECT staff{};
    doc.GetScore()->GetStaffRect(0, &staff);
    // Both edges move by the same amount, which keeps the staff's height. The shift is well over
    // the 300 that a title needs.
    staff.top += 1000;
    staff.bottom += 1000;
    doc.GetScore()->SetStaffRect(0, &staff);
    const int reflows = builder.reflows;
    dialogs.titles.title = "Minuet";
    dialogs.titles.showTitle = true;
    EditScoreHeader(doc);
    EXPECT_EQ(builder.reflows, reflows) << "no work copy";
    EXPECT_EQ(test::UndoDepth(doc), 1);
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    EXPECT_EQ(doc.GetScore()->GetRowPartBlock(0)[layout::part::kFlags] & 0x0C, 0) << "the next relayout flows the part";
    // The title is kept in the data of the whole score, unlike the part name, which the previous
    // test reads from the part under the cursor.
    EXPECT_STREQ(reinterpret_cast<const char*>(ResolveScoreData(doc.GetScore()->GetData()).Bytes().data() +
                                               layout::data::kTitle),
                 "Minuet");
    EXPECT_TRUE(doc.IsModified());
}

// After OK, and not after Cancel, the header's hints are shown until their box is ticked.
TEST_F(WholeScoreCommandsTest, ScoreHeaderShowsItsHintsUntilTheBoxIsTicked) {
    test::RecordingShell shell;
    // The shell is installed for the length of this test and receives the hint question in place
    // of a window.
    ScopedHook<DocumentShell> shellGuard{DocumentShellSlot(), &shell};
    // The flags are shared by the whole process, so they are put back at the end for the tests
    // that follow.
    const std::uint32_t saved = AppSettingsFlags();
    SetAppSettingsFlags(saved | appsetting::kHeaderHints);
    CEMFDoc& doc = FreshDoc();

    dialogs.ok = false;
    EditScoreHeader(doc);
    EXPECT_TRUE(shell.asked.empty()) << "Cancel shows nothing";

    dialogs.ok = true;
    EditScoreHeader(doc);
    ASSERT_EQ(shell.asked.size(), 1U);
    // Searching backwards from position 0 can match at the very start or not at all, so a result
    // of 0 means that the text begins with this line.
    EXPECT_EQ(shell.asked[0].rfind("HINTS\n\n1. To move header up or down press Shift and drag the Title.", 0), 0U)
        << shell.asked[0];
    EXPECT_NE(AppSettingsFlags() & appsetting::kHeaderHints, 0U) << "the box was left clear";

    // Ticking the box still shows the hints this once and clears the flag, which keeps the next
    // call from asking.
    shell.tick = true;
    EditScoreHeader(doc);
    EXPECT_EQ(shell.asked.size(), 2U);
    EXPECT_EQ(AppSettingsFlags() & appsetting::kHeaderHints, 0U);
    EditScoreHeader(doc);
    EXPECT_EQ(shell.asked.size(), 2U) << "not shown again";
    SetAppSettingsFlags(saved);
}

// The list is written back on OK alone. The second run cancels the dialog, which must open with
// the two stored segments and leave the document unmodified.
TEST_F(WholeScoreCommandsTest, TheDrumTrackListComesBackFromTheDialog) {
    CEMFDoc& doc = FreshDoc();
    AutomaticDrumTrack(doc);
    ASSERT_EQ(doc.DrumSegments().GetCount(), 2);
    EXPECT_EQ(doc.DrumSegments().Entries()[0].name, "Rock");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(renderer.Count("Rebuild 1 256"), 1) << "in full, with the drum track";
    hooks.drumTrackOk = false;
    // Cleared so that the last check speaks for the cancelled run and not for the first one.
    doc.SetModifiedFlag(false);
    AutomaticDrumTrack(doc);
    EXPECT_EQ(hooks.calls.back(), "DrumTrackDialog 2");
    EXPECT_FALSE(doc.IsModified());
}

// Records each opened view as text with its kind and track, and answers track queries with numbers
// that reveal their origin: part 1 of score part 2 would give 40 + 20 + 1 = 61.
class ViewLink : public test::RecordingMidiLink {
public:
    void OpenView(ScoreHeader, ScoreData, int kind, int track) override {
        calls.push_back("OpenView " + std::to_string(kind) + " " + std::to_string(track));
    }
    // The song numbers the tracks of score part s's parts from 40 + 10 s.
    int PartTrack(ScoreHeader, ScoreData, int scorePart, int part) override { return 40 + 10 * scorePart + part; }
};

TEST_F(WholeScoreCommandsTest, AMidiWindowOfTheLinkedMidiDocumentClosesTheOtherScoresFirst) {
    ViewLink link;
    ScopedHook<MidiLinkHooks> linkGuard(MidiLinkSlot(), &link);
    CEMFDoc& doc = FreshDoc();
    CEMFDoc& second = FreshDoc();
    CEMFDoc& third = FreshDoc();
    // Closing must not delete these documents, because the test still asks them for their score
    // afterwards. A null score is the sign that a document was closed.
    for (CEMFDoc* d : {&doc, &second, &third}) d->m_bAutoDelete = false;
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    link.calls.clear();

    // Without a MIDI document of its own the score has no window to show: nothing closes.
    MidiWindow(doc, scorecmd::kMidiViewFirst);
    NewMidiView(doc);
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_TRUE(link.calls.empty());
    ASSERT_NE(second.GetScore(), nullptr);
    // From here on the link names this score as the one with a MIDI document, so the commands have
    // a window to show and must first ask about the two other scores.
    link.linked = doc.GetScore()->GetData();

    sink.Answer(MsgAnswer::Cancel);
    MidiWindow(doc, scorecmd::kMidiViewFirst);
    EXPECT_TRUE(link.calls.empty()) << "cancelled: no window";
    ASSERT_NE(second.GetScore(), nullptr);

    sink.Answer(MsgAnswer::Ok);
    MidiWindow(doc, scorecmd::kMidiViewFirst);
    EXPECT_EQ(sink.Messages().size(), 2U);
    EXPECT_EQ(sink.Messages()[1].text, "This will close the rest of VOV windows.\nDo you want to continue ?");
    EXPECT_EQ(second.GetScore(), nullptr);
    EXPECT_EQ(third.GetScore(), nullptr);
    ASSERT_FALSE(link.calls.empty());
    // The window shows the track that plays the cursor staff's part.
    EXPECT_EQ(link.calls.back(), "OpenView 1 40");

    // The other scores are closed by now, so no question is asked and no answer needs to be
    // scripted.
    NewMidiView(doc);
    EXPECT_EQ(sink.Messages().size(), 2U) << "no other score is open any more";
    EXPECT_EQ(link.calls.back(), "OpenView 0 40");
}

}  // namespace
}  // namespace lyr
