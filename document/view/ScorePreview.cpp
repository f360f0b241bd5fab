// The score view's own print preview: the frame maximised, the pages side
// by side at 16 %, no active-staff marking, the hand tool; Return to Main
// View gives back the image pane, the zoom, the layout and the marking.

#include "document/EMFSplitter.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/EMFView.h"
#include "model/score/ViewSettings.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/SplitterWnd.h"

namespace lyr {

namespace {

constexpr int kPreviewZoomIndex = 4;  // 16 %

// Show Active Staff: the view option that marks the active staff.
void SetActiveStaffShown(bool shown) {
    ViewSettingsBlock& view = ViewSettings();
    const std::uint16_t flags = view.Word(vovviewblock::kFlags);
    view.SetWord(vovviewblock::kFlags, shown ? static_cast<std::uint16_t>(flags | vovviewblock::kGreyOtherStaves)
                                             : static_cast<std::uint16_t>(flags & ~vovviewblock::kGreyOtherStaves));
}

}  // namespace

void CEMFView::OnPrintPreview() {
    // The image pane hands the command to the score pane.
    if (IsImagePaneOfSplit()) {
        if (CEMFView* other = GetOtherPane(); other != nullptr && other != this) other->OnPrintPreview();
        return;
    }
    if (m_pPreviewState == nullptr) m_pPreviewState = std::make_unique<PreviewState>();
    PreviewState& state = *m_pPreviewState;
    state.upperRowHeight = 0;
    if (CSplitterWnd* splitter = GetParentSplitter(); splitter != nullptr && splitter->GetRowCount() == 2) {
        int minimum = 0;
        splitter->GetRowInfo(0, state.upperRowHeight, minimum);
        splitter->DeleteRow(0);
    }
    state.zoomIndex = m_nZoomIndex;
    state.layout = m_nTrueScroll;
    SetPagesAcross();
    if (auto* frame = dynamic_cast<CMDIChildWnd*>(GetParentFrame())) frame->MDIMaximize();
    SetZoom(kPreviewZoomIndex, nullptr, nullptr);
    state.activeStaff = (ViewSettings().Word(vovviewblock::kFlags) & vovviewblock::kGreyOtherStaves) != 0 ? 1 : 0;
    if (state.activeStaff != 0) SetActiveStaffShown(false);
    CPaletteManager& palettes = PaletteManager();
    palettes.SetToolBits(editmode::kClassMask, editmode::kHand);
    palettes.RefreshCursor(0);
    Invalidate(true);
}

void CEMFView::OnReturnToMainView() {
    if (m_pPreviewState == nullptr) return;
    const PreviewState state = *m_pPreviewState;
    m_pPreviewState.reset();
    if (CSplitterWnd* splitter = GetParentSplitter(); splitter != nullptr && state.upperRowHeight > 0) {
        splitter->PostMessage(kSplitAtHeight, static_cast<WPARAM>(state.upperRowHeight), 0);
    }
    SetZoom(state.zoomIndex, nullptr, nullptr);
    if (state.layout == 0) ToggleTrueScrolling();
    if (state.layout == 1) SetPagesDown();
    if (state.activeStaff != 0) SetActiveStaffShown(true);
    Invalidate(true);
}

}  // namespace lyr
