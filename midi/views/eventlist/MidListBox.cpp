// The event list's rows: filling them from the track, finding an event's
// row, the selection both ways with the song's, and drawing a row.

#include "midi/views/eventlist/MidListBox.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/views/eventlist/ElstView.h"
#include "midi/views/eventlist/EventListRules.h"
#include "midi/views/eventlist/EventRows.h"
#include "midi/views/roll/MidiViewHints.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "platform/gfx/qt/QtWidgetDC.h"

namespace lyr {
namespace {

// COLORREF holds red in the lowest byte and blue in the third: 0x00FFFFDC is blue FF, green FF,
// red DC, which is 220.
constexpr COLORREF kRowColour = 0x00FFFFDC;        // red 220, green 255, blue 255
constexpr COLORREF kSelectionColour = 0x009B9B78;  // red 120, green 155, blue 155
constexpr COLORREF kColumnPenColour = 0x00102010;  // red 16, green 32, blue 16
constexpr COLORREF kRowPenColour = 0x00201010;     // red 16, green 16, blue 32

}  // namespace

CMidListBox::CMidListBox() : m_rows(new EventRows(this)) {
    SetDlgCtrlID(kListId);
    setModel(m_rows);
    setItemDelegate(new EventRowDelegate(*this, this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view may then measure one row and use that height for all, so sizeHint must not differ
    // between rows.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette colours = palette();
    // Same colour as kRowColour, so the space below the last row matches the unselected rows.
    colours.setColor(QPalette::Base, QColor(220, 255, 255));
    setPalette(colours);
    m_font = FontDesc{"Arial", 12, 300, false, 0};
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { SyncTopRow(false); });
}

CMidListBox::~CMidListBox() {
    // Deleting an editor that is a child widget also takes it off its parent, so Qt does not
    // delete it a second time with the list's children.
    for (auto& editor : m_editors) editor.reset();
}

// Only stores the pointers and the track; the rows stay as they are until Refill.
void CMidListBox::Attach(CMidDoc* document, CElstView* owner, int track) {
    m_document = document;
    m_owner = owner;
    m_track = track;
}

void CMidListBox::Initialise() {
    // Text can be measured only on a device context, and outside a paint a tiny image provides
    // one.
    QImage image(4, 4, QImage::Format_RGB32);
    QtImageDC dc(&image);
    dc.SelectFont(m_font, nullptr);
    TextMetrics metrics;
    if (dc.GetTextMetrics(&metrics)) {
        // With height 15, internal leading 3 and external leading 0, a row is 15 + 3 + 0 + 2 = 20
        // pixels high. If the metrics can't be had, the defaults from the header stay.
        m_itemHeight = metrics.height + metrics.internalLeading + metrics.externalLeading + 2;
        m_margin = std::max(1, metrics.aveCharWidth);
    }
    // Until this is set, DrawRow paints nothing and SyncEditors opens no editors.
    m_ready = true;
    doItemsLayout();
}

bool CMidListBox::Shows(const CMidiEvent& event) const {
    return IsListedEvent(event) && event.MatchesKindMask(m_filter);
}

int CMidListBox::RowCount() const { return m_rows->Count(); }

CMidiEvent* CMidListBox::EventAt(int row) const { return m_rows->At(row); }

void CMidListBox::Refill() {
    std::vector<CMidiEvent*> events;
    const CMidiTrack* track = m_document ? m_document->m_Song.GetTrack(m_track) : nullptr;
    // Read before the reset, which loses the scroll position.
    const int top = TopRow();
    // The open edit is dropped without applying its values, because its row number refers to the
    // old rows.
    DropEdit();
    SetRedraw(false);
    if (track) {
        MidiNode pos = track->m_objects.Head();
        while (CMidiEvent* event = track->StepEvent(pos, true)) {
            if (Shows(*event)) events.push_back(event);
        }
    }
    // While the counter is above zero, selectionChanged does not pass a change on to the song as
    // the user's choice.
    ++m_quietSelection;
    m_rows->Reset(std::move(events));
    --m_quietSelection;
    Reselect();
    // The scroll position is restored by row number, not by event. If row 40 was on top and only
    // 30 rows remain, this step is skipped.
    if (top >= 0 && top < RowCount()) SetTopRow(top);
    SetRedraw(true);
}

// Adds the rows of the song's selected events to the list's selection and deselects none. Events
// of other tracks or of hidden kinds are passed over.
void CMidListBox::Reselect() {
    if (!m_document) return;
    const CHandleList& selection = m_document->m_Song.m_selection;
    if (selection.IsEmpty()) return;
    const bool redraw = SetRedraw(false);
    int next = 0;
    MidiNode pos = selection.Head();
    while (CMidiObject* object = selection.Step(pos, true)) {
        CMidiEvent* event = object->AsEvent();
        if (!event || event->GetTrackIndex() != m_track || !Shows(*event)) continue;
        // Searching from the row after the last hit keeps the search short when the selection is
        // in row order; any other order is still found, since FindRow looks both ways.
        const int row = FindRow(event, next);
        if (row < 0) continue;
        SelectRow(row, true);
        next = row + 1;
    }
    SetRedraw(redraw);
}

// With 8 rows and start 5 the order is 5, 4, 6, 3, 7, 2, 1, 0, and the search gives up once both
// sides are out of range. Only pointers are compared, so the event itself is not read.
int CMidListBox::FindRow(const CMidiEvent* event, int start) const {
    const std::vector<CMidiEvent*>& rows = m_rows->Events();
    const int count = static_cast<int>(rows.size());
    if (!event || count == 0) return -1;
    start = std::clamp(start, 0, count - 1);
    for (int step = 0;; ++step) {
        const int below = start - step;
        const int above = start + step;
        if (below < 0 && above >= count) return -1;
        if (below >= 0 && rows[static_cast<std::size_t>(below)] == event) return below;
        if (step > 0 && above < count && rows[static_cast<std::size_t>(above)] == event) return above;
    }
}

bool CMidListBox::IsRowSelected(int row) const {
    return row >= 0 && row < RowCount() && selectionModel()->isSelected(m_rows->index(row));
}

std::vector<int> CMidListBox::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) rows.push_back(index.row());
    // Qt gives the selected indexes in no promised order; sorting makes back() the lowest selected
    // row on screen.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CMidListBox::SelectRow(int row, bool select) {
    if (row < 0 || row >= RowCount()) return;
    ++m_quietSelection;
    selectionModel()->select(m_rows->index(row), select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    --m_quietSelection;
}

void CMidListBox::DeselectAll() {
    ++m_quietSelection;
    selectionModel()->clearSelection();
    --m_quietSelection;
}

int CMidListBox::CaretRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void CMidListBox::SetCaretRow(int row) {
    if (row < 0 || row >= RowCount()) return;
    ++m_quietSelection;
    // NoUpdate moves the caret without touching the selection. currentChanged still runs and
    // queues an editor sync.
    selectionModel()->setCurrentIndex(m_rows->index(row), QItemSelectionModel::NoUpdate);
    --m_quietSelection;
}

// Returns -1 for an empty list, and 0 when no row lies under the viewport's top left corner.
int CMidListBox::TopRow() const {
    if (RowCount() == 0) return -1;
    const QModelIndex top = indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void CMidListBox::SetTopRow(int row) {
    if (row < 0 || row >= RowCount()) return;
    scrollTo(m_rows->index(row), QAbstractItemView::PositionAtTop);
}

// Returning the old state lets calls nest: within Refill, Reselect gets false back and so leaves
// redraw off until Refill turns it on.
bool CMidListBox::SetRedraw(bool on) {
    const bool previous = m_redraw;
    m_redraw = on;
    setUpdatesEnabled(on);
    return previous;
}

void CMidListBox::InvalidateRow(int row) {
    if (row >= 0 && row < RowCount()) viewport()->update(visualRect(m_rows->index(row)));
}

std::int32_t CMidListBox::EndTick(const CMidiEvent& event) const { return EventEndTick(event); }

bool CMidListBox::Playing() const { return m_document && m_document->Transport().IsRunning(); }

void CMidListBox::SyncTopRow(bool force) {
    const int top = TopRow();
    if (top == m_syncedTop && !force) return;
    // Leaving before m_syncedTop is updated means a scroll made during playback still counts as
    // new at the next call after it stops.
    if (Playing()) return;
    // Recorded before the views are told, so a repaint on the way finds the same top row and stops
    // at the first test.
    m_syncedTop = top;
    CMidiEvent* event = EventAt(top);
    if (!event || !m_owner || !m_owner->m_synchronize || !m_document) return;
    CMidiTimeHint hint(EndTick(*event));
    m_document->UpdateAllViews(m_owner, kHintShowTick, &hint);
}

void CMidListBox::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    CWndOn<QListView>::selectionChanged(selected, deselected);
    // Only the update of the song depends on the counter; the editors follow the list's own
    // changes too.
    if (m_quietSelection == 0) OnSelectionChange();
    QueueEditorSync();
}

void CMidListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    CWndOn<QListView>::currentChanged(current, previous);
    QueueEditorSync();
}

void CMidListBox::OnSelectionChange() {
    std::vector<int> rows = SelectedRows();
    // Both bits must be set, since a note's partner can be a row only when both sides are shown.
    // The default filter 0x7FFD has bit 0x2 clear, so it skips this block.
    if (!rows.empty() && (m_filter & (kNotesOn | kNotesOff)) == (kNotesOn | kNotesOff)) {
        const bool redraw = SetRedraw(false);
        int last = rows.back();
        for (const int row : rows) {
            const CMidiEvent* event = EventAt(row);
            const CMidiEvent* partner = event ? event->GetPartner() : nullptr;
            // An event without a partner gives a null pointer here, for which FindRow returns -1.
            const int partnerRow = FindRow(partner, 0);
            if (partnerRow >= 0 && !IsRowSelected(partnerRow)) {
                SelectRow(partnerRow, true);
                last = partnerRow;
            }
        }
        const QModelIndex anchor = currentIndex();
        // The caret stays where it is; only when there is none does it go to the last partner
        // added, or else to the last selected row.
        SetCaretRow(anchor.isValid() ? anchor.row() : last);
        SetRedraw(redraw);
        // Read again to take in the partners selected above.
        rows = SelectedRows();
    }
    // An empty list selection leaves the song's selection untouched.
    if (rows.empty() || !m_document) return;
    m_document->MakeCurrent();
    CMidiSong& song = m_document->m_Song;
    song.CollapseSelection(true, m_owner);
    MidiHint hint;
    hint.track = static_cast<std::uint8_t>(m_track);
    for (const int row : rows) {
        CMidiEvent* event = EventAt(row);
        if (!event) continue;
        event->SetSelected(true, false, m_owner);
        hint.objects.push_back(event);
        // The partner goes into the hint even when the filter hides it. When both ends are
        // selected rows, each is listed twice.
        if (CMidiEvent* partner = event->GetPartner()) hint.objects.push_back(partner);
    }
    m_document->UpdateViews(m_owner, kHintSelection, hint);
}

void CMidListBox::DrawRow(QPainter& painter, int row, const QRect& rect, bool selected) {
    CMidiEvent* event = EventAt(row);
    if (!m_ready || !event) return;
    // The editors follow the focus row: opened or closed after this paint.
    const bool focus = IsFocusRow(row);
    // True for a focus row that has no editors yet, and for editors still open after the list's
    // view stopped being the active one.
    if ((focus && row != m_editingRow) || (m_edited && !m_busy && !OwnerActive())) QueueEditorSync();
    QtWidgetDC dc(viewport(), painter, rect);
    // QRect's right() is the last pixel inside, while RECT's right is one past it: left 0 and
    // width 100 give 99 and 100.
    const RECT bounds{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
    DrawCells(dc, row, bounds, selected, *event);
    // Catches a top row that changed without the scroll bar moving, as after a refill.
    if (row == TopRow() && TopRow() != m_syncedTop) SyncTopRow(false);
}

void CMidListBox::DrawCells(DeviceContext& dc, int row, const RECT& rect, bool selected, CMidiEvent& event) {
    const BrushDesc brush{gdi::BS_SOLID, selected ? kSelectionColour : kRowColour};
    dc.SelectFont(m_font, nullptr);
    dc.SetBkMode(gdi::TRANSPARENT);
    dc.SetTextColor(0);
    TextMetrics metrics;
    dc.GetTextMetrics(&metrics);
    // Both tests are needed: while an edit is being closed, m_edited is cleared before
    // m_editingRow.
    const bool editing = row == m_editingRow && m_edited == &event;
    const int last = std::min(event.GetLastColumn(), kColumns - 1);
    const bool lyric = event.IsMetaType(5);
    for (int field = 0; field <= last; ++field) {
        RECT cell{m_columns[static_cast<std::size_t>(field)].left, rect.top,
                  m_columns[static_cast<std::size_t>(field)].right, rect.bottom};
        // The last field takes the rest of the row: with last column 6, cell 6 runs to the right
        // edge and columns 7 to 9 are not drawn.
        if (field == last) cell.right = rect.right;
        m_cells[static_cast<std::size_t>(field)] = cell;
        // A cell with an open editor is neither filled nor given text, but its lines are still
        // drawn.
        if (!(editing && Editor(field))) {
            dc.FillRect(cell, brush);
            std::string text;
            event.GetColumnText(text, field);
            const RECT inner{cell.left + m_margin, cell.top, cell.right - m_margin, cell.bottom};
            SIZE extent{};
            dc.GetTextExtent(text, &extent);
            // Text too wide for its cell is set left, so that clipping cuts its end and not its
            // beginning: 52 pixels of text in 40 shows the first 40.
            const bool left = field == 0 || field == last || (lyric && field > 4) ||
                              extent.cx >= inner.right - inner.left;
            // A cell 20 high with text 15 high starts 2 pixels down; text taller than the cell
            // starts at its top.
            const int y = cell.top + std::max(0, (cell.bottom - cell.top - metrics.height) / 2);
            dc.SetTextAlign(left ? gdi::TA_LEFT | gdi::TA_TOP : gdi::TA_RIGHT | gdi::TA_TOP);
            dc.ExtTextOut(left ? inner.left : inner.right, y, gdi::ETO_CLIPPED, &inner, text);
        }
        if (field > 0) {
            dc.SelectPen(PenDesc{gdi::PS_SOLID, 1, kColumnPenColour});
            dc.MoveTo(cell.left, cell.top);
            dc.LineTo(cell.left, cell.bottom);
        }
        dc.SelectPen(PenDesc{gdi::PS_SOLID, 1, kRowPenColour});
        dc.MoveTo(cell.left, cell.top);
        dc.LineTo(cell.right, cell.top);
        // RECT's bottom is one past the cell, so a line drawn there would fall in the next row.
        dc.MoveTo(cell.left, cell.bottom - 1);
        dc.LineTo(cell.right, cell.bottom - 1);
    }
}

}  // namespace lyr
