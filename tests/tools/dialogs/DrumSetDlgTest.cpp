/*
 * Drives the drum map in two ways: as a bare control whose composed picture and sounds are read
 * back, and inside the modal dialog, where mouse events and button clicks stand for the user. The
 * fixture fills the block with the default notes and installs a timer module that plays into a
 * recording output. For the dialog, the user's actions are queued first and the modal call entered
 * after them. Once it returns, the tests compare the block and the recorded messages with what the
 * drags and the closing button should have left.
 */
#include "tools/dialogs/DrumSetDlg.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/midi/MidiOutput.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerEntries.h"
#include "platform/midi/TimerModule.h"
#include "platform/ui/WinDefs.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"
#include "tools/dialogs/DrumMapCtrl.h"

namespace lyr {
namespace {

using test::QtTestApp;

// Compared as a whole, line break included, so a change of the dialog's wording must be repeated
// here.
constexpr const char* kNotCompleted = "Drum set is not completed.\nDo you want to finish assignment anyway?";

// The drum map of a first start; the drums sound into a recording output.
class DrumSetDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        DrumSetDefaults(block);
        // The fixture keeps its own reference to this output, so a test can read what the module
        // sent.
        module.SetOutputs({output});
        InstallTimerModule(&module);
    }
    // The installed pointer leads to a member of this fixture, so it is taken back before the
    // fixture is destroyed.
    void TearDown() override { InstallTimerModule(nullptr); }

    // The widget is found by its object name and the cast is unchecked, so whatever is named
    // drumMap must be a CDrumMapCtrl.
    static CDrumMapCtrl& MapOf(QWidget& dialog) {
        auto* map = dialog.findChild<QWidget*>(QStringLiteral("drumMap"));
        EXPECT_NE(map, nullptr);
        return *static_cast<CDrumMapCtrl*>(map);
    }
    // Integer midpoint of the box: edges 10 and 13 give 11.
    static QPoint Centre(const DrumMapItem& item) {
        return QPoint((item.box.left + item.box.right) / 2, (item.box.top + item.box.bottom) / 2);
    }
    // The note must have a label on the map, because the index found for it is used directly as a
    // subscript.
    static QPoint Drum(CDrumMapCtrl& map, int note) {
        return Centre(map.Map().Drums()[static_cast<std::size_t>(map.Map().DrumIndexOf(note))]);
    }
    static QPoint Band(CDrumMapCtrl& map, int position) {
        return Centre(map.Map().Positions()[static_cast<std::size_t>(position)]);
    }
    // Qt wants the button that changed in `button` and the buttons still down in `buttons`: a
    // release passes the left button and then none. sendEvent delivers at once, so a caller can
    // check the effect on its next line.
    static void Mouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, buttons, modifiers);
        QApplication::sendEvent(&widget, &event);
    }
    static void Drag(CDrumMapCtrl& map, QPoint from, QPoint to) {
        Mouse(map, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Mouse(map, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Mouse(map, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // Captions are compared with their ampersand, so "OK" without it would match nothing and click
    // nothing.
    static void Click(QWidget& dialog, const char* text) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == QLatin1String(text)) button->click();
        }
    }
    // Runs the dialog on the block with `user` acting on it once shown.
    bool Run(std::function<void(QWidget&)> user) {
        // Queued before the modal call, which does not return until the dialog closes; `user`
        // therefore has to close it.
        QtTestApp::WhenModalShown(std::move(user));
        return RunDrumSetDialog(block, 1);
    }

    QtTestApp qt;
    test::RecordingMessageSink messages;
    // The module is built from this clock, so the clock must be declared above it.
    VirtualClock clock;
    TimerModule module{clock};
    std::shared_ptr<RecordingOutput> output = std::make_shared<RecordingOutput>();
    DrumSetBlock block;
};

TEST_F(DrumSetDlgTest, AFirstStartDrawsTheDefaultLinks) {
    CDrumMapCtrl map(1);
    ASSERT_TRUE(map.Init(block.bytes));
    EXPECT_EQ(map.Map().Picture(), (RECT{110, 10, 350, 390}));  // the staff picture is there
    const QImage picture = map.Composed();
    ASSERT_EQ(picture.size(), QSize(460, 400));
    // Position 0's link to Bass Drum 1 (note 36) runs from (344, 382) to (358, 366).
    EXPECT_EQ(picture.pixel(351, 374) & 0xFFFFFF, 0x000000u);
    // The picture's ledger line guide area right of it is white where no line runs.
    EXPECT_EQ(picture.pixel(352, 200) & 0xFFFFFF, 0xFFFFFFu);
    // The names are drawn: some ink in the label of note 36.
    bool ink = false;
    // Both loops end at the first pixel that is not white.
    for (int x = 358; x < 458 && !ink; ++x) {
        for (int y = 360; y < 373 && !ink; ++y) ink = (picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    }
    EXPECT_TRUE(ink);
}

TEST_F(DrumSetDlgTest, AStoredNoteWithoutALabelShowsNoLink) {
    // Note 90 has no label, so 24 of the 25 positions are left with a link.
    block.SetByte(0, 90);
    CDrumMapCtrl map(1);
    ASSERT_TRUE(map.Init(block.bytes));
    const QImage picture = map.Composed();
    // The midpoint of position 0's default link, black in the first test, is now white.
    EXPECT_EQ(picture.pixel(351, 374) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(map.Map().Links().size(), 24u);
}

TEST_F(DrumSetDlgTest, AnUnlinkedPositionAsksBeforeOkAndDefaultRestores) {
    bool stayedOpen = false;
    const bool ok = Run([&](QWidget& dialog) {
        CDrumMapCtrl& map = MapOf(dialog);
        // A right press on a band removes its link, which the working copy holds as 0.
        Mouse(map, QEvent::MouseButtonPress, Band(map, 6), Qt::RightButton, Qt::RightButton);
        EXPECT_EQ(map.Map().WorkingCopy()[6], 0);
        // Set before the click, because the question is asked while OK is still being handled.
        messages.Answer(MsgAnswer::No);
        Click(dialog, "&OK");
        stayedOpen = dialog.isVisible();
        // Position 6 gets its default note back, so the second OK closes without asking and one
        // message is all that is recorded.
        Click(dialog, "&Default");
        Click(dialog, "&OK");
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(ok);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, kNotCompleted);
    EXPECT_EQ(messages.Messages()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Question);
    EXPECT_EQ(block.bytes, kDrumSetDefaultNotes);
}

TEST_F(DrumSetDlgTest, YesKeepsAnIncompleteMap) {
    const bool ok = Run([&](QWidget& dialog) {
        CDrumMapCtrl& map = MapOf(dialog);
        Mouse(map, QEvent::MouseButtonPress, Band(map, 6), Qt::RightButton, Qt::RightButton);
        messages.Answer(MsgAnswer::Yes);
        Click(dialog, "&OK");
    });
    EXPECT_TRUE(ok);
    // The unlinked position reaches the block as 0.
    EXPECT_EQ(block.Byte(6), 0);
}

TEST_F(DrumSetDlgTest, OkStoresTheDragsAndCancelStoresNothing) {
    EXPECT_TRUE(Run([&](QWidget& dialog) {
        CDrumMapCtrl& map = MapOf(dialog);
        Drag(map, Drum(map, 40), Band(map, 3));  // label to band
        Drag(map, Band(map, 5), Drum(map, 77));  // band to label
        Drag(map, Drum(map, 40), Drum(map, 41));  // label to label: nothing
        Click(dialog, "&OK");
    }));
    std::array<std::uint8_t, 25> expected = kDrumSetDefaultNotes;
    expected[3] = 40;
    expected[5] = 77;
    EXPECT_EQ(block.bytes, expected);

    // The second run starts from the map stored by the first, so Cancel is measured against this
    // copy and not against the defaults.
    const DrumSetBlock before = block;
    EXPECT_FALSE(Run([&](QWidget& dialog) {
        CDrumMapCtrl& map = MapOf(dialog);
        Drag(map, Drum(map, 50), Band(map, 0));
        // The drag and the default notes both stay in the working copy, which Cancel drops.
        Click(dialog, "&Default");
        Click(dialog, "&Cancel");
    }));
    EXPECT_EQ(block.bytes, before.bytes);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(DrumSetDlgTest, ShiftClickSoundsTheDrumUntilRelease) {
    CDrumMapCtrl map(1);
    ASSERT_TRUE(map.Init(block.bytes));
    Mouse(map, QEvent::MouseButtonPress, Drum(map, 36), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(output->Messages().size(), 1u);
    // The status is in the low byte, the note above it and the velocity above that: 0x99, 0x24 and
    // 0x55 make 0x552499.
    EXPECT_EQ(output->Messages()[0].word, 0x99u | 36u << 8 | 85u << 16);  // channel index 9, velocity 85
    Mouse(map, QEvent::MouseButtonRelease, Drum(map, 36), Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    ASSERT_EQ(output->Messages().size(), 2u);
    // The mask keeps the status and the note, 0x2489, and leaves the release velocity unchecked.
    EXPECT_EQ(output->Messages()[1].word & 0xFFFFu, 0x89u | 36u << 8);
    // Without Shift a click sounds nothing.
    Mouse(map, QEvent::MouseButtonPress, Drum(map, 38), Qt::LeftButton, Qt::LeftButton);
    Mouse(map, QEvent::MouseButtonRelease, Drum(map, 38), Qt::LeftButton, Qt::NoButton);
    // Still the two messages of the Shift click.
    EXPECT_EQ(output->Messages().size(), 2u);
}

}  // namespace
}  // namespace lyr
