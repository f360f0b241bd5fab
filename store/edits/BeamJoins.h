#pragma once
// Joining a newly written flagged stem to the beam of a neighbouring chord,
// as the score view's note input does, and numbering the members of a beam.
//
// A beam group is a "beam" record behind its first stem (its member count in
// byte 18, counting that stem) and a "bea~" behind every further stem with
// the same id, the member count and its position (1 for the second stem).
// The functions work on the row's staff; a new stem is one whose chord the
// row's staff holds. Offsets of the new stem and its chord do not move.

#include <cstdint>
#include <span>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// The stem of the chord at `chord` that the new stem at `newStem` may share a
// beam with: it has beam counts, points the same way (both up or both down)
// and its voice is not in `excludedVoices` (bit n for voice n). Of several,
// the one whose note end (the bottom of an up stem, the top of a down stem)
// lies nearest the new stem's bottom. -1 when none.
int EmfPickBeamPartner(std::span<const std::uint8_t> staffBlock, int chord, int newStem, unsigned excludedVoices);

// The new stem at `stem` carries the "beam" at `beam`: the chords after its
// own (up to a barline when `barlineStop`) are searched for a partner. The
// new stem takes the partner's voice and joins its beam group, becoming its
// first stem when it stands in front of the group. Without a partner the
// "beam" starts a group of its own (a fresh id, member count 1). 1 when a
// partner was found, 0 when none, 0xFFFF when the records are not a stem and
// its "beam".
int EmfJoinBeamForward(ScoreData data, int row, int beam, int stem, int barlineStop);

// The same backward: the new stem carries the "bea~" at `beam` and joins the
// group of a partner in a chord before its own. Without a partner the "bea~"
// becomes a "beam" of a group of its own and the stem's beam-across-bar
// byte is 0xF0.
int EmfJoinBeamBackward(ScoreData data, int row, int beam, int stem, int barlineStop);

// Numbers the "bea~" members of the group whose "beam" is at `beam`: each
// gets the group's member count and its position; the stems on either side
// of a barline inside the group are marked in their beam-across-bar nibbles;
// a middle stem with a zero beam-count nibble gets the other nibble's value.
// The "beam" box starts at its stem's left. 1, or 0xFFFF when no "beam"
// stands at `beam`.
int EmfRenumberBeam(ScoreData data, int row, int beam);

}  // namespace lyr
