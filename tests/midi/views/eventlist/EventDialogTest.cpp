// The Event dialog: the fields each kind of event shows, with their
// labels and editors; Cancel applies nothing, OK applies every field.

#include <QLabel>
#include <QLineEdit>

#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/views/controls/ChanComboBox.h"
#include "midi/views/eventlist/MidiEventDlg.h"
#include "midi/views/fields/MidFieldEdit.h"
#include "tests/midi/views/eventlist/EventListFixture.h"

namespace lyr::test {
namespace {

// Sets up the dialog without running it modally: the members are filled first, then OnInitDialog
// builds the fields from them. OnOK and OnCancel are made public so that a test can end it
// directly.
class OpenedEventDlg : public CMidiEventDlg {
public:
    OpenedEventDlg(CMidDoc* document, CMidiEvent* event) {
        m_document = document;
        // The track index comes from the event, so the event must already be in a track.
        m_track = event->GetTrackIndex();
        m_event = event;
        OnInitDialog();
    }
    using CMidiEventDlg::OnCancel;
    using CMidiEventDlg::OnOK;
    // Every field has a label object, even an unused one, whose text is two blanks.
    std::string LabelText(int field) const { return Label(field)->text().toStdString(); }
    // Null means either that the field has no editor or that its editor is not a line edit; the
    // pitch field relies on the second meaning.
    QLineEdit* Edit(int field) const { return dynamic_cast<QLineEdit*>(Editor(field)); }
};

class EventDialogTest : public EventListFixture {
protected:
    // The tick has to be set before the insertion. The result is looked up through the new node,
    // so callers get the event that the track holds.
    CMidiEvent* Inserted(CMidiEvent& prototype, std::int32_t tick) {
        prototype.m_nOffset = tick;
        CMidiTrack& track = *doc->m_Song.GetTrack(1);
        return track.EventAt(prototype.InsertIntoTrack(track, true, false, MidiNode(), false, false));
    }
};

TEST_F(EventDialogTest, EachKindShowsItsOwnFieldsWithTheirLabels) {
    ASSERT_NE(OpenList(1), nullptr);
    CSysExEvent sysex;
    OpenedEventDlg exclusive(doc, Inserted(sysex, 24));
    EXPECT_EQ(exclusive.windowTitle().toStdString(), "System Exclusive");
    // Fields count from 1 and kFields is one past the last. A System Exclusive event has the time
    // as its only editable field.
    for (int field = 1; field < CMidiEventDlg::kFields; ++field) {
        EXPECT_EQ(exclusive.Editor(field) != nullptr, field == 2) << field;
        EXPECT_EQ(exclusive.LabelText(field), field == 2 ? "Time" : "  ") << field;
    }

    OpenedEventDlg note(doc, Rows().EventAt(RowOf("Note On@0")));
    EXPECT_EQ(note.windowTitle().toStdString(), "Note On");
    const char* labels[] = {"", "Channel", "Time", "Duration", "Pitch", "Velocity"};
    for (int field = 1; field <= 5; ++field) {
        EXPECT_NE(note.Editor(field), nullptr) << field;
        EXPECT_EQ(note.LabelText(field), labels[field]);
    }
    // Channel and pitch are not plain text edits: the channel has its own combo box, and field 4
    // is checked further down to be no line edit.
    EXPECT_NE(dynamic_cast<CChanComboBox*>(note.Editor(1)), nullptr);
    // Each edit shows its field's value, the duration too.
    for (int field : {2, 3, 5}) {
        std::string text;
        note.m_event->GetColumnText(text, field);
        ASSERT_NE(note.Edit(field), nullptr) << field;
        // Without this check, two empty texts would count as a match.
        EXPECT_FALSE(text.empty()) << field;
        EXPECT_EQ(note.Edit(field)->text().toStdString(), text) << field;
    }
    for (int field : {2, 3, 5}) EXPECT_NE(note.Edit(field), nullptr) << field;
    EXPECT_EQ(note.Edit(4), nullptr);
    for (int field = 6; field < CMidiEventDlg::kFields; ++field) EXPECT_EQ(note.Editor(field), nullptr);

    // Eight data bytes would make fields up to 12: the dialog stops at 9.
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
    CMetaEvent specific(0x7F, 8, bytes);
    CMidiEvent* meta = Inserted(specific, 48);
    // Confirms that the event really has more columns than the dialog can show; otherwise the
    // limit would not be tested.
    ASSERT_GT(meta->GetLastColumn(), 9);
    OpenedEventDlg wide(doc, meta);
    EXPECT_NE(wide.Editor(9), nullptr);
    EXPECT_NE(wide.Editor(5), nullptr);
}

TEST_F(EventDialogTest, CancelAppliesNothingAndOkAppliesEveryField) {
    ASSERT_NE(OpenList(1), nullptr);
    CMidiEvent* note = Rows().EventAt(RowOf("Note On@0"));
    ASSERT_NE(note, nullptr);
    // A time and a duration as the current format writes them.
    std::string later;
    // The new time and duration are borrowed as text from other rows, so the test does not depend
    // on how the list formats them. The controller at 48 supplies the time, and a note from 384 to
    // 480 supplies a duration of 96.
    Rows().EventAt(RowOf("@ Volume@48"))->GetColumnText(later, 2);
    AddNote(1, 384, 480, 70);
    Rows().Refill();
    std::string longer;
    Rows().EventAt(RowOf("Note On@384"))->GetColumnText(longer, 3);
    const std::int32_t duration = note->GetDuration();
    // The cancelling pass must come first: it expects the original velocity 127 and time 0, which
    // the OK pass then overwrites.
    for (const bool ok : {false, true}) {
        OpenedEventDlg dialog(doc, note);
        dialog.Edit(5)->setText("33");
        dialog.Edit(2)->setText(QString::fromStdString(later));
        dialog.Edit(3)->setText(QString::fromStdString(longer));
        if (ok) {
            dialog.OnOK();
            continue;
        }
        dialog.OnCancel();
        EXPECT_EQ(note->GetColumnValue(5), 127);
        EXPECT_EQ(note->GetAbsTime(), 0);
        EXPECT_EQ(note->GetDuration(), duration);
    }
    // The same event object is read after OK, so the dialog has to change the note in place.
    EXPECT_EQ(note->GetColumnValue(5), 33);
    EXPECT_EQ(note->GetAbsTime(), 48);
    EXPECT_EQ(note->GetDuration(), 96);
    // The list hears of the moved note.
    EXPECT_GE(RowOf("Note On@48"), 0);
    // Compares each row with the one before it; equal times are allowed.
    for (int row = 1; row < Rows().RowCount(); ++row)
        EXPECT_LE(Rows().EventAt(row - 1)->GetAbsTime(), Rows().EventAt(row)->GetAbsTime()) << row;
}

}  // namespace
}  // namespace lyr::test
