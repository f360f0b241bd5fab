#pragma once
// What the image document and view ask of the main frame: which kind of view
// is active, the image toolbar (pen button and width box) and the status-bar
// panes. The application shell installs them; without it nothing is shown.

#include <string_view>

#include "platform/core/HookSlot.h"
#include "platform/gfx/GdiTypes.h"

namespace lyr {

class ImageFrameHooks {
public:
    virtual ~ImageFrameHooks() = default;
    // The kind of the active view by its template's mask bit (32: an image view).
    virtual void NotifyMainFrameViewKind(int kind) { static_cast<void>(kind); }
    // The pen button shows the pen colour.
    virtual void UpdatePenButton(COLORREF pen) { static_cast<void>(pen); }
    // The width box's selected item, −1 for none; selecting one.
    virtual int WidthBoxSelection() { return -1; }
    virtual void SelectWidthBoxItem(int item) { static_cast<void>(item); }
    // A pane of the main frame's status bar.
    virtual void SetStatusPane(int pane, std::string_view text) {
        static_cast<void>(pane);
        static_cast<void>(text);
    }
};

// The slot; its fallback does nothing.
HookSlot<ImageFrameHooks>& ImageFrameSlot();

// The width box's widths by item, and the item of a width (0 for one not listed).
inline constexpr int kWidthBoxWidths[] = {1, 2, 3, 4, 5, 7, 10, 15, 20, 30, 50};
int WidthBoxItemOf(int width);

// "Please Wait..." in pane 0 and the wait cursor for its lifetime, "Ready" after.
class BusyStatus {
public:
    BusyStatus();
    ~BusyStatus();
    BusyStatus(const BusyStatus&) = delete;
    BusyStatus& operator=(const BusyStatus&) = delete;
};

}  // namespace lyr
