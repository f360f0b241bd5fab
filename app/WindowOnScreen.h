#pragma once
// Work that waits until a window is on the screen: what start-up leaves for
// after the main window shows (opening the synthesizer, the desktop's file
// type) and the start-up benchmark's mark.

#include <functional>

class QWidget;

namespace lyr {

// Calls `onScreen` once, through the event loop, when the top-level window
// has been exposed and painted (at once when it already is), or after
// `latestMs` should it never be (a minimised window, a display that does
// not expose it); not at all when the window is gone by then.
void WhenOnScreen(QWidget& window, std::function<void()> onScreen, int latestMs = 1000);

}  // namespace lyr
