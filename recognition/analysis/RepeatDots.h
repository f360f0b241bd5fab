#pragma once
// Barline pairs and repeat dots: after the barline passes, every stave's
// PageBarLines slot is compacted, and barlines that stand close together
// (double and final barlines, repeat signs) are searched for the two repeat
// dots in the middle spaces on their outer side. A barline with dots gets
// kind bit kBarRepeatDots; both barlines of a pair stay as records.

#include <cstdint>
#include <span>

#include "recognition/analysis/BarlineTables.h"

namespace lyr {

struct AnalysisPage;
struct PageStaveTable;

// For every stave of the page stave table and its slot of the page's
// barlines: drops the rejected records (kind 0) keeping the order, then
// tests the close pairs for repeat dots. Leaves the table's current stave as
// it found it. The dots are measured over the page's run images `runs`.
void PairBarlines(PageStaveTable& table, BarlineTable& bars, std::span<std::int16_t> profile,
                  const AnalysisPage& runs);

// Looks beside record k of the slot, which belongs to the table's current
// stave, for repeat dots: dir +1 to its right, −1 to its left; `mask` is the
// kind bits of the pair (6 thick and thin, 4 both thick, 2 both thin). The
// pair's other barline is record k − 1 (dir +1) or k + 1 (dir −1). Answers 1
// and sets the dot bit when both middle spaces hold a dot and the outer ones
// do not; otherwise 0.
int TestRepeatDots(PageStaveTable& table, BarlineSlot& slot, int k, int dir, int mask,
                   std::span<std::int16_t> profile, const AnalysisPage& runs);

}  // namespace lyr
