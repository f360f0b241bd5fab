/*
 * Reaches the desktop through Qt behind a replaceable object: Desktop() hands out the installed
 * AppDesktop or, when none is installed, the built-in one. The operations first check that a
 * QApplication exists and otherwise answer false or nothing. Opening a target prefers xdg-open as
 * a child process and falls back to QDesktopServices; the first reports a failure later, from its
 * signal handlers, the second at once.
 */
#include "app/AppDesktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "platform/core/MessageSink.h"

namespace lyr {
namespace {

AppDesktop g_qtDesktop;
AppDesktop* g_pDesktop = nullptr;

// The cast gives null both when there is no application object and when the object is one without
// widget support.
bool HasWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

void ReportNotOpened(const QString& target) {
    ShowErrorMessage("No program on this computer could open\n" + target.toStdString() +
                     "\nOpen it in a web browser or a PDF reader yourself.");
}

// The desktop's opener runs on its own: when it finds no program for the
// target it ends with an error, which would otherwise reach only the
// terminal. The program tells the user instead.
bool OpenWithDesktopOpener(const QString& opener, const QString& target) {
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process, [process, target](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0) ReportNotOpened(target);
        // Deletion is put off to the event loop because the process object is still emitting the
        // signal handled here.
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, target](QProcess::ProcessError error) {
        // A crash also emits finished, which reports it. A failed start never gets that far, so
        // this branch has to report and delete by itself.
        if (error != QProcess::FailedToStart) return;
        ReportNotOpened(target);
        process->deleteLater();
    });
    // A browser the opener waits for outlives the program: only the opener is ended.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, process, [process] {
        if (process->state() == QProcess::NotRunning) return;
        process->kill();
        process->waitForFinished(200);
    });
    process->start(opener, {target});
    // True means only that the start was requested; whether the target opened is known later, in
    // the handlers above.
    return true;
}

}  // namespace

bool AppDesktop::Open(const std::string& target) {
    if (target.empty() || !HasWidgets()) return false;
    const QString text = QString::fromStdString(target);
    const QUrl url = text.contains(QStringLiteral("://")) ? QUrl(text) : QUrl::fromLocalFile(text);
    if (const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open")); !opener.isEmpty())
        return OpenWithDesktopOpener(opener, url.toString());
    if (QDesktopServices::openUrl(url)) return true;
    ReportNotOpened(text);
    return false;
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

// Only the pointer is kept, so the caller must keep the object alive while it is installed. The
// answer may be null, and passing that back restores the built-in desktop.
AppDesktop* SetAppDesktop(AppDesktop* desktop) {
    AppDesktop* previous = g_pDesktop;
    g_pDesktop = desktop;
    return previous;
}

AppDesktop& Desktop() { return g_pDesktop != nullptr ? *g_pDesktop : g_qtDesktop; }

}  // namespace lyr
