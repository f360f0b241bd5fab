#pragma once
// The event list's rows: one row per listed event of one track, in time
// order, drawn by a delegate through our device context in ten columns (the
// event's fields). The rows hold event pointers (the events stay their
// track's); a kind filter chooses which are shown. The row with the caret,
// selected while the list's view is the active MIDI view, is edited in
// place: its fields' editors open over it from a queued call, never while
// painting, and each commit is one undo group. The rows follow the
// document's hints, and the selection goes both ways with the song's.

#include <QListView>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "midi/sequencer/ColumnEditor.h"
#include "midi/views/fields/FieldEditorHost.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/ui/Wnd.h"

class QPainter;

namespace lyr {

class CElstView;
class CMidDoc;
class CMidiEvent;
class CObject;
class DeviceContext;
class EventRows;

class CMidListBox : public CWndOn<QListView>, public FieldEditorHost {
public:
    static constexpr int kColumns = 10;
    static constexpr int kNoField = 10;
    // Everything but the note-off sides.
    static constexpr std::uint32_t kDefaultFilter = 0x7FFD;
    // The kind bits of the filter that the view's check boxes toggle.
    static constexpr std::uint32_t kNotesOn = 0x1;
    static constexpr std::uint32_t kNotesOff = 0x2;
    static constexpr std::uint32_t kControls = 0x1E4;
    static constexpr std::uint32_t kMeta = 0x8;
    static constexpr std::uint32_t kSysEx = 0x10;
    static constexpr UINT kListId = 20891;

    CMidListBox();
    ~CMidListBox() override;

    // The list's document, view and track (127: none).
    void Attach(CMidDoc* document, CElstView* owner, int track);
    void SetTrack(int track) { m_track = track; }
    int Track() const { return m_track; }
    // Font, row height and margins measured; drawing starts.
    void Initialise();
    // The horizontal extents of the ten columns, in the list's coordinates.
    void SetColumns(const std::array<RECT, kColumns>& columns) { m_columns = columns; }
    const std::array<RECT, kColumns>& Columns() const { return m_columns; }
    int ItemHeight() const { return m_itemHeight; }

    // ---- Rows ----
    void Refill();
    void Reselect();
    // The row of the event, searched from `start` outwards (start, start - 1,
    // start + 1, start - 2 ...); -1 when none.
    int FindRow(const CMidiEvent* event, int start) const;
    int RowCount() const;
    CMidiEvent* EventAt(int row) const;
    bool IsRowSelected(int row) const;
    std::vector<int> SelectedRows() const;
    void SelectRow(int row, bool select);
    void DeselectAll();
    // The caret row (-1 none) and the first row shown.
    int CaretRow() const;
    void SetCaretRow(int row);
    int TopRow() const;
    void SetTopRow(int row);
    // Whether an event is a row of this list: listed and of a shown kind.
    bool Shows(const CMidiEvent& event) const;

    std::uint32_t Filter() const { return m_filter; }
    void SetFilter(std::uint32_t filter) { m_filter = filter; }
    bool ScrollWhilePlaying() const { return m_scrollWhilePlaying; }
    void SetScrollWhilePlaying(bool on) { m_scrollWhilePlaying = on; }
    // Updates on or off; the previous state.
    bool SetRedraw(bool on);

    // ---- In-place edit ----
    bool OpenEditors(CMidiEvent* event);
    void CloseEditors(CMidiEvent* event, bool apply);
    // Ends the in-place edit applying its values, or dropping them.
    void Apply();
    void Cancel();
    CMidiEvent* EditedEvent() const { return m_edited; }
    int EditingRow() const { return m_editingRow; }
    ColumnEditor* Editor(int field) const { return m_editors[static_cast<std::size_t>(field)].get(); }
    int FocusField() const { return m_focusField; }
    // The focus row's editors as they should be now (run queued).
    void SyncEditors();

    // FieldEditorHost.
    void SetFocusField(int field) override { m_focusField = field; }
    void CloseEditors(bool apply) override;
    void ShowEventRow(CMidiEvent* event, bool deselectOthers) override;

    // ---- Commands and notifications ----
    void SyncTopRow(bool force);
    void OnSelectionChange();
    void ShowEventDialog();
    void NewEvent();
    // Builds the event of a kind of the Create New Event choice (and its
    // controller or meta kind), places it after the edited row and inserts
    // it in one undo group; false when the kind makes no event.
    bool InsertNewEvent(int kind, int subtype);
    void DeleteEvents();
    void OnMidiHint(int code, CObject* record);

    // Draws one row (the delegate's paint).
    void DrawRow(QPainter& painter, int row, const QRect& rect, bool selected);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool OwnerActive() const;
    bool IsFocusRow(int row) const;
    void QueueEditorSync();
    void EndEdit(bool apply);
    // Ends an in-place edit without applying, when one exists and nothing is busy.
    void DropEdit();
    void InvalidateRow(int row);
    void ScrollToPlayPosition(std::int32_t tick);
    void EventsChanged(int code, const std::vector<CMidiEvent*>& events);
    // The row the event belongs after: the nearest earlier shown event's row.
    int RowBefore(const CMidiEvent& event) const;
    std::int32_t EndTick(const CMidiEvent& event) const;
    bool Playing() const;
    void DrawCells(DeviceContext& dc, int row, const RECT& rect, bool selected, CMidiEvent& event);

    EventRows* m_rows = nullptr;
    CMidDoc* m_document = nullptr;
    CElstView* m_owner = nullptr;
    int m_track = 127;
    FontDesc m_font;
    int m_itemHeight = 16;
    int m_margin = 4;
    bool m_ready = false;
    bool m_redraw = true;
    std::array<RECT, kColumns> m_columns{};
    std::array<RECT, kColumns> m_cells{};
    std::array<std::unique_ptr<ColumnEditor>, kColumns> m_editors;
    int m_editingRow = -1;
    CMidiEvent* m_edited = nullptr;
    int m_syncedTop = -1;
    bool m_busy = false;
    int m_focusField = kNoField;
    std::uint32_t m_filter = kDefaultFilter;
    bool m_scrollWhilePlaying = false;
    // Selection changes the list makes itself are no user's choice.
    int m_quietSelection = 0;
    bool m_syncQueued = false;
};

}  // namespace lyr
