// Mouse moves in the score view: the hand scrolls, the drag objects and the
// rubber band follow the pointer (a selecting frame scrolls the view when it
// is pushed past an edge, with timer 2 going on while the mouse rests), and
// without a button the active staff, the stem direction and the status bar
// follow the mouse.

#include "document/view/ScoreViewMouse.h"

#include <algorithm>

#include "document/EMFDoc.h"
#include "document/ScoreAppFlags.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/EMFView.h"
#include "document/view/ViewDrags.h"
#include "document/view/ViewInput.h"
#include "document/view/ViewShellHooks.h"
#include "document/view/WindowChecks.h"
#include "document/zoom/ZoomWnd.h"
#include "model/score/ViewSettings.h"
#include "notation/edit/records/HitTesting.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "notation/layout/LedgerCursor.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/StaffGeometry.h"
#include "platform/core/KeyState.h"
#include "platform/gfx/qt/FeedbackOverlay.h"
#include "platform/ui/VirtualKeys.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/parts/VoiceQueries.h"

namespace lyr {
namespace {

using namespace viewmode;


RECT Ordered(RECT r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

// The client rectangle of a document rectangle.
RECT ToClient(const RECT& r, POINT scroll) {
    return RECT{r.left - scroll.x, r.top - scroll.y, r.right - scroll.x, r.bottom - scroll.y};
}

// A selecting frame pushed past an edge scrolls by the overshoot, not
// beyond the limit: the step along one axis, 0 inside the window or at the
// end of the scroll range (then `atEnd` is set).
int EdgeStep(int coordinate, int clientSize, int position, int contentSize, bool* atEnd) {
    const int limit = contentSize > clientSize ? contentSize - clientSize : 0;
    if (coordinate >= 0 && coordinate <= clientSize) return 0;
    const bool outward = coordinate < 0 ? position > 0 : position < limit;
    if (!outward) {
        *atEnd = true;
        return 0;
    }
    return coordinate < 0 ? coordinate : coordinate - clientSize;
}

// The side of the square the image pane marks around the mouse.
constexpr int kZoomMarkSize = 81;

// A voice's port or channel not assigned; as a voice: the first voice.
constexpr int kUnassigned = 255;

// Whether the mouse keeps the active staff still: Caps Lock on or Tab held.
bool StaffHeld() { return IsKeyToggled(static_cast<int>(VK_CAPITAL)) || IsKeyDown(static_cast<int>(VK_TAB)); }

}  // namespace

void ScoreViewMouse::Move(UINT flags, POINT client) {
    CEMFDoc* doc = m_view.GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return;
    SetCurrentScore(doc->GetHeader());
    CEMFEditScore& score = *doc->GetScore();
    const bool leftHeld = (flags & MK_LBUTTON) != 0;

    // 1. A drag whose button went up outside the window ends as a release.
    const ViewDragObjects& held = ViewDrags();
    const bool dragging =
        score.m_nDragState > 1 || held.NoteDragActive() || held.ObjectDragActive() || held.TextDragActive();
    if (dragging && !leftHeld) {
        ButtonUp(flags, client);
        return;
    }
    if (m_markAnchor && (Mode() & editmode::kInsert) != 0 && tool::IsDragDrawnTool(CurrentTool()) != 0) return;

    // 2.
    const POINT document = m_view.ClientToDocument(client);
    m_lastClient = client;
    m_dragPoints[1] = document;
    m_view.KillTimer(kAutoScrollTimer);

    // 3. The page follows the hand.
    if ((Mode() & editmode::kHand) != 0 && leftHeld) {
        const POINT scroll = m_view.GetPixelScrollPos();
        const POINT last = m_dragPoints[2];
        const POINT now{document.x - scroll.x, document.y - scroll.y};
        m_view.ScrollByPixels(static_cast<long long>(last.x) - now.x, static_cast<long long>(last.y) - now.y, true, true);
        const POINT after = m_view.GetPixelScrollPos();
        m_dragPoints[2] = POINT{document.x - after.x, document.y - after.y};
        PaletteManager().RefreshCursor(1);
        return;
    }

    // 4. A text being edited: the mouse extends its selection.
    int across = 0, down = 0;
    POINT onPage = document;
    m_view.ToPagePoint(&across, &down, &onPage);
    ScoreEditState* edit = EditStateOf(score);
    if (leftHeld && edit != nullptr && edit->IsEditing()) {
        const POINT unscaled = m_view.m_zoom.UnscalePoint(onPage.x, onPage.y);
        edit->m_textBlock.SetMousePoint(unscaled.x, unscaled.y, false);
        std::unique_ptr<DeviceContext> dc = edit->m_pMeasuring != nullptr ? edit->m_pMeasuring->ClientDC() : nullptr;
        if (edit->m_textBlock.ApplyMousePoint(dc.get(), &m_view.m_zoom)) {
            const RECT& r = edit->m_editRect;
            const RECT area{r.left - 10, r.top - 10, r.right + 10, r.bottom + 10};
            m_view.UpdateAllWithRect(1, &area);
        }
    }

    // 5. The Zoom Window follows the mouse.
    const POINT page = m_view.DocumentToPage(onPage);
    if ((TheZoomWnd().flags() & zoomflag::kMouseTrack) != 0) {
        TheZoomWnd().BringSourceToFront(&m_view);
        TheZoomWnd().UpdateAt(&page, 1, false);
    }
    // 6.
    const int controllers = ViewSettings().bytes[vovviewblock::kControllers] & 0x0F;
    if (controllers == 2 || controllers == 3) return;
    ViewDragObjects& drags = ViewDrags();
    int lineY = 0;
    RECT area{};
    if (drags.LineDragMove(score, page, &lineY)) {
        // a. The band from the page's top to below the lower of the line and the mouse.
        const SIZE size = m_view.CurrentPageSize();
        const RECT band{0, 0, size.cx, std::min<int>(size.cy, std::max(lineY, page.y) + 400)};
        m_view.UpdateAllWithRect(1, &band);
        return;
    }
    // b. The note and rest drag.
    if (drags.NoteDragMove(score, page, &area)) {
        m_view.UpdateAllWithRect(1, &area);
        return;
    }
    const int toolId = CurrentTool();
    if ((toolId == tool::kText || toolId == tool::kLyric) && (Mode() & (editmode::kInsert | editmode::kChange)) != 0 && edit != nullptr && edit->IsEditing()) {
        return;
    }
    if ((Mode() & editmode::kEditShape) == 0 || (Mode() & editmode::kNoteEdit) != 0) {
        if (!m_view.IsImagePaneOfSplit() && toolId >= tool::kFirstNote && toolId <= tool::kCluster && (Mode() & editmode::kInsert) != 0) {
            CStaffGeometry geometry;
            if (geometry.Init(&score, 0, &m_view.m_zoom) != 0 && geometry.IsZoomed()) {
                std::unique_ptr<DeviceContext> dc = FeedbackOverlay::Of(m_view.viewport()).CreateDC();
                const POINT scroll = m_view.GetPixelScrollPos();
                // Lines another view drew stay in that view's layer.
                if (!m_ledgerShown) DrawLedgerLineCursor(nullptr, nullptr, nullptr, 0, 0);
                DrawLedgerLineCursor(dc.get(), &page, &geometry, -scroll.x, -scroll.y);
                m_ledgerShown = true;
                m_view.viewport()->update();
            }
        }
        if (drags.ObjectDragActive()) {
            if (drags.ObjectDragMove(score, page, &area)) {
                const int w = area.right - area.left, h = area.bottom - area.top;
                const RECT grown{area.left - w / 2, area.top - h / 2, area.right + 3 * w / 4, area.bottom};
                m_view.UpdateAllWithRect(1, &grown);
            }
        } else if (drags.TextDragActive()) {
            if (drags.TextDragMove(score, page, &area)) m_view.UpdateAllWithRect(1, &area);
        } else if ((flags & (MK_LBUTTON | MK_RBUTTON)) != 0) {
            if (m_view.m_tracker.hitCode != 0) RubberBandMove(client);
        } else {
            HoverMove(page);
        }
        return;
    }
    // e. Edit Shape: an armed drag lets the active staff follow; the shape moves.
    if (!StaffHeld() && score.m_nDragState == 1) {
        RECT moved{};
        if (m_view.ActivateStaffAt(page.x, page.y, &moved) != 0) m_view.UpdateAllWithRect(1, &moved);
    }
    if (drags.ShapeMove(score, page, &area)) {
        const RECT grown{area.left - 20, area.top - 20, area.right + 20, area.bottom + 20};
        m_view.UpdateAllWithRect(1, &grown);
    }
}

// MIDI thru plays what the active staff's first voice would: its channel on
// its output device (an unassigned channel keeps each message's own, an
// unassigned device is the first).
void ScoreViewMouse::FollowStaffWithThru(CEMFEditScore& score) {
    int device = kUnassigned, channel = kUnassigned;
    EmfGetVoiceChannel(score.GetData(), kEditRow, score.GetCurStaff(0), kUnassigned, &device, &channel);
    ViewShell().SetThruTarget(channel == kUnassigned ? -1 : channel, device == kUnassigned ? 0 : device);
}

void ScoreViewMouse::HoverMove(POINT page) {
    CEMFDoc* doc = m_view.GetDocument();
    CEMFEditScore& score = *doc->GetScore();
    CPaletteManager& palettes = PaletteManager();
    if (m_view.IsImagePaneOfSplit()) return;
    if (!StaffHeld()) {
        RECT moved{};
        if (m_view.ActivateStaffAt(page.x, page.y, &moved) != 0) {
            m_view.UpdateAllWithRect(1, &moved);
            FollowStaffWithThru(score);
        }
    }
    CStaffGeometry geometry;
    if (geometry.Init(&score, 0, &m_view.m_zoom) != 0) {
        const std::uint32_t before = palettes.State();
        const bool down = DefaultStemDown(geometry, page.y);
        palettes.SetToolBits(editmode::kStemDown, down ? editmode::kStemDown : 0);
        if ((before & editmode::kForcedStem) != (palettes.State() & editmode::kForcedStem)) palettes.RefreshCursor(0);
    }
    // With the hint box on, the image pane of a split marks the area around the mouse.
    if ((AppSettingsFlags() & appsetting::kHintBox) != 0 && m_view.GetOtherPane() != &m_view) {
        const POINT document = m_view.ClientToDocument(m_lastClient);
        m_view.MarkZoomArea(document.x - kZoomMarkSize / 2, document.y - kZoomMarkSize / 2, kZoomMarkSize, kZoomMarkSize);
    }
    m_view.ShowPointStatus(page);
}

// The XOR outline follows the tracker: the old one goes, the new one is drawn.
void ScoreViewMouse::RedrawXorOutline(FeedbackOverlay& overlay, POINT scroll) {
    std::unique_ptr<DeviceContext> dc = overlay.CreateDC();
    // The old one where it was drawn: the layer does not scroll with the page.
    dc->SetViewportOrg(-m_xorOutlineScroll.x, -m_xorOutlineScroll.y);
    if (!Empty(m_xorOutline)) RectTracker(&m_xorOutline).DrawXor(dc.get(), nullptr, false);
    dc->SetViewportOrg(-scroll.x, -scroll.y);
    m_view.m_tracker.DrawXor(dc.get(), nullptr, false);
    m_xorOutline = Ordered(m_view.m_tracker.rect);
    m_xorOutlineScroll = scroll;
    m_view.viewport()->update();
}

void ScoreViewMouse::ClearFeedback() {
    FeedbackOverlay::Of(m_view.viewport()).Clear();
    m_xorOutline = RECT{};
    // The ledger lines went with the rest: nothing is left to invert back.
    if (m_ledgerShown) DrawLedgerLineCursor(nullptr, nullptr, nullptr, 0, 0);
    m_ledgerShown = false;
}

void ScoreViewMouse::TakeLedgerCursorAway() {
    if (!m_ledgerShown) return;
    m_ledgerShown = false;
    if (!IsLedgerLineCursorShown()) return;
    std::unique_ptr<DeviceContext> dc = FeedbackOverlay::Of(m_view.viewport()).CreateDC();
    EraseLedgerLineCursor(dc.get());
}

void ScoreViewMouse::RubberBandMove(POINT client) {
    const POINT document = m_view.ClientToDocument(client);
    m_view.m_tracker.Track(document.x, document.y);
    const RECT band = m_view.TrackerPageRect();
    if (!Empty(band)) {
        SetStatusPaneText(1, std::to_string(band.left) + ", " + std::to_string(band.top));
        SetStatusPaneText(2, std::to_string(band.right - band.left) + " x " + std::to_string(band.bottom - band.top));
    }
    const POINT scroll = m_view.GetPixelScrollPos();
    FeedbackOverlay& overlay = FeedbackOverlay::Of(m_view.viewport());
    if ((m_trackState & kHitSelectWhileMoving) == 0) {
        RedrawXorOutline(overlay, scroll);
        return;
    }
    // A selecting frame: select as it moves.
    RECT area = band;
    bool frameErased = false;
    if (m_view.SelectInRect(m_view.m_nRow, &area, 4) != 0 && !Empty(area)) {
        m_view.RepaintPixels(area, true);
        frameErased = true;
    }
    if (m_autoScrollState == 1 || frameErased) ClearFeedback();
    {
        std::unique_ptr<DeviceContext> dc = overlay.CreateDC();
        const RECT now = ToClient(Ordered(m_view.m_tracker.rect), scroll);
        RectTracker(&now).DrawDragFrame(dc.get(), nullptr);
        m_view.viewport()->update();
    }
    // Auto-scroll past an edge: by the overshoot, to the scroll limit.
    m_autoScrollPoint = POINT{};
    m_autoScrollState = 1;
    const RECT clientRect = m_view.GetClientRect();
    const POINT content = m_view.GetContentPixelSize();
    const auto push = [&](int coordinate, int clientSize, int position, int contentSize, bool horizontal) {
        bool atEnd = false;
        const int step = EdgeStep(coordinate, clientSize, position, contentSize, &atEnd);
        if (coordinate < 0 || coordinate > clientSize) m_autoScrollPoint = client;
        if (step == 0) return;
        const int limit = contentSize > clientSize ? contentSize - clientSize : 0;
        const int target = std::clamp(position + step, 0, limit);
        if (horizontal) m_view.ScrollToPixel(target, m_view.GetPixelScrollPos().y);
        else m_view.ScrollToPixel(m_view.GetPixelScrollPos().x, target);
        m_autoScrollState = 0;
        m_view.SetTimer(kAutoScrollTimer, 0);
    };
    push(client.x, clientRect.right, scroll.x, content.x, true);
    push(client.y, clientRect.bottom, m_view.GetPixelScrollPos().y, content.y, false);
}

void ScoreViewMouse::AutoScrollStep() {
    if ((m_autoScrollPoint.x == 0 && m_autoScrollPoint.y == 0) || m_view.IsImagePaneOfSplit() || m_view.m_tracker.hitCode == 0) {
        m_view.KillTimer(kAutoScrollTimer);
        return;
    }
    const POINT client = m_autoScrollPoint;
    const POINT scroll = m_view.GetPixelScrollPos();
    const POINT document = m_view.ClientToDocument(client);
    m_view.m_tracker.Track(document.x, document.y);
    FeedbackOverlay& overlay = FeedbackOverlay::Of(m_view.viewport());
    if ((m_trackState & kHitSelectWhileMoving) == 0) {
        RedrawXorOutline(overlay, scroll);
        return;
    }
    RECT area = m_view.TrackerPageRect();
    if (m_view.SelectInRect(m_view.m_nRow, &area, 4) != 0 && !Empty(area)) {
        m_view.RepaintPixels(area, true);
        m_view.UpdateWindow();
    }
    const RECT clientRect = m_view.GetClientRect();
    const POINT content = m_view.GetContentPixelSize();
    bool scrolled = false;
    bool atEnd = false;
    const auto push = [&](int coordinate, int clientSize, int position, int contentSize, bool horizontal) {
        const int step = EdgeStep(coordinate, clientSize, position, contentSize, &atEnd);
        if (step == 0) return;
        const int limit = contentSize > clientSize ? contentSize - clientSize : 0;
        const int target = std::clamp(position + step, 0, limit);
        if (horizontal) m_view.ScrollToPixel(target, m_view.GetPixelScrollPos().y);
        else m_view.ScrollToPixel(m_view.GetPixelScrollPos().x, target);
        scrolled = true;
    };
    push(client.x, clientRect.right, scroll.x, content.x, true);
    push(client.y, clientRect.bottom, m_view.GetPixelScrollPos().y, content.y, false);
    if (atEnd && !scrolled) {
        // Both ways at their ends: the frame is drawn once more and the timer stops.
        m_autoScrollState = 1;
        ClearFeedback();
        std::unique_ptr<DeviceContext> dc = overlay.CreateDC();
        const RECT now = ToClient(Ordered(m_view.m_tracker.rect), m_view.GetPixelScrollPos());
        RectTracker(&now).DrawDragFrame(dc.get(), nullptr);
        m_view.viewport()->update();
        m_view.KillTimer(kAutoScrollTimer);
    }
}

}  // namespace lyr
