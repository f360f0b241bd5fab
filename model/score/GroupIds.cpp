#include <algorithm>

#include "model/score/EMFScore.h"
#include "store/records/StaffStream.h"

namespace lyr {

// Group ids and the store's record ids link records by the same words: a
// hairpin drawn by hand and one recognition wrote must never share an id, or
// the end of one finds the start of the other. So a group id is taken above
// both counters, and the record counter moves up past it.
std::uint16_t CEMFScore::NextGroupId() {
    const auto aboveRecords = static_cast<std::uint16_t>(EmfCurrentId() + 1);
    if (aboveRecords != 0) RaiseGroupId(aboveRecords);
    if (m_wNextGroupId == 0) m_wNextGroupId = 1;  // never hand out 0, which means "no link"
    const std::uint16_t id = m_wNextGroupId++;
    if (EmfCurrentId() < id) EmfSetCurrentId(id);
    return id;
}

// The counter never goes down.
void CEMFScore::RaiseGroupId(std::uint16_t atLeast) { m_wNextGroupId = std::max(m_wNextGroupId, atLeast); }

}  // namespace lyr
