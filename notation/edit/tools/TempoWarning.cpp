/*
 * Shows an information notice until the user ticks its box, and uses that for the stale tempo
 * graph. The tick comes back through a pointer and clears the caller's flag, which for the tempo
 * notice is a variable in this file's memory.
 */
#include "notation/edit/tools/TempoWarning.h"

#include "model/score/ViewSettings.h"
#include "platform/core/MessageSink.h"

namespace lyr {

namespace {

constexpr std::uint8_t kLaneShown = 0x0F, kLaneKind = 0xF0, kTempoLane = 0x20;
bool g_tempoNoticeWanted = true;

}  // namespace

bool ShowNoticeUnlessDeclined(const std::string& text, bool& wanted) {
    if (!wanted) return false;
    bool ticked = false;
    Message notice;
    notice.caption = "Lyrandelle";
    notice.text = text;
    notice.icon = MsgIcon::Information;
    notice.checkBox = "Do not display this information in the future";
    notice.checkBoxTicked = &ticked;
    ShowMessage(notice);
    if (ticked) wanted = false;
    return true;
}

bool WarnTempoControllerStale() {
    const int display = ViewSettings().Byte(vovviewblock::kControllers);
    // Both halves of the byte must agree: 0x21 shows the notice, while 0x20 (no lane shown) and
    // 0x31 (another lane) do not.
    if ((display & kLaneShown) == 0 || (display & kLaneKind) != kTempoLane) return false;
    return ShowNoticeUnlessDeclined(
        "Graphical controller of tempo in background may need update.\nPress update button from toolbar of "
        "graphical controllers to make graph of tempo actual.",
        g_tempoNoticeWanted);
}

}  // namespace lyr
