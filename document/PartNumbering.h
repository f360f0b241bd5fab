#pragma once
// Part numbers of a score part kept in step when the staff commands and the
// merge of two systems add a part to the part table.

namespace lyr {

class CEMFScore;

// Every staff entry of every system of row 0's score part whose part number
// is `part` or more moves up by one (row 3 walks the systems).
void RaisePartNumbersFrom(CEMFScore& work, int part);

// A part at `index` of row 0's part table as a copy of part `source` as it
// was before (clamped to the parts there were); every part entry is then
// numbered by its place.
void InsertPartCopy(CEMFScore& work, int index, int source);

}  // namespace lyr
