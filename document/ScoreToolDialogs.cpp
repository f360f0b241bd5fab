/*
 * Supplies the process-wide slot that holds the installed score-tool dialogs, and the sentence
 * that describes an automatic backup rule.
 */
#include "document/ScoreToolDialogs.h"

namespace lyr {

HookSlot<ScoreToolDialogs>& ScoreToolDialogsSlot() {
    // The plain base class is the slot's starting table, static so that the pointer handed to the
    // slot stays valid.
    static ScoreToolDialogs withoutDialogs;
    static HookSlot<ScoreToolDialogs> slot(&withoutDialogs);
    return slot;
}

std::string AutoSaveRuleText(const AutoSaveChoices& choices) {
    const std::string minutes = "every " + std::to_string(choices.minutes) + " minutes";
    const std::string changes = "every " + std::to_string(choices.changes) + " changes";
    switch (choices.rule) {
        case 0: return "A backup copy of each open score is made " + minutes + ".";
        case 1: return "A backup copy of each open score is made " + changes + ".";
        case 2: return "A backup copy of each open score is made " + minutes + " or " + changes + ", whichever comes first.";
        // Any rule outside 0 to 2 counts as never.
        default: return "Open scores are never backed up automatically.";
    }
}

}  // namespace lyr
