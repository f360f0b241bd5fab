// The Note Event dialog: typed changes checked as they come, the pitch
// names following the channel, and the note edited through it from the
// piano roll in one undo step (none when nothing changed).

#include <QLineEdit>
#include <QTest>

#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/views/controls/ChanComboBox.h"
#include "midi/views/eventlist/NoteEventDlg.h"
#include "midi/views/roll/NoteComboBox.h"
#include "tests/midi/views/roll/RollFixture.h"
#include "tests/support/DoubleClick.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// The dialog shown without its modal loop, counting its beeps.
class ShownNoteEventDlg : public CNoteEventDlg {
public:
    using CNoteEventDlg::CNoteEventDlg;
    // show() returns at once, so the test can type and check in turn. OnInitDialog is called by
    // hand here and has to run before a test reads the fields.
    void Open() {
        show();
        OnInitDialog();
    }
    void Beep() override { ++beeps; }
    int beeps = 0;
};

// Starts each test with the roll open on a single note, the first object of track 1. A failed
// ASSERT in SetUp keeps the test body from running, so the bodies use `note` without checking it.
class NoteEventDlgTest : public RollFixture {
protected:
    void SetUp() override {
        RollFixture::SetUp();
        ASSERT_NE(OpenOnOneNote(), nullptr);
        note = doc->m_Song.GetTrack(1)->EventAt(doc->m_Song.GetTrack(1)->m_objects.Head());
        ASSERT_NE(note, nullptr);
        ASSERT_TRUE(note->IsNote());
    }
    CMidiEvent* note = nullptr;
};

TEST_F(NoteEventDlgTest, TheFieldsShowTheNoteAndRejectedChangesBeepAndKeepTheOldText) {
    ShownNoteEventDlg dialog(nullptr, note);
    dialog.Open();
    std::string text;
    note->GetColumnText(text, 5);
    EXPECT_EQ(dialog.m_velocityEdit->text().toStdString(), text);
    // The list runs from high to low with pitch 107 in row 0, so pitch 60 is in row 47.
    EXPECT_EQ(dialog.m_pitchCombo->currentIndex(), 107 - 60);
    EXPECT_EQ(dialog.m_channelCombo->currentIndex(), 0);

    struct Case {
        const char* name;
        QLineEdit* edit;
        std::function<void(QLineEdit*)> type;
        bool rejected;
    };
    const auto keys = [](const char* typed) { return [typed](QLineEdit* edit) { QTest::keyClicks(edit, typed); }; };
    const auto cleared = [](QLineEdit* edit) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
    };
    // Keys are typed at the end of the text: "9" after the note's 127 would give 1279, which is
    // past the limit.
    const Case cases[] = {
        {"a letter in the velocity", dialog.m_velocityEdit, keys("x"), true},
        {"a velocity past 127", dialog.m_velocityEdit, keys("9"), true},
        {"an empty start", dialog.m_startEdit, cleared, true},
        {"an empty duration", dialog.m_durationEdit, cleared, true},
        {"a letter in the start", dialog.m_startEdit, keys("q"), true},
    };
    // The cases share one dialog. This works because a rejected change puts the old text back, and
    // the beeps are counted from just before each case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit->setFocus();
        c.edit->setCursorPosition(static_cast<int>(c.edit->text().size()));
        const QString before = c.edit->text();
        const int beeps = dialog.beeps;
        c.type(c.edit);
        EXPECT_EQ(c.edit->text(), before);
        EXPECT_EQ(dialog.beeps, beeps + (c.rejected ? 1 : 0));
    }
    // A velocity typed over the old one passes.
    dialog.m_velocityEdit->selectAll();
    QTest::keyClicks(dialog.m_velocityEdit, "64");
    EXPECT_EQ(dialog.m_velocityEdit->text(), QStringLiteral("64"));
    // accept() moves the fields into the members. Just the velocity was changed, so pitch, start
    // and duration still have the note's own values.
    dialog.accept();
    EXPECT_EQ(dialog.m_velocity, 64);
    EXPECT_EQ(dialog.m_pitch, 60);
    EXPECT_EQ(dialog.m_start, 0);
    EXPECT_EQ(dialog.m_duration, 96);
}

TEST_F(NoteEventDlgTest, ADrumChannelNamesThePitchesAsDrumsAndKeepsTheEntry) {
    ShownNoteEventDlg dialog(nullptr, note);
    dialog.Open();
    const int row = dialog.m_pitchCombo->currentIndex();
    const QString melodic = dialog.m_pitchCombo->currentText();

    // The combo counts from 0, so index 9 is channel 10, the General MIDI drum channel. The names
    // are replaced while the row, and with it the pitch, must stay.
    dialog.m_channelCombo->setCurrentIndex(9);
    EXPECT_EQ(dialog.m_pitchCombo->currentIndex(), row);
    EXPECT_NE(dialog.m_pitchCombo->currentText(), melodic);
    dialog.m_channelCombo->setCurrentIndex(3);
    EXPECT_EQ(dialog.m_pitchCombo->currentIndex(), row);
    EXPECT_EQ(dialog.m_pitchCombo->currentText(), melodic);
    // The spin steps a semitone and stops at the ends of the list.
    dialog.m_pitchSpin->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // One row up is one semitone higher, as the list starts with the highest pitch: row 47 becomes
    // 46, pitch 61.
    EXPECT_EQ(dialog.m_pitchCombo->currentIndex(), row - 1);
    dialog.m_pitchCombo->SelectRow(dialog.m_pitchCombo->count() - 1);
    dialog.m_pitchSpin->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(dialog.m_pitchCombo->currentIndex(), dialog.m_pitchCombo->count() - 1);

    dialog.accept();
    EXPECT_EQ(dialog.m_channel, 3);
    // The last row is 95, and 107 - 95 gives pitch 12.
    EXPECT_EQ(dialog.m_pitch, 12);
}

// A double click on the note bar opens the program's dialog; what OK hands
// back is one undo step, and an unchanged note none.
TEST_F(NoteEventDlgTest, ADoubleClickedNoteIsEditedInOneUndoStepAndUnchangedInNone) {
    ScopedNoteEventDialog program(&ProgramNoteEventDialogBox());
    Shown();
    // Tick 48 is the middle of the 96-tick note, so the click lands well inside the bar.
    const QPoint bar(X(48), RowMiddleY(60));
    const std::uint32_t records = doc->m_Song.m_undoList.Count();
    const auto velocity = [this] { return static_cast<const CNoteEvent*>(note)->GetVelocity(); };

    // Set up before the double click, because the modal loop holds that call until the dialog
    // closes. Both branches close the window, or the test would hang.
    QtTestApp::WhenModalShown([](QWidget& modal) {
        auto* dialog = dynamic_cast<CNoteEventDlg*>(&modal);
        if (dialog) dialog->accept();
        else modal.close();
    });
    DoubleClick(view->viewport(), bar);
    EXPECT_EQ(velocity(), 127);
    EXPECT_EQ(doc->m_Song.m_undoList.Count(), records);

    // Set from inside the modal loop and checked after it, to prove that the note dialog itself
    // came up.
    bool shown = false;
    QtTestApp::WhenModalShown([&shown](QWidget& modal) {
        auto* dialog = dynamic_cast<CNoteEventDlg*>(&modal);
        shown = dialog != nullptr;
        if (!dialog) {
            modal.close();
            return;
        }
        dialog->m_velocityEdit->selectAll();
        QTest::keyClicks(dialog->m_velocityEdit, "50");
        dialog->accept();
    });
    DoubleClick(view->viewport(), bar);
    EXPECT_TRUE(shown);
    EXPECT_EQ(velocity(), 50);
    EXPECT_GT(doc->m_Song.m_undoList.Count(), records);
    doc->OnEditUndo();
    EXPECT_EQ(velocity(), 127);
    // The count is back at its starting value after a single undo, so the edit had added exactly
    // one record.
    EXPECT_EQ(doc->m_Song.m_undoList.Count(), records);
}

}  // namespace
}  // namespace lyr::test
