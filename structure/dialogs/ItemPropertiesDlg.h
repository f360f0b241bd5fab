#pragma once
// Item Properties of the Score Structure dialog: the item's name, editable
// for documents, score parts and parts, and where the item comes from.

#include <string>

#include "platform/ui/Dialog.h"

class QLineEdit;
class QPlainTextEdit;

namespace lyr {

class CItemPropertiesDlg : public CDialog {
public:
    explicit CItemPropertiesDlg(QWidget* parent = nullptr);

    bool m_bNameEditable = true;
    std::string m_strInfo;
    std::string m_strName;

    QLineEdit* NameEdit() const { return m_pName; }
    QPlainTextEdit* InfoEdit() const { return m_pInfo; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    QLineEdit* m_pName;
    QPlainTextEdit* m_pInfo;
};

}  // namespace lyr
