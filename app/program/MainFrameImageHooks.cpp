/*
 * Passes the image code's requests on to the main frame, which is looked up anew in each call, so
 * no pointer to a window is kept here.
 */
#include "app/program/MainFrameImageHooks.h"

#include "app/MainFrame.h"
#include "app/program/ImageToolBar.h"
#include "app/program/MainStatusBar.h"

namespace lyr {

void MainFrameImageHooks::NotifyMainFrameViewKind(int kind) {
    if (CMainFrame* frame = MainFrameWindow()) frame->OnViewKindActivated(kind);
}

void MainFrameImageHooks::UpdatePenButton(COLORREF pen) {
    if (CMainFrame* frame = MainFrameWindow()) frame->ImageToolBar().UpdatePenButton(pen);
}

// Gives -1 without a main frame, the value QComboBox::currentIndex also gives when nothing is
// chosen, so the caller has one case to handle.
int MainFrameImageHooks::WidthBoxSelection() {
    CMainFrame* frame = MainFrameWindow();
    return frame != nullptr ? frame->ImageToolBar().LineWidthBox().currentIndex() : -1;
}

void MainFrameImageHooks::SelectWidthBoxItem(int item) {
    if (CMainFrame* frame = MainFrameWindow()) frame->ImageToolBar().LineWidthBox().setCurrentIndex(item);
}

void MainFrameImageHooks::SetStatusPane(int pane, std::string_view text) {
    if (CMainFrame* frame = MainFrameWindow()) frame->StatusBar().SetPaneText(pane, text);
}

}  // namespace lyr
