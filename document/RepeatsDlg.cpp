/*
 * A modal dialog around one number field. The buttons and the Up and Down keys all go through
 * Step, which changes only the text of the edit; the data exchange carries the count between that
 * text and m_nRepeats, and RunRepeatsDialog hands it to the caller.
 */
#include "document/RepeatsDlg.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/DataExchange.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

CRepeatsDlg::CRepeatsDlg(int repeats, QWidget* parent)
    : CDialog(parent),
      m_nRepeats(repeats),
      m_pEdit(new QLineEdit(this)),
      m_pUp(new QToolButton(this)),
      m_pDown(new QToolButton(this)) {
    setWindowTitle(QStringLiteral("Repeats"));
    auto* label = new QLabel(QStringLiteral("&Select how many repeats for this ending:"), this);
    label->setBuddy(m_pEdit);
    m_pEdit->setObjectName(QStringLiteral("1152"));
    // Two characters are enough for the upper limit of 10, but 0 or 99 can still be typed, so the
    // range is checked in the exchange too.
    m_pEdit->setMaxLength(2);
    m_pUp->setObjectName(QStringLiteral("1168"));
    m_pUp->setArrowType(Qt::UpArrow);
    m_pDown->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {m_pUp, m_pDown}) {
        button->setAutoRepeat(true);
        // Clicking an arrow leaves the focus in the edit, so typing and the arrow keys go on
        // working there.
        button->setFocusPolicy(Qt::NoFocus);
    }
    QObject::connect(m_pUp, &QToolButton::clicked, this, [this] { Step(1); });
    QObject::connect(m_pDown, &QToolButton::clicked, this, [this] { Step(-1); });
    // The arrow keys in the edit work the up-down control.
    m_pEdit->installEventFilter(this);

    auto* upDown = new QVBoxLayout;
    upDown->setSpacing(0);
    upDown->addWidget(m_pUp);
    upDown->addWidget(m_pDown);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(m_pEdit, 1, 0);
    grid->addLayout(upDown, 1, 1);
    grid->addWidget(buttons, 2, 0, 1, 2);
    m_pEdit->setFocus(Qt::OtherFocusReason);
}

void CRepeatsDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, m_pEdit, m_nRepeats);
    // Comes after the text exchange, so that on reading back it checks the newly typed count and
    // not the previous one.
    DDV_MinMaxInt(dx, m_nRepeats, kRepeatsMin, kRepeatsMax);
}

bool CRepeatsDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            // The key is used up here and does not reach the edit.
            return true;
        }
    }
    return CDialog::eventFilter(watched, event);
}

void CRepeatsDlg::Step(int by) {
    bool ok = false;
    const int now = m_pEdit->text().trimmed().toInt(&ok);
    // Empty or non-numeric text goes to 1 in either direction; a typed 50 stepped down gives 49
    // and is cut to 10.
    const int next = std::clamp(ok ? now + by : kRepeatsMin, kRepeatsMin, kRepeatsMax);
    m_pEdit->setText(QString::number(next));
    // With the text selected, the next digit typed replaces the count.
    m_pEdit->selectAll();
}

bool RunRepeatsDialog(int& repeats, QWidget* parent) {
    CRepeatsDlg dialog(repeats, parent);
    // Anything but OK leaves the caller's count untouched.
    if (dialog.DoModal() != IDOK) return false;
    repeats = dialog.m_nRepeats;
    return true;
}

}  // namespace lyr
