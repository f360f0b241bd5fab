#pragma once
// The System Report after a recognition: how many systems were found on how
// many pages, and the largest and the smallest system, with advice and the
// ways on: save the score, open the page images, or the System Manager on
// the largest system.

#include <string>

#include "document/ScoreToolDialogs.h"
#include "platform/ui/Dialog.h"

class QCheckBox;
class QPlainTextEdit;

namespace lyr {

// The report's text, a line each (CR LF): the systems on their pages, the
// largest and the smallest system (its page when it is the only one).
std::string SystemReportText(const SystemReportValues& values);

inline constexpr const char* kSystemReportAdvice =
    "Light leaking into the margins of scanned music and brackets that are cut off are the most likely causes of "
    "systems that are incorrectly joined or split. Press 'Open Image Editor' to locate and fix these causes. Select "
    "'Open Super System' to view detailed information about the largest system found.";

class CSystemReportDlg : public CDialog {
public:
    explicit CSystemReportDlg(const SystemReportValues& values, QWidget* parent = nullptr);

    QPlainTextEdit* Report() const { return m_report; }
    QCheckBox* DontShowAgain() const { return m_dontShow; }

private:
    QPlainTextEdit* m_report;
    QCheckBox* m_dontShow;
};

// Runs the report: the button that closed it (kReportSave, kReportImageEditor,
// kReportSystemManager; kReportCancel when closed otherwise), with
// `values.dontShowAgain` from its box.
int RunSystemReportDialog(SystemReportValues& values, QWidget* parent = nullptr);

}  // namespace lyr
