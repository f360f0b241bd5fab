#pragma once
// The Titles dialog of Score Header: the score's title, composer and part
// name, whether each is shown, and the title's and composer's fonts with
// their colours. Typing the first character into an empty field ticks its box.

#include <string>

#include "platform/ui/Dialog.h"
#include "tools/dialogs/TextFontChooser.h"

class QCheckBox;
class QLineEdit;

namespace lyr {

class CTitlesDlg : public CDialog {
public:
    explicit CTitlesDlg(QWidget* parent = nullptr);

    std::string m_title, m_composer, m_partName;
    int m_useTitle = 0, m_useComposer = 0, m_usePartName = 1;
    TextFontChoice m_titleFont, m_composerFont;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    QLineEdit* m_titleEdit;
    QLineEdit* m_composerEdit;
    QLineEdit* m_partNameEdit;
    QCheckBox* m_titleBox;
    QCheckBox* m_composerBox;
    QCheckBox* m_partNameBox;
};

}  // namespace lyr
