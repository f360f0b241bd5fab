/*
 * Provides the single process-wide slot for the job hooks, first filled with the do-nothing
 * defaults.
 */
#include "recognition/analysis/RecognitionJobHooks.h"

namespace lyr {

HookSlot<RecognitionJobHooks>& RecognitionJobSlot() {
    static RecognitionJobHooks none;
    static HookSlot<RecognitionJobHooks> slot(&none);
    return slot;
}

}  // namespace lyr
