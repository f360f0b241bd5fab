#pragma once
// The start-up benchmark's mark: started with LYR_EXIT_WHEN_SHOWN in its
// environment, the program writes "shown" on its standard output once the
// main window is on the screen (exposed, painted and flushed) and closes it.
// The benchmark times a new process from its start to that line.

#include <functional>

namespace lyr {

class CMainFrame;

// The `onShown` call RunApplication takes: empty unless LYR_EXIT_WHEN_SHOWN is set.
std::function<void(CMainFrame&)> ExitWhenShownFromEnvironment();

}  // namespace lyr
