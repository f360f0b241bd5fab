// Edit > Error Check in the running program: Ctrl+E on a score whose first
// measure holds one quarter too many shows the Error Check window and the
// measure highlighted behind the staff lines; Ignore goes on; Quit Check
// takes the highlight away. A score without faults only says so.

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/MainFrame.h"
#include "app/program/OpenByExtension.h"
#include "document/EMFDoc.h"
#include "document/ScoreCommandIds.h"
#include "document/view/EMFView.h"
#include "model/score/EditScore.h"
#include "model/score/ViewSettings.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "store/edits/NotesAtPoint.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/ScoreWindowUser.h"
#include "tests/support/QtTestApp.h"
#include "tools/dialogs/ErrorCheckDlg.h"

namespace lyr::test {
namespace {

// Pixels of the colour in the view's viewport as it paints now.
int PixelsOf(CEMFView& view, QRgb colour) {
    const QImage shot = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) count += shot.pixel(x, y) == colour;
    }
    return count;
}

QRgb HighlightRgb() {
    const COLORREF colour = ViewSettings().DWord(vovviewblock::ColourAt(vovviewblock::kHighlightColour));
    return qRgb(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF);
}

TEST(ErrorCheckUserTest, CtrlEShowsTheFaultyMeasureIgnoreGoesOnQuitRemovesTheHighlight) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        ScoreWindowUser user{frame};
        if (!user.NewScore()) return ADD_FAILURE() << "no score window", void();
        CEMFDoc& doc = user.Doc();

        // A clean new score: only the message.
        QTest::keyClick(user.view->viewport(), Qt::Key_E, Qt::ControlModifier);
        QTest::qWait(5);
        EXPECT_TRUE(ErrorCheckWindow().isNull());
        EXPECT_EQ(messages.shown.size(), 1u);
        if (!messages.shown.empty()) {
            EXPECT_EQ(messages.shown.back().text, "Error check has been finished.");
        }
        messages.shown.clear();

        // Two quarters more in the first measure than it holds.
        const RECT staff = FirstPageStaffRect(doc, 0);
        const ScoreData data = doc.GetScore()->GetData();
        for (int x : {420, 540}) {
            EmfResetCursor(data, 0);
            ASSERT_TRUE(EmfSeekPart(data, 0, 0) && EmfSeekPage(data, 0, 0) && EmfSeekSystem(data, 0, 0) &&
                        EmfSeekStaff(data, 0, 0));
            ASSERT_NE(EmfPutNoteAtPoint(data, PackStaffPoint(staff.left + x, staff.top + 20), 4, 0,
                                        rec::stem::kStemUp | rec::stem::kOwnFlags, 1, 0, kPlaceByPitch, 0),
                      0xFFFF);
        }
        const int before = PixelsOf(*user.view, HighlightRgb());
        QTest::keyClick(user.view->viewport(), Qt::Key_E, Qt::ControlModifier);
        QTest::qWait(20);
        CErrorCheckDlg* window = ErrorCheckWindow();
        if (window == nullptr) return ADD_FAILURE() << "no Error Check window", void();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->ResumeButton()->text().toStdString(), "Ignore");
        EXPECT_EQ(doc.GetScore()->ErrorCheck().highlight, 1);
        EXPECT_GT(PixelsOf(*user.view, HighlightRgb()), before) << "the measure is highlighted";

        // Ignore: on to the end of this score, which has no other fault.
        window->ResumeButton()->click();
        QTest::qWait(5);
        EXPECT_TRUE(ErrorCheckWindow().isNull());
        EXPECT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(doc.GetScore()->ErrorCheck().highlight, 0);
        messages.shown.clear();

        // Again from the menu, and Quit Check: the highlight goes.
        FindMenuAction(frame.menuBar(), scorecmd::kErrorCheck)->trigger();
        QTest::qWait(20);
        window = ErrorCheckWindow();
        if (window == nullptr) return ADD_FAILURE() << "no Error Check window the second time", void();
        window->QuitButton()->click();
        QTest::qWait(20);
        EXPECT_TRUE(ErrorCheckWindow().isNull());
        EXPECT_EQ(doc.GetScore()->ErrorCheck().highlight, 0);
        EXPECT_EQ(PixelsOf(*user.view, HighlightRgb()), before);
        EXPECT_TRUE(messages.shown.empty());
        AfxGetApp()->CloseAllDocuments(false);
    });
}

}  // namespace
}  // namespace lyr::test
