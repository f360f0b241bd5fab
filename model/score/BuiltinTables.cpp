/*
 * Turns resource ids into built-in byte tables and fills a score's staff-type and staff tables
 * from them. Both loaders turn a template number and set into an id, and LoadInto clears the table
 * before it looks that id up, so a failed load leaves zeros, not old content.
 */
#include "model/score/BuiltinTables.h"

#include <algorithm>

#include "model/score/BuiltinData.h"
#include "model/score/StaffTable.h"
#include "model/score/StaffTypeTable.h"
#include "store/blocks/BlockLayouts.h"

namespace lyr {

namespace {

// Template number and set of an id within a block of two sets starting at `base`.
std::span<const std::uint8_t> TemplateById(int id, int base, std::span<const std::uint8_t> (*get)(int, int)) {
    // Id 185 with base 160 gives 25 for set 1, which is out of range, then 5 for set 2. Ids 177 to
    // 179 fit neither set.
    for (int set = 1; set <= 2; ++set) {
        const int n = id - base - (set - 1) * kTemplateSetStride;
        if (n >= 0 && n < kTemplateCount) return get(n, set);
    }
    return {};
}

// The -1 lies below both template bases, so BuiltinResource finds nothing and the load answers 0.
int TemplateId(int base, int n, int set) {
    return n >= 0 && n < kTemplateCount ? base + n + (set == 2 ? kTemplateSetStride : 0) : -1;
}

// Clears `size` bytes of the table and copies the resource in, at most `size` bytes.
int LoadInto(std::span<std::uint8_t> table, std::size_t size, int id) {
    // A table shorter than `size` limits both the clearing and the copy.
    const std::size_t cleared = std::min(size, table.size());
    std::fill_n(table.begin(), cleared, std::uint8_t{0});
    const auto resource = BuiltinResource(id);
    if (resource.empty()) return 0;
    std::copy_n(resource.begin(), std::min(resource.size(), cleared), table.begin());
    return 1;
}

}  // namespace

std::span<const std::uint8_t> BuiltinResource(int id) {
    if (id == kBuiltinInstrumentResource) return builtin::InstrumentTable();
    if (auto types = TemplateById(id, kStaffTypeTemplateResource, builtin::StaffTypeTemplate); !types.empty()) {
        return types;
    }
    return TemplateById(id, kStaffTableTemplateResource, builtin::StaffTableTemplate);
}

int LoadStaffTemplateResource(const CStaffTypeTable& table, int n, int set) {
    return LoadInto(table.Bytes(), layout::stafftypes::kSize, TemplateId(kStaffTypeTemplateResource, n, set));
}

int LoadStaffTableTemplate(const CStaffTable& table, int n, int set) {
    return LoadInto(table.Bytes(), layout::stafftable::kSize, TemplateId(kStaffTableTemplateResource, n, set));
}

}  // namespace lyr
