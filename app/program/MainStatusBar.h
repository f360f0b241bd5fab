#pragma once
// The main frame's status bar: the message pane and the part, page,
// position, size and zoom panes. A click on an enabled pane runs what the
// pane stands for: Go To with its target, Page Setup (Image Information
// where no window takes it), or the zoom menu.

#include "platform/ui/Menus.h"
#include "platform/ui/StatusBar.h"

namespace lyr {

inline constexpr UINT kPanePart = 21;
inline constexpr UINT kPanePage = 22;
inline constexpr UINT kPanePosition = 17;
inline constexpr UINT kPaneSize = 18;
inline constexpr UINT kPaneZoom = 16;

// The Go To dialog's target a pane click asks for (bits of the application flag word).
inline constexpr std::uint32_t kGoToPart = 0x100;
inline constexpr std::uint32_t kGoToPage = 0x200;
inline constexpr std::uint32_t kGoToPosition = 0x300;

// The popup of a menu that holds a command (searching nested popups; the
// first hit wins); nullptr when none does.
const MenuItem* FindMenuWithCommand(const MenuItem& menu, UINT nID);

class CMainStatusBar : public CStatusBar {
public:
    bool Create(CFrameWnd* pParentWnd);

    // What a click at a point of the bar does (the pane under it, when enabled).
    void ClickAt(const QPoint& point);

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;

private:
    void ShowZoomMenu(const QPoint& point);
};

}  // namespace lyr
