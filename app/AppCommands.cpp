/*
 * Binds command IDs to the functions that carry them out, so that one call on the application
 * object sets up the help, warning and thru commands. The handlers look up the desktop and the
 * shell hooks when a command runs, not when it is mapped, so replacing either later needs no new
 * mapping.
 */
#include "app/AppCommands.h"

#include "app/AppDesktop.h"
#include "app/AppHooks.h"
#include "app/AppServices.h"
#include "app/AppStrings.h"
#include "app/HelpAndManual.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/WinApp.h"

namespace lyr {
namespace {

// Shift and Ctrl held with a working beep select the hidden variant of a command.
bool HiddenVariantAsked() {
    AppDesktop& desktop = Desktop();
    // The order matters: the beep sounds only once both keys are known to be held, so a plain
    // command stays silent.
    return desktop.ShiftAndCtrlHeld() && desktop.Beep();
}

}  // namespace

void MapAppServiceCommands(CWinApp& app) {
    app.MapCommand(ID_APP_ABOUT, [] {
        // When the hidden variant is asked for, nothing but the beep happens here.
        if (!HiddenVariantAsked()) ShowAboutBox(nullptr);
    });
    app.MapCommand(ID_HELP_ONLINE, [] { OpenStringTarget(ids::kOnlineHelpAddress); });
    app.MapCommand(ID_HELP_MANUAL_ONLINE, [] { OpenStringTarget(ids::kOnlineManualAddress); });
    app.MapCommand(ID_HELP_MANUAL_LOCAL, [] { OpenLocalManual(); });
    app.MapCommand(ID_HELP_MANUAL, [] { OpenManual(); });
    app.MapCommand(ID_HELP_CHECK_UPDATES, [] { OpenStringTarget(ids::kUpdatesAddress); });
    app.MapCommand(ID_HELP_DOWNLOAD_UTILITIES, [] { OpenStringTarget(ids::kDownloadsAddress); });
    app.MapCommand(ID_VIEW_RESET_WARNINGS, [] {
        ResetWarnings();
        // Nothing else shows that it was done.
        ShowMessage(Message{AfxGetAppName(), "Every warning you chose not to see again will show again.",
                            MsgIcon::Information, MsgButtons::Ok});
    });
    app.MapCommand(ID_REALTIME_THRU, [] {
        if (HiddenVariantAsked()) {
            AppShellCalls().RunMidiThruDialog();
        } else {
            SetThruEnabled(!IsThruEnabled());
        }
    });
    app.MapUpdate(ID_REALTIME_THRU, [](CCmdUI& cmdUI) {
        cmdUI.Enable(AppShellCalls().AnyThruInputOpen());
        // The check mark follows the stored switch even while the item is disabled for want of an
        // open input.
        cmdUI.SetCheck(IsThruEnabled() ? 1 : 0);
    });
}

}  // namespace lyr
