/*
 * Runs the Qt colour picker over a shared table of custom colours. The constructor remembers the
 * initial colour and copies the table into the picker; done copies the picker's slots back before
 * closing. Both directions go through Qt's static custom colours, so the table outlives any one
 * dialog.
 */
#include "app/ColorDlg.h"

#include "notation/edit/records/CustomColours.h"
#include "platform/gfx/qt/QtPainterDC.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

namespace {

constexpr COLORREF kColourBits = 0x00FFFFFF;
const QColor kFreeSlotShown = Qt::white;

COLORREF ToColorRef(const QColor& colour) { return Rgb(colour.red(), colour.green(), colour.blue()); }

// The picker shows the table as its custom colours (free slots white).
void ShowTable() {
    const CustomColourTable& table = CustomColours();
    for (int i = 0; i < kCustomColourSlots; ++i) {
        const std::uint32_t slot = table[static_cast<std::size_t>(i)];
        QColorDialog::setCustomColor(i, slot == kFreeColourSlot ? kFreeSlotShown : ToQColor(slot));
    }
}

// The slots the user changed in the picker go back into the table.
void TakeTable() {
    CustomColourTable& table = CustomColours();
    for (int i = 0; i < kCustomColourSlots && i < QColorDialog::customCount(); ++i) {
        std::uint32_t& slot = table[static_cast<std::size_t>(i)];
        const QColor shown = QColorDialog::customColor(i);
        // White stands for a free slot in the picker, so an unchanged one must stay free rather
        // than become a stored white.
        if (slot == kFreeColourSlot && shown == kFreeSlotShown) continue;
        slot = ToColorRef(shown);
    }
}

}  // namespace

CColorDlg::CColorDlg(COLORREF initial, QWidget* parent) : QColorDialog(parent), m_chosen(initial & kColourBits) {
    setOption(QColorDialog::DontUseNativeDialog, true);
    // Remembered before ShowTable, so the row already includes it.
    RememberCustomColour(m_chosen);
    ShowTable();
    setCurrentColor(ToQColor(m_chosen));
}

int CColorDlg::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

void CColorDlg::done(int result) {
    // Runs on Cancel too, so edited custom slots are kept although m_chosen is not changed. It
    // must precede RememberCustomColour, or the picker's older slots would overwrite the new
    // entry.
    TakeTable();
    if (result == QDialog::Accepted) {
        m_chosen = ToColorRef(currentColor()) & kColourBits;
        RememberCustomColour(m_chosen);
        ShowTable();
    }
    QColorDialog::done(result);
}

}  // namespace lyr
