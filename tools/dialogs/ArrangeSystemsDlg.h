#pragma once
// Arrange Systems: either one spacing after every system (1 to 10000) or a
// number of systems on every page (1 to 20). The run ends with the id of
// the chosen radio (kArrangeFixedSpacing or kArrangeSystemsPerPage) or
// Cancel; a value outside its range keeps the dialog open.

#include "document/StructureChoices.h"
#include "platform/ui/Dialog.h"

class QLineEdit;
class QRadioButton;

namespace lyr {

class CArrangeSystemsDlg : public CDialog {
public:
    explicit CArrangeSystemsDlg(QWidget* parent = nullptr);

    int m_nSystemsPerPage = 0;
    int m_nSpacing = 0;

    QRadioButton* SpacingButton() const { return m_spacingButton; }
    QRadioButton* PerPageButton() const { return m_perPageButton; }
    QLineEdit* SpacingEdit() const { return m_spacing; }
    QLineEdit* PerPageEdit() const { return m_perPage; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void EnableEdits();

    QRadioButton* m_spacingButton;
    QRadioButton* m_perPageButton;
    QLineEdit* m_spacing;
    QLineEdit* m_perPage;
};

// Runs the dialog on the choices; answers the mode (0 for Cancel) and keeps
// it, with the values, in `choices`.
int RunArrangeSystemsDialog(ArrangeChoices& choices, QWidget* parent = nullptr);

}  // namespace lyr
