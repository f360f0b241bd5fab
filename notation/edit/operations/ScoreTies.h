#pragma once
// Score-wide walks over ties: their marks validated after structure edits,
// how far they reach across systems, the staves of the neighbouring systems
// they continue to, and the courtesy accidentals of tied notes across
// barlines. Every walk puts the cursor row it moves back where it was.

#include <cstdint>

namespace lyr {

class CEMFScore;

// Row 0's staves of a level: 32 the whole score, 64 row 0's score part, 128
// its page, 256 its system; each staff's tie marks are checked against
// their partners. Another level does nothing. 1, or 0 for another level.
int ValidateTiesInLevel(CEMFScore& score, int level);
// The smallest tie reach over the staves of the row's system (of the
// systems of its page); 0 when no staff has a tie that reaches its end.
int MinTieReachInSystem(CEMFScore& score, int row);
int MinTieReachInPage(CEMFScore& score, int row);
// The staff at the packed position: the packed position of the staff of the
// previous system that a tie ending at its first tied stem comes from, and of
// the next system that a tie starting at a voice's last stem runs to (-1
// when none). Low byte 1 when the staff has stems to consider.
int TiesAcrossSystems(CEMFScore& score, int row, std::uint32_t packed, std::int32_t* previous, std::int32_t* next);
// Every staff of the row's score part: a note that continues a tie into a
// later measure shows (1) the accidental of the note its tie came from, or
// drops it (0) when it equals that one. 1.
int SetTiedAccidentals(CEMFScore& score, int row, int show);

}  // namespace lyr
