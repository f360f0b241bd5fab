#include "document/ScoreBuildHooks.h"

namespace lyr {

int ScoreBuildHooks::SetupNewScore(CEMFScore&) { return 1; }
int ScoreBuildHooks::ReflowPagesFrom(CEMFScore&, CEMFScore&) { return 0; }

HookSlot<ScoreBuildHooks>& ScoreBuildSlot() {
    static ScoreBuildHooks fallback;
    static HookSlot<ScoreBuildHooks> slot(&fallback);
    return slot;
}

}  // namespace lyr
