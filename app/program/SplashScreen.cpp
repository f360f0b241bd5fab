/*
 * Shows a small painted panel during start-up and hides it again through one path, Close, whether
 * the timer or a caller gets there first. ShowModeless does not block.
 */
#include "app/program/SplashScreen.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace lyr {
namespace {

constexpr QColor kPanelBlue(0x1F, 0x4E, 0x8C);
constexpr QColor kStaffLines(0xDB, 0xE7, 0xF6);

}  // namespace

CSplashDlg::CSplashDlg() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Splash"));
    // The splash must not take the keyboard focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(380, 200);
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Close(); });
}

void CSplashDlg::ShowModeless() {
    // With a free area of 1920 by 1080 at the origin, the centres are (959, 539) and (189, 99),
    // which puts the corner at (770, 440).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    m_timer.start(kShowMilliseconds);
    // Painted before start-up goes on with its longer steps.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Only hides the window; freeing it stays with its owner. A repeated call does no harm.
void CSplashDlg::Close() {
    m_timer.stop();
    hide();
}

void CSplashDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), kPanelBlue);
    painter.setPen(QPen(kStaffLines, 1.5));
    for (int line = 0; line < 5; ++line) painter.drawLine(24, 120 + 9 * line, width() - 24, 120 + 9 * line);
    painter.setPen(Qt::white);
    QFont title = font();
    title.setPointSize(28);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(0, 30, width(), 60), Qt::AlignCenter, QCoreApplication::applicationName());
    QFont note = font();
    note.setPointSize(10);
    painter.setFont(note);
    painter.drawText(QRect(0, height() - 28, width(), 20), Qt::AlignCenter, QStringLiteral("Starting..."));
}

}  // namespace lyr
