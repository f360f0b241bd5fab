/*
 * Tests the palette windows together with the manager that holds the chosen tool, the stored
 * placements and the options. Clicks go from a button to the manager, which then updates the
 * buttons' checked, enabled and hidden states through the windows. Placements travel both ways,
 * from the manager to the windows and back, and between the manager and the profile. The remaining
 * tests cover the tool dialogs, pictures, cursors and context menu, where modal windows are
 * answered by handlers set up beforehand.
 */
#include "document/palettes/QtPaletteWindows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <string>

#include "document/palettes/ToolDialogs.h"
#include "document/palettes/ToolImages.h"
#include "document/palettes/ToolNames.h"
#include "model/score/ViewSettings.h"
#include "notation/layout/MusicFontDC.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/Profile.h"
#include "platform/ui/WinApp.h"
#include "tests/support/MusicFontEnvironment.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr {
namespace {

using namespace tool;

// The initializer registers the environment before the tests start, so the music font is set up
// for all of them. The test framework takes ownership of the object, and the variable exists just
// to make the call happen.
[[maybe_unused]] const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::MusicFontEnvironment);

class PaletteBarTest : public ::testing::Test {
protected:
    // As a fixture member the manager outlives the windows each test creates as locals, which
    // refer to it.
    CPaletteManager manager;
};

TEST_F(PaletteBarTest, AClickChecksItsToolAndShowsTheOthersState) {
    QtPaletteWindows windows(manager, nullptr);
    CPaletteBar* notes = windows.GetPaletteBar(kFirstPaletteId);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->GetDlgCtrlID(), static_cast<UINT>(kFirstPaletteId));
    EXPECT_EQ(notes->windowTitle(), "Notes");
    // Beams depend on the chosen note value, so the button starts disabled and is enabled once the
    // eighth is chosen.
    EXPECT_FALSE(notes->Button(kRightBeam)->isEnabled());

    notes->Button(kEighthNote)->click();
    EXPECT_TRUE(manager.IsChecked(kEighthNote));
    EXPECT_TRUE(notes->Button(kEighthNote)->isChecked());
    EXPECT_TRUE(notes->Button(kRightBeam)->isEnabled()) << "the beams follow the eighth";
    EXPECT_TRUE(notes->isVisible()) << "choosing a tool shows its palette";

    // Choosing a second note must release the first, as one click has to update both buttons.
    notes->Button(kQuarterNote)->click();
    EXPECT_FALSE(notes->Button(kEighthNote)->isChecked());
    EXPECT_TRUE(notes->Button(kQuarterNote)->isChecked());
    // A palette answers with null for a tool it does not hold, so callers must check before using
    // the button.
    EXPECT_EQ(notes->Button(kDot), nullptr) << "Dot is on the Rests palette";
}

TEST_F(PaletteBarTest, TheTextPaletteShowsOneOfEachRehearsalTwinAndIsKnownAsAPalette) {
    QtPaletteWindows windows(manager, nullptr);
    CPaletteBar* text = windows.GetPaletteBar(kFirstPaletteId + 9);
    EXPECT_FALSE(text->Button(kFirstRehearsalNumber)->isHidden());
    EXPECT_TRUE(text->Button(kFirstRehearsalLetter)->isHidden());
    const int rows = text->RowCount();
    // Ten of the buttons are hidden twins, and two go in a row, with the 1 rounding up. A palette
    // of 31 would show 21 of them in (31 - 10 + 1) / 2 = 11 rows.
    EXPECT_EQ(rows, (text->GetCount() - 10 + 1) / 2) << "hidden buttons take no place";
    manager.LoadDefaultPlacements(windows.DesktopArea());
    manager.m_bRehearsalLetters = true;
    // Setting the option does not by itself change the buttons; this call swaps ten shown for ten
    // hidden, so the row count stays.
    manager.RefreshRehearsalButtons(true);
    EXPECT_TRUE(text->Button(kFirstRehearsalNumber)->isHidden());
    EXPECT_FALSE(text->Button(kFirstRehearsalLetter)->isHidden());
    EXPECT_EQ(text->RowCount(), rows);

    EXPECT_TRUE(IsPaletteWindow(text));
    EXPECT_TRUE(IsPaletteWindow(text->Button(kFirstRehearsalLetter))) << "a button on a palette";
    QWidget other;
    EXPECT_FALSE(IsPaletteWindow(&other));
    EXPECT_FALSE(IsPaletteWindow(nullptr));
}

// Rows are rounded up: 22 buttons make 11 rows of two, and with five in a row four full rows and a
// fifth with two. Zero is raised to one per row, which also avoids a division by zero.
TEST_F(PaletteBarTest, RowsFollowTheButtonsPerRow) {
    QtPaletteWindows windows(manager, nullptr);
    CPaletteBar* notes = windows.GetPaletteBar(kFirstPaletteId);
    ASSERT_EQ(notes->GetCount(), 22);
    EXPECT_EQ(notes->RowCount(), 11);
    notes->SetButtonsPerRow(5);
    EXPECT_EQ(notes->RowCount(), 5);
    notes->SetButtonsPerRow(0);
    EXPECT_EQ(notes->ButtonsPerRow(), 1);
    EXPECT_EQ(notes->RowCount(), 22);
}

TEST_F(PaletteBarTest, PlacementsAreAppliedInsideTheDesktopAndRecordedBack) {
    QtPaletteWindows windows(manager, nullptr);
    const Area desktop = windows.DesktopArea();
    manager.LoadDefaultPlacements(desktop);
    // The corner at 4000, 4000 is meant to lie beyond the desktop, so applying it has to pull the
    // window back.
    manager.Placements()[2] = PackPlacement({true, 3, 4000, 4000});
    manager.ApplyPlacements(false);
    EXPECT_TRUE(windows.IsVisible(0));
    EXPECT_FALSE(windows.IsVisible(3));
    EXPECT_EQ(windows.ButtonsPerRow(2), 3);
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(windows.FrameCorner(2, x, y));
    ASSERT_TRUE(windows.FrameSize(2, w, h));
    // The full width must fit on the desktop but just the upper half of the height, so a window
    // may hang over the bottom edge.
    EXPECT_LE(x, desktop.right - w);
    EXPECT_LE(y, desktop.bottom - h / 2);

    // With true the direction is reversed: the windows' present positions are written into the
    // placements, and the corrected corner replaces 4000, 4000.
    manager.ApplyPlacements(true);
    const Placement recorded = UnpackPlacement(manager.Placements()[2]);
    EXPECT_TRUE(recorded.visible);
    EXPECT_EQ(recorded.perRow, 3);
    EXPECT_EQ(recorded.x, x);
    EXPECT_EQ(recorded.y, y);
}

TEST_F(PaletteBarTest, StoredPlacementsOfTheWrongSizeAreIgnored) {
    const Area desktop{0, 0, 1023, 739};
    manager.LoadDefaultPlacements(desktop);
    manager.Placements()[4] = PackPlacement({true, 4, 300, 200});
    // The first argument selects the bits to change and the second gives their new values, so the
    // option is switched on here.
    manager.SetToolBits(editmode::kOpenAtStartup, editmode::kOpenAtStartup);
    manager.SavePlacements();

    // A second manager starts without the changes made above, so what it shows after loading must
    // come from the profile.
    CPaletteManager next;
    next.LoadPlacements(desktop);
    EXPECT_EQ(next.Placements(), manager.Placements());
    EXPECT_NE(next.State() & editmode::kOpenAtStartup, 0u);

    // The block has the wrong length, so its contents are not decoded and the defaults for a
    // desktop starting at 0, 0 are used.
    WriteProfileBinary("ControlBars", "Palettes", std::vector<std::uint8_t>(40, 0xFF));
    CPaletteManager cut;
    cut.LoadPlacements(desktop);
    EXPECT_EQ(cut.Placements(), DefaultPlacements(0, 0));

    // With the option off the palettes all start hidden, whatever visibility their placements
    // hold.
    WriteProfileInt("ControlBars", "OpenAtStartup", 0);
    CPaletteManager closed;
    closed.LoadPlacements(desktop);
    for (std::uint32_t packed : closed.Placements()) EXPECT_FALSE(UnpackPlacement(packed).visible);
    EXPECT_EQ(closed.State() & editmode::kOpenAtStartup, 0u);
}

TEST_F(PaletteBarTest, ToolDialogsHandTheirValuesBackOnOkOnly) {
    int numerator = 4, denominator = 4;
    test::QtTestApp::WhenModalShown([](QWidget& modal) {
        auto& dialog = dynamic_cast<ToolSpinDialog&>(modal);
        dialog.SpinBox(0)->setValue(7);
        dialog.SpinBox(1)->setValue(99);  // beyond the range: held at 64
        dialog.accept();
    });
    EXPECT_TRUE(PaletteToolDialogBoxes().TimeSignature(numerator, denominator));
    EXPECT_EQ(numerator, 7);
    EXPECT_EQ(denominator, 64);

    int count = 2;
    test::QtTestApp::WhenModalShown([](QWidget& modal) {
        // The value is changed before the dialog is rejected, so the count staying at 2 and not 30
        // shows that Cancel discards the input.
        dynamic_cast<ToolSpinDialog&>(modal).SpinBox(0)->setValue(30);
        dynamic_cast<ToolSpinDialog&>(modal).reject();
    });
    EXPECT_FALSE(PaletteToolDialogBoxes().MultiRest(count));
    EXPECT_EQ(count, 2);

    // Through the manager: choosing the tool opens its dialog.
    ScopedHook<PaletteToolDialogs> boxes(PaletteToolDialogsSlot(), &PaletteToolDialogBoxes());
    test::QtTestApp::WhenModalShown([](QWidget& modal) {
        auto& dialog = dynamic_cast<ToolSpinDialog&>(modal);
        // The first box opens with the manager's present number of divisions and is left alone, so
        // 3 comes back while the second box returns the new 2.
        EXPECT_EQ(dialog.SpinBox(0)->value(), 3);
        dialog.SpinBox(1)->setValue(2);
        dialog.accept();
    });
    manager.SelectTool(kCustomRhythmicGroup);
    EXPECT_EQ(manager.m_nGroupDivisions, 3);
    EXPECT_EQ(manager.m_nGroupValue, 2);
}

// Black pixels of a picture.
int InkOf(const QPixmap& pixmap) {
    // Pixels are counted by opacity and not by colour: one counts when its alpha is above 128, so
    // faint edges and a transparent background do not. An empty picture gives 0.
    const QImage image = pixmap.toImage();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128) ++ink;
    return ink;
}

TEST_F(PaletteBarTest, ButtonsShowTheirToolsPictureAndName) {
    ASSERT_FALSE(test::MusicFontEnvironment::family.empty());
    // The face name is a shared setting reached by reference, so it is kept here and restored at
    // the end of the test.
    const std::string savedFace = MusicFontFace();
    MusicFontFace() = test::MusicFontEnvironment::family;

    QtPaletteWindows windows(manager, nullptr);
    CPaletteBar* notes = windows.GetPaletteBar(kFirstPaletteId);
    QToolButton* quarter = notes->Button(kQuarterNote);
    EXPECT_EQ(quarter->toolTip(), "Note 1/4");
    EXPECT_FALSE(quarter->icon().isNull());
    // The button's picture is the tool's (drawn when first shown), in every size and mode.
    const QIcon drawn(ToolPixmap(kQuarterNote, 24));
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
        for (const int size : {16, 24, 32}) {
            EXPECT_EQ(quarter->icon().pixmap(size, mode).toImage(), drawn.pixmap(size, mode).toImage()) << size;
            EXPECT_EQ(quarter->icon().actualSize(QSize(size, size), mode), drawn.actualSize(QSize(size, size), mode));
        }
    }
    // The range stops before kLast, whose picture is required to be blank by the next check.
    for (int id = kFirst; id < kLast; ++id) EXPECT_GT(InkOf(ToolPixmap(id, 24)), 0) << id;
    EXPECT_EQ(InkOf(ToolPixmap(kLast, 24)), 0) << "the reserved tool shows nothing";
    EXPECT_NE(ToolPixmap(kQuarterNote, 24).toImage(), ToolPixmap(kHalfNote, 24).toImage());
    EXPECT_NE(ToolPixmap(16483, 24).toImage(), ToolPixmap(16484, 24).toImage()) << "one and two sharps";

    MusicFontFace() = savedFace;
}

TEST_F(PaletteBarTest, TheFlatBarsOptionMakesTheButtonsFlat) {
    const std::uint32_t saved = AppSettingsBlock().DWord(0);
    for (const bool bFlat : {true, false}) {
        // The option is set before the windows are created, and they are created anew for each
        // value, so the buttons are built under the setting being tested. The other bits keep
        // their saved values.
        AppSettingsBlock().SetDWord(0, bFlat ? (saved | kAppFlatBars) : (saved & ~kAppFlatBars));
        QtPaletteWindows windows(manager, nullptr);
        EXPECT_EQ(windows.GetPaletteBar(kFirstPaletteId)->Button(kQuarterNote)->autoRaise(), bFlat);
        EXPECT_EQ(windows.GetPaletteBar(kFirstPaletteId + 9)->Button(kFirstRehearsalNumber)->autoRaise(), bFlat);
    }
    AppSettingsBlock().SetDWord(0, saved);
}

TEST_F(PaletteBarTest, ToolCursorsAreTheToolsPictureAndModeCursorsTheSystems) {
    // The chosen tool's picture fills a 32 by 32 cursor whose hot spot is the centre, 16, 16, so
    // the symbol sits around the point that is clicked.
    CursorChoice eighth;
    eighth.id = kEighthNote + 768;
    eighth.tool = kEighthNote;
    eighth.beam = CursorChoice::kRightBeam;
    const QCursor cursor = ToolCursor(eighth);
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(cursor.hotSpot(), QPoint(16, 16));
    EXPECT_GT(InkOf(cursor.pixmap()), 0);
    // A copy that differs in nothing but the beam, so a different picture must come from the
    // beam's mark.
    CursorChoice plain = eighth;
    plain.beam = CursorChoice::kNoBeam;
    EXPECT_NE(ToolCursor(plain).pixmap().toImage(), cursor.pixmap().toImage()) << "the beam is marked";

    struct Mode {
        int id;
        Qt::CursorShape shape;
    };
    // These choices carry an id and no tool. Most of the ids map to a standard system shape; the
    // last two have drawn cursors of their own.
    for (const Mode m : {Mode{0, Qt::ArrowCursor}, Mode{305, Qt::OpenHandCursor}, Mode{306, Qt::ClosedHandCursor},
                         Mode{165, Qt::DragCopyCursor}, Mode{212, Qt::SizeAllCursor}, Mode{20603, Qt::BitmapCursor},
                         Mode{20602, Qt::BitmapCursor}}) {
        CursorChoice choice;
        choice.id = m.id;
        EXPECT_EQ(ToolCursor(choice).shape(), m.shape) << m.id;
    }
}

// The frame's menu with its View > Palettes popup.
MenuBarDef MenuWithPalettes(bool withPalettes) {
    using I = MenuItem;
    // The commands take consecutive ids from kFirstPaletteId, each with its palette's title.
    // Without the popup the View menu keeps Zoom alone, so a search for the palettes finds
    // nothing.
    std::vector<MenuItem> palettes;
    for (int p = 0; p < 3; ++p) palettes.push_back(I::Command(tool::PaletteTitle(p), static_cast<UINT>(kFirstPaletteId + p)));
    std::vector<MenuItem> view{I::Command("&Zoom", 276)};
    if (withPalettes) view.push_back(I::Popup("&Palettes", palettes));
    return {I::Popup("&View", view)};
}

TEST_F(PaletteBarTest, TheContextMenuIsTheFramesViewPalettesMenu) {
    CWinApp app;
    test::RecordingMessageSink sink;
    auto* frame = new CMDIFrameWnd;
    frame->SetDefaultMenu(MenuWithPalettes(true), {});
    QtPaletteWindows windows(manager, frame);
    manager.m_bReplacePalettes = true;
    CPaletteBar* rests = windows.GetPaletteBar(kFirstPaletteId + 1);

    QStringList shown;
    // The context menu runs its own event loop and blocks the caller, so a timer looks for the
    // open popup every 5 ms, reads its entries and closes it. It has to be running before the
    // event is sent.
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [&shown, timer] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions()) shown << action->text();
            timer->stop();
            // Deletion is deferred because the timer is still delivering the signal that runs this
            // handler.
            timer->deleteLater();
            menu->close();
        }
    });
    timer->start();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(20, 20));
    QApplication::sendEvent(rests, &click);
    EXPECT_EQ(shown, (QStringList{"Notes", "Rests", "Articulations"}));
    // The palette that was clicked is remembered even though the menu was closed without a choice.
    EXPECT_EQ(manager.m_lastPaletteId, kFirstPaletteId + 1);
    EXPECT_TRUE(sink.Messages().empty());

    // No timer waits this time: with no palettes popup in the frame's menu, the palette must show
    // the message and return without opening anything.
    frame->SetDefaultMenu(MenuWithPalettes(false), {});
    QApplication::sendEvent(rests, &click);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "Can't find menu.");
    delete frame;
}

}  // namespace
}  // namespace lyr
