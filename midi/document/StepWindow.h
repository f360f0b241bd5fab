#pragma once
// The step-recording window the recorder shows while it records in step
// time: the layer above gives the window (the Step Time Recording Keyboard)
// and the rectangles it is placed by; without one nothing is shown and step
// recording goes on without it.

#include <cstdint>

#include "platform/core/HookSlot.h"
#include "platform/gfx/GdiTypes.h"

namespace lyr {

class StepWindowSeam {
public:
    virtual ~StepWindowSeam() = default;

    // Whether the application's option shows the window.
    virtual bool Enabled() { return false; }
    // Makes the window (hidden) and answers its size; false: none made.
    virtual bool Create(SIZE& /*size*/) { return false; }
    // Moves the window to the rectangle (screen coordinates) and shows it.
    virtual void Place(const RECT& /*rect*/) {}
    // The recorder's three values: step position, step length, held notes.
    virtual void ShowKey(int /*position*/, int /*length*/, int /*held*/) {}
    // A key message or a command of the window's keyboard.
    virtual void TakeInput(std::uint32_t /*message*/, std::uint32_t /*code*/) {}
    // Destroys the window; true when its do-not-show-again box was ticked.
    virtual bool Destroy() { return false; }
    // Clears the application's option: the window is not shown again.
    virtual void Disable() {}

    // Where it goes: the playback console's and the main window's client
    // rectangles (false: none), and the desktop's work area.
    virtual bool ConsoleRect(RECT& /*rect*/) { return false; }
    virtual bool MainClientRect(RECT& /*rect*/) { return false; }
    virtual RECT WorkArea() { return RECT{0, 0, 1024, 768}; }
};

HookSlot<StepWindowSeam>& StepWindowSlot();
inline StepWindowSeam& StepWindowCalls() { return *StepWindowSlot().Get(); }

// The step window's place: directly above the console when the console's
// top leaves room for it, else directly below it, left edges aligned;
// without a console at the bottom left of the main window's client area;
// without either at (0, 0). Then moved into the work area: down, right,
// left, up, in this order.
RECT PlaceStepWindow(SIZE size, const RECT* console, const RECT* client, const RECT& workArea);

}  // namespace lyr
