/*
 * Takes score documents through saving, opening, backup, undo, view updates and closing, and
 * compares bytes, flags and recorded calls. Edits follow one path: BeginWorkCopy prepares a second
 * score, the test changes it, and CommitWorkCopy makes it one undo step of the document or takes
 * it back when the reflow fails. Doubles for MIDI, controllers and dialogs sit in global slots
 * while a ScopedHook lives, so they are declared before their guards. The lane setting and the
 * palette placements are put back by hand at the end of their tests.
 */
#include "document/EMFDoc.h"

#include <gtest/gtest.h>

#include <map>

#include "document/ScoreToolDialogs.h"
#include "document/UpdateHintRect.h"
#include "document/palettes/PaletteManager.h"
#include "model/score/ScoreCompanions.h"
#include "model/score/ViewSettings.h"
#include "model/score/PageTopRequest.h"
#include "platform/ui/CreateContext.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/View.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/CursorRow.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/undo/UndoRing.h"
#include "tests/document/ScoreDocFixture.h"
#include "tests/support/QtTestApp.h"

namespace lyr {
namespace {

class EMFDocTest : public test::ScoreDocFixture {};

// Backup after `changes` edits, never by time.
void BackUpEvery(int changes) {
    // Byte 8 holds the backup rule, where 1 counts changes and leaves the minutes out, and the
    // word at 2 holds the number of changes. BackUpEvery(3) makes the third edit the one that is
    // due.
    DocumentSettings().SetByte(8, 1);
    DocumentSettings().SetWord(2, static_cast<std::uint16_t>(changes));
}

TEST_F(EMFDocTest, SaveOpenSaveGivesTheSameBytesAndSavingClearsModified) {
    CEMFDoc& first = NewScoreDoc();
    first.SetModifiedFlag(true);
    const auto one = folder / "one.vov";
    ASSERT_TRUE(first.OnSaveDocument(one.string()));
    EXPECT_FALSE(first.IsModified());
    EXPECT_EQ(first.m_nSaveType, 1);

    CEMFDoc& second = NewDoc();
    ASSERT_TRUE(second.OnOpenDocument(one.string()));
    EXPECT_EQ(second.m_strFolder, folder.string() + "/");
    EXPECT_EQ(second.GetScore()->m_wFileVersion, 299);
    const auto two = folder / "two.vov";
    ASSERT_TRUE(second.OnSaveDocument(two.string()));
    // The second document was filled from the first file alone, so equal bytes mean that reading
    // and writing again lost nothing on the way.
    EXPECT_EQ(test::ScoreDocFixture::FileBytes(one), test::ScoreDocFixture::FileBytes(two));
    EXPECT_TRUE(sink.Messages().empty());
}

TEST_F(EMFDocTest, AFileThatCannotBeReadLeavesNoScore) {
    const auto bad = folder / "bad.vov";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the document opens the file.
    std::ofstream(bad, std::ios::binary) << "not a score";
    CEMFDoc& doc = NewDoc();
    EXPECT_FALSE(doc.OnOpenDocument(bad.string()));
    EXPECT_EQ(doc.GetScore(), nullptr);
    EXPECT_FALSE(doc.GetHeader());
    EXPECT_FALSE(doc.OnSaveDocument((folder / "out.vov").string()));
}

TEST_F(EMFDocTest, EveryEditCountsTowardTheBackupWhichIsWrittenWhenDue) {
    BackUpEvery(3);
    CEMFDoc& doc = NewScoreDoc();
    doc.SetModifiedFlag(true);
    doc.SetModifiedFlag(true);
    EXPECT_EQ(doc.GetScore()->m_nChangeCount, 2);
    EXPECT_TRUE(Backups().empty());

    // The path is set before the third edit because the backup made by that edit records it as the
    // last file saved automatically.
    doc.SetPathName((folder / "waltz.vov").string());
    doc.SetModifiedFlag(true);
    ASSERT_EQ(Backups().size(), 1u);
    EXPECT_EQ(Backups()[0], doc.GetScore()->m_backupPath);
    // The count starts over after a backup, so the next one is three more edits away.
    EXPECT_EQ(doc.GetScore()->m_nChangeCount, 0);
    EXPECT_EQ(AutoSaveConfig().lastAutoSavedFile, (folder / "waltz.vov").string()) << "what recovery proposes";

    // Saving clears the flag, and the backup goes with it.
    ASSERT_TRUE(doc.OnSaveDocument((folder / "saved.vov").string()));
    EXPECT_TRUE(Backups().empty());
}

TEST_F(EMFDocTest, ClearingTheFlagWithoutAScoreTouchesNoFile) {
    // A backup file that belongs to no document here; clearing the flag below must not sweep it
    // away.
    const auto other = folder / "backup" / "other.vov";
    std::ofstream(other) << "x";
    CEMFDoc& doc = NewDoc();
    // The qualified call sets the plain flag and passes by CEMFDoc's own version, which counts
    // edits on a score that this document does not have.
    doc.CDocument::SetModifiedFlag(true);
    doc.SetModifiedFlag(false);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(std::filesystem::exists(other));
}

// Takes the second staff of the first system out of the work copy.
void RemoveAStaff(CEMFDoc& doc, CEMFScore& work) {
    const ScoreData data = work.GetData();
    // The cursor of row 0 goes down one level at a time, since a staff can be sought only inside a
    // chosen system, page and part. Staff index 1 is the second staff. A failed ASSERT leaves this
    // helper but not the calling test, which then goes on with an unchanged copy.
    EmfResetCursor(data, 0);
    ASSERT_TRUE(EmfSeekPart(data, 0, 0));
    ASSERT_TRUE(EmfSeekPage(data, 0, 0));
    ASSERT_TRUE(EmfSeekSystem(data, 0, 0));
    ASSERT_TRUE(EmfSeekStaff(data, 0, 1));
    ASSERT_EQ(EmfUnlinkStaff(doc.GetHeader(), data), 1);
}

TEST_F(EMFDocTest, AWorkCopyIsOneUndoStepThatUndoAndRedoReplay) {
    CEMFDoc& doc = NewScoreDoc();
    const auto before = Bytes(doc);
    // The work score takes the document's header but starts with an empty ScoreData; it has
    // content to edit once BeginWorkCopy has run.
    CEMFScore work(doc.GetHeader(), ScoreData{});
    ASSERT_TRUE(doc.BeginWorkCopy(work));
    RemoveAStaff(doc, work);
    ASSERT_TRUE(doc.CommitWorkCopy(work));
    EXPECT_FALSE(doc.m_bWorkCopyUndone);
    EXPECT_TRUE(doc.IsModified());
    const auto after = Bytes(doc);
    EXPECT_NE(after, before);
    ASSERT_TRUE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());

    doc.OnEditUndo();
    EXPECT_EQ(Bytes(doc), before);
    const ScoreData restored = doc.GetScore()->GetData();
    // Undo has to leave the cursor usable as well as bring the bytes back; a negative index would
    // mean that row 0 stands on no staff.
    EXPECT_GE(EmfCurStaff(restored, 0), 0) << "row 0 is on a staff again";
    EXPECT_FALSE(doc.CanUndo()) << "the commit was one step";
    ASSERT_TRUE(doc.CanRedo());
    doc.OnEditRedo();
    EXPECT_EQ(Bytes(doc), after);
    EXPECT_TRUE(sink.Messages().empty());
}

TEST_F(EMFDocTest, AFailedReflowIsTakenBackWithAMessageAndCannotBeRedone) {
    CEMFDoc& doc = NewScoreDoc();
    const auto before = Bytes(doc);
    // The failure is set before the work copy begins but shows in CommitWorkCopy: beginning and
    // editing still succeed, and the commit answers false.
    builder.failReflow = true;
    CEMFScore work(doc.GetHeader(), ScoreData{});
    ASSERT_TRUE(doc.BeginWorkCopy(work));
    RemoveAStaff(doc, work);
    EXPECT_FALSE(doc.CommitWorkCopy(work));
    EXPECT_TRUE(doc.m_bWorkCopyUndone);
    // Redo has to stay closed here, or it would bring back the edit whose reflow has just failed.
    EXPECT_FALSE(doc.CanRedo());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(Bytes(doc), before);
    EXPECT_EQ(sink.Messages().size(), 1u);

    // The next work copy starts clean.
    builder.failReflow = false;
    // A new score object is used for the second attempt, and BeginWorkCopy is what lowers
    // m_bWorkCopyUndone again.
    CEMFScore again(doc.GetHeader(), ScoreData{});
    ASSERT_TRUE(doc.BeginWorkCopy(again));
    EXPECT_FALSE(doc.m_bWorkCopyUndone);
    ASSERT_TRUE(doc.CommitWorkCopy(again));
}

TEST_F(EMFDocTest, TheDocumentOfAScoreIsFoundAndAForeignBlockKeepsTheCallersContext) {
    CEMFDoc& first = NewScoreDoc();
    CEMFDoc& second = NewScoreDoc();
    // The first score is made current so that the lookup of the second can be seen to switch the
    // current score to the one it found.
    SetCurrentScore(first.GetHeader());
    EXPECT_EQ(FindDocOfScore(second.GetScore()->GetData()), &second);
    EXPECT_EQ(GetCurrentScore(), second.GetHeader());
    EXPECT_EQ(GetDrumSegmentsOfData(first.GetScore()->GetData()), &first.DrumSegments());

    // This header is allocated outside any document, so no lookup can match it; the test owns it
    // and frees it at the end.
    const ScoreHeader foreign = EmfAllocScoreHeader();
    const ScoreData foreignData = EmfInitScoreHeader(foreign);
    // The lookup above left the second score current. Setting the first again shows that a search
    // without a result leaves the caller's choice alone.
    SetCurrentScore(first.GetHeader());
    EXPECT_EQ(FindDocOfScore(foreignData), nullptr);
    EXPECT_EQ(GetCurrentScore(), first.GetHeader());
    EXPECT_EQ(GetDrumSegmentsOfData(foreignData), nullptr);
    EXPECT_FALSE(RetargetScoreOfData(foreignData, foreignData));
    EXPECT_EQ(FindDocOfScore(ScoreData{}), nullptr);
    EmfFreeScoreHeader(foreign);
}

// A view that keeps the hints it was sent.
class HintView : public CView {
public:
    void OnDraw(DeviceContext&) override {}
    void OnUpdate(CView*, LPARAM hint, CObject* object) override {
        hints.push_back(hint);
        // The cast gives null for a missing object or one of another type, so withRect is false
        // both then and when the rectangle's fields differ from 1.
        const auto* rect = dynamic_cast<const UpdateHintRect*>(object);
        withRect.push_back(rect != nullptr && rect->m_nErase == 1 && rect->m_nExtra == 1);
    }
    std::vector<LPARAM> hints;
    std::vector<bool> withRect;
};

TEST_F(EMFDocTest, ViewsAreUpdatedAfterACommitAndAfterUndo) {
    test::ScoreDocFixture::QtApp();
    CEMFDoc& doc = NewScoreDoc();
    // As in MFC, a document that deletes itself would go when its last view is removed. The
    // fixture holds this one, so that is turned off.
    doc.m_bAutoDelete = false;
    HintView view;
    doc.AddView(&view);
    CEMFScore work(doc.GetHeader(), ScoreData{});
    ASSERT_TRUE(doc.BeginWorkCopy(work));
    RemoveAStaff(doc, work);
    ASSERT_TRUE(doc.CommitWorkCopy(work));
    doc.OnEditUndo();
    EXPECT_EQ(view.hints, (std::vector<LPARAM>{0, 0}));
    // Both updates carry hint 0, but the commit sends a rectangle with its erase and extra fields
    // at 1, while undo sends none.
    EXPECT_EQ(view.withRect, (std::vector<bool>{true, false}));
    // The view lives on the stack, so it has to leave the document's list before the test returns.
    doc.RemoveView(&view);
}

// A scroll view that, like a score view laying a reflowed score out anew,
// goes back to the top on a full update.
class RelayoutView : public CScrollView {
public:
    void OnDraw(DeviceContext&) override {}
    // A height of 3000 in a host of 400 leaves room to scroll to the positions 700 and 300 used
    // below.
    void OnInitialUpdate() override { SetScrollSizes(MM_TEXT, SIZE{400, 3000}); }
    void OnUpdate(CView*, LPARAM hint, CObject*) override {
        if (hint == 0) ScrollToPosition(POINT{0, 0});
    }
};

TEST_F(EMFDocTest, ACommitAskedToScrollKeepsBothPanesAtThePlaceTheFirstShowed) {
    test::ScoreDocFixture::QtApp();
    CEMFDoc& doc = NewScoreDoc();
    doc.m_bAutoDelete = false;
    CWndOn<QWidget> host;
    host.resize(400, 400);
    CCreateContext context;
    // The document goes in through the context, so the panes that the splitter makes become its
    // views and receive its updates.
    context.m_pCurrentDoc = &doc;
    context.m_pNewViewClass = [] { return new RelayoutView; };
    auto* splitter = new CSplitterWnd;
    ASSERT_TRUE(splitter->CreateDynamic(&host, 2, SIZE{10, 10}, &context));
    splitter->resize(400, 400);
    auto* first = dynamic_cast<RelayoutView*>(splitter->GetPane(0, 0));
    ASSERT_NE(first, nullptr);
    first->OnInitialUpdate();
    ASSERT_TRUE(splitter->SplitRow(150));
    auto* second = dynamic_cast<RelayoutView*>(splitter->GetPane(1, 0));
    ASSERT_NE(second, nullptr);
    // A scrolling commit takes its place from the first view, so the pane set to 700 has to lead
    // the list for the numbers below to hold.
    ASSERT_EQ(doc.GetViews().front(), first);
    first->ScrollToPosition(POINT{0, 700});
    ASSERT_EQ(first->GetScrollPosition(), (POINT{0, 700}));

    const struct {
        bool scroll;
        int firstY;
        int secondY;
    } cases[] = {{false, 0, 0}, {true, 700, 700}};
    // Both rounds start with the panes at 700 and 300. Without scrolling, the full update sends
    // both to 0. With it, both end at 700, so the second pane gives up its own 300 for the place
    // of the first.
    for (const auto& c : cases) {
        first->ScrollToPosition(POINT{0, 700});
        second->ScrollToPosition(POINT{0, 300});
        CEMFScore work(doc.GetHeader(), ScoreData{});
        ASSERT_TRUE(doc.BeginWorkCopy(work));
        ASSERT_TRUE(doc.CommitWorkCopy(work, c.scroll));
        EXPECT_EQ(first->GetScrollPosition().y, c.firstY) << "scroll " << c.scroll;
        EXPECT_EQ(second->GetScrollPosition().y, c.secondY) << "scroll " << c.scroll;
    }
    // The splitter goes while the document and the host still exist.
    delete splitter;
}

TEST_F(EMFDocTest, TheCommitHandsThePageRequestToTheReflow) {
    CEMFDoc& doc = NewScoreDoc();
    PageTopRequest request;
    CEMFScore work(doc.GetHeader(), ScoreData{});
    ASSERT_TRUE(doc.BeginWorkCopy(work));
    ASSERT_TRUE(doc.CommitWorkCopy(work, false, &request));
    // Addresses are compared, so the builder has to receive the caller's own request and not a
    // copy of it.
    EXPECT_EQ(builder.lastRequest, &request);
}

// The cross-measure beam passes: `joined` is what the first one answers.
class CrossMeasureBeams : public ScoreMidiHooks {
public:
    int UpdateCrossMeasureBeams(ScoreData, int row) override {
        calls.push_back("update " + std::to_string(row));
        // On undo a non-zero answer is followed by the active pass for the same row; with 0 this
        // pass stays the only one.
        return joined;
    }
    void UpdateCrossMeasureBeamsActive(ScoreData, int row) override { calls.push_back("active " + std::to_string(row)); }
    std::vector<std::string> calls;
    int joined = 0;
};

// Controller managers that count their refreshes, one count per score object
// (kept by the managers too: the documents outlive the factory).
class CountingControllers : public ControllerFactory {
public:
    class Manager : public CGrCtManager {
    public:
        explicit Manager(std::shared_ptr<int> count) : m_count(std::move(count)) {}
        int Refresh() override {
            ++*m_count;
            return 0;
        }

    private:
        std::shared_ptr<int> m_count;
    };
    std::unique_ptr<CGrCtManager> MakeManager(CEMFScore& score) override {
        // The reference reaches into the map, so a manager made again for the same score starts a
        // new count there, and refreshes of the earlier manager no longer show.
        auto& count = counts[&score];
        count = std::make_shared<int>(0);
        return std::make_unique<Manager>(count);
    }
    // The answer -1 stands for a score that never got a manager, which keeps it apart from a
    // manager with 0 refreshes.
    int Refreshes(const CEMFScore* score) { return counts.count(score) != 0 ? *counts[score] : -1; }
    std::map<const CEMFScore*, std::shared_ptr<int>> counts;
};

// Marks the first staff of row 0's first system selected.
void SelectFirstStaff(CEMFDoc& doc) {
    const ScoreData data = doc.GetScore()->GetData();
    EmfResetCursor(data, 0);
    ASSERT_TRUE(EmfSeekPart(data, 0, 0));
    ASSERT_TRUE(EmfSeekPage(data, 0, 0));
    ASSERT_TRUE(EmfSeekSystem(data, 0, 0));
    ASSERT_TRUE(EmfSeekStaff(data, 0, 0));
    // The bit is added with OR so that the other flags in the staff's first byte stay as they are.
    CursorRow(data, 0).LevelBytes(layout::kLevelStaff)[0] |= kBlockSelected;
}

// Places the cursor anew each time, because undo and redo change the data under it. A staff that
// cannot be reached counts as not selected.
bool FirstStaffSelected(CEMFDoc& doc) {
    const ScoreData data = doc.GetScore()->GetData();
    EmfResetCursor(data, 0);
    EmfSeekPart(data, 0, 0);
    EmfSeekPage(data, 0, 0);
    EmfSeekSystem(data, 0, 0);
    if (!EmfSeekStaff(data, 0, 0)) return false;
    return (CursorRow(data, 0).LevelBytes(layout::kLevelStaff)[0] & kBlockSelected) != 0;
}

TEST_F(EMFDocTest, UndoMendsCrossMeasureBeamsRefreshesShownLanesAndClearsTheSelection) {
    CrossMeasureBeams beams;
    ScopedHook<ScoreMidiHooks> beamGuard(ScoreMidiSlot(), &beams);
    CountingControllers controllers;
    ScopedHook<ControllerFactory> controllerGuard(ControllerFactorySlot(), &controllers);
    // The view settings are shared beyond this test, so the lane byte is kept here and written
    // back on the last line.
    const std::uint8_t savedLanes = ViewSettings().Byte(vovviewblock::kControllers);

    CEMFDoc& doc = NewScoreDoc();
    const CEMFScore* score = doc.GetScore();
    // The rounds differ in two things at once. With 0 no lane is shown and no beam is joined: one
    // beam pass and no refresh. With 0x12 lanes are shown and joined is 1: both beam passes and
    // one refresh for the undo.
    for (const int lanes : {0, 0x12}) {
        SCOPED_TRACE(lanes);
        ViewSettings().SetByte(vovviewblock::kControllers, static_cast<std::uint8_t>(lanes));
        beams.joined = lanes != 0 ? 1 : 0;
        // The staff is marked before the work copy is made, so the state that undo returns to held
        // the mark, and undo has to clear it as a step of its own.
        SelectFirstStaff(doc);
        CEMFScore work(doc.GetHeader(), ScoreData{});
        ASSERT_TRUE(doc.BeginWorkCopy(work));
        RemoveAStaff(doc, work);
        ASSERT_TRUE(doc.CommitWorkCopy(work));
        // The commit may have made beam calls and refreshes too. Clearing the list and noting the
        // count here leaves just those of undo and redo to compare.
        beams.calls.clear();
        const int refreshed = controllers.Refreshes(score);

        doc.OnEditUndo();
        EXPECT_FALSE(FirstStaffSelected(doc)) << "undo clears the selection";
        EXPECT_EQ(controllers.Refreshes(score) - refreshed, lanes != 0 ? 1 : 0) << "lanes shown: refreshed";
        const std::vector<std::string> expected =
            lanes != 0 ? std::vector<std::string>{"update 0", "active 0"} : std::vector<std::string>{"update 0"};
        EXPECT_EQ(beams.calls, expected);

        beams.calls.clear();
        SelectFirstStaff(doc);
        doc.OnEditRedo();
        EXPECT_TRUE(beams.calls.empty()) << "redo leaves the beams as they were redone";
        EXPECT_FALSE(FirstStaffSelected(doc));
        // The difference runs on from before the undo, so with lanes shown it is 2: one refresh
        // for the undo and one for the redo.
        EXPECT_EQ(controllers.Refreshes(score) - refreshed, lanes != 0 ? 2 : 0);
        doc.OnEditUndo();  // the next round removes the staff again
    }
    ViewSettings().SetByte(vovviewblock::kControllers, savedLanes);
}

// A score view that answers the pane query with its pane number.
class PaneView : public CView {
public:
    explicit PaneView(int pane) : m_pane(pane) {}
    void OnDraw(DeviceContext&) override {}
    void OnUpdate(CView*, LPARAM hint, CObject* object) override {
        // The hint tells what the object is, so it has to be checked before the cast. The view
        // then enters itself under its own pane number, from which the document sees which panes
        // are taken.
        if (hint == kHintCollectPanes) static_cast<PaneQuery*>(object)->panes[static_cast<std::size_t>(m_pane)] = this;
    }
    int m_pane;
};

TEST_F(EMFDocTest, PanesAreCountedByAskingTheOtherViews) {
    test::ScoreDocFixture::QtApp();
    CEMFDoc& doc = NewScoreDoc();
    doc.m_bAutoDelete = false;
    PaneView first(1), second(2);
    doc.AddView(&first);
    // The answer is a free pane number and does not come from the view that asks. The second view
    // is not in the list yet, the first claims pane 1, and so 2 is left; 0 means that none is
    // free.
    EXPECT_EQ(doc.GetPaneIndex(&second), 2) << "pane 1 is taken";
    EXPECT_EQ(doc.CountPanes(nullptr), 1);
    EXPECT_EQ(doc.m_nPaneCount, 1);
    doc.AddView(&second);
    EXPECT_EQ(doc.CountPanes(nullptr), 2);
    EXPECT_EQ(doc.CountPanes(&second), 1) << "the view that asks is not counted";
    // This view asks without ever being added, so it needs no removal at the end.
    PaneView third(1);
    EXPECT_EQ(doc.GetPaneIndex(&third), 0) << "both panes hold other views";
    doc.RemoveView(&first);
    EXPECT_EQ(doc.GetPaneIndex(&third), 1);
    doc.RemoveView(&second);
    EXPECT_EQ(doc.CountPanes(nullptr), 0);
}

TEST_F(EMFDocTest, OpeningSavingAndClosingKeepTheMidiDocumentInStep) {
    test::RecordingMidiLink link;
    ScopedHook<MidiLinkHooks> linkGuard(MidiLinkSlot(), &link);
    CEMFDoc& first = NewScoreDoc();
    const auto one = folder / "one.vov";
    ASSERT_TRUE(first.OnSaveDocument(one.string()));
    EXPECT_EQ(link.calls.back(), "SetModifiedFlag 0") << "a saved score's MIDI document is saved too";

    link.calls.clear();
    CEMFDoc& doc = NewDoc();
    ASSERT_TRUE(doc.OnOpenDocument(one.string()));
    // The order matters: the link is created, the score is rendered into it, and the modified flag
    // is cleared last, since a rendering after that could set it again.
    EXPECT_EQ(link.calls, (std::vector<std::string>{"Create", "Update", "SetModifiedFlag 0"}));
    EXPECT_EQ(link.linked, doc.GetScore()->GetData());
    EXPECT_EQ(PaletteManager().State() & editmode::kClassMask, 0x200000u) << "an opened score starts in Hand mode";
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.m_bHasPageImages);
    EXPECT_EQ(AutoSaveConfig().dirSaveEmf, folder.string() + "/");

    link.calls.clear();
    const auto two = folder / "two.vov";
    // The second argument makes the saved path the document's own, as in MFC, which is why the
    // path name and the track names follow the new file.
    ASSERT_TRUE(doc.DoSave(two.string(), true));
    EXPECT_EQ(doc.GetPathName(), two.string());
    EXPECT_EQ(link.calls, (std::vector<std::string>{"SetModifiedFlag 0", "MatchTrackNames " + two.string() + " two.vov"}));
    link.calls.clear();
    EXPECT_TRUE(doc.ExportMidiFile((folder / "two.mid").string()));
    EXPECT_EQ(link.calls, std::vector<std::string>{"WriteSong " + (folder / "two.mid").string() + " 2"});

    // Closing: only a score left unmodified re-renders a MIDI document edited on its own.
    struct Case {
        bool scoreModified, midiModified, refreshed;
    };
    for (const Case c : {Case{false, true, true}, Case{true, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.scoreModified << c.midiModified);
        CEMFDoc& closing = NewScoreDoc();
        // The test still reads the document after OnCloseDocument, so it must not delete itself
        // there.
        closing.m_bAutoDelete = false;
        // The plain flag is set directly, so that no edit is counted and no backup is written or
        // removed before the closing itself.
        closing.CDocument::SetModifiedFlag(c.scoreModified);
        link.midi.SetModifiedFlag(c.midiModified);
        link.calls.clear();
        closing.OnCloseDocument();
        // A refresh is looked for at the front because it needs the MIDI document that CloseScore
        // takes away at the end.
        EXPECT_EQ(link.calls.front() == "RefreshDoc closing", c.refreshed);
        EXPECT_EQ(link.calls.back(), "CloseScore") << "the MIDI documents go with the score";
        EXPECT_EQ(closing.GetScore(), nullptr);
    }
}

// Auto Save Options answered by a test: changes the rule and folder, then OK or Cancel.
class ScriptedAutoSave : public ScoreToolDialogs {
public:
    bool Has(Kind dialog) const override { return dialog == Kind::AutoSaveOptions; }
    bool AutoSaveOptions(AutoSaveChoices& choices) override {
        // What the document proposed is copied first, then the choices are overwritten whatever
        // `ok` says. After a Cancel the test can therefore tell whether the new values were stored
        // all the same.
        seen = choices;
        choices.rule = 1;
        choices.changes = 5;
        choices.minutes = 3;
        choices.folder = "/somewhere/else";
        return ok;
    }
    AutoSaveChoices seen;
    bool ok = true;
};

TEST_F(EMFDocTest, WithoutItsDialogAutoSaveShowsTheRuleInForceAndChangesNothing) {
    CEMFDoc& doc = NewScoreDoc();
    const struct {
        int rule;
        const char* text;
    } cases[] = {
        {0, "A backup copy of each open score is made every 7 minutes."},
        {1, "A backup copy of each open score is made every 40 changes."},
        {2, "A backup copy of each open score is made every 7 minutes or every 40 changes, whichever comes first."},
        {9, "Open scores are never backed up automatically."},
    };
    // The word at 0 holds the minutes and the word at 2 the changes. Rule 0 names the first, rule
    // 1 the second and rule 2 both, while 9 matches none of them and is told as no backup at all.
    DocumentSettings().SetWord(0, 7);
    DocumentSettings().SetWord(2, 40);
    for (const auto& c : cases) {
        DocumentSettings().SetByte(8, static_cast<std::uint8_t>(c.rule));
        sink.Clear();
        doc.OnAutoSaveOptions();
        ASSERT_EQ(sink.Messages().size(), 1u) << c.rule;
        const std::string& text = sink.Messages()[0].text;
        // The rule stands on the first line and the folder further down. If the text had no line
        // break, find would give npos and the whole text would be compared.
        EXPECT_EQ(text.substr(0, text.find('\n')), c.text);
        EXPECT_NE(text.find("Backup copies are kept in " + (folder / "backup").string() + "."), std::string::npos);
        EXPECT_EQ(DocumentSettings().AutoSaveMode(), c.rule);
    }
}

TEST_F(EMFDocTest, AutoSaveOptionsAreStoredOnOkOnly) {
    CEMFDoc& doc = NewScoreDoc();

    ScriptedAutoSave dialog;
    ScopedHook<ScoreToolDialogs> dialogGuard(ScoreToolDialogsSlot(), &dialog);
    dialog.ok = false;
    doc.OnAutoSaveOptions();
    // The dialog opens with the settings in force, here rule 2 with 15 minutes and 75 changes;
    // after the Cancel the same rule and folder have to stand.
    EXPECT_EQ(dialog.seen.rule, 2);
    EXPECT_EQ(dialog.seen.minutes, 15);
    EXPECT_EQ(dialog.seen.changes, 75);
    EXPECT_EQ(dialog.seen.folder, folder / "backup");
    EXPECT_EQ(DocumentSettings().AutoSaveMode(), 2);
    EXPECT_EQ(AutoSaveConfig().folder, folder / "backup");

    dialog.ok = true;
    doc.OnAutoSaveOptions();
    EXPECT_EQ(DocumentSettings().AutoSaveMode(), 1);
    EXPECT_EQ(DocumentSettings().AutoSaveChanges(), 5);
    EXPECT_EQ(DocumentSettings().AutoSaveMinutes(), 3);
    EXPECT_EQ(AutoSaveConfig().folder, "/somewhere/else");
}

// Palettes that remember whether they are shown.
class ShownPalettes : public PaletteWindows {
public:
    bool IsVisible(int p) override { return shown[static_cast<std::size_t>(p)]; }
    void Show(int p, bool show) override { shown[static_cast<std::size_t>(p)] = show; }
    // The braces start all palettes as hidden, so a true value later on comes from a call to Show.
    std::array<bool, tool::kPaletteCount> shown{};
};

TEST_F(EMFDocTest, ThePalettesGoWithTheLastScoreAndComeBackWithTheNext) {
    ShownPalettes palettes;
    PaletteManager().SetWindows(&palettes);
    // The placements are copied by value, because loading the defaults on the next line overwrites
    // the shared set.
    const PlacementSet saved = PaletteManager().Placements();
    PaletteManager().LoadDefaultPlacements(Area{0, 0, 1023, 739});

    NewDoc();
    NewDoc();
    // Palettes 0 and 2 differ in the default placements: the first is meant to be shown and the
    // other is not, so opening a score must not simply show them all.
    EXPECT_TRUE(palettes.shown[0]);
    EXPECT_FALSE(palettes.shown[2]);
    // The fixture's list holds the documents, so taking an entry off its end closes the newest
    // one.
    docs.pop_back();
    EXPECT_TRUE(palettes.shown[0]) << "another score is still open";
    docs.pop_back();
    EXPECT_FALSE(palettes.shown[0]);
    NewDoc();
    EXPECT_TRUE(palettes.shown[0]);

    // The manager keeps a pointer to a local object, so it has to be released before the test
    // returns.
    PaletteManager().SetWindows(nullptr);
    PaletteManager().Placements() = saved;
}

}  // namespace
}  // namespace lyr
