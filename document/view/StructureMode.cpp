// The score view while a structure dialog runs on its score: the current
// system is drawn highlighted, and the dialog's moves bring it into view.

#include <algorithm>

#include "document/EMFDoc.h"
#include "document/view/EMFView.h"

namespace lyr {

void CEMFView::SetStructureMode(bool on) {
    if (m_bStructureMode == on) return;
    m_bStructureMode = on;
    Invalidate(false);
}

void CEMFView::ScrollToCurrentSystem() {
    Invalidate(false);
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return;
    CEMFEditScore& score = *doc->GetScore();
    score.SelectContext();
    RECT system{};
    const int top = score.GetSystemRect(0, &system) != 0 ? system.top : 0;
    ShowPagePoint(0, std::max(top, 0));
}

}  // namespace lyr
