#pragma once
// The score view's mouse: what a press does by edit mode and tool, the
// drags and the rubber band while the button is held, and what the mouse
// shows without a button (the active staff, the stem direction, the ledger
// lines under the pointer, the status bar). The view owns one and hands it
// the viewport's mouse events; the press state lives here, the rubber-band
// rectangle (which the view's paints and commands read) in the view.

#include <array>

#include "platform/core/Geometry.h"
#include "platform/ui/WinDefs.h"

class QEvent;

namespace lyr {

class CEMFEditScore;
class CEMFView;
class FeedbackOverlay;

class ScoreViewMouse {
public:
    explicit ScoreViewMouse(CEMFView& view) : m_view(view) {}
    ScoreViewMouse(const ScoreViewMouse&) = delete;
    ScoreViewMouse& operator=(const ScoreViewMouse&) = delete;

    // A viewport mouse event to the handlers below; true when handled.
    bool Dispatch(QEvent* event);

    // Client points; `flags` the MK_ bits of the buttons and keys held.
    void LeftButtonDown(UINT flags, POINT client);
    void LeftButtonDoubleClick(UINT flags, POINT client);
    void RightButtonDown(UINT flags, POINT client);
    void ButtonUp(UINT flags, POINT client);
    void Move(UINT flags, POINT client);

    // Timer 2: the selecting frame keeps scrolling past the window's edge.
    void AutoScrollStep();
    // Escape, a lost focus or capture ends a rubber band under way without acting on it.
    void CancelRubberBand();
    // The ledger lines under the mouse go: they were drawn for the picture
    // as it was, and the feedback layer does not move with it.
    void TakeLedgerCursorAway();

    // The hit mode of the last press, the mark-anchor flag (the M key holds
    // it), the auto-scroll state.
    int TrackState() const { return m_trackState; }
    bool MarkAnchor() const { return m_markAnchor; }
    void SetMarkAnchor(bool on) { m_markAnchor = on; }
    POINT AutoScrollPoint() const { return m_autoScrollPoint; }
    int AutoScrollState() const { return m_autoScrollState; }

private:
    void Press(UINT flags, POINT client);
    void RubberBandMove(POINT client);
    // The rubber band ends: its outline goes (a right-button rectangle
    // stays), the capture and the auto-scroll stop.
    void EndRubberBand();
    void RedrawXorOutline(FeedbackOverlay& overlay, POINT scroll);
    // All feedback over the view goes (and the ledger lines are forgotten).
    void ClearFeedback();
    void HoverMove(POINT page);
    void FollowStaffWithThru(CEMFEditScore& score);
    // An edit under way pauses the linked MIDI document's playback or recording.
    void PausePlaybackForEdit();

    CEMFView& m_view;
    // Anchor, current point, and the point less the pixel scroll position (document pixels).
    std::array<POINT, 3> m_dragPoints{};
    int m_trackState = 0;
    bool m_markAnchor = false;
    POINT m_autoScrollPoint{};
    int m_autoScrollState = 0;
    POINT m_lastClient{};
    RECT m_xorOutline{};
    POINT m_xorOutlineScroll{};  // the pixel scroll position it was drawn at
    bool m_ledgerShown = false;  // this view drew the ledger lines shown last
};

}  // namespace lyr
