/*
 * Carries out the palette manager's window requests on one Qt bar per palette. Requests by palette
 * number go through Bar, whose null answer turns a bad number or a destroyed bar into a no-op or a
 * fallback value; button requests first map the tool to its palette. The menu and focus requests
 * look up the main frame anew on each call. The manager is held by reference and must outlive this
 * object.
 */
#include "document/palettes/QtPaletteWindows.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <memory>

#include "document/palettes/ToolNames.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/View.h"

namespace lyr {

QtPaletteWindows::QtPaletteWindows(CPaletteManager& manager, QWidget* frame) : m_manager(manager), m_frame(frame) {
    for (int p = 0; p < tool::kPaletteCount; ++p) {
        auto* bar = new CPaletteBar(manager, p, frame);
        bar->setWindowTitle(QString::fromUtf8(tool::PaletteTitle(p)));
        bar->hide();
        m_bars[static_cast<std::size_t>(p)] = bar;
    }
    // The bars are all in place before the manager gets this object, because from here on its
    // calls can reach them.
    manager.SetWindows(this);
    manager.RefreshRehearsalButtons(false);
}

QtPaletteWindows::~QtPaletteWindows() {
    m_manager.SetWindows(nullptr);
    // A bar Qt has already destroyed reads as null through its QPointer, and deleting null does
    // nothing.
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
    // For a top-level window pos() includes the title bar and border, as move() does, so a corner
    // read here can be given back to FloatAt unchanged.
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
    // frameGeometry counts the window's decorations, which plain width() and height() leave out.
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
    // QRect's right and bottom are the last pixel inside, so a 1920-pixel-wide area starting at 0
    // gives 1919.
    return Area{r.left(), r.top(), r.right(), r.bottom()};
}

void QtPaletteWindows::SetButtonState(int tool, bool checked, bool enabled) {
    // An id in no range maps to palette -1, for which Bar gives null, so the request is dropped.
    if (CPaletteBar* bar = Bar(tool::PaletteOfTool(tool))) bar->SetButtonState(tool, checked, enabled);
}

void QtPaletteWindows::ShowButton(int tool, bool show) {
    if (CPaletteBar* bar = Bar(tool::PaletteOfTool(tool))) bar->ShowButton(tool, show);
}

bool IsPaletteWindow(const QWidget* window) {
    // The bars float as windows of their own: a palette, or a button on one.
    const CWnd* wnd = CWnd::FromWidgetOrAncestor(window);
    const int id = wnd != nullptr ? static_cast<int>(wnd->GetDlgCtrlID()) : 0;
    return id >= tool::kFirstPaletteId && id < tool::kFirstPaletteId + tool::kPaletteCount;
}

bool QtPaletteWindows::ShiftCtrlHeld() {
    // Asks the keyboard for its state now; keyboardModifiers() would give the state as of the last
    // event received.
    const auto mods = QGuiApplication::queryKeyboardModifiers();
    return (mods & Qt::ShiftModifier) && (mods & Qt::ControlModifier);
}

namespace {

// The popup of a menu that holds command `nID` among its own items.
const MenuItem* PopupHolding(const std::vector<MenuItem>& items, UINT nID) {
    for (const MenuItem& item : items) {
        if (!item.IsPopup()) continue;
        // Direct items are tested before going deeper, so the result is the popup that holds the
        // command itself, not one of its ancestors: for a palette command, Palettes rather than
        // View. The pointer leads into the caller's items and lasts only as long as they do.
        for (const MenuItem& inner : item.items)
            if (inner.nID == nID) return &item;
        if (const MenuItem* deeper = PopupHolding(item.items, nID)) return deeper;
    }
    return nullptr;
}

// Null when the widget has no frame object or it is of another kind; both callers test for that.
CMDIFrameWnd* MainFrameOf(QWidget* frame) { return dynamic_cast<CMDIFrameWnd*>(CWnd::FromWidget(frame)); }

}  // namespace

bool QtPaletteWindows::TrackPalettesMenu(int x, int y) {
    CMDIFrameWnd* frame = MainFrameOf(m_frame);
    if (frame == nullptr) return false;
    const MenuItem* palettes = PopupHolding(frame->GetCurrentMenu(), static_cast<UINT>(tool::kFirstPaletteId));
    if (palettes == nullptr) return false;
    // The frame's own actions: their states are brought up to date as the menu opens.
    const MenuCallbacks callbacks{[frame](UINT nID) { return frame->CommandAction(nID); },
                                  [frame](QMenu* menu) { frame->UpdateMenuUI(menu); }};
    std::unique_ptr<QMenu> menu(BuildPopupMenu(*palettes, m_frame, callbacks));
    // exec blocks until the menu closes, so the menu and its callbacks outlive every use. Closing
    // it without a choice still counts as shown.
    menu->exec(QPoint(x, y));
    return true;
}

void QtPaletteWindows::FocusActiveView() {
    CMDIFrameWnd* frame = MainFrameOf(m_frame);
    CFrameWnd* active = frame != nullptr ? frame->GetActiveFrame() : nullptr;
    CView* view = active != nullptr ? active->GetActiveView() : nullptr;
    // Without a main frame, an active child or a view, the focus stays where it is.
    if (view == nullptr) return;
    // The window manager may have activated the palette on the click.
    view->window()->activateWindow();
    // A widget gets keyboard input only in an active window, so activation is requested first.
    view->setFocus(Qt::OtherFocusReason);
}

}  // namespace lyr
