/*
 * Puts a field's editor over its place, moves the focus on Tab and applies a committed value to
 * the event. PlaceEditor comes first, since it stores the event and column that the applying
 * functions read. HostOf tells a list from a dialog by the type of the parent window. Without a
 * host the focus still moves and the value is still applied, but no row or next field is set.
 */
#include "midi/views/fields/FieldEditorKeys.h"

#include <QPointer>
#include <QWidget>

#include "midi/sequencer/ColumnEditor.h"
#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/views/fields/FieldEditorHost.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Wnd.h"

namespace lyr {

bool PlaceEditor(QWidget& window, ColumnEditor& editor, UINT id, const RECT& rect, CWnd* parent, CMidiEvent* event,
                 int field, MidiView* owner, int track) {
    if (!parent) return false;
    // Qt hides a widget when its parent changes, which is why show() has to come after this.
    window.setParent(parent->GetWidget());
    if (CWnd* wnd = CWnd::FromWidget(&window)) wnd->SetDlgCtrlID(id);
    window.setFocusPolicy(Qt::StrongFocus);
    window.setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    editor.object = event;
    editor.column = field;
    editor.view = owner;
    editor.track = track;
    window.show();
    return true;
}

FieldEditorHost* HostOf(const QWidget& editor) {
    return dynamic_cast<FieldEditorHost*>(CWnd::FromWidget(editor.parentWidget()));
}

bool IsTabMessage(const KeyMsg& msg) {
    return (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR) && msg.nChar == VK_TAB;
}

// Walks the parent's child widgets in their order, leaving out separate windows. With editors A, B
// and C, Tab in A goes to B and Tab in C wraps to A; a lone editor keeps the focus.
void TabToNextSibling(QWidget& editor, int field) {
    QWidget* parent = editor.parentWidget();
    if (!parent) return;
    // Asked first: leaving a changed edit commits it and closes the editors.
    FieldEditorHost* host = HostOf(editor);
    QWidget* first = nullptr;
    QWidget* next = nullptr;
    bool passed = false;
    for (QObject* child : parent->children()) {
        auto* sibling = qobject_cast<QWidget*>(child);
        if (!sibling || sibling->isWindow()) continue;
        if (!first) first = sibling;
        if (passed) {
            next = sibling;
            break;
        }
        passed = sibling == &editor;
    }
    if (!next) next = first;
    if (next) next->setFocus(Qt::TabFocusReason);
    if (host) host->SetFocusField(field + 1);
}

int ApplyInUndoGroup(ColumnEditor& editor) {
    BeginMidiUndoGroup(nullptr, 0);
    // An editor without an event answers 0, and the group is still closed.
    const int hint = editor.object ? editor.object->ApplyColumnEditor(editor.column, editor) : 0;
    EndMidiUndoGroup(nullptr, 0);
    return hint;
}

void CommitChoice(QWidget& window, ColumnEditor& editor) {
    if (!editor.object) return;
    CMidiEvent* event = editor.object;
    // Applying the value may destroy the editor; the pointer then turns null and the host is not
    // looked up through a dead window.
    const QPointer<QWidget> alive(&window);
    ApplyInUndoGroup(editor);
    if (!alive) return;
    if (FieldEditorHost* host = HostOf(window)) host->ShowEventRow(event, false);
}

}  // namespace lyr
