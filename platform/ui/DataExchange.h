#pragma once
// Moving values between a dialog's controls and its members. Loading
// (bSaveAndValidate false) puts member values into the controls; saving
// reads and checks them. The first check that fails names its control and
// message, and the exchanges after it do nothing.

#include <string>

class QAbstractButton;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace lyr {

class CDataExchange {
public:
    explicit CDataExchange(bool bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate) {}

    const bool m_bSaveAndValidate;

    bool Failed() const { return m_bFailed; }
    const std::string& FailureMessage() const { return m_message; }
    QWidget* FailedControl() const { return m_pControl; }
    void Fail(QWidget* pControl, std::string message);

    // The control the last exchange worked on (the DDV checks report on it).
    QWidget* m_pLastControl = nullptr;

private:
    bool m_bFailed = false;
    std::string m_message;
    QWidget* m_pControl = nullptr;
};

// A check box or radio button: 0 unchecked, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange& dx, QAbstractButton* pButton, int& value);
// An edit field with text (UTF-8).
void DDX_Text(CDataExchange& dx, QLineEdit* pEdit, std::string& value);
// An edit field with a whole number; anything else fails with "Please enter an integer."
void DDX_Text(CDataExchange& dx, QLineEdit* pEdit, int& value);
// A spin box; loading clamps to its range.
void DDX_Spin(CDataExchange& dx, QSpinBox* pSpin, int& value);
// When saving: fails with "Please enter an integer between min and max." outside the range.
void DDV_MinMaxInt(CDataExchange& dx, int value, int minValue, int maxValue);

}  // namespace lyr
