// What the MIDI document keeps for its views: the piano roll's saved
// settings per track, and the brushes and pens its tracks are drawn with.

#include <QApplication>

#include "midi/document/MidDoc.h"
#include "model/score/ViewSettings.h"
#include "platform/core/KeyState.h"
#include "platform/ui/VirtualKeys.h"

namespace lyr {

void CMidDoc::SetViewState(int track, const TrackViewSettings* record) {
    if (record == nullptr && IsKeyDown(VK_SHIFT) && IsKeyDown(VK_CONTROL)) {
        QApplication::beep();
        m_viewStates.Clear();
        return;
    }
    m_viewStates.Set(track & 0xFF, record);
}

bool CMidDoc::GetViewState(int track, TrackViewSettings& out) const { return m_viewStates.Get(track & 0xFF, out); }

int CMidDoc::GetColorMode() const {
    return TrackGdi::ColorMode(m_bLinked, ViewSettings().Word(vovviewblock::kFlags) & vovviewblock::kColourModeBits);
}

int CMidDoc::AcquireTrackGdi(bool overview) {
    std::vector<std::uint32_t> partColours;
    if (GetColorMode() == 2) {
        for (int i = 0; i < ColorSlotCount(); ++i) partColours.push_back(PartColor(i));
    }
    return m_trackGdi.Acquire(GetColorMode(), overview, partColours);
}

int CMidDoc::ReleaseTrackGdi() { return m_trackGdi.Release(); }

}  // namespace lyr
