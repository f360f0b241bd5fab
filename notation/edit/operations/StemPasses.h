#pragma once
// Passes over the stems of the selection that change them in place: Swap
// Stems, Default Voices and the voice commands, and the order of a chord's
// stems by height.

#include "platform/core/Geometry.h"

namespace lyr {

class CEMFEditScore;
class CEMFScore;
class CScoreElement;

// Swaps the two stems of every selected chord (every chord of a selected
// score part or system) of row 0's score part; the chords changed.
int SwapStems(CEMFScore& score);
// Exchanges the places of the first two stems of the chord at `chord` of
// the row's staff: the right one goes to the other's left edge, the other
// goes right of it when they overlap vertically by more than 4 units, else
// to the right one's old left. Only for chords of exactly two stems unless
// `all`. 1 when two stems were swapped.
int SwapChordStems(CEMFScore& score, int row, int all, int chord);
// Reorders the stems of the chord at `chord` of row 0's staff (each with
// its beam, tuplet and notes) by the vertical centre of their boxes, the
// highest first. 1.
int SortChordStems(CEMFScore& score, int chord);
// The selected stems lose their explicit voice; the stems changed.
int DefaultVoices(CEMFScore& score);
// The selected stems get voice 1..4 as an explicit voice; the stems changed.
int SetVoiceOfSelection(CEMFScore& score, int voice);

// A chord being dragged against the neighbour it moves toward (the drag's
// direction from the box saved when the drag began): 1 when it keeps clear
// of the neighbour's box, else 0 with the horizontal correction that brings
// it back in `correction` (when given). A neighbour without a record never blocks.
int ClampChordDrag(CEMFEditScore& score, const CScoreElement& chord, const CScoreElement& neighbour, int* correction);

// While a trill is dragged out over `rect` (staff coordinates of the row's
// staff): the stems whose box left lies strictly inside the rectangle's
// horizontal range and whose voice is the trill's (any voice for a trill
// without one) are selected, all others deselected; none when no trill
// meets the rectangle. 0.
int MarkStemsUnderTrill(CEMFScore& score, int row, const RECT& rect);

}  // namespace lyr
