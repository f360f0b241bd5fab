#include "document/ScoreToolDialogs.h"

namespace lyr {

HookSlot<ScoreToolDialogs>& ScoreToolDialogsSlot() {
    static ScoreToolDialogs withoutDialogs;
    static HookSlot<ScoreToolDialogs> slot(&withoutDialogs);
    return slot;
}

}  // namespace lyr
