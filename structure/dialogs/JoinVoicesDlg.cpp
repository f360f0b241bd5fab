/*
 * Asks for one whole number, the distance for joining voices, and returns it to the caller only
 * after OK. The value passes between the edit and m_nDistance in DoDataExchange, which also checks
 * its range.
 */
#include "structure/dialogs/JoinVoicesDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/ui/DataExchange.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

CJoinVoicesDlg::CJoinVoicesDlg(int distance, QWidget* parent)
    : CDialog(parent), m_nDistance(distance), m_pEdit(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Join Voices"));
    auto* label = new QLabel(QStringLiteral("Set maximum horizontal distance for offset voices to be joined (1-20)."), this);
    label->setWordWrap(true);
    label->setBuddy(m_pEdit);
    m_pEdit->setObjectName(QStringLiteral("1152"));
    // Two characters are enough for 1 to 20 but still admit 0 or 45, so the range check remains
    // necessary.
    m_pEdit->setMaxLength(2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_pEdit);
    layout->addWidget(buttons);
    m_pEdit->setFocus(Qt::OtherFocusReason);
}

void CJoinVoicesDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, m_pEdit, m_nDistance);
    // Follows the transfer, since it tests the value just read into m_nDistance.
    DDV_MinMaxInt(dx, m_nDistance, kJoinDistanceMin, kJoinDistanceMax);
}

// The distance passed in is the starting value and stays unchanged on Cancel.
bool RunJoinVoicesDialog(int& distance, QWidget* parent) {
    CJoinVoicesDlg dialog(distance, parent);
    if (dialog.DoModal() != IDOK) return false;
    distance = dialog.m_nDistance;
    return true;
}

}  // namespace lyr
