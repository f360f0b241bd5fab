/*
 * Start arms a timer and takes the mouse capture, the owner's ticks go to OnTimerTick, and Stop
 * undoes both. The interval shrinks after each repeat, so a held control speeds up.
 */
#include "app/console/AutoRepeat.h"

#include <algorithm>

namespace lyr {

CMCAutoRepeat::~CMCAutoRepeat() = default;

void CMCAutoRepeat::Start() {
    // Ends a press still running, whose timer id would otherwise be overwritten below and never
    // killed.
    Stop();
    m_nTicks = 0;
    m_nRepeats = 0;
    m_nSinceRepeat = 0;
    m_nInterval = kFirstInterval;
    m_bInside = 1;
    m_bActive = 1;
    m_nTimerId = 0;
    if (m_pOwner == nullptr) return;
    // Takes the first id for which SetTimer succeeds.
    for (UINT id = kFirstTimerId; id <= kLastTimerId; ++id) {
        if (m_pOwner->SetTimer(id, kTickMs) != 0) {
            m_nTimerId = id;
            break;
        }
    }
    // Without a timer the press still holds the mouse; nothing repeats.
    m_pOwner->SetCapture();
}

void CMCAutoRepeat::OnTimerTick() {
    // Other timers of the owner may tick while nothing is held.
    if (!m_bActive || !m_bInside) return;
    ++m_nTicks;
    ++m_nSinceRepeat;
    if (m_nSinceRepeat < m_nInterval) return;
    ++m_nRepeats;
    m_nSinceRepeat = 0;
    // Takes off half, rounded up: 7 - 4 = 3, then 3 - 2 = 1, where the lower limit holds it.
    m_nInterval = std::max(1, m_nInterval - (m_nInterval + 1) / 2);
    OnRepeat();
}

void CMCAutoRepeat::Stop() {
    if (!m_bActive) return;
    m_bActive = 0;
    if (m_pOwner != nullptr) {
        if (m_nTimerId != 0) m_pOwner->KillTimer(m_nTimerId);
        if (CWnd::GetCapture() == m_pOwner) CWnd::ReleaseCapture();
    }
    m_nTimerId = 0;
}

void CMCAutoRepeat::TrackInside(bool bInside) {
    if (m_bActive) m_bInside = bInside ? 1 : 0;
}

}  // namespace lyr
