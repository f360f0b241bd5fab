#pragma once
// What the drawing view decides beyond colours: the measure-number mode,
// tuplet style and ratio setting, barlines broken between groups, and the
// score's measure-number offset.

#include "notation/layout/TextDrawing.h"

namespace lyr {

struct NotationDrawOptions {
    TextDrawSettings text;
    int measureNumberMode = 0;  // 0 none, 1 every staff, 2 every measure
    int measureNumberOffset = 0;
    int tupletStyle = 0;        // 0 number only, 1 round, 2 square, 4 beamed
    bool fullTupletRatio = false;
    bool barlineToolActive = false;
    bool barlinesBreakAtGroups = false;  // barlines stop at the ends of the system's barline groups
};

}  // namespace lyr
