// Mouse presses and releases in the score view: the edit mode and the
// current tool choose between zooming, pasting, the drag objects, inserting,
// assigning a voice and the rubber band; the rectangle ends at the release.

#include "document/view/ScoreViewMouse.h"

#include <QMenu>
#include <QMouseEvent>

#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/EMFView.h"
#include "document/view/PlaybackFollow.h"
#include "document/view/ViewDrags.h"
#include "document/view/ViewInput.h"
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

UINT FlagsOf(const QMouseEvent& event) {
    UINT flags = 0;
    if ((event.buttons() & Qt::LeftButton) != 0) flags |= MK_LBUTTON;
    if ((event.buttons() & Qt::RightButton) != 0) flags |= MK_RBUTTON;
    if ((event.modifiers() & Qt::ShiftModifier) != 0) flags |= MK_SHIFT;
    if ((event.modifiers() & Qt::ControlModifier) != 0) flags |= MK_CONTROL;
    return flags;
}

}  // namespace

bool ScoreViewMouse::Dispatch(QEvent* pEvent) {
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
            m_view.setFocus(Qt::MouseFocusReason);
            if (event->button() == Qt::RightButton) {
                RightButtonDown(flags | MK_RBUTTON, point);
            } else if (event->button() == Qt::LeftButton) {
                LeftButtonDown(flags, point);
            }
            return true;
        case QEvent::MouseButtonDblClick:
            if (event->button() == Qt::RightButton) {
                RightButtonDown(flags | MK_RBUTTON, point);
            } else if (event->button() == Qt::LeftButton) {
                LeftButtonDoubleClick(flags, point);
            }
            return true;
        case QEvent::MouseButtonRelease:
            if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) ButtonUp(flags, point);
            return true;
        case QEvent::MouseMove: Move(flags, point); return true;
        default: return false;
    }
}

void ScoreViewMouse::LeftButtonDown(UINT flags, POINT point) { Press(flags, point); }

void ScoreViewMouse::LeftButtonDoubleClick(UINT flags, POINT point) {
    if ((Mode() & editmode::kEditShape) != 0) {
        m_view.PostMessage(WM_COMMAND, 32957, 0);
        return;
    }
    Press(flags, point);
}

void ScoreViewMouse::RightButtonDown(UINT flags, POINT point) {
    CEMFDoc* doc = m_view.GetDocument();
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
        std::unique_ptr<QMenu> menu(BuildPopupMenu(popup, &m_view, callbacks));
        if (menu != nullptr) menu->exec(m_view.viewport()->mapToGlobal(QPoint(point.x, point.y)));
        return;
    }
    const int toolId = CurrentTool();
    if ((toolId == tool::kText || toolId == tool::kLyric) && (Mode() & (editmode::kInsert | editmode::kChange)) != 0 && doc != nullptr &&
        doc->GetScore() != nullptr) {
        CEMFEditScore& score = *doc->GetScore();
        if (!m_view.IsTextEditOpen()) {
            // The text style goes to the selected texts; without any the press is a plain one.
            if (EditTextStyle(score, 1) == 0) {
                Press(flags, point);
                return;
            }
        } else {
            m_view.UpdateWindow();
            if (EditTextStyle(score, 0) == 0) return;
        }
        m_view.OnUpdate(nullptr, 1, nullptr);
        return;
    }
    Press(flags, point);
}

void ScoreViewMouse::Press(UINT flags, POINT client) {
    CEMFDoc* doc = m_view.GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return;
    SetCurrentScore(doc->GetHeader());
    CEMFEditScore& score = *doc->GetScore();
    CPaletteManager& palettes = PaletteManager();

    // 1. The document point.
    POINT document = m_view.ClientToDocument(client);
    const POINT scroll = m_view.GetPixelScrollPos();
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
    m_view.ToPagePoint(&across, &down, &onPage);
    const POINT unscaled = m_view.m_zoom.UnscalePoint(onPage.x, onPage.y);
    ScoreEditState* edit = EditStateOf(score);
    if (edit != nullptr) {
        edit->m_textBlock.SetMousePoint(unscaled.x, unscaled.y, true);
        edit->m_scroll = POINT{across, down};
    }
    const POINT page = m_view.DocumentToPage(onPage);
    const bool rightHeld = (flags & MK_RBUTTON) != 0;

    // 4. Ctrl+click: the score acts on the symbol under the point.
    if ((flags & MK_CONTROL) != 0 && (flags & MK_SHIFT) == 0 && score.m_nDragState == 0 && (m_trackState & 0x9) != 1) {
        if (ClassBits() != editmode::kChange) palettes.SetToolBits(editmode::kClassMask, editmode::kInsert);
        palettes.RefreshCursor(0);
        ViewDrags().ClickSymbol(score, page);
        m_trackState = 0;
        return;
    }

    // 5. The hit mode of the press.
    m_trackState = HitModeForTool(CurrentTool());

    // a. Zoom: one step in, or out with the right button, centred on the point.
    if ((Mode() & editmode::kZoom) != 0) {
        const POINT centre = m_view.m_zoom.UnscalePoint(document.x, document.y);
        m_view.SetZoom(m_view.m_nZoomIndex + (rightHeld ? -1 : 1), nullptr, &centre);
        return;
    }
    // b. The image pane follows in the Zoom Window.
    if (m_view.IsImagePaneOfSplit()) {
        TheZoomWnd().BringSourceToFront(&m_view);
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
        geometry.Init(&score, 0, &m_view.m_zoom);
        RECT area{};
        if (ViewDrags().ShapePress(score, unscaled, geometry, &area)) {
            m_view.m_dwUpdateFlags |= 1;
            m_view.m_zoom.ScaleRect(&area);
            area = RECT{area.left + across - 10, area.top + down - 20, area.right + across + 10, area.bottom + down + 20};
            m_view.RepaintPixels(area, false);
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
    if (m_markAnchor) {
        if ((Mode() & editmode::kInsert) != 0 && tool::IsDragDrawnTool(CurrentTool()) != 0) {
            RECT symbol{};
            const int selected = SelectSymbolAtPoint(score, page.x, page.y, &symbol);
            if (selected == 2) {
                RECT at{page.x, page.y, page.x, page.y};
                m_view.InsertWithCurrentTool(&at, 0, 0);
                ClearSelection(score, 0, nullptr);
            } else if (selected != -1) {
                m_view.UpdateAllWithRect(1, &symbol);
            }
            return;
        }
        m_markAnchor = false;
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
        m_view.OnUpdate(nullptr, 1, nullptr);
        doc->SetModifiedFlag(true);
        return;
    }
    // 5. The selection at the point (a plain rubber band starts with an empty rectangle there).
    RECT rect{};
    if ((m_trackState & 0x9) == 1) {
        rect = RECT{page.x, page.y, page.x, page.y};
        if (!Empty(m_view.m_tracker.rect)) {
            m_view.m_tracker.rect = RECT{};
            m_view.OnUpdate(nullptr, 1, nullptr);
            m_view.UpdateWindow();
        }
    }
    // 6.
    if (score.IsPartSelected(m_view.m_nRow)) m_view.Invalidate(false);
    // 7.
    if (m_view.SelectInRect(m_view.m_nRow, &rect, kAnyVoice) != 0 && !Empty(rect)) m_view.RepaintPixels(rect, true);
    // 8. The rubber band grows from the point.
    if ((m_trackState & kHitRubberBand) != 0) {
        m_view.m_tracker.Begin(document.x, document.y, &m_view, 0, 0);
        return;
    }
    // 9. The voice of the last voice button to the symbol under the point.
    if ((m_trackState & kHitAssignVoice) != 0) {
        if (SetVoiceAtPoint(score, page.x, page.y, score.m_nVoiceButton - 1) != 0) {
            CStaffGeometry geometry;
            geometry.Init(&score, 0, &m_view.m_zoom);
            RECT staff{};
            score.GetStaffRect(0, &staff);
            const int grow = 2 * geometry.StepY(2, 0);
            staff.top -= grow;
            staff.bottom += grow;
            doc->SetModifiedFlag(true);
            m_view.UpdateAllWithRect(1, &staff);
        }
        return;
    }
    // 10. The current tool's symbol at the point.
    RECT at{page.x, page.y, page.x, page.y};
    const POINT extra = m_view.GetExtraOrigin();
    m_view.InsertWithCurrentTool(&at, across - extra.x, down - extra.y);
    TheZoomWnd().BringSourceToFront(&m_view);
    TheZoomWnd().UpdateAt(&page, 1, false);
}

// An edit under way pauses the linked MIDI document's playback or recording.
void ScoreViewMouse::PausePlaybackForEdit() {
    CEMFDoc* doc = m_view.GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return;
    const ScoreData data = doc->GetScore()->GetData();
    if (!MidiLink().IsRunning(doc->GetHeader(), data)) return;
    MidiLink().Play(doc->GetHeader(), data, 0);
    // Whatever the frame was, nothing is put back when this playback ends.
    SetPlaybackFollowState(1);
}

void ScoreViewMouse::ButtonUp(UINT flags, POINT client) {
    CEMFDoc* doc = m_view.GetDocument();
    if ((Mode() & editmode::kHand) != 0) PaletteManager().RefreshCursor(0);
    if (doc == nullptr || doc->GetScore() == nullptr || m_view.IsImagePaneOfSplit()) return;
    SetCurrentScore(doc->GetHeader());
    CEMFEditScore& score = *doc->GetScore();
    (void)flags;

    POINT document = m_view.ClientToDocument(client);
    m_dragPoints[1] = document;
    int across = 0, down = 0;
    POINT onPage = document;
    m_view.ToPagePoint(&across, &down, &onPage);
    const POINT page = m_view.DocumentToPage(onPage);
    const POINT extra = m_view.GetExtraOrigin();

    // 3. The line drag and the note drag end.
    const bool lineChanged = ViewDrags().LineDragRelease(score, page);
    const bool noteChanged = ViewDrags().NoteDragRelease(score, page);
    if (lineChanged || noteChanged) {
        doc->SetModifiedFlag(true);
        doc->UpdateAllViews(nullptr, 1, nullptr);
    }

    if (((Mode() & editmode::kEditShape) != 0 && (Mode() & editmode::kNoteEdit) == 0) || score.m_nDragState > 1) {
        RECT area{};
        if (ViewDrags().ShapeRelease(score, m_view.m_zoom, &area)) {
            area = RECT{area.left + across - extra.x, area.top + down - extra.y, area.right + across - extra.x,
                        area.bottom + down - extra.y};
            doc->SetModifiedFlag(true);
            m_view.UpdateAllWithRect(1, &area);
        }
        return;
    }
    if (m_markAnchor && (Mode() & editmode::kInsert) != 0 && tool::IsDragDrawnTool(CurrentTool()) != 0) return;

    if (m_view.m_tracker.hitCode != 0) {
        RECT band = m_view.TrackerPageRect();
        if (ClassBits() == editmode::kChange && PaletteManager().IsChecked(tool::kTrill)) ClearRowSelection(score, 0, nullptr);
        if ((m_trackState & 0x8) != 0) {
            RECT at = band;
            m_view.InsertWithCurrentTool(&at, across - extra.x, down - extra.y);
        }
        if ((m_trackState & kHitSelectAtRelease) != 0) {
            RECT area = band;
            if (m_view.SelectInRect(m_view.m_nRow, &area, kAnyVoice) != 0 && !Empty(area)) m_view.RepaintPixels(area, true);
        }
        EndRubberBand();
        m_view.ShowPointStatus(page);
    } else {
        const bool objectChanged = ViewDrags().ObjectDragRelease(score, page);
        const bool textChanged = ViewDrags().TextDragRelease(score, page);
        if (objectChanged || textChanged) {
            doc->SetModifiedFlag(true);
            doc->UpdateAllViews(nullptr, 1, nullptr);
        }
    }
    m_trackState = 0;
}

void ScoreViewMouse::EndRubberBand() {
    if ((m_trackState & 0x10) == 0) {
        if ((m_trackState & kHitSelectWhileMoving) != 0) {
            if (CEMFDoc* doc = m_view.GetDocument(); doc != nullptr && doc->GetScore() != nullptr) {
                SetCurrentScore(doc->GetHeader());
                SyncTupletSelection(*doc->GetScore(), m_view.m_nRow);
            }
            m_view.OnUpdate(nullptr, 1, nullptr);
        }
        m_view.m_tracker.rect = RECT{};
    }
    // The outline or frame drawn while dragging goes; a rectangle that stays
    // is drawn by the view's paints from now on.
    ClearFeedback();
    m_view.m_tracker.EndTrack(true);
    m_view.KillTimer(kAutoScrollTimer);
}

void ScoreViewMouse::CancelRubberBand() {
    if (m_view.m_tracker.hitCode == 0) return;
    // What the frame selected on its way stays selected; nothing is inserted.
    EndRubberBand();
    m_trackState = 0;
}

}  // namespace lyr
