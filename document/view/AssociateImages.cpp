// View > Associate Image Files: every page's scanned image file and the
// page inside it, edited in the score tools' dialog, written back into the
// score; the image pane then opens (or, already open, shows the new images).

#include <algorithm>

#include "document/EMFDoc.h"
#include "document/EMFSplitter.h"
#include "document/ScoreToolDialogs.h"
#include "document/view/EMFView.h"
#include "model/score/ScorePos.h"
#include "platform/ui/SplitterWnd.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

void CEMFView::OnAssociateImageFiles() {
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return;
    SetCurrentScore(doc->GetHeader());
    CEMFEditScore& score = *doc->GetScore();
    const CScorePos keep(&score, m_nRow, 0);
    std::vector<ImageAssociation> list;
    const int parts = doc->CollectImageAssociations(&list);
    if (!ScoreToolDialog().AssociateImageFiles(list, parts)) return;
    const ScoreData data = score.GetData();
    for (const ImageAssociation& entry : list) {
        // A file the dialog found no page in is left as it was.
        if (entry.filePages < 1) continue;
        if (EmfSeekPart(data, m_nRow, entry.part) == 0 || EmfSeekPage(data, m_nRow, entry.page) == 0) continue;
        auto field = EmfPageImagePath(data, m_nRow);
        if (field.empty() || entry.path.size() >= field.size()) continue;
        std::fill(field.begin(), field.end(), std::uint8_t{0});
        std::copy(entry.path.begin(), entry.path.end(), field.begin());
        EmfSetPageFlags(data, m_nRow, entry.imagePage);
        doc->SetModifiedFlag(true);
    }
    doc->CheckImageAssociations();
    CSplitterWnd* splitter = GetParentSplitter();
    if (splitter != nullptr && splitter->GetRowCount() == 2) {
        doc->UpdateAllViews(nullptr, 0, nullptr);
    } else if (splitter != nullptr) {
        splitter->SplitRow(viewport()->height() / 2);
    }
}

}  // namespace lyr
