#include "app/AppDesktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace lyr {
namespace {

AppDesktop g_qtDesktop;
AppDesktop* g_pDesktop = nullptr;

bool HasWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

bool AppDesktop::Open(const std::string& target) {
    if (target.empty() || !HasWidgets()) return false;
    const QString text = QString::fromStdString(target);
    const QUrl url = text.contains(QStringLiteral("://")) ? QUrl(text) : QUrl::fromLocalFile(text);
    return QDesktopServices::openUrl(url);
}

std::optional<std::string> AppDesktop::ChooseFolder(QWidget* pOwner, const std::string& title,
                                                    const std::string& startFolder) {
    if (!HasWidgets()) return std::nullopt;
    const QFileDialog::Options options = QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog;
    const QString folder = QFileDialog::getExistingDirectory(pOwner, QString::fromStdString(title),
                                                             QString::fromStdString(startFolder), options);
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdString();
}

bool AppDesktop::ShiftAndCtrlHeld() {
    if (!HasWidgets()) return false;
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    return held.testFlag(Qt::ShiftModifier) && held.testFlag(Qt::ControlModifier);
}

bool AppDesktop::Beep() {
    if (!HasWidgets()) return false;
    QApplication::beep();
    return true;
}

AppDesktop* SetAppDesktop(AppDesktop* desktop) {
    AppDesktop* previous = g_pDesktop;
    g_pDesktop = desktop;
    return previous;
}

AppDesktop& Desktop() { return g_pDesktop != nullptr ? *g_pDesktop : g_qtDesktop; }

}  // namespace lyr
