#pragma once
// A failed check in a fuzz target stops the run where it failed.

namespace lyr::fuzz {

inline void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace lyr::fuzz
