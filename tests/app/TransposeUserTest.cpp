// A user transposes a new score in the running program: notes on the middle
// line (B), Edit > Transpose, Key D with Closest, OK: the notes and the key
// go a tone up on screen; Edit > Undo brings the score back byte for byte.

#include <gtest/gtest.h>

#include <QImage>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <vector>

#include "app/Application.h"
#include "app/MainFrame.h"
#include "document/EMFDoc.h"
#include "document/ScoreCommandIds.h"
#include "document/WholeScoreCommands.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/EMFView.h"
#include "model/vov/VovFile.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "store/records/ToolIds.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/app/ScoreWindowUser.h"
#include "tests/support/QtTestApp.h"
#include "tools/dialogs/TransposeSheet.h"

namespace lyr::test {
namespace {

std::vector<std::uint8_t> SavedBytes(CEMFDoc& doc) {
    std::vector<std::uint8_t> out;
    SetCurrentScore(doc.GetHeader());
    WriteScoreBytes(*doc.GetScore(), &doc.DrumSegments(), out);
    return out;
}

// Where the heads of the first staff's stems stand on the page: half a head
// right of each stem's box (a signature written in front may have moved them).
std::vector<int> HeadXs(CEMFDoc& doc) {
    const RECT staff = FirstPageStaffRect(doc, 0);
    const ScoreData data = doc.GetScore()->GetData();
    // The scratch row is wherever the last walk left it: on the first staff first.
    EmfResetCursor(data, kScratchRow);
    if (!EmfSeekPart(data, kScratchRow, 0) || !EmfSeekPage(data, kScratchRow, 0) || !EmfSeekSystem(data, kScratchRow, 0) ||
        !EmfSeekStaff(data, kScratchRow, 0)) {
        return {};
    }
    const StaffStreamView view = EmfStaffStreamView(data, kScratchRow);
    std::vector<int> heads;
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        if (view.TagAt(at) == tag::kStem) heads.push_back(staff.left + view.BoxAt(at).left + 16);
    }
    return heads;
}

// Dark pixels of the view between two page heights (the lines excluded),
// two pixels either side of a page x.
int DarkBetween(const ScoreWindowUser& user, const QImage& shot, int x, int top, int bottom) {
    const QPoint from = user.Client(x, top);
    const QPoint to = user.Client(x, bottom);
    int dark = 0;
    for (int y = from.y() + 1; y < to.y(); ++y) {
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p(from.x() + dx, y);
            if (shot.rect().contains(p)) dark += qGray(shot.pixel(p)) < 100;
        }
    }
    return dark;
}

TEST(TransposeUserTest, KeyDClosestMovesNotesAndKeyATonUpOnScreenAndUndoRestores) {
    ScopedXdgFolders folders;
    const std::uint32_t toolState = PaletteManager().State();
    char arg0[] = "lyrandelle";
    char* argv[] = {arg0, nullptr};
    RunApplication(1, argv, [&](CMainFrame& frame) {
        ScoreWindowUser user{frame};
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        QTest::qWait(20);
        if (!user.TakeActiveView()) return frame.close(), void();
        frame.OnCommand(scorecmd::kInsertMode);
        EXPECT_TRUE(ScoreWindowUser::ChooseTool(tool::kQuarterNote));
        const RECT staff = FirstPageStaffRect(user.Doc(), 0);
        const int middle = (staff.top + staff.bottom) / 2;
        const int step = (staff.bottom - staff.top) / 8;
        const int clicks[] = {staff.left + 400, staff.left + 700};
        for (const int x : clicks) user.ClickAt(x, middle);
        const std::vector<std::uint8_t> before = SavedBytes(user.Doc());
        QTest::qWait(30);
        const QImage shown = user.view->viewport()->grab().toImage();

        QtTestApp::WhenModalShown([](QWidget& modal) {
            auto* sheet = dynamic_cast<CTransposeSheet*>(&modal);
            if (sheet == nullptr) return static_cast<void>(static_cast<QDialog&>(modal).reject());
            EXPECT_TRUE(sheet->TypePage().ModeButton(1)->isChecked()) << "a first start opens in Key mode";
            EXPECT_TRUE(sheet->TypePage().DirectionButton(2)->isChecked()) << "with Closest";
            sheet->TypePage().Bar()->setValue(-2);  // D major
            sheet->accept();
        });
        QAction* transpose = FindMenuAction(frame.menuBar(), cmd::kTranspose);
        ASSERT_NE(transpose, nullptr);
        EXPECT_TRUE(transpose->isEnabled());
        transpose->trigger();
        QTest::qWait(30);
        const QImage moved = user.view->viewport()->grab().toImage();
        // The heads stood on the middle line (B), half in the space above it and
        // half in the one below; C sharp fills the space above and leaves the one below.
        const std::vector<int> heads = HeadXs(user.Doc());
        ASSERT_EQ(heads.size(), 2u);
        for (std::size_t i = 0; i < heads.size(); ++i) {
            const int was = clicks[i] + 16;
            const int above = DarkBetween(user, shown, was, middle - 2 * step, middle);
            const int below = DarkBetween(user, shown, was, middle, middle + 2 * step);
            EXPECT_GT(DarkBetween(user, moved, heads[i], middle - 2 * step, middle), above) << "note " << i;
            EXPECT_LT(DarkBetween(user, moved, heads[i], middle, middle + 2 * step), below) << "note " << i;
        }
        EXPECT_NE(SavedBytes(user.Doc()), before);

        FindMenuAction(frame.menuBar(), ID_EDIT_UNDO)->trigger();
        QTest::qWait(20);
        EXPECT_EQ(SavedBytes(user.Doc()), before);
        user.Doc().SetModifiedFlag(false);
        frame.close();
    });
    PaletteManager().ResetToolFlags(true);
    PaletteManager().SetToolBits(0xFFFFFFFF, toolState);
}

}  // namespace
}  // namespace lyr::test
