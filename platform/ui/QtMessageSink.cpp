/*
 * Turns a toolkit-neutral message into a Qt message box and the pressed button back into a neutral
 * answer. Show maps the icon and the button set, waits in exec until the box is closed, then hands
 * the result to FromQtButton. The button set goes along because a result that names no known
 * button is resolved by what the box offered.
 */
#include "platform/ui/QtMessageSink.h"

#include <QMessageBox>
#include <QString>

namespace lyr {
namespace {

QMessageBox::Icon ToQtIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::None: return QMessageBox::NoIcon;
        case MsgIcon::Stop: return QMessageBox::Critical;
        case MsgIcon::Exclamation: return QMessageBox::Warning;
        case MsgIcon::Information: return QMessageBox::Information;
        case MsgIcon::Question: return QMessageBox::Question;
    }
    // Reached only by an icon value that no case names; the box then has no icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok: return QMessageBox::Ok;
        case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
        case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
        case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MsgButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
        case MsgButtons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

// Maps by button first and falls back on the set: with YesNo an unmatched result becomes No, with
// RetryCancel it becomes Cancel through the default.
MsgAnswer FromQtButton(int button, MsgButtons buttons) {
    switch (button) {
        case QMessageBox::Ok: return MsgAnswer::Ok;
        case QMessageBox::Cancel: return MsgAnswer::Cancel;
        case QMessageBox::Yes: return MsgAnswer::Yes;
        case QMessageBox::No: return MsgAnswer::No;
        case QMessageBox::Retry: return MsgAnswer::Retry;
        case QMessageBox::Abort: return MsgAnswer::Abort;
        case QMessageBox::Ignore: return MsgAnswer::Ignore;
        default: break;
    }
    // Closed with Escape or the title bar: the box's cancelling answer.
    switch (buttons) {
        case MsgButtons::Ok: return MsgAnswer::Ok;
        case MsgButtons::YesNo: return MsgAnswer::No;
        case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
        default: return MsgAnswer::Cancel;
    }
}

}  // namespace

MsgAnswer QtMessageSink::Show(const Message& message) {
    // The provider is asked at each call, so the box belongs to the window it names at that
    // moment; without a provider the box has no parent.
    QMessageBox box(ToQtIcon(message.icon), QString::fromStdString(message.caption),
                    QString::fromStdString(message.text), ToQtButtons(message.buttons),
                    m_parentProvider ? m_parentProvider() : nullptr);
    return FromQtButton(box.exec(), message.buttons);
}

}  // namespace lyr
