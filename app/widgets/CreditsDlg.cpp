/*
 * Shows texts from the string table page by page, undoing their scrambling just before display.
 * m_nPage is the index of the page to show next, which is also the number of pages already shown;
 * OnInitDialog shows the first and OnOK each later one until it closes the dialog. The authoring
 * path runs the other way, from the text in the edit to the escaped, scrambled form.
 */
#include "app/widgets/CreditsDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "app/AppStrings.h"
#include "platform/core/KeyState.h"

namespace lyr {
namespace {

constexpr unsigned char kScrambleKey = 0x13;

std::string ScrambleCodes(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Without the unsigned cast, codes above 127 would be negative where char is signed, fail
        // the test and stay unscrambled.
        const auto code = static_cast<unsigned char>(c);
        // For example 'A' is 0x41 and becomes 0x41 ^ 0x13 = 0x52, 'R'; a second pass turns 'R'
        // back into 'A'.
        if (code >= 32) c = static_cast<char>(code ^ kScrambleKey);
    }
    return out;
}

// Qt's text edit breaks lines at "\n"; the table's texts keep "\r\n".
QString ShownText(const std::string& text) {
    QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    shown.remove(QLatin1Char('\r'));
    return shown;
}

}  // namespace

std::string UnscrambleCredits(std::string_view stored) { return ScrambleCodes(stored); }

std::string CreditsStoredForm(std::string_view text) {
    std::string out;
    // Scrambling comes before escaping, because it can itself produce a backslash: 'O' is 0x4F,
    // and 0x4F ^ 0x13 = 0x5C. Escaping first would leave that one single.
    for (const char c : ScrambleCodes(text)) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default: out += c;
        }
    }
    return out;
}

CCreditsDlg::CCreditsDlg(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QStringLiteral("Publisher"));
    auto* layout = new QHBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    layout->addWidget(icon);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    layout->addWidget(line);
    auto* right = new QVBoxLayout;
    m_pText = new QPlainTextEdit(this);
    m_pText->setReadOnly(true);
    m_pText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // White although read-only.
    QPalette palette = m_pText->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    m_pText->setPalette(palette);
    // Mouse events over the text go to the edit's viewport, not to the edit or the dialog, so the
    // filter has to sit there.
    m_pText->viewport()->installEventFilter(this);
    m_pText->setMinimumSize(300, 110);
    right->addWidget(m_pText);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_pNext = new QPushButton(QStringLiteral("Next"), this);
    m_pNext->setDefault(true);
    connect(m_pNext, &QPushButton::clicked, this, [this] { OnOK(); });
    buttons->addWidget(m_pNext);
    right->addLayout(buttons);
    layout->addLayout(right);
}

bool CCreditsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ShowPage(m_nPage);
    ++m_nPage;
    return true;
}

void CCreditsDlg::ShowPage(int page) {
    // A page out of range leaves the text as it is.
    if (page < 0 || page >= kCreditsPages) return;
    m_pText->setPlainText(ShownText(UnscrambleCredits(AppStringOrEmpty(ids::kCreditsFirstPage + page))));
}

// Opening leaves m_nPage at 1. The second Next shows page index 2 and makes it 3, which changes
// the title; the fourth shows index 4 and makes it 5, which changes the title and the button. The
// fifth finds 5 > 4 and closes.
void CCreditsDlg::OnOK() {
    if (m_nPage > kCreditsPages - 1) return EndDialog(IDOK);
    ShowPage(m_nPage);
    ++m_nPage;
    if (m_nPage == 3) setWindowTitle(QString::fromStdString(AppStringOrEmpty(ids::kCreditsDevelopers)));
    if (m_nPage == kCreditsPages) {
        setWindowTitle(QString::fromStdString(AppStringOrEmpty(ids::kCreditsMusic)));
        m_pNext->setText(QString::fromStdString(AppStringOrEmpty(ids::kCaptionOk).substr(0, 15)));
    }
}

void CCreditsDlg::mouseDoubleClickEvent(QMouseEvent* event) {
    if (IsKeyDown(kVkShiftKey)) return TurnIntoStoredForm();
    CDialog::mouseDoubleClickEvent(event);
}

bool CCreditsDlg::eventFilter(QObject* watched, QEvent* event) {
    // The text's own double clicks are the authoring aid's too.
    if (watched == m_pText->viewport() && event->type() == QEvent::MouseButtonDblClick && IsKeyDown(kVkShiftKey)) {
        TurnIntoStoredForm();
        // Taking the event keeps the edit from selecting a word and undoing the selection just
        // made.
        return true;
    }
    return CDialog::eventFilter(watched, event);
}

void CCreditsDlg::TurnIntoStoredForm() {
    QString text = m_pText->toPlainText();
    // The edit returns bare line feeds, while the stored texts keep both codes, so the pair is
    // restored before scrambling.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const std::string stored = CreditsStoredForm(text.toLatin1().toStdString());
    m_pText->setPlainText(QString::fromLatin1(stored.data(), static_cast<qsizetype>(stored.size())));
    m_pText->selectAll();
    m_pText->ensureCursorVisible();
    QApplication::clipboard()->setText(m_pText->toPlainText());
}

}  // namespace lyr
