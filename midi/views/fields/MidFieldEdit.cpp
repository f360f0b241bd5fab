/*
 * A line edit that refuses text its event would not accept and commits when it is left or Enter is
 * pressed. SetText sets the starting point: the accepted text, its cursor and a cleared modified
 * flag. OnTextEdited moves that point forward or returns to it, and the modified flag decides
 * whether there is anything to commit. Commit applies the value, then lets a host list close its
 * editors and show the row again; in a dialog it stops after applying.
 */
#include "midi/views/fields/MidFieldEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>

#include "midi/sequencer/MidiEvent.h"
#include "midi/views/fields/FieldEditorHost.h"
#include "midi/views/fields/FieldEditorKeys.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/VirtualKeys.h"

namespace lyr {

CMidFieldEdit::CMidFieldEdit() {
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { OnTextEdited(text); });
    MapCommand(ID_EDIT_CUT, [this] { cut(); });
    MapCommand(ID_EDIT_COPY, [this] { copy(); });
    MapCommand(ID_EDIT_PASTE, [this] { paste(); });
    MapUpdate(ID_EDIT_CUT, [this](CCmdUI& ui) { ui.Enable(hasSelectedText()); });
    MapUpdate(ID_EDIT_COPY, [this](CCmdUI& ui) { ui.Enable(hasSelectedText()); });
    MapUpdate(ID_EDIT_PASTE, [](CCmdUI& ui) {
        const std::optional<std::string> text = GetClipboardText();
        ui.Enable(text.has_value() && !text->empty());
    });
}

bool CMidFieldEdit::Create(const RECT& rect, CWnd* parent, CMidiEvent* event, int field, MidiView* owner, int track) {
    setFrame(true);
    if (!PlaceEditor(*this, *this, kColumnEditId, rect, parent, event, field, owner, track)) return false;
    return true;
}

// setText does not raise textEdited, so a text set here becomes the accepted one without a check.
void CMidFieldEdit::SetText(const std::string& text) {
    setText(QString::fromStdString(text));
    m_accepted = this->text();
    m_acceptedCursor = cursorPosition();
    setModified(false);
}

std::string CMidFieldEdit::GetText() const { return text().toStdString(); }

void CMidFieldEdit::Beep() { QApplication::beep(); }

void CMidFieldEdit::OnTextEdited(const QString& text) {
    // Empty text always passes, so the user can clear the field before typing a new value.
    if (text.isEmpty() || !object || object->CheckColumnText(column, text.toStdString(), nullptr)) {
        m_accepted = text;
        m_acceptedCursor = cursorPosition();
        return;
    }
    // The field never holds a text its check rejects.
    const bool modified = isModified();
    setText(m_accepted);
    setCursorPosition(m_acceptedCursor);
    // setText clears the modified flag. Without putting it back, an earlier valid change would be
    // forgotten after one rejected key and not be committed on leaving.
    setModified(modified);
    Beep();
}

void CMidFieldEdit::focusInEvent(QFocusEvent* event) {
    CWndOn<QLineEdit>::focusInEvent(event);
    setModified(false);
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

void CMidFieldEdit::focusOutEvent(QFocusEvent* event) {
    CWndOn<QLineEdit>::focusOutEvent(event);
    // Inside a dialog the dialog applies its editors itself.
    if (event->reason() != Qt::PopupFocusReason && HasKeyOwner() && isModified() && HostOf(*this)) Commit();
}

void CMidFieldEdit::Commit() {
    // Cleared first, so that a loss of focus while the editors close finds nothing left to commit.
    setModified(false);
    CMidiEvent* event = object;
    FieldEditorHost* host = HostOf(*this);
    if (!host) {
        // In a dialog only the value is applied.
        ApplyInUndoGroup(*this);
        return;
    }
    ApplyInUndoGroup(*this);
    // The host lets this editor go later; nothing of it is used after this.
    host->CloseEditors(false);
    host->ShowEventRow(event, true);
}

bool CMidFieldEdit::PreTranslateMessage(const KeyMsg& msg) {
    if (!HasKeyOwner() || IsDestroyed()) return CWndOn<QLineEdit>::PreTranslateMessage(msg);
    const bool down = msg.message == WM_KEYDOWN;
    if (IsTabMessage(msg)) {
        if (down) TabToNextSibling(*this, column);
        return true;
    }
    if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_CHAR) return false;
    const bool keyMessage = msg.message != WM_CHAR;
    switch (msg.nChar) {
    case VK_RETURN:
        // Enter on an unchanged text commits nothing, yet the key is still taken.
        if (down && isModified()) Commit();
        return true;
    case VK_ESCAPE:
        if (down) {
            // The event writes its own value back over the typed one. Setting that text once more
            // through SetText makes it the accepted text and clears the modified flag.
            if (isModified()) object->FillColumnEditor(column, *this);
            SetText(GetText());
        }
        return true;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
        // Character messages carry character codes, which overlap these key codes: VK_UP is 0x26,
        // the code of '&', and VK_DOWN is 0x28, that of '('. Without this test, typing such a
        // character would move the list's caret.
        if (!keyMessage) return false;
        // The list moves its caret.
        if (CWnd* parent = GetParent()) parent->PostMessage(msg.message, msg.nChar, 0);
        return true;
    default:
        return false;
    }
}

}  // namespace lyr
