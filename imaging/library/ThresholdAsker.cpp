#include "imaging/library/ThresholdAsker.h"

namespace lyr {

namespace {
ThresholdAsker g_asker = nullptr;
}

ThresholdAsker SetThresholdAsker(ThresholdAsker asker) {
    const ThresholdAsker previous = g_asker;
    g_asker = asker;
    return previous;
}

int AskThresholdLevel(int proposed) { return g_asker ? g_asker(proposed) : proposed; }

}  // namespace lyr
