/*
 * Keeps one live pane widget per staff key over the score view, plus a cache of small pictures for
 * staves whose graph is only drawn in the background. A paint runs HidePanes, then ShowPane for
 * the staves it reaches, then ShowPanes, with the m_shown flag carrying the result between them.
 * Edits stay in a pane until WriteBack puts them into a score and Render brings the MIDI data up
 * to date. Refresh drops panes and pictures alike, saving pending edits first.
 */
#include "midi/views/controllers/panes/ControllerManager.h"

#include <QAbstractScrollArea>

#include "document/EMFDoc.h"
#include "midi/views/controllers/TempoBuffer.h"
#include "model/score/EMFScore.h"
#include "store/cursor/ScoreCursor.h"
#include "model/score/ScorePos.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "platform/ui/Wnd.h"
#include "store/hooks/ScoreMidiHooks.h"

namespace lyr {

namespace {

// Background graphs are drawn at a quarter of the staff's size.
constexpr int kBitmapScale = 4;

// Shared by all managers of the process, not kept per score.
bool g_destroying = false;

// A pane may go while its view paints: it is hidden at once and deleted
// when the event loop is back.
void Discard(CGrCtStaffPane* pane) {
    pane->hide();
    pane->deleteLater();
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

GrCtManager::GrCtManager(CEMFScore& score) : m_score(score) {}

// Panes are deleted at once and pending edits are dropped, so edits worth keeping must be written
// back before the manager goes.
GrCtManager::~GrCtManager() {
    // The score object goes: nothing can be written into it any longer.
    for (auto& [key, pane] : m_panes) delete pane.data();
    m_panes.clear();
}

CEMFDoc* GrCtManager::Document() const { return dynamic_cast<CEMFDoc*>(m_document); }

// Null both for a key without an entry and for an entry whose pane has already been deleted
// elsewhere.
CGrCtStaffPane* GrCtManager::PaneAt(std::uint32_t key) const {
    const auto found = m_panes.find(key);
    return found == m_panes.end() ? nullptr : found->second.data();
}

int GrCtManager::PaneCount() const {
    int count = 0;
    for (const auto& [key, pane] : m_panes) count += pane.isNull() ? 0 : 1;
    return count;
}

QWidget* GrCtManager::PaneParent() const {
    if (m_view == nullptr) return nullptr;
    QWidget* widget = m_view->GetWidget();
    // In a scroll area the contents are painted on the viewport, so panes must be its children to
    // share its coordinates.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) return area->viewport();
    return widget;
}

// ---- Settings ----

void GrCtManager::SetWindow(CWnd* view, CDocument* document) {
    m_view = view;
    m_document = document;
}

// ShowPane hands the colours over when it makes a pane; a change here is not passed on to panes
// already up.
void GrCtManager::SetColours(int state, std::int32_t plot, std::int32_t curve) {
    m_plot[state != 0 ? 1 : 0] = static_cast<COLORREF>(plot);
    m_curve[state != 0 ? 1 : 0] = static_cast<COLORREF>(curve);
}

// Pictures already cached keep the colours they were drawn in until Refresh or InvalidateStaff
// drops them.
void GrCtManager::SetBitmapColours(std::int32_t plot, std::int32_t curve) {
    m_bitmapPlot = static_cast<COLORREF>(plot);
    m_bitmapCurve = static_cast<COLORREF>(curve);
}

int GrCtManager::SetOffset(int x, int y) {
    m_offset = POINT{x, y};
    return 1;
}

void GrCtManager::SetMode(int mode, int kind) {
    if (mode == m_mode && kind == m_kind) return;
    // Must come before the new kind is set: ShowPane reuses a pane by key, parent and size without
    // comparing kinds, so old panes would otherwise stay in use.
    Refresh();
    m_mode = mode;
    m_kind = kind;
}

void GrCtManager::SetUseActiveColours(int use) {
    if ((use != 0) == m_useActiveColours) return;
    m_useActiveColours = use != 0;
    for (auto& [key, pane] : m_panes) {
        if (pane) pane->SetUseActiveColours(m_useActiveColours);
    }
}

// ---- Panes ----

std::unique_ptr<CGrCtStaffPane> GrCtManager::MakePane(std::uint32_t key, QWidget* parent) {
    // Stays null for a kind that has no pane class; both callers test for that.
    std::unique_ptr<CGrCtStaffPane> pane;
    if (m_kind == CGrCtStaffPane::kVelocity) pane = std::make_unique<CGrCtVelocityPane>(*this, key, parent);
    if (m_kind == CGrCtStaffPane::kTempo) pane = std::make_unique<CGrCtTempoPane>(*this, key, parent);
    return pane;
}

// The score is written before it is rendered, because Render works from the score's data and not
// from the pane. Without `clear` the pane still counts as modified, and a later pass writes it
// again.
void GrCtManager::WriteBack(CGrCtStaffPane& pane, bool render, CEMFScore& score, bool clear) {
    pane.WriteBack(score);
    if (render) Render(pane, score);
    m_writtenBack = true;
    if (clear) pane.ClearModified();
}

void GrCtManager::Render(CGrCtStaffPane& pane, CEMFScore& score) {
    const CScorePos keep(&score, kScratchRow, 0);
    score.SelectContext();
    // The key also carries the view row in its top bits, so these are masked off before seeking. A
    // result of 0x8000 or more means the staff was not reached, and nothing is rendered.
    if (score.SeekToPackedPos(kScratchRow, pane.Key() & kPanePositionBits) >= 0x8000) return;
    // A velocity pane touches one staff and renders just that one; a tempo pane goes through
    // Rebuild instead.
    if (pane.Kind() == CGrCtStaffPane::kTempo) {
        ScoreMidiCalls().Rebuild(score.GetData(), kScratchRow, 128);
    } else {
        ScoreMidiCalls().RenderStaff(score.GetData(), kScratchRow, score.GetCurStaff(kScratchRow),
                                     score.GetCurSystem(kScratchRow), score.GetCurPage(kScratchRow),
                                     score.GetCurPart(kScratchRow));
    }
}

void GrCtManager::ShowPane(std::uint32_t key, RECT rect, DeviceContext* dc, bool staffBehind, int parameter) {
    QWidget* parent = PaneParent();
    if (parent == nullptr || m_document == nullptr || dc == nullptr) return;
    // Where the rectangle lands in the view's window.
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    dc->LPtoDP(corners, 2);
    const QRect place(corners[0].x, corners[0].y, corners[1].x - corners[0].x, corners[1].y - corners[0].y);
    if (place.width() <= 0 || place.height() <= 0) return;

    CGrCtStaffPane* pane = PaneAt(key);
    // A pane of the right size under the right parent is only moved, which keeps its state and
    // edits. Any other is replaced, since the layout is made for one size.
    if (pane != nullptr && pane->parentWidget() == parent && pane->size() == place.size()) {
        if (pane->pos() != place.topLeft()) pane->move(place.topLeft());
    } else {
        bool wasActive = false;
        if (pane != nullptr) {
            // Drawn at another size: the old pane goes, its edits kept.
            wasActive = pane->IsActive();
            // The entry goes first, so a lookup by key during the write-back no longer finds the
            // outgoing pane.
            m_panes.erase(key);
            if (pane->IsModified()) WriteBack(*pane, false, m_score, true);
            Discard(pane);
        } else {
            m_panes.erase(key);
        }
        std::unique_ptr<CGrCtStaffPane> made = MakePane(key, parent);
        // When this fails the key is left without a pane, and the next paint tries again.
        if (!made || !made->SetUp(m_useActiveColours)) return;
        if (made->Kind() == CGrCtStaffPane::kVelocity) {
            // Panes of the same staff (drawn through other rows) mirror each other.
            for (auto& [otherKey, other] : m_panes) {
                if (other.isNull() || (otherKey & kPanePositionBits) != (key & kPanePositionBits)) continue;
                // The curve is copied from the first mirror found, while the new pane has no links
                // yet, so that edits not yet written back show here too.
                if (made->Links().empty()) made->Curve().CopyFrom(other->Curve());
                made->Link(other.data());
            }
        }
        made->SetColours(1, PaneColours{m_plot[1], m_curve[1], 0, 0x00FFFFFF, m_plot[1]});
        made->SetColours(0, PaneColours{m_plot[0], m_curve[0], 0, 0x00FFFFFF, m_plot[0]});
        made->setGeometry(place);
        made->setObjectName(QString::number(key, 16).toUpper());
        made->LayOut();
        // From here the parent widget owns the pane and the map only refers to it.
        pane = made.release();
        if (wasActive) pane->Activate(false);
        m_panes[key] = pane;
    }
    pane->SetStaffBehind(staffBehind, parameter);
    if (dc->RectVisible(rect)) {
        // Tells ShowPanes that this paint reached the pane; one outside the clip area is kept but
        // not marked.
        pane->m_shown = true;
        pane->Paint(dc, rect.left, rect.top, false);
    }
}

// The cache goes by key alone, not by size: the first draw fixes the resolution and later ones
// stretch that picture to their rectangle. A 400 by 80 lane is drawn once at 100 by 20.
void GrCtManager::DrawPaneBitmap(std::uint32_t key, const RECT& rect, DeviceContext* dc) {
    if (dc == nullptr || Width(rect) <= 0 || Height(rect) <= 0) return;
    auto cached = m_cache.find(key);
    if (cached == m_cache.end()) {
        std::unique_ptr<CGrCtStaffPane> pane = MakePane(key, nullptr);
        if (!pane || !pane->SetUp(false)) return;
        const PaneColours colours{m_bitmapPlot, m_bitmapCurve, 0, 0x00FFFFFF, m_bitmapPlot};
        pane->SetColours(0, colours);
        pane->SetColours(1, colours);
        pane->resize(std::max(1, Width(rect) / kBitmapScale), std::max(1, Height(rect) / kBitmapScale));
        pane->LayOut();
        QImage picture(pane->size(), QImage::Format_RGB32);
        {
            // The inner scope ends drawing on the picture before it is moved into the cache.
            QtImageDC target(&picture);
            pane->Paint(&target, 0, 0, true);
        }
        cached = m_cache.emplace(key, std::move(picture)).first;
    }
    QtImageDC source(&cached->second);
    dc->StretchBlt(rect.left, rect.top, Width(rect), Height(rect), &source, 0, 0, cached->second.width(),
                   cached->second.height(), gdi::SRCCOPY);
}

void GrCtManager::DrawStaffLanes(std::uint32_t packed, const RECT& rect, DeviceContext* dc, bool modeThree,
                                 int zoomNum, int zoomDen) {
    // The staff behind the curve is drawn at the view's zoom.
    ShowPane(packed, rect, dc, modeThree, (zoomNum & 0xFFFF) << 16 | (zoomDen & 0xFFFF));
}

void GrCtManager::DrawStaffLane(std::uint32_t packed, const RECT& rect, DeviceContext* dc, int /*zoomNum*/,
                                int /*zoomDen*/) {
    DrawPaneBitmap(packed, rect, dc);
}

// Clears the flag only; the widgets stay on screen, which avoids flicker, until ShowPanes decides.
void GrCtManager::HidePanes(CWnd* view) {
    QWidget* parent = view != nullptr ? PaneParent() : nullptr;
    for (auto& [key, pane] : m_panes) {
        if (pane.isNull() || pane->parentWidget() != parent) continue;
        pane->m_shown = false;
    }
}

void GrCtManager::ShowPanes(int dx, int dy) {
    for (auto& [key, pane] : m_panes) {
        if (pane.isNull()) continue;
        if (!pane->m_shown) {
            // A pane the paint passed by stays unless its staff left the window
            // (a paint of part of the window does not draw every staff).
            const QWidget* parent = pane->parentWidget();
            if (parent != nullptr && !parent->rect().intersects(pane->geometry())) pane->hide();
            continue;
        }
        // The scroll distance is subtracted: with dy 30 a pane at y 100 moves to 70.
        if (dx != 0 || dy != 0) pane->move(pane->pos() - QPoint(dx, dy));
        if (!pane->isVisible()) pane->show();
    }
}

// A null score means the manager's own. The result is 1 when at least one pane had edits to write.
int GrCtManager::WriteBackAll(int render, CEMFScore* score, int clear) {
    CEMFScore& target = score != nullptr ? *score : m_score;
    const CScorePos keep(&target, kScratchRow, 0);
    bool any = false;
    for (auto& [key, pane] : m_panes) {
        if (pane.isNull() || !pane->IsModified()) continue;
        WriteBack(*pane, render != 0, target, clear != 0);
        any = true;
    }
    return any ? 1 : 0;
}

// Writes nothing into the score yet clears the modified flag, so the edits must already be in the
// target, as after WriteBackAll with `clear` 0.
int GrCtManager::RerenderAll(CEMFScore* score) {
    CEMFScore& target = score != nullptr ? *score : m_score;
    bool any = false;
    for (auto& [key, pane] : m_panes) {
        if (pane.isNull() || !pane->IsModified()) continue;
        Render(*pane, target);
        pane->ClearModified();
        any = true;
    }
    return any ? 1 : 0;
}

int GrCtManager::RenderShownStaves(CEMFScore* score) {
    CEMFScore& target = score != nullptr ? *score : m_score;
    bool any = false;
    for (auto& [key, pane] : m_panes) {
        // The low byte of the key is the staff number, so this takes the panes of staff 0 in each
        // system, modified or not.
        if (pane.isNull() || (key & 0xFF) != 0) continue;
        Render(*pane, target);
        pane->ClearModified();
        any = true;
    }
    return any ? 1 : 0;
}

void GrCtManager::ReloadAll() {
    for (auto& [key, pane] : m_panes) {
        if (pane) pane->Reload();
    }
}

// The same staff can be up in four rows, each under its own key: position 0x00020100 in row 1 is
// 0x40020100. Pane and cached picture are both brought up to date, the picture by being drawn anew
// when next needed.
void GrCtManager::InvalidateStaff(std::uint32_t packedPosition) {
    const std::uint32_t position = packedPosition & kPanePositionBits;
    for (std::uint32_t row = 0; row < 4; ++row) {
        const std::uint32_t key = position | row << 30;
        if (CGrCtStaffPane* pane = PaneAt(key)) pane->Reload();
        m_cache.erase(key);
    }
}

void GrCtManager::DestroyPanes() {
    // A nested call would clear the map while the loop below still walks it.
    if (g_destroying) return;
    g_destroying = true;
    for (auto& [key, pane] : m_panes) {
        if (pane.isNull()) continue;
        // Saved without rendering; a caller that needs the MIDI data current has to render
        // afterwards.
        if (pane->IsModified()) WriteBack(*pane, false, m_score, true);
        Discard(pane.data());
    }
    m_panes.clear();
    g_destroying = false;
}

int GrCtManager::Refresh() {
    // Reset first, so the result tells whether this very pass wrote edits back, which WriteBack
    // notes on the way.
    m_writtenBack = false;
    m_cache.clear();
    DestroyPanes();
    // The score may hold another kind of tempo buffer, hence the cast. Released after the panes,
    // whose write-back may still need the projected staff.
    if (auto* buffer = dynamic_cast<TempoBuffer*>(m_score.TempoBuffer())) buffer->ReleaseStaff();
    return m_writtenBack ? 1 : 0;
}

// The manager keeps a reference to the score, so the score must outlive it.
std::unique_ptr<CGrCtManager> GraphicalControllerFactory::MakeManager(CEMFScore& score) {
    return std::make_unique<GrCtManager>(score);
}

ControllerFactory& ProgramGraphicalControllers() {
    static GraphicalControllerFactory factory;
    return factory;
}

}  // namespace lyr
