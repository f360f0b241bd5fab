/*
 * Decides which bars belong to a toolbar mode, which mode a view kind leads to and whether a
 * switch is due, and finds surplus separators. The functions keep no state and change nothing;
 * callers act on the results.
 */
#include "app/program/BarLayouts.h"

namespace lyr {

bool DefaultBarShown(MainBar bar, int mode) {
    if (mode < 0 || mode >= kModeCount) return false;
    //                                                  no view  score  MIDI   image  preview
    static constexpr bool kShown[][kModeCount] = {
        /* Navigator */ {true, true, true, false, false},
        /* Main */ {true, true, true, true, false},
        /* Score */ {true, true, true, false, false},
        /* TextAndControllers */ {false, true, false, false, false},
        /* Image */ {false, false, false, true, false},
        /* Transport */ {true, true, true, false, false},
        /* Midi */ {false, false, true, false, false},
        /* Status */ {true, true, true, true, true},
        /* Preview */ {false, false, false, false, true},
    };
    // The rows follow the order of MainBar and the columns the kMode values, so a change there
    // must be made here too. Only `mode` is checked for range.
    return kShown[static_cast<int>(bar)][mode];
}

int ToolbarModeOfViewKind(int kind) {
    switch (kind) {
        case 1: return kModeScore;
        case 30: return kModeMidi;
        case 32: return kModeImage;
        default: return -1;
    }
}

bool ToolbarModeChanges(int current, int mode, bool force) {
    if (mode == current) return false;
    return force || current != kModePreview || mode != kModeScore;
}

std::vector<int> RedundantSeparators(const std::vector<BarItem>& items) {
    std::vector<int> redundant;
    // Scanning from the end keeps the last separator of a run. For command, separator, separator,
    // command, separator the result is 4, 1; highest first, so that deleting one does not shift
    // the indexes still to come.
    bool separatorNotWanted = true;  // nothing after it yet
    for (int index = static_cast<int>(items.size()) - 1; index >= 0; --index) {
        const BarItem& item = items[static_cast<std::size_t>(index)];
        if (item.hidden) continue;
        // Nothing stands before index 0, so a visible separator there is surplus even when a
        // command follows.
        if (index == 0) separatorNotWanted = true;
        if (item.nID != 0) {
            separatorNotWanted = false;
        } else if (separatorNotWanted) {
            redundant.push_back(index);
        } else {
            separatorNotWanted = true;
        }
    }
    return redundant;
}

}  // namespace lyr
