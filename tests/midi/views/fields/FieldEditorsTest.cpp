// The in-place editors over a host list: what Enter, Escape, Tab and
// leaving an editor commit or reload, the check of typed text, the
// denominator choice and the edit's clipboard commands.

#include <QClipboard>
#include <QGuiApplication>

#include "midi/views/fields/MidDenominatorComboBox.h"
#include "midi/views/fields/MidFieldComboBox.h"
#include "midi/views/fields/MidFieldEdit.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "tests/midi/views/fields/EditorFixture.h"

namespace lyr::test {
namespace {

// Puts real editors on a host window that records their requests, then sends keys, focus changes
// and commands to them. A commit writes the value into the note, asks the host to close its
// editors and names the row to show again; the tests read the note's column and the host's lists
// to see which of these happened. Editors made by OpenVelocityEdit are listed in the host, which
// deletes them later, when the event loop runs.
constexpr int kVelocity = 5;

class CountingEdit : public CMidFieldEdit {
public:
    int beeps = 0;

protected:
    void Beep() override { ++beeps; }
};

class FieldEditorsTest : public EditorFixture {
protected:
    // An edit of the note's velocity, loaded and focused.
    CountingEdit* OpenVelocityEdit(int column = 1) {
        auto* edit = new CountingEdit;
        edit->Create(Cell(column), host, note, kVelocity, view, 1);
        // Loads the stored velocity, 100, as text; tests that type a new value select it first so
        // that the keys replace it.
        note->FillColumnEditor(kVelocity, *edit);
        host->editors.push_back(edit);
        edit->setFocus();
        Settle();
        return edit;
    }
    void Type(QWidget* widget, const char* text) { QTest::keyClicks(widget, text); }
    int Velocity() const { return note->GetColumnValue(kVelocity); }
};

TEST_F(FieldEditorsTest, EnterCommitsOnceAsOneUndoStepAndAsksForFreshEditors) {
    // A QPointer, because the commit schedules the editor's deletion and the test checks that it
    // is gone after FlushDeletes.
    QPointer<CountingEdit> edit = OpenVelocityEdit();
    edit->selectAll();
    Type(edit, "64");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Velocity(), 64);
    // One entry means one commit. It is false, for no further applying, as the note already holds
    // 64.
    EXPECT_EQ(host->closes, std::vector<bool>{false});
    ASSERT_EQ(host->shown.size(), 1u);
    EXPECT_EQ(host->shown.front(), note);
    EXPECT_TRUE(host->deselected.front());
    FlushDeletes();
    EXPECT_TRUE(edit.isNull());

    doc->OnEditUndo();
    EXPECT_EQ(Velocity(), 100);
}

TEST_F(FieldEditorsTest, EnterWithoutATypedChangeCommitsNothing) {
    CountingEdit* edit = OpenVelocityEdit();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(host->closes.empty());
    EXPECT_TRUE(host->shown.empty());
}

TEST_F(FieldEditorsTest, EscapeReloadsTheFieldOnlyWhenTheTextWasChanged) {
    CountingEdit* edit = OpenVelocityEdit();
    const std::string shown = edit->GetText();
    // The stored value changes behind the editor's back: an untouched edit keeps its text.
    note->SetColumnValue(kVelocity, 90);
    QTest::keyClick(edit, Qt::Key_Escape);
    // The edit still shows 100 although 90 is stored, which tells an untouched edit from a
    // reloaded one.
    EXPECT_EQ(edit->GetText(), shown);

    edit->selectAll();
    Type(edit, "12");
    EXPECT_TRUE(edit->isModified());
    QTest::keyClick(edit, Qt::Key_Escape);
    std::string stored;
    note->GetColumnText(stored, kVelocity);
    EXPECT_EQ(edit->GetText(), stored);
    EXPECT_FALSE(edit->isModified());
    EXPECT_EQ(Velocity(), 90);
    EXPECT_TRUE(host->closes.empty());
}

TEST_F(FieldEditorsTest, LeavingAChangedEditCommitsItLikeEnter) {
    CountingEdit* edit = OpenVelocityEdit();
    auto* other = new QLineEdit(host);
    other->show();
    edit->setFocus();
    edit->selectAll();
    Type(edit, "33");
    // Leaving by mouse focus has to give the same requests to the host as Enter does.
    other->setFocus(Qt::MouseFocusReason);
    Settle();
    EXPECT_EQ(Velocity(), 33);
    EXPECT_EQ(host->closes, std::vector<bool>{false});
    EXPECT_EQ(host->shown, std::vector<CMidiEvent*>{note});
}

TEST_F(FieldEditorsTest, ARejectedKeystrokeIsTakenBackWithABeep) {
    CountingEdit* edit = OpenVelocityEdit();
    edit->selectAll();
    Type(edit, "5");
    Type(edit, "x");
    EXPECT_EQ(edit->GetText(), "5");
    EXPECT_EQ(edit->beeps, 1);
    // An emptied field is no fault yet.
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Unlike an emptied start field in the Note Event dialog, an empty edit is accepted while
    // typing goes on.
    EXPECT_EQ(edit->GetText(), "");
    EXPECT_EQ(edit->beeps, 1);
}

TEST_F(FieldEditorsTest, TabMovesToTheNextSiblingAndTheLastToTheFirst) {
    CountingEdit* first = OpenVelocityEdit(0);
    CountingEdit* last = OpenVelocityEdit(1);
    // Gives the two editors different columns, so each Tab reports its own number: one past the
    // column being left, 5 + 1 = 6 and then 4 + 1 = 5.
    last->column = 4;
    first->setFocus();
    // Through the window, as the user's keys come: to the widget with the focus.
    QTest::keyClick(host->windowHandle(), Qt::Key_Tab);
    EXPECT_TRUE(last->hasFocus());
    EXPECT_EQ(host->focusField, kVelocity + 1);
    QTest::keyClick(host->windowHandle(), Qt::Key_Tab);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(host->focusField, 5);
}

TEST_F(FieldEditorsTest, ArrowAndPageKeysGoToTheList) {
    CountingEdit* edit = OpenVelocityEdit();
    std::vector<WPARAM> posted;
    host->MapMessage(WM_KEYDOWN, [&posted](WPARAM key, LPARAM) {
        posted.push_back(key);
        return LRESULT{0};
    });
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_PageUp);
    Settle();
    // The host receives Windows key codes, not Qt's; Page Up is VK_PRIOR.
    EXPECT_EQ(posted, (std::vector<WPARAM>{VK_DOWN, VK_PRIOR}));
}

TEST_F(FieldEditorsTest, PasteIsOffWhileTheClipboardHoldsNoText) {
    CountingEdit* edit = OpenVelocityEdit();
    const auto pasteEnabled = [edit] {
        CCmdUI ui(ID_EDIT_PASTE);
        edit->OnCmdMsg(ID_EDIT_PASTE, CmdCode::UpdateUI, &ui);
        // A command that no handler touched counts as on, so a false result means the edit itself
        // switched Paste off.
        return ui.Enabled().value_or(true);
    };
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(pasteEnabled());
    QGuiApplication::clipboard()->setText("77");
    EXPECT_TRUE(pasteEnabled());
}

TEST_F(FieldEditorsTest, TheDenominatorOffersSevenPowersOfTwo) {
    CMidDenominatorComboBox combo;
    ASSERT_TRUE(combo.Create(Cell(0), host, note, 6, view, 0));
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
    EXPECT_EQ(items, (QStringList{"1", "2", "4", "8", "16", "32", "64"}));
}

TEST_F(FieldEditorsTest, AComboChoiceCommitsAsOneUndoStepAndSelectsTheRowAgain) {
    // On the stack and therefore not listed in host->editors: CloseEditors would otherwise
    // schedule it for deletion.
    CMidFieldComboBox combo;
    ASSERT_TRUE(combo.Create(Cell(0), host, note, 1, view, 1));
    QStringList channels;
    for (int n = 1; n <= 16; ++n) channels << QString::number(n);
    combo.addItems(channels);
    note->FillColumnEditor(1, combo);
    EXPECT_EQ(combo.GetSelectedRow(), 0);
    combo.setCurrentIndex(4);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // test emits it. Row 4 reads "5" and is stored as 4.
    Q_EMIT combo.activated(4);
    EXPECT_EQ(note->GetColumnValue(1), 4);
    EXPECT_EQ(host->shown, std::vector<CMidiEvent*>{note});
    // A combo's choice leaves other selected rows alone, while Enter in an edit asks for them to
    // be deselected.
    EXPECT_FALSE(host->deselected.front());
    doc->OnEditUndo();
    EXPECT_EQ(note->GetColumnValue(1), 0);
}

}  // namespace
}  // namespace lyr::test
