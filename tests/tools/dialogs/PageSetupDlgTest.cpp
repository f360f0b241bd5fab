/*
 * Checks the page setup dialog, where typing, spin arrows, list choices and dragging in the
 * preview all change one working frame, read through Work(). That frame is in dots, 300 to the
 * inch here, while the edit fields show inches and the spin boxes count tenths of an inch. A test
 * sets `frame` and the other inputs first and then calls Open(), which loads them; OK hands the
 * result back through the same members. The last fixture adds a real score to step through its
 * pages.
 */
#include "tools/dialogs/PageSetupDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include "store/blocks/BlockFields.h"
#include "tests/model/support/HandleFixture.h"
#include "tests/support/QtTestApp.h"
#include "tools/dialogs/PageLayoutPreview.h"

namespace lyr {
namespace {

using Field = CPageSetupDlg::Field;

// A portrait page at 300 dpi with one-inch margins.
std::array<std::uint8_t, layout::frame::kSize> Frame(int width, int height) {
    PageFrame frame;
    // A word of the record that the dialog has no field for; the test of OK checks that it comes
    // back unchanged.
    frame.record[0] = 1;
    frame.type = 1;
    frame.width = width;
    frame.height = height;
    frame.top = frame.bottom = frame.left = frame.right = 300;
    return frame.ToRecord();
}
// 8.5 by 11 inches at 300 dots an inch.
constexpr int kLetterWidth = 2550, kLetterHeight = 3300;

class PageSetupDlgTest : public ::testing::Test {
protected:
    // The dialog opened on Letter, from the File menu or the New Score dialog.
    std::unique_ptr<CPageSetupDlg> Open(bool keepSystemWidth, int width = kLetterWidth, int height = kLetterHeight) {
        auto dialog = std::make_unique<CPageSetupDlg>(keepSystemWidth);
        // Has to be set before Open(), which loads the working frame from it.
        dialog->frame = Frame(width, height);
        dialog->Open();
        return dialog;
    }
    test::QtTestApp qt;
};

TEST_F(PageSetupDlgTest, TheSizeNamesThePaperAndOnlyCustomSizesCanBeEdited) {
    auto letter = Open(true);
    EXPECT_EQ(letter->PaperType()->currentText().left(6), "Letter");
    EXPECT_FALSE(letter->Edit(CPageSetupDlg::kWidth)->isEnabled());
    EXPECT_EQ(letter->Edit(CPageSetupDlg::kWidth)->text(), "8.5");
    // 3300 dots are 11 inches, or 110 tenths.
    EXPECT_EQ(letter->Spin(CPageSetupDlg::kHeight)->value(), 110);

    // The table's A4 is 2485 by 3514, so being 5 and 6 dots off is enough to count as Custom.
    auto odd = Open(true, 2480, 3508);  // A4 measured from real paper, not the table's
    EXPECT_EQ(odd->PaperType()->currentText(), "Custom");
    EXPECT_TRUE(odd->Edit(CPageSetupDlg::kWidth)->isEnabled());
    EXPECT_TRUE(odd->Spin(CPageSetupDlg::kHeight)->isEnabled());
    // The dialog is not on screen, so isVisible() would be false for every child. isVisibleTo()
    // tells whether the button would appear once the dialog is shown.
    EXPECT_FALSE(odd->PageBack()->isVisibleTo(odd.get())) << "no score: no pages to step through";
    EXPECT_FALSE(odd->PrintInBlack()->isVisibleTo(odd.get()));

    odd->PaperType()->setCurrentIndex(0);
    EXPECT_EQ(odd->Work().width, kLetterWidth);
    EXPECT_FALSE(odd->Edit(CPageSetupDlg::kWidth)->isEnabled());
}

TEST_F(PageSetupDlgTest, TypedValuesAreClampedToThePage) {
    struct Case {
        const char* what;
        Field field;
        const char* text;
        int width, left, right, top, spin;
    };
    // Text that is no number counts as 0. A width of 0.1 inch is 30 dots and is raised to 128; the
    // left margin of 300 is then cut to 128 and the right one gets the 0 that remains. A left
    // margin of 20 inches is 6000 dots, cut to the full 2600, which is 86.7 tenths and shows as
    // 87. The spin box for the width stops at 40, though 128 dots are only about 4 tenths.
    const Case cases[] = {
        {"a page width of 0.1 inch", CPageSetupDlg::kWidth, "0.1", 128, 128, 0, 300, 40},
        {"a left margin past the width", CPageSetupDlg::kLeft, "20", 2600, 2600, 0, 300, 87},
        {"a top margin that is no number", CPageSetupDlg::kTop, "abc", 2600, 300, 300, 0, 0},
        {"a width that is no number", CPageSetupDlg::kWidth, "x", 128, 128, 0, 300, 40},
        {"a negative margin", CPageSetupDlg::kRight, "-2", 2600, 300, 0, 300, 0},
    };
    for (const Case& c : cases) {
        auto dialog = Open(true, 2600, 3300);
        dialog->Edit(c.field)->setText(QString::fromLatin1(c.text));
        const PageFrame& work = dialog->Work();
        EXPECT_EQ(work.width, c.width) << c.what;
        EXPECT_EQ(work.left, c.left) << c.what;
        EXPECT_EQ(work.right, c.right) << c.what;
        EXPECT_EQ(work.top, c.top) << c.what;
        EXPECT_EQ(dialog->Edit(c.field)->text(), QString::fromLatin1(c.text)) << c.what << ": left as typed";
        EXPECT_EQ(dialog->Spin(c.field)->value(), c.spin) << c.what << ": the arrows within their range";
    }
}

TEST_F(PageSetupDlgTest, FromTheFileMenuTheLeftArrowsKeepThePrintableWidthAndTypingDoesNot) {
    auto fileMenu = Open(true);
    fileMenu->Spin(CPageSetupDlg::kLeft)->stepBy(1);  // 1.1 inches
    // One step is a tenth of an inch, or 30 dots. The right margin gives up the same 30, so the
    // margins still add up to 600 and the printable width stays 1950.
    EXPECT_EQ(fileMenu->Work().left, 330);
    EXPECT_EQ(fileMenu->Work().right, 270);
    EXPECT_EQ(fileMenu->Edit(CPageSetupDlg::kRight)->text(), "0.9");
    fileMenu->Edit(CPageSetupDlg::kLeft)->setText("1.5");
    EXPECT_EQ(fileMenu->Work().left, 450);
    EXPECT_EQ(fileMenu->Work().right, 270) << "typing moves only the left margin";

    auto newScore = Open(false);
    newScore->Spin(CPageSetupDlg::kLeft)->stepBy(1);
    EXPECT_EQ(newScore->Work().left, 330);
    EXPECT_EQ(newScore->Work().right, 300) << "from the New Score dialog the arrows move one margin";
}

TEST_F(PageSetupDlgTest, LandscapeSwapsTheSidesAndFromTheFileMenuRecentres) {
    auto dialog = Open(true);
    dialog->Orientation()->setCurrentIndex(1);
    EXPECT_EQ(dialog->Work().width, kLetterHeight);
    EXPECT_EQ(dialog->Work().height, kLetterWidth);
    // The printed width was 2550 - 600 = 1950; on a sheet 3300 wide that leaves 1350, or 675 on
    // each side.
    EXPECT_EQ(dialog->Work().left, 675) << "the printed width stays centred";
    EXPECT_EQ(dialog->Work().right, 675);
    EXPECT_EQ(dialog->Edit(CPageSetupDlg::kWidth)->text(), "11.0");

    auto plain = Open(false);
    plain->PaperType()->setCurrentIndex(1);  // A4
    plain->Orientation()->setCurrentIndex(1);
    EXPECT_EQ(plain->Work().width, 3514);
    EXPECT_EQ(plain->Work().height, 2485);
    // Without keepSystemWidth the sides are swapped but the margin keeps its 300 dots.
    EXPECT_EQ(plain->Work().left, 300);
}

// Delivers one mouse event at once, so its effect can be checked on the next line. A move names no
// button as its cause, while `buttons` tells which are held; for a release that is none, as the
// button is already up.
void Send(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST_F(PageSetupDlgTest, DraggingTheLeftMarginLineMovesTheLeftMargin) {
    auto dialog = Open(true);
    CPageLayoutPreview* picture = dialog->Picture();
    // Must come before PageToClient, since the preview's size sets the scale between page and
    // widget.
    picture->resize(200, 260);
    // 300 is the left margin, and 1600 is about half way down the page, far from the corners where
    // two edges would be hit.
    const QPointF onLine = picture->PageToClient(QPoint(300, 1600));
    Send(picture, QEvent::MouseMove, onLine, Qt::NoButton);
    EXPECT_EQ(picture->HotEdges(), kEdgeLeft);
    EXPECT_EQ(picture->cursor().shape(), Qt::SizeHorCursor);
    Send(picture, QEvent::MouseButtonPress, onLine, Qt::LeftButton);
    const QPointF to = picture->PageToClient(QPoint(600, 1600));
    Send(picture, QEvent::MouseMove, to, Qt::LeftButton);
    Send(picture, QEvent::MouseButtonRelease, to, Qt::NoButton);
    // At 200 by 260 pixels one pixel covers at least 12 dots of the page, so the drag cannot hit
    // 600 exactly.
    EXPECT_NEAR(dialog->Work().left, 600, 20);
    // Dragging moves one margin, as typing does, even though this dialog was opened to keep the
    // system width for the arrows.
    EXPECT_EQ(dialog->Work().right, 300);
    EXPECT_EQ(dialog->Edit(CPageSetupDlg::kLeft)->text(), QString::asprintf("%.1f", dialog->Work().left / 300.0));

    // The right and top margin lines cross here, at x = 2550 - 300 = 2250, so both edge bits are
    // set and the cursor turns diagonal.
    const QPointF corner = picture->PageToClient(QPoint(kLetterWidth - 300, 300));
    Send(picture, QEvent::MouseMove, corner, Qt::NoButton);
    EXPECT_EQ(picture->HotEdges(), kEdgeTop | kEdgeRight);
    EXPECT_EQ(picture->cursor().shape(), Qt::SizeBDiagCursor);
}

TEST_F(PageSetupDlgTest, OkHandsBackTheFrameScopeAndIndentAndRestoreReloads) {
    auto dialog = Open(true);
    dialog->scope = -1;
    dialog->indent = 0;
    // Opened again because the scope and indent were set after the first Open(). A scope of -1
    // disables its list.
    dialog->Open();
    EXPECT_FALSE(dialog->Scope()->isEnabled());
    EXPECT_EQ(dialog->Indent()->count(), 8) << "Do not change, 0 to 6 inches";
    dialog->Edit(CPageSetupDlg::kTop)->setText("2");
    dialog->Restore()->click();
    EXPECT_EQ(dialog->Work().top, 300) << "Restore Original Settings";
    // Queued first so that the edits run inside DoModal's event loop.
    QTimer::singleShot(0, dialog.get(), [&] {
        dialog->Edit(CPageSetupDlg::kBottom)->setText("0.5");
        dialog->Indent()->setCurrentIndex(3);
        dialog->accept();
    });
    ASSERT_EQ(dialog->DoModal(), IDOK);
    const PageFrame out = PageFrame::FromRecord(dialog->frame);
    EXPECT_EQ(out.bottom, 150);
    EXPECT_EQ(out.record[0], 1) << "the words the dialog does not name are kept";
    EXPECT_EQ(dialog->indent, 3);
    EXPECT_EQ(dialog->scope, 0);
}

// Two score parts: the first of two pages, the second of one; each page
// with a frame of its own width.
class PageStepsTest : public test::HandleFixture {
protected:
    void SetUp() override {
        HandleFixture::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so this one has to stop by
        // itself.
        if (HasFatalFailure()) return;
        Build({1}, 2);
        MakeScore();
        ASSERT_EQ(score->InsertPart(kSeekNext, "second", ""), 1);
        ASSERT_EQ(score->InsertPage(0), 1);
        // The width is not reset between parts: the pages get 2000, 2100 and 2200, so a width
        // alone tells which page was loaded.
        int width = 2000;
        for (int part = 0; part < 2; ++part) {
            EmfResetCursor(data, 0);
            ASSERT_TRUE(EmfSeekPart(data, 0, part));
            const int pages = EmfPageCount(data, 0);
            for (int page = 0; page < pages; ++page, width += 100) {
                // The cursor is reset and the part sought again before each page, so every seek
                // starts from the same place.
                EmfResetCursor(data, 0);
                ASSERT_TRUE(EmfSeekPart(data, 0, part) && EmfSeekPage(data, 0, page));
                ASSERT_EQ(score->StoreFrameInfo(Frame(width, 3000), layout::kDepthPage), 1);
            }
        }
        // Back to the first page of the first part, where the dialog is expected to start.
        EmfResetCursor(data, 0);
        ASSERT_TRUE(EmfSeekPart(data, 0, 0) && EmfSeekPage(data, 0, 0));
    }
    test::QtTestApp qt;
};

TEST_F(PageStepsTest, PageBackAndForwardCrossScorePartsAndLoadEachFrame) {
    CPageSetupDlg dialog(true);
    // The fixture keeps ownership of the score. Like the frame, it is set before Open(), after
    // which the page buttons reflect the position in it.
    dialog.score = score.get();
    dialog.frame = Frame(2000, 3000);
    dialog.Open();
    EXPECT_FALSE(dialog.PageBack()->isEnabled());
    EXPECT_TRUE(dialog.PageForward()->isEnabled());
    dialog.PageForward()->click();
    EXPECT_EQ(dialog.Work().width, 2100);
    dialog.PageForward()->click();
    EXPECT_EQ(EmfCurPart(data, kEditRow), 1) << "into the next score part";
    EXPECT_EQ(EmfCurPage(data, kEditRow), 0);
    EXPECT_EQ(dialog.Work().width, 2200);
    EXPECT_FALSE(dialog.PageForward()->isEnabled());
    dialog.PageBack()->click();
    EXPECT_EQ(EmfCurPart(data, kEditRow), 0);
    EXPECT_EQ(EmfCurPage(data, kEditRow), 1) << "the last page of the previous score part";
    EXPECT_EQ(dialog.Work().width, 2100);
    // Page 0 of the first part still lies before this one, so Back stays enabled.
    EXPECT_TRUE(dialog.PageBack()->isEnabled());
}

}  // namespace
}  // namespace lyr
