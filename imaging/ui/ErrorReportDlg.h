#pragma once
// Error Report: the image interface layer's error stack, one entry after the
// other with the text of its result code.

#include "platform/ui/Dialog.h"

class QPlainTextEdit;

namespace lyr {

class CErrorReportDlg : public CDialog {
public:
    explicit CErrorReportDlg(QWidget* parent = nullptr);

    // The entries to list; none below 0.
    int m_nCount = -1;
    QPlainTextEdit* m_pList;

protected:
    bool OnInitDialog() override;
};

// Shows nothing and answers 0 for a count of 0; else beeps, lists the first
// `count` entries (none for a negative count) modally and answers 1.
int ShowErrorReport(int count);

}  // namespace lyr
