#include "document/EMFDoc.h"

#include <gtest/gtest.h>

#include "document/UpdateHintRect.h"
#include "document/palettes/PaletteManager.h"
#include "platform/ui/View.h"
#include "tests/support/QtTestApp.h"
#include "store/undo/UndoRing.h"
#include "tests/document/ScoreDocFixture.h"

namespace lyr {
namespace {

class EMFDocTest : public test::ScoreDocFixture {};

// Backup after `changes` edits, never by time.
void BackUpEvery(int changes) {
    DocumentSettings().SetByte(8, 1);
    DocumentSettings().SetWord(2, static_cast<std::uint16_t>(changes));
}

TEST_F(EMFDocTest, ANewScoreHasAPageOfSystemsAndStavesAndNothingToUndo) {
    CEMFDoc& doc = NewScoreDoc();
    ASSERT_NE(doc.GetScore(), nullptr);
    const ScoreData data = doc.GetScore()->GetData();
    EmfResetCursor(data, 0);
    EXPECT_EQ(EmfPartCount(data, 0), 1);
    ASSERT_TRUE(EmfSeekPart(data, 0, 0));
    ASSERT_TRUE(EmfSeekPage(data, 0, 0));
    EXPECT_EQ(EmfSystemCount(data, 0), 2);
    ASSERT_TRUE(EmfSeekSystem(data, 0, 0));
    EXPECT_EQ(EmfStaffCount(data, 0), 2);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());
    EXPECT_FALSE(doc.IsModified());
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
    EXPECT_EQ(test::ScoreDocFixture::FileBytes(one), test::ScoreDocFixture::FileBytes(two));
    EXPECT_TRUE(sink.Messages().empty());
}

TEST_F(EMFDocTest, AFileThatCannotBeReadLeavesNoScore) {
    const auto bad = folder / "bad.vov";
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

    doc.SetModifiedFlag(true);
    ASSERT_EQ(Backups().size(), 1u);
    EXPECT_EQ(Backups()[0], doc.GetScore()->m_backupPath);
    EXPECT_EQ(doc.GetScore()->m_nChangeCount, 0);

    // Saving clears the flag, and the backup goes with it.
    ASSERT_TRUE(doc.OnSaveDocument((folder / "saved.vov").string()));
    EXPECT_TRUE(Backups().empty());
}

TEST_F(EMFDocTest, ClearingTheFlagWithoutAScoreTouchesNoFile) {
    const auto other = folder / "backup" / "other.vov";
    std::ofstream(other) << "x";
    CEMFDoc& doc = NewDoc();
    doc.CDocument::SetModifiedFlag(true);
    doc.SetModifiedFlag(false);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(std::filesystem::exists(other));
}

// Takes the second staff of the first system out of the work copy.
void RemoveAStaff(CEMFDoc& doc, CEMFScore& work) {
    const ScoreData data = work.GetData();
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
    builder.failReflow = true;
    CEMFScore work(doc.GetHeader(), ScoreData{});
    ASSERT_TRUE(doc.BeginWorkCopy(work));
    RemoveAStaff(doc, work);
    EXPECT_FALSE(doc.CommitWorkCopy(work));
    EXPECT_TRUE(doc.m_bWorkCopyUndone);
    EXPECT_FALSE(doc.CanRedo());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(Bytes(doc), before);
    EXPECT_EQ(sink.Messages().size(), 1u);

    // The next work copy starts clean.
    builder.failReflow = false;
    CEMFScore again(doc.GetHeader(), ScoreData{});
    ASSERT_TRUE(doc.BeginWorkCopy(again));
    EXPECT_FALSE(doc.m_bWorkCopyUndone);
    ASSERT_TRUE(doc.CommitWorkCopy(again));
}

TEST_F(EMFDocTest, TheDocumentOfAScoreIsFoundAndAForeignBlockKeepsTheCallersContext) {
    CEMFDoc& first = NewScoreDoc();
    CEMFDoc& second = NewScoreDoc();
    SetCurrentScore(first.GetHeader());
    EXPECT_EQ(FindDocOfScore(second.GetScore()->GetData()), &second);
    EXPECT_EQ(GetCurrentScore(), second.GetHeader());
    EXPECT_EQ(GetDrumSegmentsOfData(first.GetScore()->GetData()), &first.DrumSegments());

    const ScoreHeader foreign = EmfAllocScoreHeader();
    const ScoreData foreignData = EmfInitScoreHeader(foreign);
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
        const auto* rect = dynamic_cast<const UpdateHintRect*>(object);
        withRect.push_back(rect != nullptr && rect->m_nErase == 1 && rect->m_nExtra == 1);
    }
    std::vector<LPARAM> hints;
    std::vector<bool> withRect;
};

TEST_F(EMFDocTest, ViewsAreUpdatedAfterACommitAndAfterUndo) {
    static test::QtTestApp app;
    CEMFDoc& doc = NewScoreDoc();
    doc.m_bAutoDelete = false;
    HintView view;
    doc.AddView(&view);
    CEMFScore work(doc.GetHeader(), ScoreData{});
    ASSERT_TRUE(doc.BeginWorkCopy(work));
    RemoveAStaff(doc, work);
    ASSERT_TRUE(doc.CommitWorkCopy(work));
    doc.OnEditUndo();
    EXPECT_EQ(view.hints, (std::vector<LPARAM>{0, 0}));
    EXPECT_EQ(view.withRect, (std::vector<bool>{true, false}));
    doc.RemoveView(&view);
}

// Palettes that remember whether they are shown.
class ShownPalettes : public PaletteWindows {
public:
    bool IsVisible(int p) override { return shown[static_cast<std::size_t>(p)]; }
    void Show(int p, bool show) override { shown[static_cast<std::size_t>(p)] = show; }
    std::array<bool, tool::kPaletteCount> shown{};
};

TEST_F(EMFDocTest, ThePalettesGoWithTheLastScoreAndComeBackWithTheNext) {
    ShownPalettes palettes;
    PaletteManager().SetWindows(&palettes);
    const PlacementSet saved = PaletteManager().Placements();
    PaletteManager().LoadDefaultPlacements(Area{0, 0, 1023, 739});

    NewDoc();
    NewDoc();
    EXPECT_TRUE(palettes.shown[0]);
    EXPECT_FALSE(palettes.shown[2]);
    docs.pop_back();
    EXPECT_TRUE(palettes.shown[0]) << "another score is still open";
    docs.pop_back();
    EXPECT_FALSE(palettes.shown[0]);
    NewDoc();
    EXPECT_TRUE(palettes.shown[0]);

    PaletteManager().SetWindows(nullptr);
    PaletteManager().Placements() = saved;
}

}  // namespace
}  // namespace lyr
