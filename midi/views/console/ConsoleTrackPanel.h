#pragma once
// The scrolling lower part of the playback console: one row per used
// channel slot of every track, in track and slot order. It routes its
// rows' notifications by control id (row = (id - first id) / 15, column =
// the rest), scrolls by whole rows and by 10 pixels across, paints the rows
// of each track on one band, alternating, and tells the console when rows
// come and go, when its columns move across and when it is dragged.

#include <QPoint>
#include <QPointer>

#include <memory>
#include <vector>

#include "midi/views/console/ConsoleTrackRow.h"
#include "platform/ui/Wnd.h"

class QScrollBar;

namespace lyr {

class CMidDoc;

// What the panel asks of the console that holds it.
class ConsolePanelHost {
public:
    virtual ~ConsolePanelHost() = default;
    // Rows came or went: the console grows or shrinks by `pixels`.
    virtual void PanelHeightChanged(int /*pixels*/) {}
    // The columns moved across by dx (the headings follow).
    virtual void PanelScrolledAcross(int /*dx*/) {}
    // A drag on the panel's background moves the console by the offset.
    virtual void PanelDragged(QPoint /*offset*/) {}
    // Escape in the panel: the console closes without converting the song.
    virtual void PanelEscape() {}
    // Space outside the part names: Play or Pause.
    virtual void PanelSpace() {}
};

class CConsoleTrackPanel : public CWndOn<QWidget> {
public:
    static constexpr UINT kFirstId = 21200;
    static constexpr int kColumnStep = 10;
    // The prototype row: its top, its height and its columns.
    static constexpr int kRowTop = 2;
    static constexpr int kRowHeight = 18;
    static const CConsoleTrackRow::Layout& PrototypeLayout();

    CConsoleTrackPanel(CMidDoc& document, ConsolePanelHost& host, QWidget* parent);
    ~CConsoleTrackPanel() override;

    // One row for every track (in index order) and every used slot of it.
    void Build();
    // Inserts the row of a track and slot in order; false when it exists.
    bool AddRow(int track, int slot);
    // False when there is no such row.
    bool RemoveRow(int track, int slot);
    // The rows of a track and slot (255: every slot); false when none matched.
    bool RemoveRowsOfTrack(int track, int slot);
    // Recording is live: the transposition of the rows that take recorded
    // input is locked.
    void SetRecording(bool live);
    // Every row's settings to the timer module again.
    void ResendAll();

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    CConsoleTrackRow& Row(int index) const { return *m_rows[static_cast<std::size_t>(index)]; }
    int Pitch() const { return m_pitch; }
    // The height that shows every row (and the frame's).
    int FullHeight() const;
    const RECT& Content() const { return m_content; }
    UINT NextId() const { return m_nextId; }
    // The bands: rows of one track share one; the first band is light.
    int BandOf(int rowIndex) const;

    // The panel's own scroll bars (codes as WM_HSCROLL and WM_VSCROLL).
    void ScrollAcross(int code, int position);
    void ScrollDown(int code, int position);
    QScrollBar* HorizontalBar() const { return m_horizontal; }
    QScrollBar* VerticalBar() const { return m_vertical; }

    bool PreTranslateMessage(const KeyMsg& msg) override;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A row control's notification (WM_COMMAND) or scroll (WM_HSCROLL).
    LRESULT OnRowCommand(WPARAM wParam);
    LRESULT OnRowScroll(WPARAM wParam, LPARAM lParam);
    CConsoleTrackRow* RowOfId(UINT id, int& column) const;
    std::unique_ptr<CConsoleTrackRow> MakeRow(int track, int slot, int index);
    void MoveContent(int dx, int dy);
    void UpdateBars();
    RECT ClientArea() const;
    void RemoveAt(const std::vector<std::size_t>& indices, bool resizeHost);

    CMidDoc& m_doc;
    ConsolePanelHost& m_host;
    std::vector<std::unique_ptr<CConsoleTrackRow>> m_rows;
    CConsoleTrackRow::Layout m_layout{};
    RECT m_firstRow{};
    RECT m_content{};
    int m_pitch = 0;
    UINT m_nextId = kFirstId;
    bool m_recording = false;
    bool m_dragging = false;
    bool m_inSize = false;
    QPoint m_dragStart;
    QPointer<QScrollBar> m_horizontal;
    QPointer<QScrollBar> m_vertical;
};

}  // namespace lyr
