#pragma once
// Start-up and the main loop of the program.

#include <functional>

namespace lyr {

class CMainFrame;

// Runs the program: makes the Qt application, shows the main frame and runs
// the event loop until the last window closes. `onShown`, when given, is
// called once the main frame is shown (tests drive the program through it);
// `onStarting`, when given, once the program's hooks are installed and
// before start-up begins (tests put their fakes in front of them).
int RunApplication(int argc, char** argv, const std::function<void(CMainFrame&)>& onShown = {},
                   const std::function<void()>& onStarting = {});

}  // namespace lyr
