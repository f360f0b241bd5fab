/*
 * Counts allowed allocations down in one shared budget: after FailNiffAllocationsAfter(2), Allow
 * answers true twice, then false until AllowNiffAllocations restores -1, which never counts down.
 */
#include "niff/writer/NiffAllocation.h"

namespace lyr {

int& niffalloc::Budget() {
    static int budget = -1;
    return budget;
}

bool niffalloc::Allow() {
    int& budget = Budget();
    if (budget < 0) return true;
    if (budget == 0) return false;
    --budget;
    return true;
}

void FailNiffAllocationsAfter(int successes) { niffalloc::Budget() = successes < 0 ? 0 : successes; }

void AllowNiffAllocations() { niffalloc::Budget() = -1; }

}  // namespace lyr
