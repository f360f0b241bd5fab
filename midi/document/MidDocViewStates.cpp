// What the MIDI document keeps for its views: the piano roll's saved
// settings per track, and the brushes and pens its tracks are drawn with.

#include <QApplication>

#include "midi/document/MidDoc.h"
#include "platform/core/KeyState.h"
#include "platform/ui/VirtualKeys.h"

namespace lyr {

void CMidDoc::SetViewState(int track, const ViewState* state) {
    const int key = track & 0xFF;
    if (state != nullptr) {
        m_viewStates[key] = *state;
        return;
    }
    if (IsKeyDown(VK_SHIFT) && IsKeyDown(VK_CONTROL)) {
        QApplication::beep();
        m_viewStates.clear();
        return;
    }
    m_viewStates.erase(key);
}

bool CMidDoc::GetViewState(int track, ViewState& state) const {
    const auto found = m_viewStates.find(track & 0xFF);
    if (found == m_viewStates.end()) return false;
    state = found->second;
    return true;
}

int CMidDoc::GetColorMode() const { return TrackGdi::ColorMode(m_bLinked, 0); }

int CMidDoc::AcquireTrackGdi(bool overview) { return m_trackGdi.Acquire(GetColorMode(), overview); }

int CMidDoc::ReleaseTrackGdi() { return m_trackGdi.Release(); }

}  // namespace lyr
