#pragma once
// A key state for the drag tests: the left button and Shift held as a test
// sets them, every other key up.

#include "platform/core/KeyState.h"

namespace lyr::test {

struct HeldKeys {
    static constexpr int kLeftButton = 1;
    static constexpr int kShift = 2;
    static int& Held() {
        static int held = 0;
        return held;
    }
    static int State(int key) {
        if (key == kVkLButton) return (Held() & kLeftButton) ? kKeyDownBit : 0;
        if (key == kVkShiftKey) return (Held() & kShift) ? kKeyDownBit : 0;
        return 0;
    }
};

}  // namespace lyr::test
