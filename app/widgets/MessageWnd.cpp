/*
 * Lays out a picture, a check box and a Close button, then fits them to the loaded picture. The
 * constructor only places the controls; Create must succeed before the window counts as made. Keys
 * pass through the application's hook before the dialog handles them.
 */
#include "app/widgets/MessageWnd.h"

#include "app/AppStrings.h"
#include "app/DialogUnits.h"
#include "platform/ui/AppKeyboardHook.h"
#include "platform/ui/VirtualKeys.h"

namespace lyr {

CMessageWnd::CMessageWnd(QWidget* parent) : CDialog(parent) {
    setWindowFlag(Qt::Tool);
    setWindowTitle(QStringLiteral("[Window Title]"));
    const QFontMetrics fm(font());
    const auto place = [&fm](QWidget* widget, int x, int y, int w, int h) {
        widget->setGeometry(DialogUnitsX(fm, x), DialogUnitsY(fm, y), DialogUnitsX(fm, w), DialogUnitsY(fm, h));
    };
    m_btnClose = new QPushButton(QStringLiteral("&Close"), this);
    place(m_btnClose, 152, 106, 50, 14);
    connect(m_btnClose, &QPushButton::clicked, this, [this] { OnCancel(); });
    m_picture = new CHotRegionPicture(this);
    place(m_picture, 7, 7, 195, 91);
    m_btnCheck = new QCheckBox(QStringLiteral("[CheckBox Text]"), this);
    place(m_btnCheck, 7, 112, 143, 8);
    setFixedSize(DialogUnitsX(fm, 209), DialogUnitsY(fm, 127));
}

bool CMessageWnd::Create(UINT captionId, UINT checkTextId, int bitmapId, bool show) {
    const std::optional<std::string> caption = LoadAppString(captionId);
    const std::optional<std::string> check = LoadAppString(checkTextId);
    // The strings are tested first, so a missing one leaves the picture unloaded and the layout
    // untouched.
    if (!caption || !check || !m_picture->SetPicture(bitmapId)) return false;
    setWindowTitle(QString::fromStdString(*caption));
    m_btnCheck->setText(QString::fromStdString(*check));
    // The picture takes its own size; the rest moves by what it grew.
    const QRect before = m_picture->geometry();
    m_picture->resize(m_picture->PictureSize());
    // The top left corner stays, so these are the changes in width and height, negative for a
    // smaller picture. With 30 and 20, Close moves by both, while the check box moves down 20 and
    // becomes 30 wider.
    const int dx = m_picture->geometry().right() - before.right();
    const int dy = m_picture->geometry().bottom() - before.bottom();
    m_btnClose->move(m_btnClose->pos() + QPoint(dx, dy));
    m_btnCheck->setGeometry(m_btnCheck->geometry().adjusted(0, dy, dx, dy));
    setFixedSize(width() + dx, height() + dy);
    m_bMade = true;
    if (show) CDialog::Create();
    return true;
}

bool CMessageWnd::PreTranslateMessage(const KeyMsg& msg) {
    if (CallAppKeyboardHook(msg)) return true;
    return CDialog::PreTranslateMessage(msg);
}

void CMessageWnd::OnCancel() {
    // Copied only here, so a tick does not count until the window is closed.
    m_bDontShow = m_btnCheck->isChecked();
    hide();
}

}  // namespace lyr
