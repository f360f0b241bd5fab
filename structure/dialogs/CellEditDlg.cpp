/*
 * Lays an editor control over one cell of a column list and returns the row to the list
 * afterwards. HitTestCell gives the cell and the editor's place, BeginCellEdit takes that place,
 * and EndCellEdit needs the row again from the caller, since the list has no selection meanwhile.
 */
#include "structure/dialogs/CellEditDlg.h"

#include <QComboBox>
#include <QLineEdit>

#include "structure/dialogs/ColumnCells.h"
#include "structure/dialogs/ColumnListBox.h"

namespace lyr {

CCellEditDlg::CCellEditDlg(QWidget* parent) : CDialog(parent) {}

int CCellEditDlg::HitTestCell(const CColumnListBox& list, CellRef& cell, QRect* editorRect, const QPoint* at) const {
    cell.row = list.GetCurSel();
    if (at != nullptr) cell.column = list.ColumnAtPoint(*at);
    cell.column = std::clamp(cell.column, 0, list.ColumnCount() - 1);
    if (editorRect != nullptr) {
        const QRect inList = list.CellRect(cell.row, cell.column);
        const QPoint topLeft = list.viewport()->mapTo(this, inList.topLeft());
        // RECT edges are exclusive and QRect corners inclusive, hence the -1 below. A cell from x
        // 100 to 200 and y 20 to 36 gives corners (98, 18) and (196, 37).
        const RECT place = EditorRect(CellSpan{topLeft.x(), topLeft.x() + inList.width()}, topLeft.y(), topLeft.y() + inList.height());
        *editorRect = QRect(QPoint(place.left, place.top), QPoint(place.right - 1, place.bottom - 1));
    }
    return cell.column;
}

// Multiplying first keeps the fraction: 10 units at a 7 pixel average give 70 / 4 = 17, not 10.
int CCellEditDlg::DialogUnitsToPixels(int units) const { return units * fontMetrics().averageCharWidth() / 4; }

void CCellEditDlg::BeginCellEdit(CColumnListBox& list, QWidget& editor, const QRect& rect) {
    editor.setGeometry(rect);
    editor.show();
    editor.raise();
    if (auto* edit = dynamic_cast<QLineEdit*>(&editor)) edit->selectAll();
    editor.setFocus();
    editor.update();
    // Disabled only after the editor has the focus, as disabling a focused widget would make it
    // lose the focus.
    list.setEnabled(false);
    list.SetCurSel(-1);
}

void CCellEditDlg::EndCellEdit(CColumnListBox& list, QWidget& editor, int /*column*/, int row) {
    list.ReplaceItemText(row, FormatRow(row));
    editor.hide();
    list.setEnabled(true);
    list.SetCurSel(row);
}

// A dialog that keeps the base EndCellEdit has to override this, or the edited row goes blank.
std::string CCellEditDlg::FormatRow(int /*row*/) { return {}; }

}  // namespace lyr
