#pragma once
// Start-up and the main loop of the program.

#include <functional>

namespace lyr {

class CMainFrame;

// Runs the program: makes the Qt application, shows the main frame and runs
// the event loop until the last window closes. `onShown`, when given, is
// called once the main frame is shown (tests drive the program through it).
int RunApplication(int argc, char** argv, const std::function<void(CMainFrame&)>& onShown = {});

}  // namespace lyr
