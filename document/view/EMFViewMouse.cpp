// Mouse presses and releases in the score view: the edit mode and the
// current tool choose between zooming, pasting, the drag objects, inserting,
// assigning a voice and the rubber band; the rectangle ends at the release.

#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/UpdateHintRect.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/EMFView.h"
#include "document/view/ViewDrags.h"
#include "document/view/ViewInput.h"
#include "document/view/WindowChecks.h"
#include "document/zoom/ZoomWnd.h"
#include "model/score/ViewSettings.h"
#include "notation/edit/records/HitTesting.h"
#include "notation/edit/tools/RubberBandSelection.h"
#include "notation/edit/records/Selection.h"
#include "notation/edit/records/SpannerSelection.h"
#include "notation/edit/tools/SymbolInsertion.h"
#include "notation/edit/text/TextEntry.h"
#include "notation/edit/records/VoiceAtPoint.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/TextEditHooks.h"
#include "platform/core/KeyState.h"
#include "platform/gfx/qt/FeedbackOverlay.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/BlockLayouts.h"

namespace lyr {
namespace {

using namespace viewmode;

// The selection voice of the view's clicks and rubber bands: every voice.
constexpr int kAnyVoice = 4;
// A Ctrl rectangle narrower or lower than this adds to the selection.
constexpr int kAddingSize = 8;


UINT FlagsOf(const QMouseEvent& event) {
    UINT flags = 0;
    if ((event.buttons() & Qt::LeftButton) != 0) flags |= MK_LBUTTON;
    if ((event.buttons() & Qt::RightButton) != 0) flags |= MK_RBUTTON;
    if ((event.modifiers() & Qt::ShiftModifier) != 0) flags |= MK_SHIFT;
    if ((event.modifiers() & Qt::ControlModifier) != 0) flags |= MK_CONTROL;
    return flags;
}

}  // namespace

bool CEMFView::DispatchMouse(QEvent* pEvent) {
    switch (pEvent->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: break;
        default: return false;
    }
    auto* event = static_cast<QMouseEvent*>(pEvent);
    const QPoint at = event->position().toPoint();
    const POINT point{at.x(), at.y()};
    UINT flags = FlagsOf(*event);
    switch (pEvent->type()) {
        case QEvent::MouseButtonPress:
            setFocus(Qt::MouseFocusReason);
            if (event->button() == Qt::RightButton) {
                OnRButtonDown(flags | MK_RBUTTON, point);
            } else if (event->button() == Qt::LeftButton) {
                OnLButtonDown(flags, point);
            }
            return true;
        case QEvent::MouseButtonDblClick:
            if (event->button() == Qt::RightButton) {
                OnRButtonDown(flags | MK_RBUTTON, point);
            } else if (event->button() == Qt::LeftButton) {
                OnLButtonDblClk(flags, point);
            }
            return true;
        case QEvent::MouseButtonRelease:
            if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) OnLButtonUp(flags, point);
            return true;
        case QEvent::MouseMove: OnMouseMove(flags, point); return true;
        default: return false;
    }
}

POINT CEMFView::ClientToDocument(POINT client) const {
    const POINT scroll = GetPixelScrollPos();
    return POINT{client.x + scroll.x, client.y + scroll.y};
}

POINT CEMFView::DocumentToPage(POINT document) const {
    const SIZE page = CurrentPageSize();
    return ClampToPage(document, page.cx, page.cy);
}

void CEMFView::ToPagePoint(int* acrossOffset, int* downOffset, POINT* point) {
    *acrossOffset = 0;
    *downOffset = 0;
    if (m_nTrueScroll == 0 || point == nullptr) return;
    int offset = 0, extent = 0, centre = 0, thickness = 0;
    // A point beyond the last page lies just after it.
    WalkPages(point->x, point->y, &offset, &extent, &centre, &thickness);
    const int margin = m_zoom.Scale(m_nPageMargin / 2);
    if (m_nTrueScroll == 1) {
        *acrossOffset = centre;
        *downOffset = offset + margin;
        *point = POINT{point->x - centre, std::min(point->y - offset - margin, thickness + extent)};
    } else {
        *acrossOffset = centre;
        *downOffset = offset + margin;
        *point = POINT{point->x - offset - margin, point->y - centre};
    }
}

void CEMFView::UpdateAllWithRect(int hint, const RECT* pageRect) {
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr) return;
    if (pageRect == nullptr || Empty(*pageRect)) {
        doc->UpdateAllViews(nullptr, hint, nullptr);
        return;
    }
    UpdateHintRect rect(pageRect, 1, 0);
    doc->UpdateAllViews(nullptr, hint, &rect);
}

void CEMFView::RepaintPixels(const RECT& area, bool erase) {
    const POINT origin = GetPixelScrollPos();
    const RECT client{area.left - origin.x, area.top - origin.y, area.right - origin.x, area.bottom - origin.y};
    InvalidateRect(&client, erase);
}

void CEMFView::ShowPointStatus(POINT page) const {
    SetStatusPaneText(1, std::to_string(page.x) + ", " + std::to_string(page.y));
}

void CEMFView::OnLButtonDown(UINT flags, POINT point) { Press(flags, point); }

void CEMFView::OnLButtonDblClk(UINT flags, POINT point) {
    if ((Mode() & editmode::kEditShape) != 0) {
        PostMessage(WM_COMMAND, 32957, 0);
        return;
    }
    Press(flags, point);
}

void CEMFView::OnRButtonDown(UINT flags, POINT point) {
    CEMFDoc* doc = GetDocument();
    if ((Mode() & editmode::kProperties) != 0) {
        // Menu 22502: the System and Staff insert and remove commands, states from the main window.
        using I = MenuItem;
        const MenuItem popup = I::Popup(
            "", {I::Popup("System", {I::Command("Insert &Above", 32827), I::Command("Insert &Below", 32830),
                                     I::Command("&Remove", 32833)}),
                 I::Popup("Staff", {I::Command("Insert &Above", 32917), I::Command("Insert &Below", 32919),
                                    I::Command("&Remove", 32921)})});
        auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
        if (frame == nullptr) return;
        // The main window's actions: their states are brought up to date as the menu opens.
        const MenuCallbacks callbacks{[frame](UINT nID) { return frame->CommandAction(nID); },
                                      [frame](QMenu* menu) { frame->UpdateMenuUI(menu); }};
        std::unique_ptr<QMenu> menu(BuildPopupMenu(popup, this, callbacks));
        if (menu != nullptr) menu->exec(viewport()->mapToGlobal(QPoint(point.x, point.y)));
        return;
    }
    const int toolId = CurrentTool();
    if ((toolId == tool::kText || toolId == tool::kLyric) && (Mode() & (editmode::kInsert | editmode::kChange)) != 0 && doc != nullptr &&
        doc->GetScore() != nullptr) {
        CEMFEditScore& score = *doc->GetScore();
        if (!IsTextEditOpen()) {
            // The text style goes to the selected texts; without any the press is a plain one.
            if (EditTextStyle(score, 1) == 0) {
                Press(flags, point);
                return;
            }
        } else {
            UpdateWindow();
            if (EditTextStyle(score, 0) == 0) return;
        }
        OnUpdate(nullptr, 1, nullptr);
        return;
    }
    Press(flags, point);
}

void CEMFView::Press(UINT flags, POINT client) {
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return;
    SetCurrentScore(doc->GetHeader());
    CEMFEditScore& score = *doc->GetScore();
    CPaletteManager& palettes = PaletteManager();

    // 1. The document point.
    POINT document = ClientToDocument(client);
    const POINT scroll = GetPixelScrollPos();
    m_dragPoints = {document, document, POINT{document.x - scroll.x, document.y - scroll.y}};

    // 2. The grabbing hand; the image panes are drawn again.
    if ((Mode() & editmode::kHand) != 0) {
        palettes.RefreshCursor(1);
        for (CView* view : doc->GetViews()) {
            if (auto* pane = dynamic_cast<CEMFView*>(view); pane != nullptr && pane->IsImagePaneOfSplit()) pane->Invalidate(true);
        }
    }

    // 3. The page point; the in-place editor learns of the press.
    int across = 0, down = 0;
    POINT onPage = document;
    ToPagePoint(&across, &down, &onPage);
    const POINT unscaled = m_zoom.UnscalePoint(onPage.x, onPage.y);
    ScoreEditState* edit = EditStateOf(score);
    if (edit != nullptr) {
        edit->m_textBlock.SetMousePoint(unscaled.x, unscaled.y, true);
        edit->m_scroll = POINT{across, down};
    }
    const POINT page = DocumentToPage(onPage);
    const bool rightHeld = (flags & MK_RBUTTON) != 0;

    // 4. Ctrl+click: the score acts on the symbol under the point.
    if ((flags & MK_CONTROL) != 0 && (flags & MK_SHIFT) == 0 && score.m_nDragState == 0 && (m_nTrackState & 0x9) != 1) {
        if (ClassBits() != editmode::kChange) palettes.SetToolBits(editmode::kClassMask, editmode::kInsert);
        palettes.RefreshCursor(0);
        ViewDrags().ClickSymbol(score, page);
        m_nTrackState = 0;
        return;
    }

    // 5. The hit mode of the press.
    m_nTrackState = HitModeForTool(CurrentTool());

    // a. Zoom: one step in, or out with the right button, centred on the point.
    if ((Mode() & editmode::kZoom) != 0) {
        const POINT centre = m_zoom.UnscalePoint(document.x, document.y);
        SetZoom(m_nZoomIndex + (rightHeld ? -1 : 1), nullptr, &centre);
        return;
    }
    // b. The image pane follows in the Zoom Window.
    if (IsImagePaneOfSplit()) {
        TheZoomWnd().BringSourceToFront(this);
        TheZoomWnd().UpdateAt(&page, 1, false);
        return;
    }
    // c. Controller lanes filled or as lines take the whole view.
    const int controllers = ViewSettings().bytes[vovviewblock::kControllers] & 0x0F;
    if (controllers == 2 || controllers == 3) return;

    // d. Edit Shape: the document's drag tool, or the shape drag; a press
    // neither takes may still move a lyric line or the title.
    if ((Mode() & editmode::kEditShape) != 0 && (Mode() & editmode::kNoteEdit) == 0) {
        CStaffGeometry geometry;
        geometry.Init(&score, 0, &m_zoom);
        RECT area{};
        if (ViewDrags().ShapePress(score, unscaled, geometry, &area)) {
            m_dwUpdateFlags |= 1;
            m_zoom.ScaleRect(&area);
            area = RECT{area.left + across - 10, area.top + down - 20, area.right + across + 10, area.bottom + down + 20};
            RepaintPixels(area, false);
            return;
        }
        ViewDrags().LineDragPress(score, page);
        return;
    }

    // e. The line drag: a staff's lyric line, the title block.
    if (ViewDrags().LineDragPress(score, page)) {
        PausePlaybackForEdit();
        return;
    }

    // f. A pending paste lands at the point.
    if ((Mode() & (editmode::kPaste | editmode::kPasteReplace)) != 0) {
        const std::int32_t position[2] = {page.x, page.y};
        const int result = doc->PasteFromClipboard(position, (Mode() & editmode::kPasteReplace) != 0);
        if (result == 1 || result == 3 || result == 5) {
            doc->SetModifiedFlag(true);
            doc->UpdateAllViews(nullptr, result == 1 ? 1 : 0, nullptr);
        }
        palettes.SetToolBits(editmode::kClassMask, palettes.SavedClassBits());
        palettes.RefreshCursor(0);
        return;
    }

    // g. 1. Marking anchors of a drag-drawn symbol.
    if (m_bMarkAnchor) {
        if ((Mode() & editmode::kInsert) != 0 && tool::IsDragDrawnTool(CurrentTool()) != 0) {
            RECT symbol{};
            const int selected = SelectSymbolAtPoint(score, page.x, page.y, &symbol);
            if (selected == 2) {
                RECT at{page.x, page.y, page.x, page.y};
                InsertWithCurrentTool(&at, 0, 0);
                ClearSelection(score, 0, nullptr);
            } else if (selected != -1) {
                UpdateAllWithRect(1, &symbol);
            }
            return;
        }
        m_bMarkAnchor = false;
    }
    // 2. Select mode follows the button.
    if ((Mode() & editmode::kSelect) != 0) palettes.SetToolBits(editmode::kSelect | editmode::kSelectRight, rightHeld ? editmode::kSelect | editmode::kSelectRight : editmode::kSelect);

    // 3. The note and rest drag, the object drag, the text drag.
    if (ViewDrags().NoteDragPress(score, page) || ViewDrags().ObjectDragPress(score, page) ||
        ViewDrags().TextDragPress(score, page)) {
        PausePlaybackForEdit();
        return;
    }
    // 4. A temporary range tool: the articulation tool at the point.
    if (ViewDrags().RangeToolRun(score, page)) {
        PausePlaybackForEdit();
        OnUpdate(nullptr, 1, nullptr);
        doc->SetModifiedFlag(true);
        return;
    }
    // 5. The selection at the point (a plain rubber band starts with an empty rectangle there).
    RECT rect{};
    if ((m_nTrackState & 0x9) == 1) {
        rect = RECT{page.x, page.y, page.x, page.y};
        if (!Empty(m_tracker.rect)) {
            m_tracker.rect = RECT{};
            OnUpdate(nullptr, 1, nullptr);
            UpdateWindow();
        }
    }
    // 6.
    if (score.IsPartSelected(m_nRow)) Invalidate(false);
    // 7.
    if (SelectInRect(m_nRow, &rect, kAnyVoice) != 0 && !Empty(rect)) RepaintPixels(rect, true);
    // 8. The rubber band grows from the point.
    if ((m_nTrackState & kHitRubberBand) != 0) {
        m_tracker.Begin(document.x, document.y, this, 0, 0);
        return;
    }
    // 9. The voice of the last voice button to the symbol under the point.
    if ((m_nTrackState & kHitAssignVoice) != 0) {
        if (SetVoiceAtPoint(score, page.x, page.y, score.m_nVoiceButton - 1) != 0) {
            CStaffGeometry geometry;
            geometry.Init(&score, 0, &m_zoom);
            RECT staff{};
            score.GetStaffRect(0, &staff);
            const int grow = 2 * geometry.StepY(2, 0);
            staff.top -= grow;
            staff.bottom += grow;
            doc->SetModifiedFlag(true);
            UpdateAllWithRect(1, &staff);
        }
        return;
    }
    // 10. The current tool's symbol at the point.
    RECT at{page.x, page.y, page.x, page.y};
    const POINT extra = GetExtraOrigin();
    InsertWithCurrentTool(&at, across - extra.x, down - extra.y);
    TheZoomWnd().BringSourceToFront(this);
    TheZoomWnd().UpdateAt(&page, 1, false);
}

// An edit under way pauses the linked MIDI document's playback or recording.
void CEMFView::PausePlaybackForEdit() {
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return;
    const ScoreData data = doc->GetScore()->GetData();
    if (MidiLink().IsRunning(doc->GetHeader(), data)) MidiLink().Play(doc->GetHeader(), data, 0);
}

int CEMFView::InsertWithCurrentTool(RECT* rect, int dx, int dy) {
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr || rect == nullptr) return 0;
    SetCurrentScore(doc->GetHeader());
    CEMFEditScore& score = *doc->GetScore();
    CPaletteManager& palettes = PaletteManager();
    const int toolId = CurrentTool();
    RECT editArea{};
    if (ScoreEditState* edit = EditStateOf(score); edit != nullptr && edit->IsEditing()) {
        editArea = RECT{edit->m_editRect.left - 10, edit->m_editRect.top - 10, edit->m_editRect.right + 10,
                        edit->m_editRect.bottom + 10};
    }
    if (ClickInsert(score, toolId, rect, &m_zoom) == 0) return 0;
    if (!Empty(*rect)) {
        *rect = RECT{rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy};
        if (!Empty(editArea)) {
            *rect = RECT{std::min(rect->left, editArea.left), std::min(rect->top, editArea.top),
                         std::max(rect->right, editArea.right), std::max(rect->bottom, editArea.bottom)};
        }
    }
    doc->SetModifiedFlag(true);
    UpdateAllWithRect(1, rect);
    // Eighths and shorter alternate their beams.
    if (palettes.FindCheckedTool(tool::kEighthNote, tool::kLastNote) != 0) {
        if (palettes.IsChecked(tool::kRightBeam) && palettes.IsEnabled(tool::kRightBeam)) {
            palettes.SelectTool(tool::kLeftBeam);
        } else if (palettes.IsChecked(tool::kLeftBeam) && palettes.IsEnabled(tool::kLeftBeam)) {
            palettes.SelectTool(tool::kRightBeam);
        }
    }
    return 1;
}

int CEMFView::SelectInRect(int row, RECT* rect, int voice) {
    (void)voice;  // the rubber band selects in every voice
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr || rect == nullptr) return 0;
    SetCurrentScore(doc->GetHeader());
    CEMFEditScore& score = *doc->GetScore();
    const bool adding = IsKeyDown(kVkControlKey) &&
                        (rect->right - rect->left < kAddingSize || rect->bottom - rect->top < kAddingSize);
    RECT area = *rect;
    const bool selected = lyr::SelectInRect(score, row, &area, !adding, 0);
    if (!Empty(area)) m_zoom.ScaleRect(&area);
    *rect = area;
    return selected || !Empty(area) ? 1 : 0;
}

RECT CEMFView::TrackerPageRect() const {
    RECT r = m_tracker.rect;
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    const POINT a = m_zoom.UnscalePoint(r.left, r.top);
    const POINT b = m_zoom.UnscalePoint(r.right, r.bottom);
    return RECT{a.x, a.y, b.x, b.y};
}

void CEMFView::OnLButtonUp(UINT flags, POINT client) {
    CEMFDoc* doc = GetDocument();
    if ((Mode() & editmode::kHand) != 0) PaletteManager().RefreshCursor(0);
    if (doc == nullptr || doc->GetScore() == nullptr || IsImagePaneOfSplit()) return;
    SetCurrentScore(doc->GetHeader());
    CEMFEditScore& score = *doc->GetScore();
    (void)flags;

    POINT document = ClientToDocument(client);
    m_dragPoints[1] = document;
    int across = 0, down = 0;
    POINT onPage = document;
    ToPagePoint(&across, &down, &onPage);
    const POINT page = DocumentToPage(onPage);
    const POINT extra = GetExtraOrigin();

    // 3. The line drag and the note drag end.
    const bool lineChanged = ViewDrags().LineDragRelease(score, page);
    const bool noteChanged = ViewDrags().NoteDragRelease(score, page);
    if (lineChanged || noteChanged) {
        doc->SetModifiedFlag(true);
        doc->UpdateAllViews(nullptr, 1, nullptr);
    }

    if (((Mode() & editmode::kEditShape) != 0 && (Mode() & editmode::kNoteEdit) == 0) || score.m_nDragState > 1) {
        RECT area{};
        if (ViewDrags().ShapeRelease(score, m_zoom, &area)) {
            area = RECT{area.left + across - extra.x, area.top + down - extra.y, area.right + across - extra.x,
                        area.bottom + down - extra.y};
            doc->SetModifiedFlag(true);
            UpdateAllWithRect(1, &area);
        }
        return;
    }
    if (m_bMarkAnchor && (Mode() & editmode::kInsert) != 0 && tool::IsDragDrawnTool(CurrentTool()) != 0) return;

    if (m_tracker.hitCode != 0) {
        RECT band = TrackerPageRect();
        if (ClassBits() == editmode::kChange && PaletteManager().IsChecked(tool::kTrill)) ClearRowSelection(score, 0, nullptr);
        if ((m_nTrackState & 0x8) != 0) {
            RECT at = band;
            InsertWithCurrentTool(&at, across - extra.x, down - extra.y);
        }
        if ((m_nTrackState & kHitSelectAtRelease) != 0) {
            RECT area = band;
            if (SelectInRect(m_nRow, &area, kAnyVoice) != 0 && !Empty(area)) RepaintPixels(area, true);
        }
        EndRubberBand();
        ShowPointStatus(page);
    } else {
        const bool objectChanged = ViewDrags().ObjectDragRelease(score, page);
        const bool textChanged = ViewDrags().TextDragRelease(score, page);
        if (objectChanged || textChanged) {
            doc->SetModifiedFlag(true);
            doc->UpdateAllViews(nullptr, 1, nullptr);
        }
    }
    m_nTrackState = 0;
}

void CEMFView::EndRubberBand() {
    if ((m_nTrackState & 0x10) == 0) {
        if ((m_nTrackState & kHitSelectWhileMoving) != 0) {
            if (CEMFDoc* doc = GetDocument(); doc != nullptr && doc->GetScore() != nullptr) {
                SetCurrentScore(doc->GetHeader());
                SyncTupletSelection(*doc->GetScore(), m_nRow);
            }
            OnUpdate(nullptr, 1, nullptr);
        }
        m_tracker.rect = RECT{};
    }
    // The outline or frame drawn while dragging goes; a rectangle that stays
    // is drawn by the view's paints from now on.
    ClearFeedback();
    m_tracker.EndTrack(true);
    KillTimer(kAutoScrollTimer);
}

void CEMFView::CancelRubberBand() {
    if (m_tracker.hitCode == 0) return;
    // What the frame selected on its way stays selected; nothing is inserted.
    EndRubberBand();
    m_nTrackState = 0;
}

void CEMFView::OnCaptureChanged() { CancelRubberBand(); }

void CEMFView::focusOutEvent(QFocusEvent* pEvent) {
    // The focus goes to another window, a dialog or a pop-up: the press's
    // release will not come here.
    CancelRubberBand();
    CScrollView::focusOutEvent(pEvent);
}

}  // namespace lyr
