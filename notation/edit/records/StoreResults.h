#pragma once
// The store's point operations answer a record offset in the low 16 bits,
// 0xFFFF there when they fail.

#include "store/edits/StaffEditRow.h"

namespace lyr {

// The offset of such a result, or -1.
inline int StoreOffset(int result) { return result < 0 || (result & 0xFFFF) == kEditFailed ? -1 : (result & 0xFFFF); }

}  // namespace lyr
