#pragma once
// The built-in tables a new score is filled from, kept by resource id: the
// instrument table (140), two sets of 17 staff-type table templates (160 to
// 176 and 180 to 196) and two sets of 17 staff table templates (200 to 216
// and 220 to 236).

#include <cstdint>
#include <span>

namespace lyr {

class CStaffTable;
class CStaffTypeTable;

inline constexpr int kBuiltinInstrumentResource = 140;
inline constexpr int kStaffTypeTemplateResource = 160;       // set 1; set 2 from 180
inline constexpr int kStaffTableTemplateResource = 200;      // set 1; set 2 from 220
inline constexpr int kTemplateSetStride = 20;
inline constexpr int kTemplateCount = 17;

// The bytes of a built-in resource; empty for an id that names none.
std::span<const std::uint8_t> BuiltinResource(int id);

// Clears the 98-byte table and copies staff-type template `n` of `set` (2: the
// second set, anything else the first) into it. 1, or 0 when there is no
// such template (the table is then left cleared).
int LoadStaffTemplateResource(const CStaffTypeTable& table, int n, int set);
// The same for a 440-byte staff table and staff table template `n`.
int LoadStaffTableTemplate(const CStaffTable& table, int n, int set);

}  // namespace lyr
