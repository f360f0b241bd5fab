/*
 * Copies values between dialog controls and variables, in the direction that m_bSaveAndValidate
 * gives. Each exchange notes its control as the last one, which the range check then blames, so
 * DDV_MinMaxInt has to follow directly after the exchange of its value. Once one fails, the rest
 * return without touching control or value.
 */
#include "platform/ui/DataExchange.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

namespace lyr {

void CDataExchange::Fail(QWidget* pControl, std::string message) {
    // The first failure is kept, so the message and control belong to the same problem.
    if (m_bFailed) return;
    m_bFailed = true;
    m_pControl = pControl;
    m_message = std::move(message);
}

void DDX_Check(CDataExchange& dx, QAbstractButton* pButton, int& value) {
    if (dx.Failed() || pButton == nullptr) return;
    dx.m_pLastControl = pButton;
    auto* box = qobject_cast<QCheckBox*>(pButton);
    if (dx.m_bSaveAndValidate) {
        // isChecked cannot tell the third state from a plain check, so it is asked for separately.
        if (box != nullptr && box->checkState() == Qt::PartiallyChecked) {
            value = 2;
        } else {
            value = pButton->isChecked() ? 1 : 0;
        }
        return;
    }
    if (box != nullptr && value == 2) {
        // Tristate is switched on only when a 2 is loaded; other values leave the box's mode as it
        // was.
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
    } else {
        pButton->setChecked(value != 0);
    }
}

void DDX_Text(CDataExchange& dx, QLineEdit* pEdit, std::string& value) {
    if (dx.Failed() || pEdit == nullptr) return;
    dx.m_pLastControl = pEdit;
    if (dx.m_bSaveAndValidate) {
        value = pEdit->text().toStdString();
    } else {
        pEdit->setText(QString::fromStdString(value));
    }
}

void DDX_Text(CDataExchange& dx, QLineEdit* pEdit, int& value) {
    if (dx.Failed() || pEdit == nullptr) return;
    dx.m_pLastControl = pEdit;
    if (!dx.m_bSaveAndValidate) {
        pEdit->setText(QString::number(value));
        return;
    }
    bool bOk = false;
    // Surrounding blanks are allowed and the base is always ten, so " 010 " gives 10; an empty
    // field fails.
    const int parsed = pEdit->text().trimmed().toInt(&bOk, 10);
    if (!bOk) {
        dx.Fail(pEdit, "Please enter an integer.");
        // The caller's value stays as it was when parsing fails.
        return;
    }
    value = parsed;
}

void DDX_Spin(CDataExchange& dx, QSpinBox* pSpin, int& value) {
    if (dx.Failed() || pSpin == nullptr) return;
    dx.m_pLastControl = pSpin;
    if (dx.m_bSaveAndValidate) {
        value = pSpin->value();
    } else {
        pSpin->setValue(value);
    }
}

void DDV_MinMaxInt(CDataExchange& dx, int value, int minValue, int maxValue) {
    if (dx.Failed() || !dx.m_bSaveAndValidate) return;
    // Both limits are themselves allowed.
    if (value < minValue || value > maxValue) {
        dx.Fail(dx.m_pLastControl, "Please enter an integer between " + std::to_string(minValue) + " and " +
                                       std::to_string(maxValue) + ".");
    }
}

}  // namespace lyr
