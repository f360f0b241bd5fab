#pragma once
// Width classes of the barlines of a system: the widths of all its barlines
// are clustered; two clearly different widths make thin and thick barlines,
// one width makes them all thin.

namespace lyr {

struct BarlineTable;

// Works on the barline slots of `table` of the staves first … end − 1 (one
// system), whose record k means the same barline in every stave. Every record index
// that holds a barline in at least one stave gets class 2 (thin) or 4 (thick)
// in all of them; the kind bits above the low six stay.
void ClassifyBarlineWidths(BarlineTable& table, int first, int end);

}  // namespace lyr
