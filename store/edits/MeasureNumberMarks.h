#pragma once
// Where the measure numbers of each score part stop being right. A barline
// edit numbers its own system and leaves the later ones to whoever reads
// them next (EmfEnsureMeasureNumbers); this table remembers, per score data
// block and score part, from which system on the numbers are owed. It lives
// beside the blocks, never in them, so files and copies hold only numbers.

#include <compare>
#include <optional>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// A system of a score part by page and index. An index one past a page's
// last system stands for the first system of the next page.
struct SystemPlace {
    int page = 0;
    int system = 0;
    friend auto operator<=>(SystemPlace, SystemPlace) = default;
};

// The numbers of the systems from `staleFrom` on may be wrong. `lastBreak`
// is the latest system in front of which an edit stopped numbering: from it
// on, a system that numbers as it stands means every later one does too.
struct NumbersOwed {
    SystemPlace staleFrom;
    SystemPlace lastBreak;
};

std::optional<NumbersOwed> OwedNumbers(ScoreData data, int scorePart);
void SetOwedNumbers(ScoreData data, int scorePart, NumbersOwed owed);
void ClearOwedNumbers(ScoreData data, int scorePart);
// Forgets every mark of the score data block (a new or freed block).
void ForgetOwedNumbers(ScoreData data);
// True when some score part of `data` owes numbers; cheap when none does.
bool AnyOwedNumbers(ScoreData data);

}  // namespace lyr
