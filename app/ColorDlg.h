#pragma once
// The program's one colour dialog (voice colours, Define Colors, the
// console's colour buttons): the standard colour picker whose custom-colour
// row is the process-wide table of remembered colours
// (notation/edit/records/CustomColours.h). It remembers the colour it opens with and
// the colour confirmed with OK, so recent colours are offered again.

#include <QColorDialog>

#include "platform/gfx/GdiTypes.h"

namespace lyr {

class CColorDlg : public QColorDialog {
public:
    explicit CColorDlg(COLORREF initial, QWidget* parent = nullptr);

    // IDOK or IDCANCEL.
    int DoModal();
    // The colour chosen (the initial one until OK).
    COLORREF GetColor() const { return m_chosen; }

    void done(int result) override;

private:
    COLORREF m_chosen;
};

}  // namespace lyr
