/*
 * Walks the open score documents and refreshes the controllers of each, both entry points sharing
 * one loop that differs only in the refresh step. Documents without a loaded score are skipped.
 */
#include "app/program/ScoreRefresh.h"

#include "app/program/OpenByExtension.h"
#include "document/EMFDoc.h"
#include "model/score/EditScore.h"
#include "platform/ui/WinApp.h"

namespace lyr {
namespace {

template <typename Refresh>
void ForEveryScore(CWinApp& app, bool update, Refresh refresh) {
    for (CDocument* document : app.GetOpenDocuments(kMaskScore)) {
        auto* score = dynamic_cast<CEMFDoc*>(document);
        if (score == nullptr || score->GetScore() == nullptr) continue;
        // Selected before the refresh, so that the step runs with this score's context rather than
        // the previous one's.
        score->GetScore()->SelectContext();
        refresh(*score);
        if (update) score->UpdateAllViews(nullptr, 0);
    }
}

}  // namespace

void RefreshAllControllers(CWinApp& app, bool update) {
    ForEveryScore(app, update, [](CEMFDoc& score) {
        if (score.GetScore()->RefreshControllers(1) != 0) score.SetModifiedFlag(true);
    });
}

void RefreshAllTempoBuffers(CWinApp& app, bool update) {
    ForEveryScore(app, update, [](CEMFDoc& score) { score.GetScore()->RefreshControllersAlways(); });
}

}  // namespace lyr
