/*
 * Shows the count and extremes of the recognised systems as text and reports which way on the user
 * chose. SystemReportText builds the lines from the values, the constructor puts them in a
 * read-only box, and RunSystemReportDialog runs the dialog and hands back the code of the button
 * that closed it. The check box state travels back in the same values structure.
 */
#include "tools/dialogs/SystemReportDlg.h"

#include <cstdio>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/DlgItems.h"

namespace lyr {

namespace {

// Each format passed in must take exactly two ints, and a result longer than 159 characters is cut
// short by snprintf.
std::string Line(const char* format, int first, int second) {
    char text[160];
    std::snprintf(text, sizeof text, format, first, second);
    return text;
}

}  // namespace

std::string SystemReportText(const SystemReportValues& v) {
    std::string text = Line("Number of Systems Found = %i  system(s) found on %i pages\r\n", v.systems, v.pages);
    // The second number changes its meaning with the count: 5 staves in a single system on page 3
    // give "5 parts found in 1 system on Page 3", while the same 5 in 4 systems give "5 parts
    // found in 4 systems" and no page.
    text += v.mostSystems == 1 ? Line("Largest System Found = %i parts found in 1 system on Page %i\r\n", v.mostStaves, v.mostPage)
                               : Line("Largest System Found = %i parts found in %i systems\r\n", v.mostStaves, v.mostSystems);
    text += v.fewestSystems == 1
                ? Line("Smallest System Found = %i parts found in 1 system on Page %i\r\n", v.fewestStaves, v.fewestPage)
                : Line("Smallest System Found = %i parts found in %i systems\r\n", v.fewestStaves, v.fewestSystems);
    return text;
}

CSystemReportDlg::CSystemReportDlg(const SystemReportValues& values, QWidget* parent)
    : CDialog(parent), m_report(new QPlainTextEdit(this)), m_dontShow(new QCheckBox(QStringLiteral("Do not show System Reports anymore"), this)) {
    setWindowTitle(QStringLiteral("System Report"));
    SetDlgItemID(m_report, 1190);
    SetDlgItemID(m_dontShow, 1187);
    m_report->setReadOnly(true);
    // The text edit breaks lines at the line feed alone, so the carriage returns are taken out.
    m_report->setPlainText(QString::fromStdString(SystemReportText(values)).remove(QLatin1Char('\r')));
    auto* advice = new QPlainTextEdit(QString::fromLatin1(kSystemReportAdvice), this);
    SetDlgItemID(advice, 1191);
    advice->setReadOnly(true);
    advice->setFrameStyle(0);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_report);
    column->addWidget(advice);
    column->addWidget(m_dontShow);
    auto* row = new QHBoxLayout;
    const struct {
        const char* text;
        int code;
    } buttons[] = {{"Open VOV file", kReportSave}, {"Open &Image Editor", kReportImageEditor}, {"Open Super &System", kReportSystemManager}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        row->addWidget(button);
        // The code is captured by value because the buttons array is gone once the constructor
        // returns.
        const int code = b.code;
        QObject::connect(button, &QPushButton::clicked, this, [this, code] { EndDialog(code); });
        if (code == kReportSave) button->setDefault(true);
    }
    column->addLayout(row);
}

int RunSystemReportDialog(SystemReportValues& values, QWidget* parent) {
    CSystemReportDlg dialog(values, parent);
    const int code = dialog.DoModal();
    // The box is read however the dialog was closed, so a tick counts even when the result is
    // kReportCancel.
    values.dontShowAgain = dialog.DontShowAgain()->isChecked();
    return code == kReportSave || code == kReportImageEditor || code == kReportSystemManager ? code : kReportCancel;
}

}  // namespace lyr
