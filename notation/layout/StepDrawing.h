#pragma once
// Step drawing ("Draw VOV object by object"): while the program's flag is
// on, the staff-row renderer stops before each record it draws and shows the
// record's offset and tag; going on draws the next one, cancelling turns the
// flag off and the rest is drawn without stopping. The program keeps the flag
// and the dialog; without them drawing never stops.

#include <cstdint>

#include "platform/core/HookSlot.h"

namespace lyr {

class StepDrawingHooks {
public:
    virtual ~StepDrawingHooks() = default;
    virtual bool StepDrawingOn() { return false; }
    virtual void SetStepDrawing(bool /*on*/) {}
    // The dialog for the record at `offset` of the staff; false when it was cancelled.
    virtual bool ShowStepDrawing(int /*offset*/, std::uint32_t /*tag*/) { return true; }
};

HookSlot<StepDrawingHooks>& StepDrawingSlot();
inline StepDrawingHooks& StepDrawingCalls() { return *StepDrawingSlot().Get(); }

}  // namespace lyr
