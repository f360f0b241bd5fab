/*
 * One line edit is exchanged with m_firstNumber, which holds 1 unless the caller sets another
 * number before the run.
 */
#include "tools/dialogs/StartMeasureDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/ui/DataExchange.h"
#include "platform/ui/DlgItems.h"

namespace lyr {

CStartMeasureDlg::CStartMeasureDlg(QWidget* parent) : CDialog(parent), m_edit(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Starting Measure"));
    SetDlgItemID(m_edit, 1152);
    auto* column = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Begin measure numbering with number:"), this);
    label->setBuddy(m_edit);
    column->addWidget(label);
    column->addWidget(m_edit);
    column->addWidget(new QLabel(QStringLiteral("Valid numbers are -10 000 to 10 000.\nValue 1 is default."), this));
    auto* note = new QLabel(QStringLiteral("NOTE:\nA single long score can be recognized into multiple .vov files. "
                                           "This option allow each one to start with its correct measure number."),
                            this);
    // Wrapping keeps the long note from setting the dialog's width.
    note->setWordWrap(true);
    column->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // This class overrides neither handler, so both buttons run the base dialog's own.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    column->addWidget(buttons);
}

void CStartMeasureDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, m_edit, m_firstNumber);
    // The check follows the text exchange because it tests the member that the exchange has just
    // filled; in the other order it would test the previous number. For example, 10001 is refused.
    DDV_MinMaxInt(dx, m_firstNumber, -10000, 10000);
}

}  // namespace lyr
