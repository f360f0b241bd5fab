#pragma once
// The auto-repeat of the console's buttons and scroll bar: from a press until
// release the owner's timer ticks (every 5 ms, ids 1753 to 1772), and the
// control's action repeats after 7 ticks, then 3, then at every tick. Ticks
// count only while the mouse is inside the owner, so moving out pauses the
// repeats without losing the count.
//
// OnTimerTick is the whole tick logic, plain and without waiting: tests call
// it (or send the owner WM_TIMER) and count.

#include "platform/ui/Wnd.h"

namespace lyr {

class CMCAutoRepeat {
public:
    static constexpr UINT kFirstTimerId = 1753;
    static constexpr UINT kLastTimerId = 1772;
    static constexpr UINT kTickMs = 5;
    static constexpr int kFirstInterval = 7;

    virtual ~CMCAutoRepeat();

    // The repeated action.
    virtual void OnRepeat() = 0;

    // At the press: counters reset, the timer set, the mouse captured.
    void Start();
    // At every timer tick of the owner.
    void OnTimerTick();
    // At release, disabling or deactivation: the timer killed and the capture
    // released (nothing when not running).
    void Stop();
    // A mouse move with the left button down: whether it is inside the owner.
    void TrackInside(bool bInside);

    bool IsRepeating() const { return m_bActive != 0; }
    UINT RepeatTimerId() const { return m_nTimerId; }
    int RepeatCount() const { return m_nRepeats; }
    int TickCount() const { return m_nTicks; }

protected:
    // `pOwner` holds the timer and the capture (null: counting only).
    explicit CMCAutoRepeat(CWnd* pOwner) : m_pOwner(pOwner) {}

    int m_nTicks = 0;
    int m_nRepeats = 0;
    int m_nSinceRepeat = 0;
    int m_nInterval = kFirstInterval;
    int m_bInside = 0;
    int m_bActive = 0;
    UINT m_nTimerId = 0;
    CWnd* m_pOwner;
};

}  // namespace lyr
