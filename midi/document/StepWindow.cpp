/*
 * Keeps the slot for the step window's seam, filled at first with one that does nothing, and
 * computes where the window goes.
 */
#include "midi/document/StepWindow.h"

namespace lyr {

HookSlot<StepWindowSeam>& StepWindowSlot() {
    static StepWindowSeam none;
    static HookSlot<StepWindowSeam> slot(&none);
    return slot;
}

RECT PlaceStepWindow(SIZE size, const RECT* console, const RECT* client, const RECT& workArea) {
    std::int32_t left = 0;
    std::int32_t top = 0;
    if (console) {
        left = console->left;
        top = console->top > size.cy ? console->top - size.cy : console->bottom;
    } else if (client) {
        left = client->left;
        top = client->bottom - size.cy;
    }
    // Top and left are clamped first, so a window larger than the work area ends flush with its
    // right and bottom edges.
    if (top < workArea.top) top = workArea.top;
    if (left < workArea.left) left = workArea.left;
    if (left + size.cx > workArea.right) left = workArea.right - size.cx;
    if (top + size.cy > workArea.bottom) top = workArea.bottom - size.cy;
    return RECT{left, top, left + size.cx, top + size.cy};
}

}  // namespace lyr
