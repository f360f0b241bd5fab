#pragma once
// The store-level steps that bring the System Manager's edited tables into
// a score (usually a work copy): the part table with the parts renumbered,
// a system completed with a staff for every part, a system's entries taken
// from the edited system table, the parts no system shows any more removed.
// Each works on row 0's score part; the steps on one system on row 0's system.

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "model/score/StaffTable.h"

namespace lyr {

class CEMFScore;

// Which aspects an apply writes.
struct ApplyAspects {
    bool visibility = false, names = false, voices = false, spacing = false;
    bool toAll = false;  // the scope was "All" or "Super System"
};

// Per part: 1 when marked.
using PartMarks = std::array<std::uint8_t, 36>;

// The edited part table into row 0's score part. `newIndex[k]` is the new
// place of old part k (-1: gone). Aspects not applied keep the old part's
// values: its name without `names`, its voice templates and voice MIDI
// settings without `voices`, its staff type and spacing without `spacing`
// and `toAll`. The staff tables of the score part's systems that have their
// own take the new part numbers (the others use the part table, already
// renumbered). When the part count changed, voices without a MIDI channel
// get one. 1, or 0 when row 0 holds no score part.
int ApplyPartTable(CEMFScore& work, std::span<const std::uint8_t> partTable, std::span<const int> newIndex,
                   const ApplyAspects& aspects);

// Row 0's system gets a staff for every part of the part table it lacks
// (its entry copied from the part table). `kept` marks the parts it had,
// `added` those it got. 1, or 0 when row 0 holds no system or the system
// cannot take them.
int CompleteSystem(CEMFScore& work, PartMarks& kept, PartMarks& added);

// Each entry of row 0's system takes from `edited` (the dialog's system
// table) the voice templates with `voices` and the staff type and spacing
// with `spacing`; where not applied, `edited` takes the entry's instead. An
// entry of a part `edited` lacks takes them from `rows` (one entry per
// part). With `visibility`, `edited` then becomes the system's staff table,
// which deletes the staves of the parts it lacks and adds those it has.
int ApplyEntries(CEMFScore& work, const CStaffTable& edited, const CStaffTable& rows, const ApplyAspects& aspects);

// Every part `shown` lacks leaves the part table; the others close up and
// every staff table of row 0's score part is renumbered. The parts removed.
int RemoveAbsentParts(CEMFScore& work, const CStaffTable& shown);

// Row 0 on each system of its score part from page `page`, system `system`
// on, in order; row 0 ends on the last. The systems visited.
int ForEachSystemFrom(CEMFScore& score, int page, int system, const std::function<void()>& visit);

}  // namespace lyr
