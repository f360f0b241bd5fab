#pragma once
// The program's Tempo dialog: behind the score tools' table (the score's
// initial tempo) and for the metronome-mark tool's properties.

namespace lyr {

struct TempoValues;

// The Tempo dialog on a metronome mark's beat unit and beats of that unit
// per minute (its visibility is not the dialog's to choose); true for OK
// with both changed.
bool RunTempoToolDialog(TempoValues& values);

}  // namespace lyr
