#pragma once
// The store's point operations answer a record offset in the low 16 bits,
// 0xFFFF there when they fail.

namespace lyr {

inline constexpr int kStoreFailed = 0xFFFF;

// The offset of such a result, or -1.
inline int StoreOffset(int result) { return result < 0 || (result & 0xFFFF) == kStoreFailed ? -1 : (result & 0xFFFF); }

}  // namespace lyr
