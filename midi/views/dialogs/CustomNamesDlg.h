#pragma once
// The Custom Instrument Names dialog: the 128 custom instrument names and
// the 128 custom drum names on two tabs, each line "number, name", a name
// edited in place over its line. The tables change only on OK.

#include "midi/views/dialogs/CustomNameSheet.h"
#include "platform/ui/Dialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTreeWidget;

namespace lyr {

class CCustomNamesDlg : public CDialog {
public:
    explicit CCustomNamesDlg(QWidget* parent = nullptr);

    QComboBox* m_pSource;
    QPushButton* m_pTake;
    QPushButton* m_pClearAll;
    QPushButton* m_pClear;
    QPushButton* m_pEdit;
    QTabBar* m_pTabs;
    QLineEdit* m_pName;
    QTreeWidget* m_pList;

    bool IsEditing() const { return m_bEditing; }
    const CustomNameSheet& Sheet() const { return m_sheet; }
    // The selected line, -1 when none.
    int SelectedLine() const;

    void BeginEditing();
    void EndEditing(bool commit);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Refill();
    void UpdateLine(int line, bool select);
    void UpdateEnabling();
    void SelectLine(int line);

    CustomNameSheet m_sheet;
    int m_tab = 0;
    bool m_bEditing = false;
    // The last edit ended with Enter: the next Enter in the list closes the dialog.
    bool m_bEnterCommitted = false;
};

}  // namespace lyr
