#pragma once
// Scaling of one staff record when its staff's height changes (a staff
// rescaled in place, or records pasted from a staff of another height).

#include <cstdint>
#include <span>

namespace lyr {

// Scales the record by `ratio` (products truncated toward zero), by type:
// - a barline's top and bottom; horizontally around its position (box left
//   plus its anchor word, which becomes the low byte of the scaled anchor),
//   then kept within the staff's width;
// - clefs, signatures, dynamics, tempo words, repeat signs and chord records:
//   top and bottom, and the right edge grows with the width;
// - a stem as a chord record, moved right by the scaled growth of its
//   distance from `lastChord` (the chord it belongs to, already scaled) and
//   then not past that chord's right edge;
// - a note with an accidental: its scaled value (word 16, low byte kept);
// - ties and slurs: top, bottom and the control points' y;
// - beam and tuplet members, system begin and end, "stdr" and ottava lines:
//   nothing; any other record up to "rep-": top and bottom; later types: nothing.
// `staffBlock` gives the staff's width; `lastChord` may be empty (a stem then
// only scales as a chord record does).
void EmfScaleRecordToStaff(std::span<const std::uint8_t> staffBlock, std::span<std::uint8_t> record,
                           std::span<const std::uint8_t> lastChord, double ratio);

}  // namespace lyr
