/*
 * Shows the error stack in a modal box with a read-only text field. The constructor only builds
 * the widgets; the text is fetched in OnInitDialog, which reads m_nCount, so the count must be set
 * between construction and DoModal, as ShowErrorReport does.
 */
#include "imaging/ui/ErrorReportDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "imaging/library/ImageResultCodes.h"

namespace lyr {

CErrorReportDlg::CErrorReportDlg(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QStringLiteral("Error Report"));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    auto* label = new QLabel(QStringLiteral("&Error Stack:"), this);
    m_pList = new QPlainTextEdit(this);
    m_pList->setReadOnly(true);
    m_pList->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The buddy gives the list the keyboard focus when the label's mnemonic, Alt+E, is pressed.
    label->setBuddy(m_pList);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, this, [this] { OnOK(); });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(close);
    // The log buttons do nothing (the layer keeps no log of its own).
    for (const char* text : {"&Save Log...", "&To Clipboard", "&Clear Log"}) {
        buttons->addWidget(new QPushButton(QString::fromLatin1(text), this));
    }
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(label);
    listColumn->addWidget(m_pList);
    top->addLayout(listColumn, 1);
    top->addLayout(buttons);
    setLayout(top);
}

bool CErrorReportDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The default of −1 leaves the field empty, and the text is not asked for.
    if (m_nCount < 0) return false;
    // Each entry goes to the end of the text, as the user would append it.
    const std::string text = ErrorReportText(m_nCount);
    std::string plain;
    plain.reserve(text.size());
    // Carriage returns are dropped so that line feeds alone break the lines: "a\r\nb" goes in as
    // "a\nb".
    for (char c : text) {
        if (c != '\r') plain += c;
    }
    m_pList->moveCursor(QTextCursor::End);
    m_pList->insertPlainText(QString::fromStdString(plain));
    m_pList->ensureCursorVisible();
    return true;
}

int ShowErrorReport(int count) {
    // This test comes before the dialog is built, so an empty stack gives neither a beep nor a
    // window.
    if (count == 0) return 0;
    CErrorReportDlg dialog;
    dialog.m_nCount = count;
    QApplication::beep();
    dialog.DoModal();
    return 1;
}

}  // namespace lyr
