#pragma once
// The main window of the program.

#include "platform/ui/MDIFrameWnd.h"

namespace lyr {

inline constexpr const char* kAppTitle = "Lyrandelle";

class CMainFrame : public CMDIFrameWnd {
    Q_OBJECT
public:
    CMainFrame();
};

}  // namespace lyr
