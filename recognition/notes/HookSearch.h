#pragma once
// The hooks (flags of eighth and shorter notes) at the free end of a stem
// without beams: a profile of how far the ink reaches right of the stem,
// whose peaks are traced as hook strokes.

#include "platform/core/Geometry.h"

namespace lyr {

struct AnalysisPage;

class CStaveParams;

inline constexpr int kMostHooks = 6;

// The number of hooks at the stem's free end (0 to 6); `hooks` receives
// their box when there are any. The Hymnal variant counts bands of ink
// beside the stem instead of tracing shapes (the first band sets `hooks`,
// later ones join it).
int CountHooks(const RECT& stem, int up, RECT& hooks, CStaveParams& params);
int CountHooksHymnal(const RECT& stem, int up, RECT& hooks, CStaveParams& params);

// For rows first … last: how far the black run holding column x reaches
// right of `bound` (0 on white).
void HookEdgeProfile(const AnalysisPage& runs, int x, int first, int last, int bound, int* profile);
// The peak reached climbing from `start`; `end` becomes the index where the
// descent after it stops. -1 when start is at the end already.
int FindProfilePeak(const int* profile, int start, int& end);
// False when the profile falls by more than half a value in one row from
// the peak toward the stem's free end.
bool IsSteepPeak(int peak, int count, const int* profile, int up);
// One hook from the peak after `scan` (moved past it). `hook` comes in as
// (stem right, stem top, row count, -) and leaves as the hook's box.
bool TestHookAtPeak(int& scan, int count, RECT& hook, const int* profile, const CStaveParams& params, int stemWidth,
                    int up);
// Follows a hook's stroke from its peak row; true when it is long and wide
// enough and mostly found.
bool TraceHookShape(RECT& hook, int peak, int peakValue, int stemWidth, const CStaveParams& params, int up);
int FindHooks(const RECT& stem, int up, RECT& hooks, const CStaveParams& params, const int* profile);

}  // namespace lyr
