/*
 * Two independent pairs of radio buttons are turned into one end code made of bit flags.
 * OnInitDialog preselects only Add, so OnOK refuses to close until a placement is checked, then
 * passes the flags to EndDialog. RunPastePartDialog returns that code unchanged, and PastePlaceOf
 * reduces it to a placement or a cancel.
 */
#include "tools/dialogs/PastePartDlg.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/core/MessageSink.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/WinApp.h"
#include "tools/dialogs/DialogButton.h"

namespace lyr {

namespace {

QGroupBox* Group(const char* title, QRadioButton* first, QRadioButton* second, QWidget* parent) {
    auto* group = new QGroupBox(QString::fromLatin1(title), parent);
    auto* column = new QVBoxLayout(group);
    // The radios come in as children of the dialog; adding them to the box's layout makes the box
    // their parent.
    column->addWidget(first);
    column->addWidget(second);
    return group;
}

QRadioButton* Radio(const char* text, UINT id, QWidget* parent) {
    auto* radio = new QRadioButton(QString::fromLatin1(text), parent);
    SetDlgItemID(radio, id);
    return radio;
}

}  // namespace

CPastePartDlg::CPastePartDlg(QWidget* parent)
    : CDialog(parent),
      m_above(Radio("&Above", 1056, this)),
      m_below(Radio("&Below", 1057, this)),
      m_add(Radio("A&dd", 1058, this)),
      m_overlap(Radio("O&verlap", 1059, this)) {
    setWindowTitle(QStringLiteral("Paste Part"));
    // Two groups of their own: a placement and a voices choice.
    auto* placement = new QButtonGroup(this);
    placement->addButton(m_above);
    placement->addButton(m_below);
    auto* voices = new QButtonGroup(this);
    voices->addButton(m_add);
    voices->addButton(m_overlap);
    auto* row = new QHBoxLayout(this);
    row->addWidget(Group("Placement", m_above, m_below, this));
    row->addWidget(Group("Voices", m_add, m_overlap, this));
    row->addLayout(OkCancelButtons(this, Qt::Vertical));
}

bool CPastePartDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_add->setChecked(true);
    return true;
}

void CPastePartDlg::OnOK() {
    // The return leaves the dialog open with the choices as they are.
    if (!m_above->isChecked() && !m_below->isChecked()) {
        ShowMessage(Message{AfxGetAppName(), "Part placement not specified !", MsgIcon::Exclamation, MsgButtons::Ok});
        return;
    }
    // Below with Overlap gives 0x1000 | 0x2000 = 0x3000; Above with Add gives 0, so 0 is a real
    // answer and not a failure.
    EndDialog((m_below->isChecked() ? kPasteBelow : 0) | (m_overlap->isChecked() ? kPasteOverlap : 0));
}

int RunPastePartDialog(QWidget* parent) {
    CPastePartDlg dialog(parent);
    return dialog.DoModal();
}

ScoreToolDialogs::PastePlace PastePlaceOf(int endCode) {
    // Negative codes must go before the bit test: -1 has every bit set and would otherwise read as
    // Below.
    if (endCode == IDCANCEL || endCode < 0) return ScoreToolDialogs::PastePlace::kCancel;
    return (endCode & kPasteBelow) != 0 ? ScoreToolDialogs::PastePlace::kBelow : ScoreToolDialogs::PastePlace::kAbove;
}

}  // namespace lyr
