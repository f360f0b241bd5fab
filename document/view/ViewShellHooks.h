#pragma once
// What the score view asks of the application shell and of score playback:
// the score tool bar's voice buttons and its place, the graphical controller
// lanes, the controllers of every score document, the text and controllers
// tool bar, and the MIDI thru target. The shell installs its answers; without
// them nothing is shown or refreshed and thru keeps its target.

#include "platform/core/Geometry.h"
#include "platform/core/HookSlot.h"

namespace lyr {

class CEMFScore;

class ViewShellHooks {
public:
    virtual ~ViewShellHooks() = default;

    // The score tool bar's voice buttons show `voice` (1 to 5), in the voice
    // colours when `coloured`.
    virtual void UpdateVoiceButtons(int /*voice*/, bool /*coloured*/) {}
    // The score tool bar's window rectangle on the screen; false without one.
    virtual bool ScoreToolBarRect(RECT* /*screen*/) { return false; }

    // A score's controller lanes learn whether the active staff is shown.
    virtual void SetControllerActiveStaff(CEMFScore& /*score*/, bool /*shown*/) {}
    // The controller manager's test entry.
    virtual void ControllerTest(CEMFScore& /*score*/) {}
    // The controllers (tempo buffers) of every score document refreshed,
    // their views updated when `update` is set.
    virtual void RefreshAllControllers(int /*update*/) {}
    virtual void RefreshAllTempoBuffers(int /*update*/) {}
    // The text and controllers tool bar shown when hidden.
    virtual void ShowControllerBar() {}

    // MIDI thru plays on `channel` (-1: each message's own) of output `device`.
    virtual void SetThruTarget(int /*channel*/, int /*device*/) {}
};

HookSlot<ViewShellHooks>& ViewShellHooksSlot();
inline ViewShellHooks& ViewShell() { return *ViewShellHooksSlot().Get(); }

}  // namespace lyr
