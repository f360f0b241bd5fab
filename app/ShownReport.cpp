/*
 * Builds the call that reports the main window's appearance on standard output and then closes it,
 * or an empty one when the variable is unset.
 */
#include "app/ShownReport.h"

#include <QPointer>

#include <cstdio>
#include <cstdlib>

#include "app/MainFrame.h"
#include "app/WindowOnScreen.h"

namespace lyr {

std::function<void(CMainFrame&)> ExitWhenShownFromEnvironment() {
    if (!std::getenv("LYR_EXIT_WHEN_SHOWN")) return {};
    return [](CMainFrame& frame) {
        // The window may be gone before the call comes; the guarded pointer then reads null.
        QPointer<CMainFrame> shown(&frame);
        WhenOnScreen(frame, [shown] {
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            if (shown) shown->close();
        });
    };
}

}  // namespace lyr
