#pragma once
// The Score Structure dialog: the open scores as a graph of documents,
// score parts, parts and voices that the user rearranges with the mouse, the
// buttons and a context menu. It edits a working copy of the collected
// arrangement; "Apply to New" validates it and hands it back in the
// collected model, Cancel changes nothing.
//
// A drag lasts from a left press on an item to the release: moving the
// pointer along the item's column steps the selection one row per mouse
// event, moving it onto an item of the column to the left connects the
// selection to that item. A connection that would mix the voices of two
// collected parts is undone at once with a beep and explained at release.

#include <array>

#include "platform/ui/Dialog.h"
#include "structure/arranger/StructureModel.h"

class QCheckBox;
class QLabel;
class QMenu;
class QMouseEvent;
class QPushButton;
class QScrollBar;

namespace lyr {

class CStructureView;

namespace structurecmd {
inline constexpr int kAdd = 1024;  // "&Add" and the item menu's "&Insert"
inline constexpr int kRemove = 1025;
inline constexpr int kDuplicate = 1026;
inline constexpr int kReset = 1027;
inline constexpr int kArrange = 1028;
inline constexpr int kJoin = 1029;
inline constexpr int kShowVoices = 1040;
inline constexpr int kInsertDocument = 256;
inline constexpr int kInsertScorePart = 257;
inline constexpr int kInsertPart = 258;
inline constexpr int kProperties = 260;
}  // namespace structurecmd

class CScoreStructureDlg : public CDialog {
public:
    explicit CScoreStructureDlg(QWidget* parent = nullptr);

    // Filled before the dialog runs; after OK the final arrangement, sorted by rows.
    CStructureModel m_collected;
    // What the graph shows and the user edits.
    CStructureModel m_working;

    CStructureView* View() const { return m_pView; }
    QScrollBar* ScrollBar() const { return m_pScrollBar; }
    QCheckBox* ShowVoicesBox() const { return m_pShowVoices; }
    // The buttons by command id (Add to Join, 1 Apply to New, 2 Cancel).
    QPushButton* Button(int id) const;
    QMenu* ItemMenu() const { return m_pItemMenu; }
    QMenu* InsertMenu() const { return m_pInsertMenu; }

    // The buttons' and menus' commands.
    void OnCommand(int id);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void Beep();

private:
    void OnLButtonDown(QMouseEvent* event);
    void OnMouseMove(QMouseEvent* event);
    void OnLButtonUp(QMouseEvent* event);
    void OnRButtonDown(QMouseEvent* event);
    void OnScrollAction(int action);

    // The cell under a view point; the empty cell outside the graph.
    ItemCell CellAt(const QPoint& point) const;
    bool InView(const QPoint& point) const;
    void ClearDrag();
    void InsertAt(ItemCell cell);
    void Duplicate();
    void Join();
    void ShowProperties();
    void ShowVoices();

    // Rows recounted, the scroll bar set, the graph redrawn, the buttons updated.
    void Refresh();
    void UpdateScrollBar();
    void UpdateButtons();
    // Scrolls to the row; false when it was shown already.
    bool MakeRowVisible(int row);

    CStructureView* m_pView;
    QScrollBar* m_pScrollBar;
    QWidget* m_pHeadings;
    std::array<QLabel*, 4> m_headings{};
    QCheckBox* m_pShowVoices;
    QMenu* m_pItemMenu;
    QMenu* m_pInsertMenu;

    // The drag: the pressed item, the cell of the last mouse event, the
    // selection count at the press, bit 0 the item was selected already,
    // bit 1 something moved or was connected.
    ItemPos m_drag;
    ItemCell m_last;
    int m_nSelectedAtPress = 0;
    int m_nDragFlags = 0;
    bool m_bRefused = false;
};

// Whether the notice about mixing the voices of two sources is still
// wanted; its box turns it off for the rest of the program's run.
bool& MixedVoicesNoticeWanted();

}  // namespace lyr
