#include "document/palettes/QtPaletteWindows.h"

#include <QGuiApplication>
#include <QScreen>

namespace lyr {

QtPaletteWindows::QtPaletteWindows(CPaletteManager& manager, QWidget* frame) : m_manager(manager) {
    for (int p = 0; p < tool::kPaletteCount; ++p) {
        auto* bar = new CPaletteBar(manager, p, frame);
        bar->setWindowTitle(QString::fromUtf8(tool::PaletteTitle(p)));
        bar->hide();
        m_bars[static_cast<std::size_t>(p)] = bar;
    }
    manager.SetWindows(this);
}

QtPaletteWindows::~QtPaletteWindows() {
    m_manager.SetWindows(nullptr);
    for (auto& bar : m_bars) delete bar.data();
}

CPaletteBar* QtPaletteWindows::Bar(int palette) const {
    return palette >= 0 && palette < tool::kPaletteCount ? m_bars[static_cast<std::size_t>(palette)].data() : nullptr;
}

CPaletteBar* QtPaletteWindows::GetPaletteBar(int paletteId) const { return Bar(paletteId - tool::kFirstPaletteId); }

bool QtPaletteWindows::IsVisible(int palette) {
    const CPaletteBar* bar = Bar(palette);
    return bar != nullptr && bar->isVisible();
}

void QtPaletteWindows::Show(int palette, bool show) {
    if (CPaletteBar* bar = Bar(palette)) bar->setVisible(show);
}

bool QtPaletteWindows::FrameCorner(int palette, int& x, int& y) {
    const CPaletteBar* bar = Bar(palette);
    if (bar == nullptr) return false;
    x = bar->pos().x();
    y = bar->pos().y();
    return true;
}

void QtPaletteWindows::FloatAt(int palette, int x, int y) {
    if (CPaletteBar* bar = Bar(palette)) bar->move(x, y);
}

bool QtPaletteWindows::FrameSize(int palette, int& width, int& height) {
    const CPaletteBar* bar = Bar(palette);
    if (bar == nullptr) return false;
    width = bar->frameGeometry().width();
    height = bar->frameGeometry().height();
    return true;
}

int QtPaletteWindows::ButtonsPerRow(int palette) {
    const CPaletteBar* bar = Bar(palette);
    return bar != nullptr ? bar->ButtonsPerRow() : 2;
}

void QtPaletteWindows::SetButtonsPerRow(int palette, int perRow) {
    if (CPaletteBar* bar = Bar(palette)) bar->SetButtonsPerRow(perRow);
}

Area QtPaletteWindows::DesktopArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return PaletteWindows::DesktopArea();
    const QRect r = screen->availableGeometry();
    return Area{r.left(), r.top(), r.right(), r.bottom()};
}

void QtPaletteWindows::SetButtonState(int tool, bool checked, bool enabled) {
    if (CPaletteBar* bar = Bar(tool::PaletteOfTool(tool))) bar->SetButtonState(tool, checked, enabled);
}

bool QtPaletteWindows::ShiftCtrlHeld() {
    const auto mods = QGuiApplication::queryKeyboardModifiers();
    return (mods & Qt::ShiftModifier) && (mods & Qt::ControlModifier);
}

}  // namespace lyr
