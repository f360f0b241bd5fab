// The event list's in-place edit: the focus row's editors, opened and
// closed from a queued call after the caret moved, the selection changed
// or the row was painted (never while painting), and their values applied
// as one undo group.

#include <QFocusEvent>
#include <QTimer>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/views/eventlist/ElstView.h"
#include "midi/views/eventlist/MidListBox.h"

namespace lyr {

bool CMidListBox::OwnerActive() const {
    return m_owner && CMidDoc::GetActiveMidiView() == static_cast<const CView*>(m_owner);
}

bool CMidListBox::IsFocusRow(int row) const { return row >= 0 && row == CaretRow() && IsRowSelected(row) && OwnerActive(); }

void CMidListBox::QueueEditorSync() {
    if (m_syncQueued) return;
    m_syncQueued = true;
    QTimer::singleShot(0, this, [this] { SyncEditors(); });
}

void CMidListBox::focusInEvent(QFocusEvent* event) {
    CWndOn<QListView>::focusInEvent(event);
    QueueEditorSync();
}

void CMidListBox::SyncEditors() {
    m_syncQueued = false;
    if (!m_ready || m_busy || IsDestroyed()) return;
    const int caret = CaretRow();
    const bool focusRow = IsFocusRow(caret);
    if (m_edited && (!OwnerActive() || (focusRow && caret != m_editingRow) || EventAt(m_editingRow) != m_edited)) {
        CMidiEvent* edited = m_edited;
        m_edited = nullptr;
        const int row = FindRow(edited, m_editingRow);
        CloseEditors(edited, true);
        InvalidateRow(row);
        m_editingRow = -1;
    }
    if (!m_edited && focusRow && OpenEditors(EventAt(caret))) {
        m_editingRow = caret;
        InvalidateRow(caret);
    }
}

bool CMidListBox::OpenEditors(CMidiEvent* event) {
    if (!event) return false;
    m_busy = true;
    m_edited = event;
    const QPoint origin = viewport()->pos();
    // The cells of the row as it is drawn now.
    const int row = FindRow(event, CaretRow());
    const QRect rowRect = visualRect(model()->index(row, 0));
    ColumnEditor* chosen = nullptr;
    bool chosenIsFocusField = false;
    const int last = std::min(event->GetLastColumn(), kColumns - 1);
    for (int field = 0; field < kColumns; ++field) {
        RECT cell{m_columns[static_cast<std::size_t>(field)].left, rowRect.top(),
                  m_columns[static_cast<std::size_t>(field)].right, rowRect.bottom() + 1};
        if (field == last) cell.right = rowRect.right() + 1;
        m_cells[static_cast<std::size_t>(field)] = cell;
        const RECT place{cell.left + origin.x(), cell.top + origin.y(), cell.right + origin.x(),
                         cell.bottom + origin.y()};
        auto& slot = m_editors[static_cast<std::size_t>(field)];
        slot = field <= last ? event->CreateColumnEditor(field, m_owner, place, this, nullptr) : nullptr;
        if (!slot) continue;
        if (m_focusField < kNoField) {
            if (!chosen) chosen = slot.get();
            if (!chosenIsFocusField && field >= m_focusField) {
                chosen = slot.get();
                chosenIsFocusField = true;
            }
        }
    }
    m_focusField = kNoField;
    if (auto* widget = dynamic_cast<QWidget*>(chosen)) widget->setFocus(Qt::OtherFocusReason);
    m_busy = false;
    return true;
}

void CMidListBox::CloseEditors(CMidiEvent* event, bool apply) {
    if (!event) return;
    m_busy = true;
    const bool applying = apply && OwnerActive();
    if (applying) BeginMidiUndoGroup(nullptr, 0);
    for (auto& slot : m_editors) {
        if (!slot) continue;
        // The list keeps the editor until it is let go: applying may repaint.
        if (applying && slot->object) slot->object->ApplyColumnEditor(slot->column, *slot);
        ColumnEditor* editor = slot.release();
        // Hiding a combo closes its list, which commits a choice: a closed
        // editor has nothing left to commit.
        editor->object = nullptr;
        if (auto* widget = dynamic_cast<QWidget*>(editor)) {
            widget->hide();
            // An editor may be closing the list's editors from its own handler.
            widget->deleteLater();
        } else {
            delete editor;
        }
    }
    if (applying) EndMidiUndoGroup(nullptr, 0);
    m_busy = false;
    m_edited = nullptr;
    m_editingRow = -1;
}

void CMidListBox::CloseEditors(bool apply) {
    CMidiEvent* edited = m_edited;
    CloseEditors(edited, apply);
    if (edited) InvalidateRow(FindRow(edited, 0));
}

void CMidListBox::DropEdit() {
    if (m_edited && !m_busy) CloseEditors(m_edited, false);
}

void CMidListBox::ShowEventRow(CMidiEvent* event, bool deselectOthers) {
    const int row = FindRow(event, 0);
    if (deselectOthers) DeselectAll();
    if (row < 0) return;
    SetCaretRow(row);
    SelectRow(row, true);
    InvalidateRow(row);
    QueueEditorSync();
}

void CMidListBox::Apply() { EndEdit(true); }

void CMidListBox::Cancel() { EndEdit(false); }

void CMidListBox::EndEdit(bool apply) {
    if (!m_edited || m_busy) return;
    CMidiEvent* edited = m_edited;
    m_edited = nullptr;
    const bool redraw = SetRedraw(false);
    CloseEditors(edited, apply);
    SetRedraw(redraw);
    InvalidateRow(FindRow(edited, 0));
    m_editingRow = -1;
    // The focus row's next editors show the event's values as they are now.
    QueueEditorSync();
}

}  // namespace lyr
