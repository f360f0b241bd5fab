/*
 * Stacks wrapped paragraphs and three link labels in one column above an OK button. Two addresses
 * come from the string table and the third is built in; the labels are children of the dialog,
 * which deletes them.
 */
#include "app/widgets/AboutHelpDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "app/AppStrings.h"

namespace lyr {
namespace {

constexpr const char* kHomeAddress = "https://www.corvant.example/";

// The text is read as Latin-1, so a literal with other characters would show wrongly. Wrapping
// lets long sentences follow the dialog's width.
QLabel* Paragraph(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

CAboutHelpDlg::CAboutHelpDlg(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QStringLiteral("About Help"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Paragraph("Help Topics opens the help file. It needs a web browser of version 4.0 or later.", this));
    layout->addWidget(Paragraph("The newest help is always online:", this));
    // No separate link is set on these labels, so the address shown is also the one a click opens.
    m_pOnlineHelp = new CHyperlinkStatic(QString::fromStdString(AppStringOrEmpty(ids::kOnlineHelpAddress)), this);
    layout->addWidget(m_pOnlineHelp);
    layout->addWidget(Paragraph("The manual is a PDF file; read it with any PDF viewer. Download it from:", this));
    m_pManual = new CHyperlinkStatic(QString::fromStdString(AppStringOrEmpty(ids::kDownloadsAddress)), this);
    layout->addWidget(m_pManual);
    layout->addWidget(Paragraph("News about our products:", this));
    m_pHome = new CHyperlinkStatic(QString::fromLatin1(kHomeAddress), this);
    layout->addWidget(m_pHome);
    layout->addWidget(Paragraph("When this window closes, the system's description of help files is shown.", this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // Routed through OnOK so that the button ends the dialog by the same virtual method as the
    // base class offers.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    layout->addWidget(buttons);
    setMinimumWidth(440);
}

}  // namespace lyr
