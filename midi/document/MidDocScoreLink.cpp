// The MIDI document's side of its score link: the score window that follows
// playback, and track numbers split into score part and part.

#include <QWidget>

#include "midi/document/MidDoc.h"
#include "platform/ui/Wnd.h"

namespace lyr {

void CMidDoc::SetFollowWindow(CWnd* window) { m_followWindow = window ? window->GetWidget() : nullptr; }

bool CMidDoc::FollowsScoreWindow() const {
    if (!m_bLinked || m_followWindow.isNull()) return false;
    // A window destroyed but not yet deleted takes no more messages.
    const CWnd* window = CWnd::FromWidget(m_followWindow.data());
    return window != nullptr && !window->IsDestroyed();
}

bool CMidDoc::PostToFollowWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    return FollowsScoreWindow() && PostMessageTo(m_followWindow, message, wParam, lParam);
}

int CMidDoc::StaffVoiceFromTrack(int track, int* scorePart, int* part) const {
    int staff = 0;
    int voice = 0;
    if (track <= 0) {
        staff = -track;
    } else {
        // The parts of each score part take the tracks after those of the
        // score parts before it. The last score part takes what is left, so
        // that the answer stays a score part of the link.
        int left = track;
        while (staff < kMaxScoreParts - 1 && m_VoiceCount[static_cast<std::size_t>(staff)] != 0 &&
               m_VoiceCount[static_cast<std::size_t>(staff)] < left) {
            left -= m_VoiceCount[static_cast<std::size_t>(staff)];
            ++staff;
        }
        voice = left - 1;
    }
    if (scorePart) *scorePart = staff;
    if (part) *part = voice;
    return voice;
}

}  // namespace lyr
