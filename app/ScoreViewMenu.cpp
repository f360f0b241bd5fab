/*
 * Supplies the lists of items that ScoreMenu splices into the File, View and Window popups.
 * WithViewItems puts a separator after each list, so none of them ends with one.
 */
#include "app/ScoreViewMenu.h"

#include <string>

#include "document/view/EMFView.h"
#include "document/view/ZoomTable.h"
#include "document/zoom/ZoomWndRows.h"
#include "platform/ui/CommandIds.h"

namespace lyr {

using I = MenuItem;

std::vector<MenuItem> ScoreViewFileItems() {
    return {I::Command("&Print...", ID_FILE_PRINT), I::Command("Print Pre&view", ID_FILE_PRINT_PREVIEW),
            I::Command("Return to &Main View", viewcmd::kReturnToMainView), I::Command("Save as P&DF...", viewcmd::kSaveAsPdf)};
}

std::vector<MenuItem> ScoreViewViewItems() {
    std::vector<MenuItem> zoom;
    for (std::size_t i = 0; i < kScoreZoomPercents.size(); ++i) {
        // The command id is kZoomFirst plus the index in kScoreZoomPercents, not the percentage.
        // Adding or moving an entry in that table therefore shifts the ids of the zooms after it,
        // and whatever handles the commands has to read the same table in the same order.
        zoom.push_back(I::Command(std::to_string(kScoreZoomPercents[i]) + "%", viewcmd::kZoomFirst + static_cast<UINT>(i)));
    }
    return {I::Popup("&Zoom", zoom),
            I::Popup("Zoom &Window", {I::Command("&None", zoomcmd::kNone), I::Command("&TIFF", zoomcmd::kImage),
                                      I::Command("&VOV", zoomcmd::kScore), I::Separator(),
                                      I::Command("Zoom &Normal", zoomcmd::kNormal),
                                      I::Command("Zoom &2x", zoomcmd::k2x), I::Command("Zoom &3x", zoomcmd::k3x)}),
            I::Popup("True s&crolling", {I::Command("Not &Active", viewcmd::kTrueScrollOff),
                                         I::Command("&Vertical", viewcmd::kTrueScrollVertical),
                                         I::Command("&Horizontal", viewcmd::kTrueScrollHorizontal)}),
            I::Separator(),
            I::Command("&Previous Page", viewcmd::kPreviousPage),
            I::Command("&Next Page", viewcmd::kNextPage),
            I::Command("&Go To...", viewcmd::kGoTo),
            I::Separator(),
            I::Command("&Associate Image Files...", viewcmd::kAssociateImageFiles)};
}

// A single toggle command, unlike the Zoom Window popup in View, which has separate commands for
// None, TIFF and VOV.
std::vector<MenuItem> ScoreViewWindowItems() { return {I::Command("&Zoom Window", zoomcmd::kToggle)}; }

}  // namespace lyr
