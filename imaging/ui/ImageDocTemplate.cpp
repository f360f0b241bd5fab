/*
 * Builds the template that binds the image document, its child frame and its view, together with
 * their menu bar and shortcut keys. MakeImageDocTemplate is the entry point: it names the three
 * classes to create, then attaches the menu and the accelerator table made by the two local
 * builders. Both builders hold nothing but command IDs, and the work is done where those IDs are
 * mapped, for example in CImageView::MapCommands. An ID used here therefore has to agree with the
 * ranges that are mapped there.
 */
#include "imaging/ui/ImageDocTemplate.h"

#include "imaging/ui/ImageDoc.h"
#include "imaging/ui/ImageView.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/VirtualKeys.h"

namespace lyr {
namespace {

// The zoom entries are built first, from the percent table, because the View popup takes the
// finished list. The rest of the menu is one nested initializer whose order is the order on
// screen.
MenuBarDef ImageMenu() {
    using M = MenuItem;
    std::vector<MenuItem> zoom;
    for (int i = 0; i < kImageZoomSteps; ++i) {
        // The view gets the table index back by subtracting kZoomFirst, so the entries must stay
        // in table order with no gaps. Entry 2 sends kZoomFirst + 2, which becomes
        // SetZoomIndex(2).
        zoom.push_back(M::Command(std::to_string(kImageZoomPercents[i]) + "%", imagecmd::kZoomFirst + i));
    }
    return {
        M::Popup("&File", {M::Command("&Open...", ID_FILE_OPEN), M::Command("&Close", ID_FILE_CLOSE),
                           M::Command("&Save", ID_FILE_SAVE), M::Command("Save &As...", ID_FILE_SAVE_AS),
                           M::Command("Save as &PDF", imagecmd::kSaveAsPdf), M::Separator(),
                           M::Command("&Print...", ID_FILE_PRINT), M::Separator(), M::Command("E&xit", ID_APP_EXIT)}),
        M::Popup("&Edit",
                 {M::Command("&Undo", ID_EDIT_UNDO), M::Command("&Redo", ID_EDIT_REDO), M::Separator(),
                  M::Command("Cu&t", ID_EDIT_CUT), M::Command("&Copy", ID_EDIT_COPY),
                  M::Command("&Paste", ID_EDIT_PASTE), M::Command("&Delete", ID_EDIT_CLEAR),
                  M::Command("C&rop", imagecmd::kCrop), M::Separator(),
                  M::Command("Delete Pa&ge", imagecmd::kDeletePage), M::Command("&Invert", imagecmd::kInvert),
                  M::Popup("R&otate", {M::Command("&Any...", imagecmd::kRotateAny),
                                       M::Command("&Left", imagecmd::kRotateLeft),
                                       M::Command("&Right", imagecmd::kRotateRight)}),
                  M::Command("Convert To &B/W", imagecmd::kConvertToBw), M::Separator(),
                  M::Command("&Selection", imagecmd::kToolFirst + kToolSelection),
                  M::Command("&Line", imagecmd::kToolFirst + kToolLine),
                  M::Command("&Brush", imagecmd::kToolFirst + kToolBrush),
                  M::Command("Des&kew", imagecmd::kToolFirst + kToolDeskew),
                  M::Popup("Pen &Color", {M::Command("&Black", imagecmd::kPenBlack),
                                          M::Command("&White", imagecmd::kPenWhite)}),
                  M::Popup("Selection &Mode", {M::Command("&Transparent", imagecmd::kTransparent),
                                               M::Command("&Opaque", imagecmd::kOpaque)})}),
        M::Popup("&View", {M::Command("&Next Page", imagecmd::kNextPage),
                           M::Command("&Previous Page", imagecmd::kPreviousPage), M::Popup("&Zoom", zoom),
                           M::Command("Zoom &In/Out", imagecmd::kToolFirst + kToolZoom), M::Separator(),
                           M::Command("Image &Information...", imagecmd::kImageInfo)}),
        M::WindowPopup("&Window", {M::Command("&Cascade", ID_WINDOW_CASCADE), M::Command("&Tile", ID_WINDOW_TILE_HORZ)}),
    };
}

// FVIRTKEY makes the key field a virtual-key code. For letters that code equals the capital
// letter, so Ctrl+Z works whatever the state of Caps Lock. Escape sends kCancel, which has no
// entry in the menu above.
AccelTable ImageAccelerators() {
    const BYTE ctrl = FVIRTKEY | FCONTROL;
    return {
        ACCEL{ctrl, 'Z', static_cast<WORD>(ID_EDIT_UNDO)},  ACCEL{ctrl, 'Y', static_cast<WORD>(ID_EDIT_REDO)},
        ACCEL{ctrl, 'C', static_cast<WORD>(ID_EDIT_COPY)},  ACCEL{ctrl, 'X', static_cast<WORD>(ID_EDIT_CUT)},
        ACCEL{ctrl, 'V', static_cast<WORD>(ID_EDIT_PASTE)},
        ACCEL{FVIRTKEY, static_cast<WORD>(VK_DELETE), static_cast<WORD>(ID_EDIT_CLEAR)},
        ACCEL{FVIRTKEY, static_cast<WORD>(VK_ESCAPE), static_cast<WORD>(imagecmd::kCancel)},
    };
}

}  // namespace

std::unique_ptr<CDocTemplate> MakeImageDocTemplate() {
    // The string packs several fields separated by newlines, and its leading newline leaves the
    // first field empty. Adding or dropping a newline would shift each field after it.
    auto image = std::make_unique<CDocTemplate>(
        kImageTemplateResource,
        "\nImage\nImage\nImage Files (*.tif;*.bmp;*.pdf)\n.tif;*.tiff;*.bmp;*.pdf\nLyrandelle.Image\nPage Image",
        [] { return new CImageDoc; }, [] { return new CImageFrame; }, [] { return new CImageView; });
    image->SetMenu(ImageMenu(), ImageAccelerators());
    return image;
}

}  // namespace lyr
