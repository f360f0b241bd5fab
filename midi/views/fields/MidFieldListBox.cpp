/*
 * Lets the user change an event's field by choosing from a list placed over it. Create attaches
 * the list to the field and remembers the current document; from then on, activating an item or
 * losing the focus leads to Commit, which hands the choice to CommitChoice. Without a remembered
 * document, Tab gets no special handling and nothing is committed.
 */
#include "midi/views/fields/MidFieldListBox.h"

#include <QFocusEvent>
#include <QSignalBlocker>

#include "midi/document/MidDoc.h"
#include "midi/views/fields/FieldEditorKeys.h"
#include "platform/ui/VirtualKeys.h"
#include "midi/views/fields/MidFieldComboBox.h"

namespace lyr {

CMidFieldListBox::CMidFieldListBox() {
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem*) { Commit(); });
}

bool CMidFieldListBox::Create(const RECT& rect, CWnd* parent, CMidiEvent* event, int field, MidiView* owner, int track) {
    // m_document stays null until the placing has succeeded, so a focus loss before that commits
    // nothing.
    if (!PlaceEditor(*this, *this, kFieldComboId, rect, parent, event, field, owner, track)) return false;
    m_document = CMidDoc::GetCurrent();
    return true;
}

void CMidFieldListBox::SetText(const std::string& text) {
    const QList<QListWidgetItem*> found = findItems(QString::fromStdString(text), Qt::MatchExactly);
    SelectRow(found.isEmpty() ? -1 : row(found.front()));
}

std::string CMidFieldListBox::GetText() const {
    const QListWidgetItem* item = currentItem();
    return item ? item->text().toStdString() : std::string();
}

void CMidFieldListBox::SelectRow(int row) {
    // Blocked signals keep a selection made by code from looking like a change to listeners. A row
    // out of range, such as 5 in a list of 5, becomes -1 and clears the choice.
    const QSignalBlocker quiet(this);
    setCurrentRow(row >= 0 && row < count() ? row : -1);
}

bool CMidFieldListBox::PreTranslateMessage(const KeyMsg& msg) {
    if (m_document && IsTabMessage(msg)) {
        // Only the key-down moves on; the other Tab messages are swallowed so that the list does
        // not act on them.
        if (msg.message == WM_KEYDOWN) TabToNextSibling(*this, column);
        return true;
    }
    return CWndOn<QListWidget>::PreTranslateMessage(msg);
}

void CMidFieldListBox::focusOutEvent(QFocusEvent* event) {
    CWndOn<QListWidget>::focusOutEvent(event);
    // A popup takes the focus only for a while, so the choice stays open.
    if (event->reason() != Qt::PopupFocusReason) Commit();
}

void CMidFieldListBox::Commit() {
    if (m_document && !IsDestroyed()) CommitChoice(*this, *this);
}

}  // namespace lyr
