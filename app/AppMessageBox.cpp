/*
 * Runs a modal message box that is filled by one of the Show operations and laid out afresh at
 * each opening. A Show operation stores texts, style and captions, arms the box and calls DoModal;
 * OnInitDialog turns these fields into a layout and places the controls. A press ends in OnButton,
 * which maps button set and position to the answer code. The free functions wrap this with a box
 * on the stack, most of them carrying the check box state in and out through a pointer. DoModal
 * disarms the box afterwards, so each opening needs its own Show operation.
 */
#include "app/AppMessageBox.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "app/AppStrings.h"
#include "app/DialogUnits.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WinApp.h"

namespace lyr {
namespace {

// Standard captions are kept to 15 characters.
std::string StandardCaption(UINT nID) { return AppStringOrEmpty(nID).substr(0, 15); }

// Gives the caption string numbers by button position, with 0 for a position that has no button.
// The order must agree with MessageBoxReturnCode, because OnButton passes on only the position. An
// unknown set falls back to a single OK.
std::array<UINT, 3> StandardCaptionIds(int nButtonSet) {
    switch (nButtonSet) {
        case 1: return {ids::kCaptionOk, ids::kCaptionCancel, 0};
        case 2: return {ids::kCaptionAbort, ids::kCaptionRetry, ids::kCaptionIgnore};
        case 3: return {ids::kCaptionYes, ids::kCaptionNo, ids::kCaptionCancel};
        case 4: return {ids::kCaptionYes, ids::kCaptionNo, 0};
        case 5: return {ids::kCaptionRetry, ids::kCaptionCancel, 0};
        default: return {ids::kCaptionOk, 0, 0};
    }
}

QStyle::StandardPixmap IconOf(UINT nStyle) {
    // Only the icon bits count: style 0x24 gives 0x20, the question icon. MB_ICONEXCLAMATION and a
    // style without icon bits both end at the warning picture.
    switch (nStyle & 0xF0) {
        case MB_ICONHAND: return QStyle::SP_MessageBoxCritical;
        case MB_ICONQUESTION: return QStyle::SP_MessageBoxQuestion;
        case MB_ICONASTERISK: return QStyle::SP_MessageBoxInformation;
        default: return QStyle::SP_MessageBoxWarning;
    }
}

// QRect wants a width and height where RECT holds the far edges: left 10 and right 60 give a width
// of 50.
QRect ToQRect(const RECT& rc) { return QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top); }

// A std::string must not be built from a null pointer, so null is turned into an empty text here.
std::string TextOrEmpty(const char* psz) { return psz != nullptr ? std::string(psz) : std::string(); }

QWidget* MainWindowWidget() {
    CWnd* mainWnd = AfxGetMainWnd();
    // A main window object can still be there after its window was destroyed; the box then opens
    // without a parent.
    return mainWnd != nullptr && !mainWnd->IsDestroyed() ? mainWnd->GetWidget() : nullptr;
}

// The entry state travels through the box's field. The callers' lambdas read m_bDontShow only when
// show() runs, so it has to be stored before that call.
int RunWithDontShow(CMessageBoxDlg& box, int* pDontShow, const std::function<int()>& show) {
    box.m_bDontShow = pDontShow != nullptr ? *pDontShow : 1;
    const int nResult = show();
    if (pDontShow != nullptr) *pDontShow = box.m_bDontShow;
    return nResult;
}

}  // namespace

CMessageBoxDlg::CMessageBoxDlg(QWidget* pParent) : CDialog(pParent) {
    setWindowTitle(QStringLiteral("[Message Box Title]"));
    const char* templateCaptions[3] = {"OK", "Cancel", "[Button]"};
    for (int i = 0; i < 3; ++i) {
        m_pButtons[i] = new QPushButton(QString::fromLatin1(templateCaptions[i]), this);
        // With auto-default on, Qt would make the focused button the default one. Switched off,
        // the default is the button that setDefault names.
        m_pButtons[i]->setAutoDefault(false);
        connect(m_pButtons[i], &QPushButton::clicked, this, [this, i] {
            if (i == 0) {
                // The first two positions take the same path as the dialog's own OK and Cancel;
                // the third has no such handler and calls OnButton directly.
                OnOK();
            } else if (i == 1) {
                OnCancel();
            } else {
                OnButton(2);
            }
        });
    }
    m_pButtons[0]->setDefault(true);
    m_pIcon = new QLabel(this);
    m_pIcon->setAlignment(Qt::AlignCenter);
    m_pText = new QLabel(QStringLiteral("[Message Text] [Message Text]"), this);
    // Keeps Qt from reading a message that contains characters such as < as rich text.
    m_pText->setTextFormat(Qt::PlainText);
    m_pText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pCheck = new QCheckBox(QStringLiteral("[CheckBox Text]"), this);
}

QPushButton* CMessageBoxDlg::Button(int nPosition) const {
    return nPosition >= 0 && nPosition < 3 ? m_pButtons[nPosition] : nullptr;
}

int CMessageBoxDlg::Show(const std::string& caption, const std::string& text, const std::string& check, UINT nStyle,
                         int nCheckState) {
    m_strCaption = caption;
    m_strText = text;
    m_strCheck = check;
    m_nStyle = nStyle;
    m_bDontShow = nCheckState;
    // With this at 0 the captions come from the style's button set, so no custom ones are kept.
    m_bCustomButtons = 0;
    m_strButton1.clear();
    m_strButton2.clear();
    m_strButton3.clear();
    m_bArmed = 1;
    return DoModal();
}

int CMessageBoxDlg::ShowIds(UINT nCaptionID, UINT nTextID, UINT nCheckID, UINT nStyle, int nCheckState) {
    return Show(AppStringOrEmpty(nCaptionID), AppStringOrEmpty(nTextID), AppStringOrEmpty(nCheckID), nStyle,
                nCheckState);
}

int CMessageBoxDlg::ShowCustomButtons(UINT nCaptionID, UINT nTextID, UINT nCheckID, const char* pszButton1,
                                      const char* pszButton2, const char* pszButton3, int nCheckState) {
    m_strCaption = AppStringOrEmpty(nCaptionID);
    m_strText = AppStringOrEmpty(nTextID);
    m_strCheck = AppStringOrEmpty(nCheckID);
    // The captions present choose the button set, and with it the answer codes: two captions and a
    // null third give MB_YESNO, so the presses are answered as set 4 whatever the captions say. A
    // null second caption gives MB_OK without looking at the third. No icon bits are set, so
    // IconOf picks the warning picture.
    m_nStyle = pszButton2 == nullptr ? MB_OK : pszButton3 == nullptr ? MB_YESNO : MB_YESNOCANCEL;
    m_bCustomButtons = 1;
    m_strButton1 = TextOrEmpty(pszButton1);
    m_strButton2 = TextOrEmpty(pszButton2);
    m_strButton3 = TextOrEmpty(pszButton3);
    m_bDontShow = nCheckState;
    m_bArmed = 1;
    return DoModal();
}

int CMessageBoxDlg::ShowButtonIds(UINT nCaptionID, UINT nTextID, UINT nCheckID, UINT nButton1ID, UINT nButton2ID,
                                  UINT nButton3ID, UINT nExtraStyle, int nCheckState, int nDefaultButton) {
    m_strCaption = AppStringOrEmpty(nCaptionID);
    m_strText = AppStringOrEmpty(nTextID);
    m_strCheck = AppStringOrEmpty(nCheckID);
    // A string number of 0 plays the part that null plays in ShowCustomButtons. The extra style
    // should carry only bits above the low four, because the OR would otherwise change the set:
    // MB_YESNO (4) with MB_OKCANCEL (1) gives 5, which is MB_RETRYCANCEL.
    m_nStyle = (nButton2ID == 0 ? MB_OK : nButton3ID == 0 ? MB_YESNO : MB_YESNOCANCEL) | nExtraStyle;
    m_bCustomButtons = 1;
    m_strButton1 = AppStringOrEmpty(nButton1ID);
    m_strButton2 = AppStringOrEmpty(nButton2ID);
    m_strButton3 = AppStringOrEmpty(nButton3ID);
    m_nDefaultButton = nDefaultButton;
    m_bDontShow = nCheckState;
    m_bArmed = 1;
    return DoModal();
}

int CMessageBoxDlg::ShowThreeButtons(UINT nCaptionID, UINT nTextID, UINT nButton1ID, UINT nButton2ID,
                                     UINT nButton3ID) {
    m_strCaption = AppStringOrEmpty(nCaptionID);
    m_strText = AppStringOrEmpty(nTextID);
    // The set is fixed, so the codes belong to the three positions and not to the captions shown
    // on them.
    m_nStyle = MB_YESNOCANCEL;
    m_bCustomButtons = 1;
    m_strButton1 = AppStringOrEmpty(nButton1ID);
    m_strButton2 = AppStringOrEmpty(nButton2ID);
    m_strButton3 = AppStringOrEmpty(nButton3ID);
    m_bShowCheck = 0;
    m_bArmed = 1;
    return DoModal();
}

int CMessageBoxDlg::ShowTwoButtons(UINT nCaptionID, const std::string& text, UINT nButton1ID, UINT nButton2ID) {
    m_strCaption = AppStringOrEmpty(nCaptionID);
    m_strText = text;
    // As with three buttons, the caller has to read the answer as that of set 4, by position.
    m_nStyle = MB_YESNO;
    m_bCustomButtons = 1;
    m_strButton1 = AppStringOrEmpty(nButton1ID);
    m_strButton2 = AppStringOrEmpty(nButton2ID);
    m_strButton3.clear();
    m_bShowCheck = 0;
    m_bArmed = 1;
    return DoModal();
}

int CMessageBoxDlg::DoModal() {
    if (m_bArmed == 0) return -1;
    const int nResult = CDialog::DoModal();
    // The window is gone: the next opening needs a new Show operation.
    m_bArmed = 0;
    m_bCustomButtons = 0;
    m_strButton1.clear();
    m_strButton2.clear();
    m_strButton3.clear();
    return nResult;
}

// Gathers the measures that LayoutMessageBox is given, taken from this dialog's font and style, so
// changing either changes the layout of the next opening.
MessageBoxMetrics CMessageBoxDlg::ScreenMetrics() const {
    const QFontMetrics fm(font());
    QStyle* st = style();
    MessageBoxMetrics metrics;
    metrics.tmHeight = fm.height();
    metrics.cxMenuCheck = st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    metrics.cyMenuCheck = st->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    metrics.cxEdge = 2;
    metrics.cyEdge = 2;
    metrics.cxIcon = metrics.cyIcon = st->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    // The window manager draws frame and caption outside the widget.
    metrics.cxDlgFrame = metrics.cyDlgFrame = metrics.cyCaption = 0;
    // The button size is 52 by 14 dialog units, converted with the metrics of the dialog's font.
    metrics.button = SIZE{DialogUnitsX(fm, 52), DialogUnitsY(fm, 14)};
    // Without a primary screen the desktop size keeps the value that MessageBoxMetrics starts
    // with.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        metrics.desktop = SIZE{screen->geometry().width(), screen->geometry().height()};
    }
    // The font metrics are captured by copy because the function is called after this method has
    // returned. The length is passed along since a string_view need not end in a zero byte.
    metrics.textWidth = [fm](std::string_view text) {
        return fm.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    };
    return metrics;
}

bool CMessageBoxDlg::OnInitDialog() {
    // Repeats DoModal's check for a dialog that gets initialised by some other path.
    if (m_bArmed == 0) {
        EndDialog(-1);
        return false;
    }
    CDialog::OnInitDialog();  // the check box takes m_bDontShow
    setWindowTitle(QString::fromStdString(m_strCaption));

    const int nSet = static_cast<int>(m_nStyle & 0x0F);
    MessageBoxContent content;
    content.text = m_strText;
    content.check = m_strCheck;
    content.nButtonSet = nSet;
    content.bShowCheck = m_bShowCheck != 0;
    content.bCustomButtons = m_bCustomButtons != 0;
    if (m_bCustomButtons != 0) {
        // Custom captions are taken at full length; the cut to 15 characters applies to the
        // standard ones.
        content.captions = {m_strButton1, m_strButton2, m_strButton3};
    } else {
        const std::array<UINT, 3> captionIds = StandardCaptionIds(nSet);
        for (std::size_t i = 0; i < 3; ++i) {
            content.captions[i] = captionIds[i] != 0 ? StandardCaption(captionIds[i]) : std::string();
        }
    }
    const MessageBoxMetrics metrics = ScreenMetrics();
    // The captions must be settled before this call, and the buttons below take their texts from
    // the same content object, so that what is measured is also what is shown.
    m_layout = LayoutMessageBox(content, metrics);

    // The controls sit at absolute positions and would not follow a resize, so the size is fixed.
    setFixedSize(m_layout.client.cx, m_layout.client.cy);
    move(m_layout.window.left, m_layout.window.top);

    m_pIcon->setPixmap(style()->standardIcon(IconOf(m_nStyle), nullptr, this).pixmap(metrics.cxIcon, metrics.cyIcon));
    m_pIcon->setGeometry(ToQRect(m_layout.icon));
    m_pText->setText(QString::fromStdString(m_strText));
    m_pText->setGeometry(ToQRect(m_layout.text));
    m_pCheck->setText(QString::fromStdString(m_strCheck));
    m_pCheck->setGeometry(ToQRect(m_layout.check));
    m_pCheck->setVisible(m_bShowCheck != 0);

    for (int i = 0; i < 3; ++i) {
        QPushButton* button = m_pButtons[i];
        const bool bUsed = i < m_layout.nButtons;
        button->setText(QString::fromStdString(content.captions[static_cast<std::size_t>(i)]));
        button->setGeometry(ToQRect(m_layout.buttons[static_cast<std::size_t>(i)]));
        button->setVisible(bUsed);
        // The mask runs from the high bit down: 4 >> 0 is 4, 4 >> 1 is 2 and 4 >> 2 is 1. A mask
        // of 5 therefore disables the second button only.
        button->setEnabled((m_nEnableMask & (4 >> i)) != 0);
        // Each opening starts with the first button as the default; showEvent moves that later if
        // another was chosen.
        button->setDefault(i == 0);
    }
    return true;
}

void CMessageBoxDlg::showEvent(QShowEvent* pEvent) {
    CDialog::showEvent(pEvent);
    // The number counts from 1, so 2 means m_pButtons[1]. Other values, among them the initial -1,
    // leave the first button as the default.
    if (m_nDefaultButton != 2 && m_nDefaultButton != 3) return;
    QPushButton* chosen = m_pButtons[m_nDefaultButton - 1];
    // A button the set does not show cannot be the default either.
    if (!chosen->isEnabled() || chosen->isHidden()) return;
    m_pButtons[0]->setDefault(false);
    chosen->setDefault(true);
    chosen->setFocus(Qt::OtherFocusReason);
}

// Serves both directions: the base class call in OnInitDialog fills the check box from the field,
// and UpdateData(true) in OnButton reads it back.
void CMessageBoxDlg::DoDataExchange(CDataExchange& dx) { DDX_Check(dx, m_pCheck, m_bDontShow); }

void CMessageBoxDlg::OnOK() { OnButton(0); }

// The second button, Escape and the close box.
void CMessageBoxDlg::OnCancel() { OnButton(1); }

// Every way of answering the box ends here. Escape and the close box arrive as position 1, so in a
// Yes, No, Cancel set they count as the second button, No, and not as the third.
void CMessageBoxDlg::OnButton(int nPosition) {
    const int nSet = static_cast<int>(m_nStyle & 0x0F);
    const int nCode = MessageBoxReturnCode(nSet, nPosition);
    // The second position of a one-button box: Escape and the close box do nothing.
    if (nCode == 0) return;
    // Must come before EndDialog, so that m_bDontShow holds the user's tick when the modal call
    // returns. It runs for whichever button answers, so a tick is handed back with a No or Cancel
    // too.
    UpdateData(true);
    EndDialog(nCode);
}

int AppMessageBox(UINT nCaptionID, UINT nTextID, UINT nCheckID, UINT nStyle, int* pDontShow) {
    CMessageBoxDlg box(MainWindowWidget());
    return RunWithDontShow(box, pDontShow,
                           [&] { return box.ShowIds(nCaptionID, nTextID, nCheckID, nStyle, box.m_bDontShow); });
}

int AppMessageBoxCustomButtons(UINT nCaptionID, UINT nTextID, UINT nCheckID, const char* pszButton1,
                               const char* pszButton2, const char* pszButton3, int* pDontShow) {
    CMessageBoxDlg box(MainWindowWidget());
    return RunWithDontShow(box, pDontShow, [&] {
        return box.ShowCustomButtons(nCaptionID, nTextID, nCheckID, pszButton1, pszButton2, pszButton3,
                                     box.m_bDontShow);
    });
}

int AppMessageBoxButtonIds(UINT nCaptionID, UINT nTextID, UINT nCheckID, UINT nButton1ID, UINT nButton2ID,
                           UINT nButton3ID, UINT nExtraStyle, int* pDontShow, int nDefaultButton) {
    CMessageBoxDlg box(MainWindowWidget());
    return RunWithDontShow(box, pDontShow, [&] {
        // The default button goes in as an argument because ShowButtonIds stores it in the field
        // itself.
        return box.ShowButtonIds(nCaptionID, nTextID, nCheckID, nButton1ID, nButton2ID, nButton3ID, nExtraStyle,
                                 box.m_bDontShow, nDefaultButton);
    });
}

int AppMessageBoxThreeButtons(UINT nCaptionID, UINT nTextID, UINT nButton1ID, UINT nButton2ID, UINT nButton3ID,
                              int nDefaultButton, int nEnableMask) {
    CMessageBoxDlg box(MainWindowWidget());
    // ShowThreeButtons takes neither the default button nor the mask, so both fields have to be in
    // place before it opens the box.
    box.m_nDefaultButton = nDefaultButton;
    box.m_nEnableMask = static_cast<std::uint8_t>(nEnableMask & 0xFF);
    return box.ShowThreeButtons(nCaptionID, nTextID, nButton1ID, nButton2ID, nButton3ID);
}

int AppMessageBoxText(UINT nCaptionID, const std::string& text, UINT nCheckID, UINT nStyle, int* pDontShow) {
    CMessageBoxDlg box(MainWindowWidget());
    return RunWithDontShow(box, pDontShow, [&] {
        // For texts composed at run time; the caption and the check box text still come from
        // string numbers.
        return box.Show(AppStringOrEmpty(nCaptionID), text, AppStringOrEmpty(nCheckID), nStyle, box.m_bDontShow);
    });
}

int AppMessageBoxStrings(const char* pszCaption, const char* pszText, const char* pszCheck, UINT nStyle,
                         int* pDontShow) {
    CMessageBoxDlg box(MainWindowWidget());
    return RunWithDontShow(box, pDontShow, [&] {
        // The texts are converted inside the lambda, so the caller's pointers need to stay valid
        // only until the box opens with its own copies.
        return box.Show(TextOrEmpty(pszCaption), TextOrEmpty(pszText), TextOrEmpty(pszCheck), nStyle,
                        box.m_bDontShow);
    });
}

}  // namespace lyr
