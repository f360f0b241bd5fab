/*
 * Provides the questions asked around scanning: what to do with scanned pages, whether to scan
 * another, and whether to close open scores first. Their choices are push buttons made by one
 * helper, each ending its dialog with its own code, so the modal result is the answer and no
 * choice has to be read from a member. The Button methods map the same codes back to the widgets.
 */
#include "imaging/ui/ScanChoiceDlgs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/ui/DataExchange.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

namespace {

// The button belongs to the dialog from the start, so `layout` may still be unattached when it is
// added. The code is captured by value, as the click comes long after this call returns.
QPushButton* EndingButton(CDialog* dialog, const char* text, int code, QLayout* layout) {
    auto* button = new QPushButton(QString::fromUtf8(text), dialog);
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, code] { dialog->EndDialog(code); });
    layout->addWidget(button);
    return button;
}

}  // namespace

// With nextPage the dialog follows a single scanned page and offers a further scan; without it, it
// asks about the finished set and leaves that button out. The button texts carry keyboard
// shortcuts only in the first form.
CScanChoiceDlg::CScanChoiceDlg(QWidget* parent, bool nextPage) : CDialog(parent) {
    setWindowTitle(QStringLiteral("Scanned Pages"));
    auto* layout = new QVBoxLayout(this);
    m_question = new QLabel(nextPage ? QStringLiteral("The page is scanned. What do you want to do next?")
                                      : QStringLiteral("What do you want to do with the scanned pages?"),
                             this);
    layout->addWidget(m_question);
    m_pRecognise = EndingButton(this, nextPage ? "Save As and Begin &Recognition" : "Save As and Begin Recognition",
                                IDOK, layout);
    m_pOpen = EndingButton(this, nextPage ? "&Open Pages in Image Editor" : "Open Pages in Image Editor",
                           kScanChoiceOpenInEditor, layout);
    if (nextPage) m_pNext = EndingButton(this, "Scan &Next Page", kScanChoiceNextPage, layout);
    m_pCancel = EndingButton(this, "Cancel", IDCANCEL, layout);
    // Enter starts recognition unless another button has the focus.
    m_pRecognise->setDefault(true);
}

// A code here must match the one given to EndingButton for the same widget; unknown codes give
// null.
QPushButton* CScanChoiceDlg::Button(int id) const {
    switch (id) {
        case IDOK: return m_pRecognise;
        case kScanChoiceOpenInEditor: return m_pOpen;
        case kScanChoiceNextPage: return m_pNext;
        case IDCANCEL: return m_pCancel;
        default: return nullptr;
    }
}

CScanNextPageDlg::CScanNextPageDlg(int pagesScanned, QWidget* parent) : CDialog(parent), m_nPages(pagesScanned) {
    setWindowTitle(QStringLiteral("Scan"));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    // The text is a placeholder until the data exchange writes the real count.
    m_pPages = new QLabel(QStringLiteral("000"), this);
    auto* text = new QVBoxLayout;
    text->addWidget(new QLabel(QStringLiteral("Place next page into scanner."), this));
    auto* count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("Number of pages scanned:"), this));
    count->addWidget(m_pPages);
    text->addLayout(count);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(text);
    auto* buttons = new QHBoxLayout;
    m_pNext = EndingButton(this, "Next Page", IDOK, buttons);
    m_pFinish = EndingButton(this, "Finish", kScanNextPageFinish, buttons);
    m_pCancel = EndingButton(this, "Cancel", IDCANCEL, buttons);
    m_pNext->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    // The nested layouts were created without a parent; adding them here hands them to the
    // dialog's layout, which then owns them.
    layout->addLayout(top);
    layout->addLayout(buttons);
}

QPushButton* CScanNextPageDlg::Button(int id) const {
    return id == IDOK ? m_pNext : id == kScanNextPageFinish ? m_pFinish : id == IDCANCEL ? m_pCancel : nullptr;
}

// Nothing is read back, since the count is only displayed.
void CScanNextPageDlg::DoDataExchange(CDataExchange& dx) {
    if (!dx.m_bSaveAndValidate) m_pPages->setText(QString::number(m_nPages));
}

CCloseDocumentsDlg::CCloseDocumentsDlg(QWidget* parent) : CDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Close the open scores before the scanned pages are recognised?"), this));
    auto* buttons = new QHBoxLayout;
    m_pYes = EndingButton(this, "&Yes", IDOK, buttons);
    // No ends with IDNO rather than IDCANCEL, so a caller can tell a refusal from a cancelled
    // dialog.
    m_pNo = EndingButton(this, "&No", IDNO, buttons);
    m_pYes->setDefault(true);
    layout->addLayout(buttons);
}

QPushButton* CCloseDocumentsDlg::Button(int id) const { return id == IDOK ? m_pYes : id == IDNO ? m_pNo : nullptr; }

// The beep comes before the base class initialises the dialog, whose result is passed on
// unchanged.
bool CCloseDocumentsDlg::OnInitDialog() {
    QApplication::beep();
    return CDialog::OnInitDialog();
}

}  // namespace lyr
