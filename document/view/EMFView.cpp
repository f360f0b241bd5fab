/*
 * Runs the life of a score view's window, from its command wiring and first placement on the
 * document through painting, sizing and timers to its release. The constructor registers the
 * handlers, and the two zoom messages let the Zoom Window first ask whether this view can paint
 * and then have it paint. The first update either claims a cursor row and the score's view
 * pointer, or copies row, zoom and layout from the pane already there. Whether the view is the
 * image pane of a split decides its page buttons, its back buffer and its cursor. Destruction
 * undoes the links made to the score, the text editing state and the Zoom Window.
 */
#include "document/view/EMFView.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "document/EMFDoc.h"
#include "document/EMFSplitter.h"
#include "document/UpdateHintRect.h"
#include "document/palettes/PaletteManager.h"
#include "document/palettes/ToolImages.h"
#include "document/view/ViewColours.h"
#include "document/view/ZoomTable.h"
#include "document/zoom/ZoomWnd.h"
#include "imaging/ui/ImageSettings.h"
#include "model/score/ViewSettings.h"
#include "notation/layout/PageDrawing.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/TextItemLayout.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/qt/FeedbackOverlay.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/ViewPaint.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {
CEMFView::CEMFView() {
    m_nZoomIndex = ZoomIndexFromByte(ImageViewSettingsBytes()[imagesettings::kZoomIndex]);
    m_zoom = ScoreZoomRatio(m_nZoomIndex);
    TheZoomWnd().Create();
    m_textHost.SetWindow(viewport());
    MapViewCommands();
    MapPrintCommands();
    // Without tracking, Qt sends move events only while a button is held.
    viewport()->setMouseTracking(true);
    // Qt no longer clears the viewport before a paint, so `paintEvent` has to erase the background
    // itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    MapClipboardCommands();
    MapOptionCommands();
    MapFollowMessages();
    // The three ids are consecutive and in the order of the modes, so the distance from the first
    // id is the mode: 32810 gives 1, pages stacked down.
    for (UINT id = viewcmd::kTrueScrollOff; id <= viewcmd::kTrueScrollHorizontal; ++id) {
        MapUpdate(id, [this, id](CCmdUI& ui) { ui.SetCheck(m_nTrueScroll == static_cast<int>(id - viewcmd::kTrueScrollOff)); });
    }
    MapUpdate(viewcmd::kPreviousPage, [this](CCmdUI& ui) {
        CEMFDoc* doc = GetDocument();
        if (doc == nullptr || doc->GetScore() == nullptr) return ui.Enable(false);
        SetCurrentScore(doc->GetHeader());
        // Previous Page stays inside the score part.
        ui.Enable(EmfCurPage(doc->GetScore()->GetData(), m_nRow) > 0);
    });
    MapUpdate(viewcmd::kNextPage, [this](CCmdUI& ui) {
        CEMFDoc* doc = GetDocument();
        if (doc == nullptr || doc->GetScore() == nullptr) return ui.Enable(false);
        SetCurrentScore(doc->GetHeader());
        const CEMFScore& score = *doc->GetScore();
        // Only the last page of the last score part disables the command; on the last page of an
        // earlier part it stays enabled.
        const bool lastPart = score.GetCurPart(m_nRow) + 1 >= score.GetPartCount(m_nRow);
        ui.Enable(!(lastPart && EmfIsLastPage(score.GetData(), m_nRow) != 0));
    });
    // The answer is 1 when this view can fill the Zoom Window and 0 when it cannot. `wParam`
    // carries the device context as a pointer, and null gets 0.
    MapMessage(kZoomMayPaint, [this](WPARAM wParam, LPARAM) -> LRESULT {
        CZoomWnd& zoom = TheZoomWnd();
        if (wParam == 0 || !zoom.IsVisible()) return 0;
        if ((zoom.flags() & zoomflag::kImage) != 0) {
            if (zoom.GetLoadedImage() == nullptr) return 0;
            // Beside the scan the magnifier shows the workspace, as the image pane does.
            auto* dc = reinterpret_cast<DeviceContext*>(wParam);
            if (zoom.IsPaintingInto(dc)) {
                dc->FillRect(RECT{0, 0, zoom.Window()->width(), zoom.Window()->height()}, BrushDesc{0, kWorkspaceColour});
            }
            return 1;
        }
        // The score is magnified only in the one-page layout with controller display mode 0; the
        // paint handler below tests the same two conditions.
        if ((zoom.flags() & zoomflag::kScore) != 0) return m_nTrueScroll == 0 && ControllerDisplayMode() == 0 ? 1 : 0;
        return 0;
    });
    MapMessage(kZoomPaint, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        auto* dc = reinterpret_cast<DeviceContext*>(wParam);
        CZoomWnd& zoom = TheZoomWnd();
        CEMFDoc* doc = GetDocument();
        if (dc == nullptr || !zoom.IsVisible() || doc == nullptr || doc->GetScore() == nullptr) return 0;
        // The page around the point, at the view's zoom times the magnification.
        const int percent = kScoreZoomPercents[static_cast<std::size_t>(m_nZoomIndex)] * zoom.GetMagnification();
        const QWidget* window = zoom.Window();
        const POINT point = zoom.Point();
        // Puts the point in the middle of the window: at 200 percent a point at 300 lies at 600,
        // and a window 400 wide then starts at 400.
        const int x0 = point.x * percent / 100 - window->width() / 2;
        const int y0 = point.y * percent / 100 - window->height() / 2;
        if ((zoom.flags() & zoomflag::kImage) != 0) {
            PaintZoomImage(*dc, percent, POINT{x0, y0}, lParam != 0);
            // A page without a scan (a new score) shows what the view shows: the engraved page.
            if (zoom.GetLoadedImage() != nullptr) return 1;
        } else if ((zoom.flags() & zoomflag::kScore) == 0) {
            return 0;
        }
        if (m_nTrueScroll != 0 || ControllerDisplayMode() != 0) return 0;
        // Shifts the origin so that page pixel (x0, y0) falls on the window's top left corner. The
        // context belongs to the caller, so the old origin is put back after drawing.
        const POINT origin = dc->SetViewportOrg(-x0, -y0);
        dc->FillRect(RECT{x0, y0, x0 + window->width(), y0 + window->height()}, BrushDesc{0, PageColour()});
        SetCurrentScore(doc->GetHeader());
        ViewSettingsBlock& view = ViewSettings();
        const std::uint16_t flags = view.Word(vovviewblock::kFlags);
        // The settings block is shared, so the flag is cleared for this one drawing and the saved
        // word is written back right after it.
        view.SetWord(vovviewblock::kFlags, static_cast<std::uint16_t>(flags & ~kPrintInBlack));
        ::lyr::DrawPage(*doc->GetScore(), m_nRow, dc, ZoomRatio{std::max(1, percent), 100}, false);
        view.SetWord(vovviewblock::kFlags, flags);
        dc->SetViewportOrg(origin.x, origin.y);
        return 1;
    });
}

CEMFView::~CEMFView() = default;

// Gives null both without a document and with one of another type, which is why callers test the
// result.
CEMFDoc* CEMFView::GetDocument() const { return dynamic_cast<CEMFDoc*>(m_pDocument); }

// The pane numbers decide whether this is the image pane, so the buttons are shown or hidden again
// after each change.
void CEMFView::SetPaneInfo(int index, int count) {
    m_nPaneIndex = index;
    m_nPaneCount = count;
    PlacePageButtons();
}

CSplitterWnd* CEMFView::GetParentSplitter() const { return dynamic_cast<CSplitterWnd*>(GetParent()); }

// Returns this view itself when there is no splitter or no second pane, which callers use as the
// sign of being alone. The result can be null when the lower pane is not a score view.
CEMFView* CEMFView::GetOtherPane() const {
    CSplitterWnd* splitter = GetParentSplitter();
    if (splitter == nullptr) return const_cast<CEMFView*>(this);
    auto* upper = dynamic_cast<CEMFView*>(splitter->GetPane(0, 0));
    if (upper == this && splitter->GetRowCount() == 2) return dynamic_cast<CEMFView*>(splitter->GetPane(1, 0));
    return upper != nullptr ? upper : const_cast<CEMFView*>(this);
}

// The base class must succeed first; -1 reports the failure before any button or timer exists.
int CEMFView::OnCreate(CCreateContext* pContext) {
    if (CScrollView::OnCreate(pContext) == -1) return -1;
    CreatePageButtons();
    SetTimer(kBackupTimer, kBackupPeriod);
    return 0;
}

void CEMFView::CreatePageButtons() {
    // Under the vertical scroll bar, three squares: Previous Page, Next
    // Page, and the true-scrolling modes (the two last start hidden and
    // share the first two squares).
    m_buttonBox = new QWidget(this);
    // The buttons are as wide as the style's scroll bar, so the column fits exactly beneath it.
    const int side = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_buttonBox->setFixedSize(side, 3 * side);
    auto* column = new QVBoxLayout(m_buttonBox);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const char* texts[5] = {"\xE2\x96\xB2", "\xE2\x96\xBC", "\xE2\x96\xA1", "\xE2\x86\x95", "\xE2\x86\x94"};
    const char* tips[5] = {"Previous Page", "Next Page", "Not Active", "Vertical", "Horizontal"};
    std::array<QHBoxLayout*, 3> squares{};
    for (auto& square : squares) {
        square = new QHBoxLayout;
        square->setContentsMargins(0, 0, 0, 0);
        square->setSpacing(0);
        column->addLayout(square);
    }
    for (int i = 0; i < 5; ++i) {
        auto* button = new QToolButton(m_buttonBox);
        button->setText(QString::fromUtf8(texts[i]));
        button->setToolTip(QString::fromLatin1(tips[i]));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFixedSize(side, side);
        // The command id is the first id plus the button's index, so the five ids must stay
        // consecutive and in the order of the texts and tips.
        const UINT id = viewcmd::kPreviousPage + static_cast<UINT>(i);
        QObject::connect(button, &QToolButton::clicked, this, [this, id] { OnCommand(id); });
        // Buttons 3 and 4 go into squares 0 and 1, beside the hidden or shown page buttons there.
        squares[static_cast<std::size_t>(i < 3 ? i : i - 3)]->addWidget(button);
        button->setVisible(i < 3);
        m_buttons[static_cast<std::size_t>(i)] = button;
    }
    addScrollBarWidget(m_buttonBox, Qt::AlignBottom);
}

// The box is null until `CreatePageButtons` has run, so an earlier call does nothing.
void CEMFView::PlacePageButtons() {
    if (m_buttonBox != nullptr) m_buttonBox->setVisible(!IsImagePaneOfSplit());
}

// A view that is alone takes its row from the document and becomes the score's view. A second pane
// copies the other's state instead, and the score keeps pointing at the first.
void CEMFView::OnInitialUpdate() {
    TheZoomWnd().AddSource(this);
    CEMFDoc* doc = GetDocument();
    CEMFView* other = GetOtherPane();
    if (doc != nullptr && doc->GetScore() != nullptr) {
        SetCurrentScore(doc->GetHeader());
        if (other == this || other == nullptr) {
            m_nRow = doc->GetPaneIndex(this);
            doc->CountPanes(nullptr);
            // A score opened or made afresh has its cursor on no page yet:
            // it starts on the first staff of the first page.
            const ScoreData data = doc->GetScore()->GetData();
            // Each seek depends on the one before it, so the chain stops at the first that fails,
            // for example in a score without pages.
            if (EmfCurPage(data, kEditRow) < 0 && EmfSeekPart(data, kEditRow, 0) && EmfSeekPage(data, kEditRow, 0) &&
                EmfSeekSystem(data, kEditRow, 0)) {
                EmfSeekStaff(data, kEditRow, 0);
            }
            // The view's row starts where the editing cursor is, down to the staff, and so must
            // follow the seeks above.
            doc->GetScore()->SyncRow(m_nRow, kEditRow, layout::kDepthStaff);
            doc->GetScore()->m_pView = this;
            // Text editing and text measuring now go through this view's host, a member of the
            // view; `OnDestroy` has to unhook it again.
            if (ScoreEditState* state = EditStateOf(*doc->GetScore())) {
                state->m_textBlock.SetHost(&m_textHost);
                state->m_pMeasuring = &m_textHost;
            }
            // The page's image above the notation: asked of the splitter once
            // the new window has its size (the split needs room for two panes).
            if (CSplitterWnd* splitter = GetParentSplitter()) splitter->PostMessage(kSplitAtHeight, 64, 0);
            // Score parts whose texts follow their marks get every text item measured again.
            if (const auto part = doc->GetScore()->GetRowPartBlock(0); !part.empty() && (part[0] & 0x09) != 0) {
                LayoutAllTextItems(*doc->GetScore());
            }
        } else {
            m_zoom = other->m_zoom;
            m_nZoomIndex = other->m_nZoomIndex;
            m_nRow = other->m_nRow;
            m_nTrueScroll = other->m_nTrueScroll;
        }
    }
    CPaletteManager& palettes = PaletteManager();
    // Tool 0 means none is chosen yet; a tool picked earlier is kept.
    if (palettes.GetCurrentPaletteTool() == 0) palettes.SelectTool(tool::kQuarterNote);
    palettes.RefreshCursor(0);
    // Hint 0 is the full update. It comes last because it works with the row, zoom and layout set
    // above.
    OnUpdate(nullptr, 0, nullptr);
}

SIZE CEMFView::CurrentPageSize() const {
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return SIZE{};
    SetCurrentScore(doc->GetHeader());
    const auto frame = EmfCurrentFrameInfo(doc->GetScore()->GetData(), m_nRow);
    // A frame record that is too short counts as no page, so the two fields are never read past
    // its end.
    if (frame.size() < layout::frame::kSize) return SIZE{};
    return SIZE{fld::U16(frame, layout::frame::kWidth), fld::U16(frame, layout::frame::kHeight)};
}

void CEMFView::OnPrepareDC(DeviceContext& dc) {
    CScrollView::OnPrepareDC(dc);
    // The framework moved the origin by the scroll positions; the rest of the pixel position is the view's.
    const POINT extra = GetExtraOrigin();
    // The extra part is subtracted on top of the scroll offset: an origin of -500 and an extra of
    // 20 give -520.
    const POINT origin = dc.GetViewportOrg();
    dc.SetViewportOrg(origin.x - extra.x, origin.y - extra.y);
}


void CEMFView::paintEvent(QPaintEvent* pEvent) {
    const WidgetDcFactory& factory = GetWidgetDcFactory();
    if (!factory) return;
    QPainter painter(viewport());
    QRect area = pEvent->rect();
    // Controller lanes drawn over stacked pages repaint as a whole.
    if (!IsImagePaneOfSplit() && (ControllerDisplayMode() == 2 || ControllerDisplayMode() == 3) && m_nTrueScroll != 0) {
        area = viewport()->rect();
    }
    // `QRect::right()` is the last pixel inside, while a RECT's right edge is exclusive, so the
    // edges come from the sizes: left 10 and width 5 give 15, not 14.
    const RECT update{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    if (std::unique_ptr<DeviceContext> dc = factory(*viewport(), painter, update)) {
        OnPrepareDC(*dc);
        // The conversion must follow `OnPrepareDC`: only with the shifted origin do the window's
        // pixels turn into content positions for `m_rcPaint`, which the drawing code reads.
        POINT corners[2] = {{update.left, update.top}, {update.right, update.bottom}};
        dc->DPtoLP(corners, 2);
        m_rcPaint = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        m_painter.EraseBackground(*dc, m_rcPaint);
        if (m_rcPaint.left < m_rcPaint.right && m_rcPaint.top < m_rcPaint.bottom) OnDraw(*dc);
    }
    // The view's feedback (ledger lines, rubber bands, the Zoom Window's
    // mark) lies in the layer of the viewport, the widget painted here.
    if (const WidgetOverlayPainter& overlay = GetWidgetOverlayPainter()) overlay(*viewport(), painter);
}

void CEMFView::OnSize(UINT nType, int cx, int cy) {
    m_mouse.TakeLedgerCursorAway();
    CScrollView::OnSize(nType, cx, cy);
    PlacePageButtons();
    // An empty client area, as a minimized window can have, leaves the scroll sizes and the back
    // buffer alone.
    if (cx == 0 && cy == 0) return;
    SIZE content = m_sizeContent;
    // Stacked layouts scroll over at least the client area, measured in page units: at a zoom of 2
    // to 1, 800 pixels are 400 units, so a content width of 300 becomes 400. Only the local copy
    // grows.
    if (m_nTrueScroll != 0) {
        content.cx = std::max<int>(content.cx, m_zoom.Unscale(cx));
        content.cy = std::max<int>(content.cy, m_zoom.Unscale(cy));
    }
    SetScaledScrollSizes(content.cx, content.cy);
    // The back buffer follows the client size, so that a paint need not make
    // one (a page image pane draws without it); it is made once the sizes
    // of this turn of the event loop are over: opening a window sizes it
    // twice (the sub-window's first size, then its own), and each size would
    // write the whole buffer. A paint that needs it sooner makes it.
    if (IsImagePaneOfSplit()) {
        m_painter.BackBuffer().DropBitmap();
    } else if (!m_backBufferPending) {
        // The flag folds several sizes in one turn into a single queued call. The call has this
        // view as its context, so Qt drops it if the view is deleted first.
        m_backBufferPending = true;
        QMetaObject::invokeMethod(this, [this] { SizeBackBuffer(); }, Qt::QueuedConnection);
    }
}

void CEMFView::SizeBackBuffer() {
    // Cleared before the early return, or later size changes would never queue another call.
    m_backBufferPending = false;
    // The size is read now, not when the call was queued, so the last of several sizes counts. The
    // view may also have been destroyed or become an image pane in between.
    const QSize client = viewport()->size();
    if (IsDestroyed() || IsImagePaneOfSplit() || client.isEmpty()) return;
    m_painter.BackBuffer().Size(client.width(), client.height());
}

// The backup and auto-scroll timers are handled here; other ids go to the base class.
void CEMFView::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kBackupTimer) {
        if (CEMFDoc* doc = GetDocument()) doc->AutoBackup();
        return;
    }
    if (nIDEvent == kAutoScrollTimer) {
        AutoScrollStep();
        return;
    }
    CScrollView::OnTimer(nIDEvent);
}

// The image pane of a split shows the tool cursor only in the arrow or hand state. Otherwise false
// leaves the cursor to the caller.
bool CEMFView::OnSetCursor(UINT nHitTest) {
    if (nHitTest != HTCLIENT) return false;
    const std::uint32_t state = PaletteManager().State();
    if ((state & (editmode::kArrowShown | editmode::kHand)) != 0 || !IsImagePaneOfSplit()) {
        SetCursor(ToolCursor(PaletteManager().Cursor()));
        return true;
    }
    return false;
}

bool CEMFView::viewportEvent(QEvent* pEvent) {
    // The mouse handler comes first, and an event it consumes reaches neither the leave handling
    // nor the base class.
    if (m_mouse.Dispatch(pEvent)) return true;
    if (pEvent->type() == QEvent::Leave) {
        m_mouse.TakeLedgerCursorAway();
        // The Zoom Window's mark goes from every view of the document.
        MarkZoomArea(0, 0, 0, 0);
    }
    return CScrollView::viewportEvent(pEvent);
}

bool CEMFView::OnMouseWheel(UINT nFlags, short zDelta, POINT pt) {
    const bool result = CScrollView::OnMouseWheel(nFlags, zDelta, pt);
    if (m_pDocument != nullptr) {
        // Every view of the document is repainted, since scrolling one pane can change what the
        // other has to show.
        for (CView* view : m_pDocument->GetViews()) view->Invalidate(true);
    }
    return result;
}

void CEMFView::OnDestroy() {
    CScrollView::OnDestroy();
    KillTimer(kBackupTimer);
    if (CEMFDoc* doc = GetDocument()) {
        doc->CountPanes(this);
        // The score may already point to another view, and its text block to another host; only
        // links that still lead to this view are cut. Left in place, they would point into a
        // deleted object.
        if (CEMFEditScore* score = doc->GetScore(); score != nullptr && score->m_pView == this) {
            score->m_pView = nullptr;
            if (ScoreEditState* state = EditStateOf(*score); state != nullptr && state->m_textBlock.Host() == &m_textHost) {
                state->m_textBlock.SetHost(nullptr);
                state->m_pMeasuring = nullptr;
            }
        }
    }
    CZoomWnd& zoom = TheZoomWnd();
    // When no source is left, the Zoom Window also gives up its image and is updated without a
    // source.
    if (zoom.RemoveSource(this) == 0) {
        zoom.SetImage(nullptr, 0);
        zoom.UpdateAt(nullptr, 0, true);
    }
}

POINT CEMFView::ClampToPage(POINT point, int width, int height) const {
    const POINT page = m_zoom.UnscalePoint(point.x, point.y);
    // The last valid position is the size less one: with a width of 600, 650 becomes 599 and -5
    // becomes 0. A size of zero or less gives 0, because `std::clamp` needs its upper bound not to
    // be below the lower.
    return POINT{width > 0 ? std::clamp<int>(page.x, 0, width - 1) : 0, height > 0 ? std::clamp<int>(page.y, 0, height - 1) : 0};
}

}  // namespace lyr
