// A 16-bit rectangle from its four edges, for the page-analysis tests.
#pragma once

#include "store/records/Rect16.h"

namespace lyr::test {

inline CShortRect Box(int left, int top, int right, int bottom) {
    CShortRect box{};
    box.Set(left, top, right, bottom);
    return box;
}

}  // namespace lyr::test
