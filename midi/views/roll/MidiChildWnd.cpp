#include "midi/views/roll/MidiChildWnd.h"

#include <algorithm>

#include "midi/document/MidDoc.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/View.h"

namespace lyr {

void CMidiChildWnd::OnUpdateFrameTitle(bool) {
    if (CMDIFrameWnd* main = GetMDIFrame()) main->OnUpdateFrameTitle(true);
}

void CMidiChildWnd::OnClose() {
    auto* doc = dynamic_cast<CMidDoc*>(GetActiveDocument());
    const auto& views = doc != nullptr ? doc->GetViews() : std::vector<CView*>{};
    // Only while the document keeps a window of its own does it survive this
    // close, and only then is its modified flag put back.
    const bool staysOpen =
        std::any_of(views.begin(), views.end(), [this](const CView* view) { return view->GetParentFrame() != this; });
    if (!staysOpen) {
        CMDIChildWnd::OnClose();
        return;
    }
    const bool modified = doc->IsModified();
    doc->SetModifiedFlag(false);
    CMDIChildWnd::OnClose();
    doc->SetModifiedFlag(modified);
}

}  // namespace lyr
