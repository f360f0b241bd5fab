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

// The strip just left of the first system's staves, from the top of its
// first staff to the bottom of its second, where its bracket goes.
QImage BracketStrip(CEMFView& view) {
    CEMFDoc& doc = *view.ScoreDocument();
    const RECT upper = FirstPageStaffRect(doc, 0);
    const RECT lower = FirstPageStaffRect(doc, 1);
    const POINT scroll = view.GetPixelScrollPos();
    const ZoomRatio& zoom = view.Zoom();
    const int left = zoom.Scale(upper.left) - scroll.x;
    const int spacing = zoom.Scale((upper.bottom - upper.top) / 4);
    const QRect strip(QPoint(left - 2 * spacing, zoom.Scale(upper.top) - scroll.y),
                      QPoint(left - 1, zoom.Scale(lower.bottom) - scroll.y));
    return view.viewport()->grab().toImage().copy(strip);
}

// How many pixels of two strips differ.
int ChangedPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) changed += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return changed;
}

TEST(BracketingUserTest, SetSelectionDrawsTheBracketBesideTheFirstSystemAndUndoTakesItAway) {
    ScopedXdgFolders folders;
    QImage before, after, undone;
    bool dialogShown = false;
    RunProgram([&](CWinApp&, CMainFrame& frame) {
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        auto* child = dynamic_cast<CEMFFrame*>(frame.MDIGetActive());
        auto* view = child != nullptr ? dynamic_cast<CEMFView*>(child->GetSplitter()->GetPane(0, 0)) : nullptr;
        EXPECT_NE(view, nullptr);
        if (view == nullptr) return;
        QTest::qWait(50);
        before = BracketStrip(*view);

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
        after = BracketStrip(*view);

        FindMenuAction(frame.menuBar(), ID_EDIT_UNDO)->trigger();
        QTest::qWait(50);
        undone = BracketStrip(*view);
    });
    EXPECT_TRUE(dialogShown);
    ASSERT_GT(before.height(), 0);
    EXPECT_GE(ChangedPixels(before, after), before.height()) << "the bracket's bar beside the first system";
    EXPECT_EQ(ChangedPixels(before, undone), 0) << "Undo took it away";
}

}  // namespace
}  // namespace lyr::test
