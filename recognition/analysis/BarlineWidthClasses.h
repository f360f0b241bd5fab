#pragma once
// Width classes of the barlines of a system: the widths of all its barlines
// are clustered; two clearly different widths make thin and thick barlines,
// one width makes them all thin.

#include <cstdint>
#include <span>

namespace lyr {

struct AnalysisPage;
struct BarlineTable;
struct PageStaveTable;

// Works on the barline slots of `table` of the staves first … end − 1 (one
// system), whose record k means the same barline in every stave. Every record index
// that holds a barline in at least one stave gets class 2 (thin) or 4 (thick)
// in all of them; the kind bits above the low six stay.
void ClassifyBarlineWidths(BarlineTable& table, int first, int end);

// The same with each barline weighed by its own width: a bar that levelling
// stepped sideways, its record holding only the columns that run its whole
// height, counts with the step (SteppedBarExtent). `staves` gives each
// stave's plain column; the columns are measured over the page's run images
// `runs`.
void ClassifyBarlineWidths(BarlineTable& table, int first, int end, const PageStaveTable& staves,
                           std::span<std::int16_t> profile, const AnalysisPage& runs);

}  // namespace lyr
