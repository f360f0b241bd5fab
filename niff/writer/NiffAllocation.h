#pragma once
// Every object of a NIFF chunk tree is made here, so that a test can make
// the next allocations fail and see the writer's failure rules at work: a
// failed allocation answers null, the same as running out of memory.

#include <memory>
#include <new>
#include <utility>

namespace lyr {

namespace niffalloc {
// Allocations allowed before the next ones fail; negative: no limit.
int& Budget();
bool Allow();
}  // namespace niffalloc

// From now on `successes` allocations succeed and every later one fails,
// until AllowNiffAllocations.
void FailNiffAllocationsAfter(int successes);
void AllowNiffAllocations();

template <class T, class... Args>
std::unique_ptr<T> NewNiffObject(Args&&... args) {
    if (!niffalloc::Allow()) return nullptr;
    return std::unique_ptr<T>(new (std::nothrow) T(std::forward<Args>(args)...));
}

}  // namespace lyr
