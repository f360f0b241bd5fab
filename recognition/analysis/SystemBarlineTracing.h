#pragma once
// System barline tracing: the merged gap candidates of a system (the
// SpaceBarLines slot of its first stave) are followed down through every
// stave. A candidate that lines up and ends cleanly is committed in all
// staves at once, so that record k of every stave's PageBarLines slot means
// the same barline. Afterwards system links that the barlines contradict are
// cut and the barlines get their width classes.

#include <cstdint>
#include <span>

#include "recognition/analysis/BarlineTables.h"
#include "recognition/analysis/PageStaveTable.h"
#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;

// Every system of the page: its PageBarLines slots are emptied and, when a
// gap of it holds gap barlines, its candidates are traced (staves get word 2
// bit 0x02). A system without gap barlines loses its link marks; it is traced
// in mode 1 only when it runs to the page's last stave.
// `table` is the page's stave table, `bars` its barlines and `gaps` the
// gap barlines the system merge left in the first stave of each system; the
// bars are measured over the page's run images `runs`.
void ResolveSystemBarlines(PageStaveTable& table, BarlineTable& bars, const BarlineTable& gaps,
                           std::span<std::int16_t> profile, const AnalysisPage& runs);

// Traces every merged candidate of the staves first … end − 1, cuts links
// and classifies the widths.
void TraceSystemBarlines(PageStaveTable& table, BarlineTable& bars, const BarlineTable& gaps, int first, int end,
                         int mode, std::span<std::int16_t> profile, const AnalysisPage& runs);

// One candidate a (index into the first stave's SpaceBarLines slot).
void TraceSystemBarline(PageStaveTable& table, BarlineTable& bars, const BarlineTable& gaps, int a, int first,
                        int end, int yRef, int mode, std::span<std::int16_t> profile, const AnalysisPage& runs);

// The ends of a traced bar on the table's current stave: 1 acceptable, 0 not.
int TestBarlineEndAbove(PageStaveTable& table, const CShortRect& bar, std::span<std::int16_t> profile,
                        const AnalysisPage& runs);
int TestBarlineEndBelow(PageStaveTable& table, const CShortRect& bar, std::span<std::int16_t> profile,
                        const AnalysisPage& runs);

// A bar (top and bottom at the stave's outer lines) against a stem with a
// head, flag or beam on one side: −1 or 0 reject, 1 accept.
int TestBarlineAgainstStem(const PageStaveEntry& stave, const CShortRect& bar, std::span<std::int16_t> profile,
                           const AnalysisPage& runs);

// The sides of a bar: 1 a barline, 0 or −1 not, −2 a side slightly darker
// than the plain stave and than the other side.
int TestBarSides(const PageStaveEntry& stave, const CShortRect& bar, std::span<std::int16_t> profile,
                 const AnalysisPage& runs);

}  // namespace lyr
