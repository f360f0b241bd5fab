#pragma once
// Auto Save Options: the backup rule (every so many minutes, every so many
// changes, whichever comes first, never), its two counts, and in the Backup
// Folder group, hidden until a double click in the dialog, the folder the
// backup copies go to. OK stores the choices; Cancel stores nothing.

#include "document/ScoreToolDialogs.h"
#include "platform/ui/Dialog.h"

class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace lyr {

class CAutoSaveDlg : public CDialog {
public:
    explicit CAutoSaveDlg(const AutoSaveChoices& choices, QWidget* parent = nullptr);

    int m_nMinutes = 0;
    int m_nActions = 0;
    int m_nRule = 0;
    std::string m_strFolder;

    QRadioButton* RuleButton(int rule) const { return m_rules[rule]; }
    QSpinBox* MinutesSpin() const { return m_minutes; }
    QSpinBox* ActionsSpin() const { return m_actions; }
    QLineEdit* FolderEdit() const { return m_folder; }
    QGroupBox* FileGroup() const { return m_fileGroup; }
    // The Backup Folder group shown or hidden.
    void ToggleFullHeight();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void EnableFields();

    QRadioButton* m_rules[4];
    QSpinBox* m_minutes;
    QSpinBox* m_actions;
    QLineEdit* m_folder;
    QGroupBox* m_fileGroup;
};

// Runs the dialog; on OK the choices take the dialog's values.
bool RunAutoSaveDialog(AutoSaveChoices& choices, QWidget* parent = nullptr);

}  // namespace lyr
