// Edit > Part Linking (Ctrl+L) in the running program: on a two-staff system
// of a three-part score the user ticks parts 0 and 2 and presses OK; the
// lower staff is labelled with part 2's name, and one Undo brings the bytes
// of the score back.

#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "document/EMFDoc.h"
#include "document/view/EMFView.h"
#include "model/score/EditScore.h"
#include "model/score/StaffTable.h"
#include "model/score/ViewSettings.h"
#include "model/score/VoiceTable.h"
#include "model/vov/VovFile.h"
#include "notation/layout/PageDrawing.h"
#include "platform/gfx/RecordingDC.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "store/cursor/ScoreCursor.h"
#include "store/parts/PartNames.h"
#include "structure/dialogs/ColumnListBox.h"
#include "structure/dialogs/RelinkPartsDlg.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/app/NewScoreProgram.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// Walks one new score through a change and back: it is given three parts, its bytes and drawn
// labels are recorded, the dialog is driven by mouse and keyboard, and both records are compared
// again after the command and after Undo. The helpers share the cursor row kScratchRow, so the
// ones that seek with it reset it first and leave it reset. The third part is added before the
// first record is taken, so Undo has just the relinking to reverse. The modal handler must be in
// place before the shortcut is sent.
std::vector<std::uint8_t> ScoreBytes(CEMFDoc& doc) {
    std::vector<std::uint8_t> out;
    SetCurrentScore(doc.GetHeader());
    EXPECT_EQ(WriteScoreBytes(*doc.GetScore(), &doc.DrumSegments(), out), 1);
    return out;
}

// The score part gets a third part; the parts are named after instruments.
void MakeThreeParts(CEMFDoc& doc) {
    CEMFEditScore& score = *doc.GetScore();
    score.SelectContext();
    const ScoreData data = score.GetData();
    EmfResetCursor(data, kScratchRow);
    ASSERT_TRUE(EmfSeekPart(data, kScratchRow, 0));
    const CStaffTable parts = CVoiceTable(score.GetRowVoiceTable(kScratchRow)).Staves();
    // The new entry is written at index 2, which is the next free one only if the score starts
    // with exactly two.
    ASSERT_EQ(parts.Count(), 2);
    parts.SetCount(3);
    parts.InitEntry(2, 2);
    parts.SetPartNumber(2, 2);
    // Each pair holds a full and a short name. The test accepts either form of the last pair as
    // the label.
    const char* names[][2] = {{"Flute", "Fl."}, {"Oboe", "Ob."}, {"Horn", "Hn."}};
    for (int part = 0; part < 3; ++part) ASSERT_EQ(EmfSetPartName(data, kScratchRow, part, names[part][0], names[part][1]), 1);
    EmfResetCursor(data, kScratchRow);
}

// The labels drawn beside the staves of the first system.
std::vector<std::string> FirstSystemLabels(CEMFDoc& doc) {
    CEMFEditScore& score = *doc.GetScore();
    score.SelectContext();
    const ScoreData data = score.GetData();
    EmfResetCursor(data, kScratchRow);
    // The seeks narrow down from the part to its first page and then to the first system, where
    // the labels are drawn from.
    EmfSeekPart(data, kScratchRow, 0);
    EmfSeekPage(data, kScratchRow, 0);
    score.SeekSystem(kScratchRow, 0);
    RecordingDC dc(RECT{0, 0, 2500, 3600});
    DrawStaffLabels(score, kScratchRow, &dc, ZoomRatio{});
    std::vector<std::string> labels;
    // Cuts out the text between the quotes, which must be the last argument. In a call such as
    // TextOut(1,2,"Horn") the quote is at 12 and the length is 19, so 19 - 12 - 3 = 4 characters
    // are taken, dropping both quotes and the parenthesis.
    for (const std::string& call : dc.CallsStartingWith("TextOut(")) labels.push_back(call.substr(call.find('"') + 1, call.size() - call.find('"') - 3));
    EmfResetCursor(data, kScratchRow);
    return labels;
}

TEST(RelinkPartsUserTest, CtrlLLinksTheLowerStaffToTheThirdPartAndUndoTakesItBack) {
    RunOnNewScore([](CMainFrame& frame, ScoreWindowUser& user) {
        CEMFDoc& doc = user.Doc();
        MakeThreeParts(doc);
        const std::uint8_t viewFlags = ViewSettings().Byte(vovviewblock::kFlags);
        // Bits 2 and 3 form one field, cleared before the value 2 goes in. Flags of 0x05 become
        // 0x01 and then 0x09, and the other bits stay. The old byte is put back at the end.
        ViewSettings().SetByte(vovviewblock::kFlags, static_cast<std::uint8_t>((viewFlags & ~0x0C) | 2 << 2));  // part names
        const RECT staff = FirstPageStaffRect(doc, 1);
        RECT area{};
        EXPECT_EQ(user.view->ActivateStaffAt((staff.left + staff.right) / 2, (staff.top + staff.bottom) / 2, &area), 1);
        const auto before = ScoreBytes(doc);
        const auto labelsBefore = FirstSystemLabels(doc);
        EXPECT_EQ(labelsBefore.size(), 2U);

        bool opened = false;
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CRelinkPartsDlg*>(&modal);
            // A different modal window is closed so that it cannot hold up the run. `opened` then
            // stays false and the check after the shortcut fails.
            if (dialog == nullptr) return modal.close(), void();
            opened = true;
            CColumnListBox& list = *dialog->List();
            EXPECT_EQ(list.GetCount(), 3);
            // Row 0 is left alone because it is expected to be ticked already. The clicks toggle:
            // row 1 loses its tick and row 2 gains one.
            for (int row : {1, 2}) QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.CellRect(row, relinkcolumn::kBox).center());
            EXPECT_TRUE(dialog->IsTicked(0) && !dialog->IsTicked(1) && dialog->IsTicked(2));
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        QTest::keyClick(user.view->viewport(), Qt::Key_L, Qt::ControlModifier);
        QTest::qWait(10);
        EXPECT_TRUE(opened);
        const auto labels = FirstSystemLabels(doc);
        ASSERT_EQ(labels.size(), 2U);
        EXPECT_EQ(labels[0], labelsBefore[0]);
        EXPECT_TRUE(labels[1] == "Horn" || labels[1] == "Hn.") << labels[1];
        // Shows that the command changed the stored score. Without this, the comparison after Undo
        // would also pass if nothing had happened.
        EXPECT_NE(ScoreBytes(doc), before);

        QAction* undo = FindMenuAction(frame.menuBar(), ID_EDIT_UNDO);
        EXPECT_NE(undo, nullptr);
        if (undo != nullptr) undo->trigger();
        QTest::qWait(10);
        EXPECT_EQ(ScoreBytes(doc), before);
        EXPECT_EQ(FirstSystemLabels(doc), labelsBefore);
        ViewSettings().SetByte(vovviewblock::kFlags, viewFlags);
    });
}

}  // namespace
}  // namespace lyr::test
