// Bracketing as the user reaches it, in the program (offscreen): File >
// New, Edit > Bracketing..., both parts selected, "[ Set Sel ]", OK: the
// bracket is drawn beside the first system; Edit > Undo takes it away.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QTest>

#include "document/EMFDoc.h"
#include "document/EMFFrame.h"
#include "document/SetupCommands.h"
#include "document/view/EMFView.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/Menus.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/QtTestApp.h"
#include "tools/dialogs/BracketingDlg.h"

namespace lyr::test {
namespace {

// Whether a column just left of the first system's staves is dark from the
// top of its first staff to the bottom of its second: the bracket's bar.
bool BracketBarShown(CEMFView& view) {
    CEMFDoc& doc = *view.ScoreDocument();
    const RECT upper = FirstPageStaffRect(doc, 0);
    const RECT lower = FirstPageStaffRect(doc, 1);
    const POINT scroll = view.GetPixelScrollPos();
    const ZoomRatio& zoom = view.Zoom();
    const int left = zoom.Scale(upper.left) - scroll.x;
    const int spacing = zoom.Scale((upper.bottom - upper.top) / 4);
    const int top = zoom.Scale(upper.top) - scroll.y + 1;
    const int bottom = zoom.Scale(lower.bottom) - scroll.y - 1;
    const QImage image = view.viewport()->grab().toImage();
    for (int x = std::max(left - 2 * spacing, 0); x < left && x < image.width(); ++x) {
        bool dark = top < bottom && top >= 0 && bottom < image.height();
        for (int y = top; dark && y <= bottom; ++y) dark = qGray(image.pixel(x, y)) < 128;
        if (dark) return true;
    }
    return false;
}

TEST(BracketingUserTest, SetSelectionDrawsTheBracketBesideTheFirstSystemAndUndoTakesItAway) {
    ScopedXdgFolders folders;
    bool before = true, after = false, undone = true, dialogShown = false;
    RunProgram([&](CWinApp&, CMainFrame& frame) {
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        auto* child = dynamic_cast<CEMFFrame*>(frame.MDIGetActive());
        auto* view = child != nullptr ? dynamic_cast<CEMFView*>(child->GetSplitter()->GetPane(0, 0)) : nullptr;
        EXPECT_NE(view, nullptr);
        if (view == nullptr) return;
        QTest::qWait(50);
        before = BracketBarShown(*view);

        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CBracketingDlg*>(&modal);
            dialogShown = dialog != nullptr;
            if (dialog == nullptr) return modal.close(), void();
            dialog->SelectRows({0, 1});
            if (auto* set = dynamic_cast<QAbstractButton*>(GetDlgItem(dialog, 1024))) set->click();
            dialog->accept();
        });
        FindMenuAction(frame.menuBar(), cmd::kBracketing)->trigger();
        QTest::qWait(50);
        after = BracketBarShown(*view);

        FindMenuAction(frame.menuBar(), ID_EDIT_UNDO)->trigger();
        QTest::qWait(50);
        undone = BracketBarShown(*view);
    });
    EXPECT_TRUE(dialogShown);
    EXPECT_FALSE(before) << "a new score has no bracket";
    EXPECT_TRUE(after) << "the bracket beside the first system";
    EXPECT_FALSE(undone) << "Undo took it away";
}

}  // namespace
}  // namespace lyr::test
