/*
 * Makes a combo box an in-place editor whose choice goes straight to the event. Create places it
 * and stores the current document; until then Commit does nothing and Tab is handled as in a plain
 * combo. Picking an item, closing the list and losing the focus all lead to Commit, which leaves
 * the work to CommitChoice.
 */
#include "midi/views/fields/MidFieldComboBox.h"

#include <QFocusEvent>
#include <QSignalBlocker>

#include "midi/document/MidDoc.h"
#include "midi/views/fields/FieldEditorKeys.h"
#include "platform/ui/VirtualKeys.h"

namespace lyr {

CMidFieldComboBox::CMidFieldComboBox() {
    connect(this, &QComboBox::activated, this, [this](int) { Commit(); });
}

bool CMidFieldComboBox::Create(const RECT& rect, CWnd* parent, CMidiEvent* event, int field, MidiView* owner, int track) {
    setMaxVisibleItems(12);
    if (!PlaceEditor(*this, *this, kFieldComboId, rect, parent, event, field, owner, track)) return false;
    m_document = CMidDoc::GetCurrent();
    return true;
}

// A text that is not in the list gives row -1, which clears the selection.
void CMidFieldComboBox::SetText(const std::string& text) { SelectRow(findText(QString::fromStdString(text))); }

std::string CMidFieldComboBox::GetText() const { return currentText().toStdString(); }

void CMidFieldComboBox::SelectRow(int row) {
    // Signals are held back so that a row set by the program does not look like a change to those
    // listening for one.
    const QSignalBlocker quiet(this);
    setCurrentIndex(row >= 0 && row < count() ? row : -1);
}

void CMidFieldComboBox::AddItems(const QStringList& texts) {
    setUpdatesEnabled(false);
    addItems(texts);
    setUpdatesEnabled(true);
}

bool CMidFieldComboBox::PreTranslateMessage(const KeyMsg& msg) {
    if (m_document && IsTabMessage(msg)) {
        // Only the key-down moves the focus, but the key-up and character are swallowed too, so
        // the combo never sees part of a Tab.
        if (msg.message == WM_KEYDOWN) TabToNextSibling(*this, column);
        return true;
    }
    return CWndOn<QComboBox>::PreTranslateMessage(msg);
}

void CMidFieldComboBox::hidePopup() {
    CWndOn<QComboBox>::hidePopup();
    Commit();
}

void CMidFieldComboBox::focusOutEvent(QFocusEvent* event) {
    CWndOn<QComboBox>::focusOutEvent(event);
    // The combo's own list taking the focus is no leaving.
    if (event->reason() != Qt::PopupFocusReason) Commit();
}

void CMidFieldComboBox::Commit() {
    if (m_document && !IsDestroyed()) CommitChoice(*this, *this);
}

}  // namespace lyr
