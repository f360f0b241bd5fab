#pragma once
// The drawing of a guitar chord ("guch"): a fret diagram with the chord's
// name above it, either alone, or both, as the handle's display flags ask,
// scaled by its size percent. The name's font and colour come from the score
// views' settings block.

#include "model/elements/GuitarChordElement.h"
#include "platform/gfx/DeviceContext.h"

namespace lyr {

// The whole symbol in `rect`; the result of the last part drawn (the name's
// when the name is shown), 0 when neither part is shown.
int Draw(const CGuitarChordElement& chord, DeviceContext* dc, const RECT& rect, COLORREF colour);

// The fret diagram with lines in `lineColour` and markers in `markerColour`;
// `rect` becomes the grid drawn. 1 when the drawing completed, 0 when the
// record or the device context is missing, the grid does not fit (an empty
// default diagram is drawn instead) or the fret number's font was refused.
int DrawDiagram(const CGuitarChordElement& chord, DeviceContext* dc, RECT& rect, COLORREF lineColour,
                COLORREF markerColour);

// The chord's name, centred on the bottom of `rect`, `tenthsOfPoint` in size
// (its magnitude); true when drawn.
bool DrawName(const CGuitarChordElement& chord, DeviceContext* dc, const RECT& rect, int tenthsOfPoint,
              COLORREF colour);

// A barre: a thickened arc from the bottom-left to the bottom-right corner
// rising to the top.
void DrawBarreArc(DeviceContext* dc, const RECT& rect);

}  // namespace lyr
