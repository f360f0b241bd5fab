// The Paste Special dialog over a MIDI document in a piano roll (offscreen):
// it opens on the command's choice and hands back the one made; repetitions
// stay 1 to 100 whether typed or spun; the start time steps by the snap step
// and goes to the nearest grid point, as a typed time does when the edit is
// left.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>
#include <QTest>

#include <string>
#include <vector>

#include "midi/sequencer/MidiTimeText.h"
#include "midi/views/dialogs/CheckedEdit.h"
#include "midi/views/dialogs/DialogRules.h"
#include "midi/views/dialogs/PasteOptionsDlg.h"
#include "midi/views/dialogs/SpinBar.h"
#include "tests/midi/views/dialogs/DialogKeys.h"
#include "tests/midi/views/roll/RollFixture.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

QString TimeText(std::int32_t tick) { return QString::fromStdString(TimeTextOf(tick)); }

std::int32_t ShownTick(const CCheckedEdit* edit) { return ParseMidiTime(edit->text().toStdString(), false); }

// The scroll bar's arrows: its "up" arrow is the bar's step back.
void SpinUp(CSpinBar* spin) { spin->triggerAction(QAbstractSlider::SliderSingleStepSub); }
void SpinDown(CSpinBar* spin) { spin->triggerAction(QAbstractSlider::SliderSingleStepAdd); }

class PasteOptionsDlgTest : public RollFixture {
protected:
    void SetUp() override {
        RollFixture::SetUp();
        ASSERT_TRUE(OpenRoll(3));
        doc->m_bSnap = true;
        doc->m_nSnap = 96;  // a quarter
        fields.time = TimeTextOf(384);
        fields.mode = PasteSpecialFields::kNewTrack;
        fields.allToTrack = false;
        fields.repetitions = 1;
        fields.track = 2;
    }
    // Runs the dialog with `answer` driving it once it shows.
    bool Run(const std::function<void(CPasteSpecialDlg&)>& answer) {
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CPasteSpecialDlg*>(&modal);
            if (!dialog) return static_cast<void>(static_cast<QDialog&>(modal).reject());
            modal.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&modal));
            answer(*dialog);
        });
        return RunPasteSpecialDialog(*doc, fields);
    }
    PasteSpecialFields fields;
};

TEST_F(PasteOptionsDlgTest, OpensOnTheCommandsChoiceAndHandsBackTheOneMade) {
    std::vector<int> trackData;
    QString shownTime, shownRepetitions;
    bool newTrackChecked = false, startFromChecked = false;
    QString chosenLabel;
    EXPECT_TRUE(Run([&](CPasteSpecialDlg& dialog) {
        for (int row = 0; row < dialog.TrackCombo()->count(); ++row)
            trackData.push_back(dialog.TrackCombo()->itemData(row).toInt());
        chosenLabel = dialog.TrackCombo()->currentText();
        shownTime = dialog.TimeEdit()->text();
        shownRepetitions = dialog.RepetitionsEdit()->text();
        newTrackChecked = dialog.PasteModeButton(PasteSpecialFields::kNewTrack)->isChecked();
        startFromChecked = dialog.TrackModeButton(0)->isChecked();

        dialog.PasteModeButton(PasteSpecialFields::kMakeRoom)->click();
        dialog.TrackModeButton(1)->click();
        dialog.TrackCombo()->setCurrentIndex(dialog.TrackCombo()->findData(3));
        Retype(dialog.RepetitionsEdit(), "12");
        dialog.accept();
    }));
    EXPECT_EQ(trackData, (std::vector<int>{0, 1, 2, 3}));
    std::string label;
    doc->m_Song.GetTrack(2)->FormatTrackName(label, 128, CMidiTrack::kLabelNumber | CMidiTrack::kLabelName);
    EXPECT_EQ(chosenLabel.toStdString(), label);
    EXPECT_EQ(shownTime, TimeText(384));
    EXPECT_EQ(shownRepetitions, QStringLiteral("1"));
    EXPECT_TRUE(newTrackChecked);
    EXPECT_TRUE(startFromChecked);

    EXPECT_EQ(fields.mode, PasteSpecialFields::kMakeRoom);
    EXPECT_TRUE(fields.allToTrack);
    EXPECT_EQ(fields.track, 3);
    EXPECT_EQ(fields.repetitions, 12);
    EXPECT_EQ(fields.time, TimeTextOf(384));
}

TEST_F(PasteOptionsDlgTest, CancelLeavesTheChoiceAsItWas) {
    EXPECT_FALSE(Run([](CPasteSpecialDlg& dialog) {
        dialog.PasteModeButton(PasteSpecialFields::kAdd)->click();
        Retype(dialog.RepetitionsEdit(), "5");
        dialog.reject();
    }));
    EXPECT_EQ(fields.mode, PasteSpecialFields::kNewTrack);
    EXPECT_EQ(fields.repetitions, 1);
}

// Each case is typed over "5": a refused key leaves the text before it.
TEST_F(PasteOptionsDlgTest, RepetitionsStayFromOneToAHundred) {
    struct Typed {
        const char* keys;
        const char* shown;
        int beeps;
    };
    const Typed typed[] = {{"0", "5", 1}, {"00", "5", 2}, {"7", "7", 0}, {"100", "100", 0},
                           {"101", "10", 1}, {"x", "5", 1}};
    std::vector<QString> spun;
    EXPECT_TRUE(Run([&](CPasteSpecialDlg& dialog) {
        CCheckedEdit* edit = dialog.RepetitionsEdit();
        for (const Typed& t : typed) {
            SCOPED_TRACE(t.keys);
            Retype(edit, "5");
            const int before = edit->Refusals();
            Retype(edit, t.keys);
            EXPECT_EQ(edit->text(), QString::fromLatin1(t.shown));
            EXPECT_EQ(edit->Refusals() - before, t.beeps);
        }
        Retype(edit, "99");
        SpinUp(dialog.RepetitionsSpin());
        spun.push_back(edit->text());
        SpinUp(dialog.RepetitionsSpin());
        spun.push_back(edit->text());
        Retype(edit, "2");
        SpinDown(dialog.RepetitionsSpin());
        spun.push_back(edit->text());
        SpinDown(dialog.RepetitionsSpin());
        spun.push_back(edit->text());
        dialog.accept();
    }));
    EXPECT_EQ(spun, (std::vector<QString>{"100", "100", "1", "1"}));
    EXPECT_EQ(fields.repetitions, 1);
}

// Snapping on, a quarter's step: a time a few ticks after beat 2 shows beat
// 2 once the edit is left; the spin steps a quarter and snaps; it never goes
// below the start; a text that is no time is refused while it is typed.
TEST_F(PasteOptionsDlgTest, TheStartTimeGoesToTheGrid) {
    ASSERT_EQ(TimeText(96), QStringLiteral("1:2:000"));
    std::vector<std::int32_t> ticks;
    int refused = 0;
    EXPECT_TRUE(Run([&](CPasteSpecialDlg& dialog) {
        CCheckedEdit* edit = dialog.TimeEdit();
        // The ticks of beat 2 retyped: "1:2:0", then "10".
        edit->Show(TimeText(96));
        edit->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QStringLiteral("10"));
        ticks.push_back(ShownTick(edit));  // as typed while the edit has the focus
        dialog.RepetitionsEdit()->setFocus(Qt::TabFocusReason);
        ticks.push_back(ShownTick(edit));
        edit->Show(TimeText(96 + 70));
        SpinUp(dialog.TimeSpin());  // 262, to the nearest grid point
        ticks.push_back(ShownTick(edit));
        SpinDown(dialog.TimeSpin());
        SpinDown(dialog.TimeSpin());
        SpinDown(dialog.TimeSpin());
        SpinDown(dialog.TimeSpin());
        ticks.push_back(ShownTick(edit));
        const int before = edit->Refusals();
        edit->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, QStringLiteral("q"));
        refused = edit->Refusals() - before;
        ticks.push_back(ShownTick(edit));
        dialog.accept();
    }));
    EXPECT_EQ(ticks, (std::vector<std::int32_t>{106, 96, 288, 0, 0}));
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(ParseMidiTime(fields.time, false), 0);
}

TEST(PasteOptionsRulesTest, RepetitionsTypedAreCountsUpToAHundred) {
    for (const char* text : {"", "1", "070", "100"}) EXPECT_TRUE(IsRepetitionsTyping(text)) << text;
    for (const char* text : {"0", "000", "101", "999", "-1", "1x"}) EXPECT_FALSE(IsRepetitionsTyping(text)) << text;
}

}  // namespace
}  // namespace lyr::test
