#pragma once
// What the score object draws around the systems of a page: the title block
// on the first page of a score part, the column of staff labels at the left
// of each system, and the page number; and the width the label column
// reserves at the left of a system.

#include <string>

#include "notation/layout/ZoomRatio.h"
#include "platform/core/HookSlot.h"
#include "platform/gfx/DeviceContext.h"

namespace lyr {

class CEMFScore;
struct TextStyle;

// The score's font scaling, owned by the editing tools.
class ScoreFontHooks {
public:
    virtual ~ScoreFontHooks() = default;
    // The style's font in device units for the row's frame at the zoom. The
    // stand-in takes the style's height as 96-dots-per-inch pixels, converts
    // it to the frame's resolution (300 when the frame has none) and zooms it.
    virtual FontDesc ScaleLogFont(CEMFScore& score, int row, const TextStyle& style, const ZoomRatio& zoom);
};
HookSlot<ScoreFontHooks>& ScoreFontSlot();

// The screen-resolution device context on which labels are measured when
// the caller has none (the program installs an image DC); without one they
// measure 0.
using MeasuringDcFunction = DeviceContext*();
HookSlot<MeasuringDcFunction>& MeasuringDcSlot();

// The staff-label mode of the view settings: 0 none, 1 part numbers, 2 part
// names on the first system, 3 abbreviations.
int StaffLabelMode();

// The title text of the title block by its flags (1 title shown, 4 the score
// part has a name, 8 more than one score part).
std::string TitleLine(int flags, const std::string& title, const std::string& partName, int partIndex);

// The row's current page: title block (page 0), systems with their labels,
// page number and the margin frame. 1.
int DrawPage(CEMFScore& score, int row, DeviceContext* dc, const ZoomRatio& zoom, bool highlight);

// The label column of the row's current system. 1.
int DrawStaffLabels(CEMFScore& score, int row, DeviceContext* dc, const ZoomRatio& zoom);

// The widest label of the row's score part in `font` on the DC (the
// measuring DC when null): names cut to 16 characters on the first system
// of the score part, abbreviations cut to 3 elsewhere.
int StaffLabelWidth(CEMFScore& score, int row, const FontDesc& font, DeviceContext* dc);

// Page units to reserve at the left of the row's system for the labels; 0
// when the score part draws no title block and no labels.
int SystemHeaderWidth(CEMFScore& score, int row, DeviceContext* dc);

}  // namespace lyr
