#pragma once
// The base of the dialogs that edit the cells of a column list in place: a
// click finds the cell (HitTestCell), an editor control (an edit box or a
// combo box of the dialog) is laid over it (BeginCellEdit), and closing the
// edit puts the row's new text back (EndCellEdit through FormatRow).

#include <string>

#include <QRect>

#include "platform/ui/Dialog.h"

class QPoint;

namespace lyr {

class CColumnListBox;

// A cell of a list: its column and row.
struct CellRef {
    int column = 0;
    int row = -1;
};

class CCellEditDlg : public CDialog {
public:
    explicit CCellEditDlg(QWidget* parent = nullptr);

    // The cell of the list's selected row: with `at` (a point of the list's
    // viewport) the column under it, else `cell.column`; both stored into
    // `cell`. `editorRect` gets the editor's place in the dialog. The column.
    int HitTestCell(const CColumnListBox& list, CellRef& cell, QRect* editorRect, const QPoint* at) const;
    // Horizontal dialog units (a quarter of the font's average character) to pixels.
    int DialogUnitsToPixels(int units) const;

protected:
    // Shows the editor over the cell with its text selected and the focus;
    // the list is disabled and loses its selection while the edit is open.
    virtual void BeginCellEdit(CColumnListBox& list, QWidget& editor, const QRect& rect);
    // The row's text again from FormatRow, the editor hidden, the row
    // selected and the list enabled.
    virtual void EndCellEdit(CColumnListBox& list, QWidget& editor, int column, int row);
    // A row's text; empty in the base.
    virtual std::string FormatRow(int row);
};

}  // namespace lyr
