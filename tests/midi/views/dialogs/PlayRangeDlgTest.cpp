// The Set MIDI Play Range dialog driven offscreen: a "to" below the "from"
// is refused and the dialog stays; a range starting before the first
// measure opens on the whole song with the range controls disabled.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "midi/views/dialogs/PlayRangeDlg.h"
#include "midi/views/dialogs/SpinBar.h"
#include "platform/ui/WinDefs.h"
#include "tests/midi/views/dialogs/DialogKeys.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

// Runs the play range dialog modally and works its controls from a callback that is set up
// beforehand, because the modal call returns only once the dialog has closed. What the callback
// sees is copied into locals and compared afterwards. The first test goes through the function
// that fills and reads back the fields, the second builds the dialog itself so that its members
// can be read after it closes. A message sink records what the dialog reports, so a refusal can be
// checked by its text.
TEST(PlayRangeDlgTest, AToBelowTheFromIsRefusedAndTheDialogStays) {
    QtTestApp qt;
    RecordingMessageSink sink;
    PlayRangeFields fields;
    fields.first = 1;
    fields.last = 12;
    fields.from = 3;
    fields.to = 8;
    fields.loop = true;
    QStringList shown;
    bool stayed = false;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto& dialog = static_cast<CPlayRangeDlg&>(modal);
        shown << dialog.FromEdit()->text() << dialog.ToEdit()->text()
              << (dialog.RangeButton()->isChecked() ? "range" : "all") << (dialog.LoopBox()->isChecked() ? "loop" : "");
        Retype(dialog.FromEdit(), "5");
        Retype(dialog.ToEdit(), "4");
        dialog.accept();
        stayed = dialog.isVisible();
        // The spin stays within the measures; >| puts the last one in "to".
        dialog.FromSpin()->triggerAction(QAbstractSlider::SliderSingleStepSub);  // the up arrow
        dialog.LastButton()->click();
        shown << dialog.FromEdit()->text() << dialog.ToEdit()->text();
        dialog.LoopBox()->setChecked(false);
        dialog.accept();
    });
    EXPECT_TRUE(RunPlayRangeDialog(fields));
    EXPECT_EQ(shown, (QStringList{"3", "8", "range", "loop", "6", "12"}));
    EXPECT_TRUE(stayed);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "Please enter an integer between 5 and 12.");
    EXPECT_FALSE(fields.wholeSong);
    EXPECT_EQ(fields.from, 6);
    EXPECT_EQ(fields.to, 12);
    EXPECT_FALSE(fields.loop);
}

// The dialog lives on this stack frame, so the callback uses it directly and m_nPlayAll can still
// be read after DoModal. A "from" of 0 lies before measure 1, so the edits show the full 1 to 20.
TEST(PlayRangeDlgTest, FromZeroOpensOnTheWholeSongWithTheRangeDisabled) {
    QtTestApp qt;
    RecordingMessageSink sink;
    CPlayRangeDlg dialog(1, 20, 0, 0);
    QStringList shown;
    bool disabledOnAll = false;
    bool enabledOnRange = false;
    QtTestApp::WhenModalShown([&](QWidget&) {
        shown << dialog.FromEdit()->text() << dialog.ToEdit()->text();
        disabledOnAll = dialog.AllButton()->isChecked() && !dialog.FromEdit()->isEnabled() &&
                        !dialog.ToEdit()->isEnabled() && !dialog.FirstButton()->isEnabled() &&
                        !dialog.FromSpin()->isEnabled();
        dialog.RangeButton()->click();
        enabledOnRange = dialog.FromEdit()->isEnabled() && dialog.LastButton()->isEnabled();
        // Going back to the whole song before accepting is what makes m_nPlayAll 1 at the end.
        dialog.AllButton()->click();
        dialog.accept();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, (QStringList{"1", "20"}));
    EXPECT_TRUE(disabledOnAll);
    EXPECT_TRUE(enabledOnRange);
    EXPECT_EQ(dialog.m_nPlayAll, 1);
    EXPECT_TRUE(sink.Messages().empty());
}

}  // namespace
}  // namespace lyr::test
