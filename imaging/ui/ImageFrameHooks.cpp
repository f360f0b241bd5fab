/*
 * Gives image code its one shared route to the main frame, maps pen widths to width box items and
 * shows the busy state for the length of a scope.
 */
#include "imaging/ui/ImageFrameHooks.h"

#include <iterator>

#include "platform/ui/WinApp.h"

namespace lyr {

// The fallback is declared before the slot that is given its address, so it is also destroyed
// after the slot.
HookSlot<ImageFrameHooks>& ImageFrameSlot() {
    static ImageFrameHooks nothing;
    static HookSlot<ImageFrameHooks> slot(&nothing);
    return slot;
}

// The search can start at item 1 because 0 is the answer both for width 1 and for an unlisted
// width: 7 gives 5, while 6 gives 0.
int WidthBoxItemOf(int width) {
    for (int item = 1; item < static_cast<int>(std::size(kWidthBoxWidths)); ++item) {
        if (kWidthBoxWidths[item] == width) return item;
    }
    return 0;
}

BusyStatus::BusyStatus() {
    if (CWinApp* app = AfxGetApp()) app->BeginWaitCursor();
    ImageFrameSlot().Get()->SetStatusPane(0, "Please Wait...");
}

BusyStatus::~BusyStatus() {
    ImageFrameSlot().Get()->SetStatusPane(0, "Ready");
    if (CWinApp* app = AfxGetApp()) app->EndWaitCursor();
}

}  // namespace lyr
