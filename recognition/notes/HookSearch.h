#pragma once
// The hooks (flags of eighth and shorter notes) at the free end of a stem
// without beams.

#include "platform/core/Geometry.h"

namespace lyr {

class CStaveParams;

// The number of hooks at the stem's free end (0 to 6); `hooks` receives
// their box when there are any. The Hymnal variant counts bands instead of
// tracing shapes.
int CountHooks(const RECT& stem, int up, RECT& hooks, CStaveParams& params);
int CountHooksHymnal(const RECT& stem, int up, RECT& hooks, CStaveParams& params);

}  // namespace lyr
