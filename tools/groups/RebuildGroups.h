#pragma once
// Carries the groups of a score part's table onto every system of the score
// part a cursor row has locked (see CopyGroupsToSystem); a system without a
// table of its own has the score part's table rewritten from itself, which
// closes its open groups. The row is put back where it stood. 1, or 0 when
// the row holds no score part (nothing changes then).

namespace lyr {

class CEMFScore;

int RebuildGroups(CEMFScore& score, int row);

}  // namespace lyr
