#include "document/ScoreBuildHooks.h"

#include "model/score/EMFScore.h"

namespace lyr {

// The score's own reflow; it answers 0 when the user stops it at a system
// too tall for its page.
int ScoreBuildHooks::ReflowPagesFrom(CEMFScore& active, CEMFScore& work, PageTopRequest* request) {
    return active.ReflowPagesFrom(work, request);
}

HookSlot<ScoreBuildHooks>& ScoreBuildSlot() {
    static ScoreBuildHooks fallback;
    static HookSlot<ScoreBuildHooks> slot(&fallback);
    return slot;
}

}  // namespace lyr
