/*
 * Serves the text editor's requests through Qt. Text crosses the clipboard as Latin-1 in both
 * directions, so one byte in the editor is one character there. The caret is a child widget of the
 * view, made when first shown, then moved and hidden as needed. SetWindow has to come before
 * ShowCaret, which does nothing without a window.
 */
#include "document/view/ViewTextHost.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>

#include "platform/core/KeyState.h"
#include "platform/gfx/qt/QtImageDC.h"

namespace lyr {

// The keys as the key-state hook knows them, like the rest of the view's input.
bool ViewTextHost::ShiftHeld() { return IsKeyDown(kVkShiftKey); }

bool ViewTextHost::ControlHeld() { return IsKeyDown(kVkControlKey); }

bool ViewTextHost::ClipboardHasText() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    return data != nullptr && data->hasText();
}

std::optional<std::string> ViewTextHost::ClipboardText() {
    // Empty means that no text was offered, which differs from an empty string that was.
    if (!ClipboardHasText()) return std::nullopt;
    // The editor's runs hold the program's 8-bit characters.
    return QGuiApplication::clipboard()->text().toLatin1().toStdString();
}

bool ViewTextHost::SetClipboardText(std::string_view text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    clipboard->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    return true;
}

void ViewTextHost::ShowCaret(int x, int y, int height) {
    if (m_window == nullptr) return;
    // The QPointer turns null when the view's window destroys its child, so a new caret is made
    // for the next window.
    if (m_caret == nullptr) {
        auto* caret = new QWidget(m_window);
        caret->setAttribute(Qt::WA_TransparentForMouseEvents);
        caret->setAutoFillBackground(true);
        QPalette palette = caret->palette();
        palette.setColor(QPalette::Window, Qt::black);
        caret->setPalette(palette);
        m_caret = caret;
    }
    // A height of zero or less still gives a caret one pixel high.
    m_caret->setGeometry(x, y, 1, height > 0 ? height : 1);
    m_caret->show();
}

void ViewTextHost::HideCaret() {
    if (m_caret != nullptr) m_caret->hide();
}

std::unique_ptr<DeviceContext> ViewTextHost::ClientDC() {
    // Measuring only: a memory DC at the view's resolution.
    return std::make_unique<QtImageDC>(m_window != nullptr ? m_window->logicalDpiY() : 96);
}

bool ViewTextHost::CaretShown() const { return m_caret != nullptr && m_caret->isVisible(); }

}  // namespace lyr
