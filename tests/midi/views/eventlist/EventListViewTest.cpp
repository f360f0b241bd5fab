// The event list's view: previous and next track, Delete Track, clicks on
// the form, Paste into an editor or the track, editing a row in place, and
// a click on another row while a combo of the edited row has the focus.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include "midi/views/roll/RollCommandIds.h"
#include "platform/ui/CommandIds.h"
#include "tests/midi/views/eventlist/EventListFixture.h"

namespace lyr::test {
namespace {

// Opens event lists over a generated document, drives them with clicks, keys and menu commands,
// and reads the outcome back from the song, the view and its rows. A row click makes that row the
// caret row, and its in-place editors turn up some time later, so the tests wait for an editor
// before they use it. The fixture's `list` follows the list opened last; a test that needs an
// earlier one keeps its own pointer.
class EventListViewTest : public EventListFixture {
protected:
    // The velocity editor of the caret row, focused.
    QLineEdit* FocusVelocityEditor(const std::string& row) {
        ClickRow(RowOf(row));
        // The wait runs out with null if column 5 gets no editor, so the caller's ASSERT stops the
        // test before the pointer is used.
        if (!WaitUntil([&] { return Rows().Editor(5) != nullptr; })) return nullptr;
        auto* edit = dynamic_cast<QLineEdit*>(Rows().Editor(5));
        if (!edit) return nullptr;
        edit->setFocus();
        Settle();
        return edit;
    }
};

TEST_F(EventListViewTest, NextAndPreviousWrapToTheFirstAndLastTracksWithEvents) {
    ASSERT_NE(OpenList(1), nullptr);
    AddNote(2, 0, 48, 50);
    EXPECT_TRUE(Enabled(*list, kNextTrackCommand));
    EXPECT_TRUE(Enabled(*list, kPreviousTrackCommand));
    Run(*list, kNextTrackCommand);
    EXPECT_EQ(list->m_track, 2);
    EXPECT_EQ(Rows().RowCount(), 1);
    // The menu item tests indices: off on the last track, yet the command wraps.
    EXPECT_FALSE(Enabled(*list, kNextTrackCommand));
    // Called directly because the command is off here. The tracks with events are 0, 1 and 2, so
    // next from 2 lands on 0, and previous from 0 lands on 2.
    list->NextTrack();
    EXPECT_EQ(list->m_track, 0);
    EXPECT_FALSE(Enabled(*list, kPreviousTrackCommand));
    list->PreviousTrack();
    EXPECT_EQ(list->m_track, 2);
    Run(*list, kPreviousTrackCommand);
    EXPECT_EQ(list->m_track, 1);
    EXPECT_NE(listFrame->GetWidget()->windowTitle().toStdString().find("Track"), std::string::npos);
}

TEST_F(EventListViewTest, DeleteTrackIsOffForTrackZeroAndNoTrackAndClosesTheListOfTheTrack) {
    ASSERT_NE(OpenList(1), nullptr);
    CElstView* first = list;
    ASSERT_NE(OpenListOn(0), nullptr);
    EXPECT_FALSE(Enabled(*list, kDeleteTrackCommand));
    CElstView* none = OpenListOn(127);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->m_track, 127);
    EXPECT_FALSE(Enabled(*none, kDeleteTrackCommand));
    EXPECT_FALSE(Enabled(*none, kNextTrackCommand));

    // The QPointer turns null once the window is destroyed, so the later check can accept either a
    // deleted window or a hidden one.
    QPointer<QWidget> firstWindow = first->GetParentFrame()->GetWidget();
    Activate(*first);
    EXPECT_TRUE(Enabled(*first, kDeleteTrackCommand));
    Run(*first, kDeleteTrackCommand);
    FlushDeletes();
    Settle();
    EXPECT_EQ(doc->m_Song.GetTrack(1), nullptr);
    EXPECT_TRUE(firstWindow.isNull() || !firstWindow->isVisible());
    // The view may be gone by now, so its address is compared and nothing is read through it.
    for (CView* shown : doc->GetViews()) EXPECT_NE(shown, static_cast<CView*>(first));
}

TEST_F(EventListViewTest, AClickOnTheFormWithoutCtrlClearsTheSongsSelection) {
    ASSERT_NE(OpenList(2), nullptr);
    ClickRow(RowOf("Note On@96"));
    ASSERT_FALSE(doc->m_Song.m_selection.IsEmpty());
    // Both clicks hit the same point and differ just in the modifier, so the cleared selection
    // comes from the missing Ctrl.
    QTest::mouseClick(list->Form(), Qt::LeftButton, Qt::ControlModifier, QPoint(800, 12));
    Settle();
    EXPECT_FALSE(doc->m_Song.m_selection.IsEmpty());
    QTest::mouseClick(list->Form(), Qt::LeftButton, Qt::NoModifier, QPoint(800, 12));
    Settle();
    EXPECT_TRUE(doc->m_Song.m_selection.IsEmpty());
    EXPECT_TRUE(Rows().SelectedRows().empty());
}

TEST_F(EventListViewTest, PasteGoesToAFocusedEditorElseInsertsTheClipboardsEvents) {
    ASSERT_NE(OpenList(2), nullptr);
    QLineEdit* edit = FocusVelocityEditor("Note On@96");
    ASSERT_NE(edit, nullptr);
    QApplication::clipboard()->setText("77");
    // With the text selected, Paste replaces the stored 127; otherwise "77" would be added to it.
    // The four rows counted below show that no event was inserted.
    edit->selectAll();
    Run(*list, ID_EDIT_PASTE);
    EXPECT_EQ(edit->text().toStdString(), "77");
    const int rows = Rows().RowCount();
    EXPECT_EQ(rows, 4);

    // The note on the clipboard, the list focused: Paste inserts it.
    Rows().setFocus();
    Settle();
    ASSERT_EQ(doc->CopySelectionToClipboard(CMidDoc::kNoTime), 1);
    doc->SetTimeRange(960, 960);
    Run(*list, ID_EDIT_PASTE);
    Settle();
    EXPECT_GT(Rows().RowCount(), rows);
}

TEST_F(EventListViewTest, AVelocityTypedInPlaceAndEnterChangesTheSongAsOneUndoStep) {
    ASSERT_NE(OpenList(2), nullptr);
    // Taken before the edit, because Enter replaces the row's editors; the same event object is
    // then checked after the commit and after the undo.
    CMidiEvent* note = Rows().EventAt(RowOf("Note On@96"));
    QLineEdit* edit = FocusVelocityEditor("Note On@96");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(Rows().EditedEvent(), note);
    edit->selectAll();
    QTest::keyClicks(edit, "64");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(note->GetColumnValue(5), 64);
    // The row's fresh editors show the stored value.
    ASSERT_TRUE(WaitUntil([&] { return Rows().Editor(5) != nullptr; }));
    EXPECT_EQ(Rows().Editor(5)->GetText(), "64");

    // One undo has to bring back 127, so the typed digits must not be recorded one by one.
    doc->OnEditUndo();
    EXPECT_EQ(note->GetColumnValue(5), 127);
}

TEST_F(EventListViewTest, AClickOnAnotherRowWinsOverTheChoiceItsFocusedComboCommits) {
    ASSERT_NE(OpenList(3), nullptr);
    ClickRow(RowOf("Note On@0"));
    ASSERT_TRUE(WaitUntil([&] { return Rows().Editor(4) != nullptr; }));
    auto* pitch = dynamic_cast<QWidget*>(Rows().Editor(4));
    ASSERT_NE(pitch, nullptr);
    pitch->setFocus();
    // The combo must really hold the focus before the next click, since it is the loss of focus
    // that makes it commit.
    Settle();
    const int other = RowOf("Note On@192");
    ClickRow(other);
    Settle();
    EXPECT_EQ(Rows().SelectedRows(), std::vector<int>{other});
    EXPECT_EQ(Rows().CaretRow(), other);
    // The selection and caret are settled by now, but the new row's editors may open later, hence
    // the wait.
    EXPECT_TRUE(WaitUntil([&] { return Rows().EditingRow() == other; }));
}

}  // namespace
}  // namespace lyr::test
