#pragma once
// The score view: the window in which a score document is shown and edited,
// a scrolling view inside the score frame's splitter. With one pane it shows
// the notation; split, the upper pane shows the scanned page image and the
// lower one the notation, both score views on the same document.
//
// The view keeps its cursor row in the document's score object, its zoom,
// the scaled scroll state for pages larger than a scroll bar's range, the
// five page buttons under its vertical scroll bar and the rubber-band
// rectangle. The current tool and edit mode are the palette manager's.

#include <QImage>
#include <QPointer>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "document/ScorePane.h"
#include "document/view/ScoreViewKeys.h"
#include "document/view/ScoreViewMouse.h"
#include "document/view/ScoreViewPainter.h"
#include "document/view/ViewTextHost.h"
#include "document/zoom/ZoomWndRows.h"
#include "imaging/ui/ImageCommandIds.h"
#include "notation/layout/ZoomRatio.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/widgets/RectTracker.h"

class QAbstractButton;
class QKeyEvent;
class QMenu;
class QWidget;

namespace lyr {

class Bitmap;
class CEMFDoc;
class CEMFEditScore;
class CSplitterWnd;
class FeedbackOverlay;
struct KeyMsg;

// The view's commands of this layer.
namespace viewcmd {
// Shared with the image view (imaging/ui/ImageCommandIds.h); the Zoom
// Window's are zoomcmd's (document/zoom/ZoomWndRows.h).
inline constexpr UINT kPreviousPage = imagecmd::kPreviousPage;
inline constexpr UINT kNextPage = imagecmd::kNextPage;
inline constexpr UINT kZoomFirst = imagecmd::kZoomFirst;  // 8 % .. 400 %
inline constexpr UINT kZoomLast = imagecmd::kZoomLast;
inline constexpr UINT kSaveAsPdf = imagecmd::kSaveAsPdf;
inline constexpr UINT kImageInfo = imagecmd::kImageInfo;
// The view's own.
inline constexpr UINT kTrueScrollOff = 32809;
inline constexpr UINT kTrueScrollVertical = 32810;
inline constexpr UINT kTrueScrollHorizontal = 32811;
inline constexpr UINT kSelectMode = 32855;
inline constexpr UINT kPropertiesMode = 33186;
inline constexpr UINT kHandMode = 33207;
inline constexpr UINT kVoiceColour = 32839;      // the Voice Color button
inline constexpr UINT kVoiceVisibility = 33189;  // the Voice Visibility button
inline constexpr UINT kDefaultVoices = 32892;    // the selected stems lose their explicit voices
inline constexpr UINT kReturnToMainView = 33199;
inline constexpr UINT kAssociateImageFiles = 32814;
inline constexpr UINT kGoTo = 32876;
}  // namespace viewcmd

// The auto-scroll timer of a selecting frame dragged past an edge.
inline constexpr UINT_PTR kAutoScrollTimer = 2;

// The automatic backup's timer.
inline constexpr UINT_PTR kBackupTimer = 1;
inline constexpr UINT kBackupPeriod = 30000;

class CEMFView : public CScrollView, public ScorePane {
public:
    CEMFView();
    ~CEMFView() override;

    static CView* CreateObject() { return new CEMFView; }

    CEMFDoc* GetDocument() const;

    // ScorePane.
    void SetPaneInfo(int index, int count) override;
    int PaneIndex() const override { return m_nPaneIndex; }
    int PaneCount() const override { return m_nPaneCount; }
    int CursorRow() const override { return m_nRow; }
    CEMFDoc* ScoreDocument() const override { return GetDocument(); }

    // The view in the upper pane; when that is this view in a split, the lower one.
    CEMFView* GetOtherPane() const;
    CSplitterWnd* GetParentSplitter() const;
    bool IsImagePaneOfSplit() const { return m_nPaneCount == 2 && m_nPaneIndex == 0; }

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnPrepareDC(DeviceContext& dc) override;
    void OnDraw(DeviceContext& dc) override;
    void OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView) override;

    // ---- Drawing (ViewDrawing.cpp, ScoreViewPainter) ----
    // The score in the view's layout: one page, or the pages stacked down or across.
    void DrawPage(DeviceContext& dc);
    void DrawPagesDown(DeviceContext& dc);
    void DrawPagesAcross(DeviceContext& dc);
    // The upper pane of a split: the scanned page images (ImagePane.cpp).
    void DrawImagePane(DeviceContext& dc);
    // The rectangle being painted, in content pixels.
    const RECT& PaintRect() const { return m_rcPaint; }
    void SetPaintRect(const RECT& rect) { m_rcPaint = rect; }
    // Brings the point (x, y) of the row's current page (view pixels from
    // the page's corner) into view, in the stacked layouts after the page's place.
    using CScrollView::ScrollToPosition;
    void ScrollToPosition(int row, int x, int y);
    // The page place of the row's current page in the stacked layouts (content pixels).
    POINT StackedPagePlace(int row);

    // ---- Structure mode (StructureMode.cpp) ----
    // While a structure dialog runs on the score the current system (row 0)
    // is drawn highlighted; the view repaints when the mark changes.
    void SetStructureMode(bool on) override;
    bool StructureMode() const { return m_bStructureMode; }
    // Repaints and brings the current system (row 0) into view.
    void ScrollToCurrentSystem();

    // ---- Zoom and the Zoom Window (ViewZoom.cpp) ----
    void SetZoom(int index, CEMFView* source, const POINT* point);
    void OnZoomWindowCommand(UINT id);
    // The page image of the view's row, prepared at the view's zoom; false without one.
    bool PrepareImage(QImage* image);
    // The Zoom Window's picture from the page image around `origin` (pixels
    // at `percent`); `prepared`: the holder was prepared by an earlier paint.
    int PaintZoomImage(DeviceContext& dc, int percent, POINT origin, bool prepared);
    // ---- The Zoom Window's mark (ZoomMark.cpp) ----
    // In the image pane of a split: the mark moves to the rectangle (document
    // pixels); zeros only erase it. The pane's paint draws it.
    void DrawZoomMark(int x, int y, int width, int height);
    // Every pane of the document moves its mark (only the image pane has one).
    void MarkZoomArea(int x, int y, int width, int height);
    // The mark inverted over what the image pane painted.
    void DrawZoomMarkOutline(DeviceContext& dc) const;
    const RECT& ZoomMark() const { return m_rcZoomMark; }

    // ---- Copy (CopyPicture.cpp) and Associate Image Files (AssociateImages.cpp) ----
    void OnCopy();
    // The area inside the selection rectangle as a 1-bit picture (null without one).
    QImage CopyPicture();
    void OnAssociateImageFiles();

    // ---- Printing (ScorePrinting.cpp) ----
    bool OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPreparePrintDC(DeviceContext& dc, CPrintInfo* pInfo) override;
    void OnPrint(DeviceContext& dc, CPrintInfo* pInfo) override;
    // Every page into a PDF file at `path`; false when it cannot be written.
    bool PrintToPdf(const std::string& path);
    void OnSaveAsPdf();
    void OnPrintCommand();
    // The view's own preview (ScorePreview.cpp) and the way back.
    void OnPrintPreview();
    void OnReturnToMainView();
    bool InPrintPreview() const { return m_pPreviewState != nullptr; }

    // ---- Layouts and page navigation (ViewLayouts.cpp) ----
    void ToggleTrueScrolling();
    void SetPagesDown();
    void SetPagesAcross();
    void OnNextPage();
    // Go To (GoTo.cpp); a page point (page units) brought into view in both panes.
    void OnGoTo();
    int ShowPagePoint(int x, int y);
    // The view's row on the staff of the score's error check position, row 0
    // following, and its highlighted measure shown with one box height of room.
    void ShowErrorPosition();
    void OnPreviousPage();
    // The previous page from its bottom, or from its top (Shift held).
    void PreviousPage(bool toTop);

    // Page-image slots of the image pane: the most recently shown pages.
    struct ImageSlot {
        QImage image;  // prepared at the zoom
        int part = -1;
        int page = -1;
        int age = -1;  // -1 empty, 0 most recent .. 2 least recent
    };
    const std::array<ImageSlot, 3>& ImageSlots() const { return m_imageSlots; }
    void InvalidateImageSlots();
    std::uint32_t UpdateFlags() const { return m_dwUpdateFlags; }
    void SetPageGap(int gap) { m_nPageGap = gap; }

    // The back buffer of double buffering, sized to the client area once a
    // turn of the event loop has sized the window.
    ViewBackBuffer& BackBuffer() { return m_painter.BackBuffer(); }

    // A view point to page units, inside a width by height page.
    POINT ClampToPage(POINT point, int width, int height) const;
    // Moves the active staff (row 0) to the staff under a page point; 1 with
    // the area to repaint when it moved.
    int ActivateStaffAt(int x, int y, RECT* area);

    // ---- Scaled scrolling ----
    POINT SetScaledScrollSizes(int cx, int cy);
    bool ScrollByPixels(long long dx, long long dy, bool doScroll, bool thumb);
    bool OnScroll(UINT nScrollCode, UINT nPos, bool bDoScroll = true) override;
    bool OnScrollBy(SIZE sizeScroll, bool bDoScroll = true) override;
    POINT GetExtraOrigin() const;
    POINT GetPixelScrollPos() const;
    POINT GetContentPixelSize() const;
    void ScrollToPixel(int x, int y);
    void CenterOn(int width, int height, int denX, int denY, int x, int y, const RECT* rect);
    int WalkPages(int x, int y, int* offset, int* extent, int* centreOffset, int* thickness);
    int NextPage(int* offset, int* extent, int* centreOffset, int* thickness);

    // The zoom: index into the table, ratio.
    int ZoomIndex() const { return m_nZoomIndex; }
    const ZoomRatio& Zoom() const { return m_zoom; }

    struct ScrollState {
        int scaleX = 1, scaleY = 1;
        int subX = 0, subY = 0;
        int maxSubX = 0, maxSubY = 0;
    };
    const ScrollState& Scroll() const { return m_scroll; }
    QWidget* PageButtons() const { return m_buttonBox; }
    QAbstractButton* PageButton(int i) const { return m_buttons[static_cast<std::size_t>(i)]; }
    RectTracker& Tracker() { return m_tracker; }
    int TrueScrollMode() const { return m_nTrueScroll; }
    // 0 one page at a time, 1 pages stacked down, 2 pages side by side.
    void SetTrueScrollMode(int mode) { m_nTrueScroll = mode; }
    SIZE ContentSize() const { return m_sizeContent; }
    void SetContentSize(SIZE size) { m_sizeContent = size; }

    // ---- Mouse (ScoreViewMouse, ViewPagePoints.cpp) ----
    // Client points; `flags` the MK_ bits of the buttons and keys held.
    void OnLButtonDown(UINT flags, POINT point);
    void OnLButtonDblClk(UINT flags, POINT point);
    void OnRButtonDown(UINT flags, POINT point);
    void OnLButtonUp(UINT flags, POINT point);
    void OnMouseMove(UINT flags, POINT point);
    // In the continuous layouts the point becomes relative to the page under
    // it, whose offsets are returned (0 in the one-page layout).
    void ToPagePoint(int* acrossOffset, int* downOffset, POINT* point);
    // Selects in a page rectangle; non-zero when the selection changed, with
    // the area to repaint (view pixels) in `rect`, or `rect` empty.
    int SelectInRect(int row, RECT* rect, int voice);
    // The current tool at a click or a dragged rectangle (page units); 1 after an insertion.
    int InsertWithCurrentTool(RECT* rect, int dx, int dy);
    // The hit mode of the last press, the mark-anchor flag, the auto-scroll state.
    int TrackState() const { return m_mouse.TrackState(); }
    bool MarkAnchor() const { return m_mouse.MarkAnchor(); }
    POINT AutoScrollPoint() const { return m_mouse.AutoScrollPoint(); }
    int AutoScrollState() const { return m_mouse.AutoScrollState(); }
    // Timer 2: the selecting frame keeps scrolling past the window's edge.
    void AutoScrollStep();

    // ---- Playback (ScorePlayback.cpp) ----
    // Plays or pauses the linked MIDI document with this view's score pane
    // following (a split frame gives its image pane up for the time of
    // playback); 0 when nothing could be done. `startFlag` goes to the
    // MIDI document's start.
    int PlayPause(int startFlag);
    // The space bar: Play/Pause, starting only from the active window.
    void OnSpacePlayPause();
    // Set Play Range: the selected measures, then the "Set MIDI Play Range" dialog.
    void OnSetPlayRange();
    // The play range in measures from 1; 0 and 0: the whole score.
    int PlayFrom() const { return m_nPlayFrom; }
    int PlayTo() const { return m_nPlayTo; }

    // ---- Keys and typed characters (ScoreViewKeys, EMFViewClipboard.cpp) ----
    bool PreTranslateMessage(const KeyMsg& msg) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT ch);
    // Whether an in-place text or lyric edit is open in the document score.
    bool IsTextEditOpen() const;
    // The Voice Color button's pop-up: voices 1 to 4, the current one checked,
    // each with its colour square; its items are the voice commands.
    std::unique_ptr<QMenu> MakeVoiceMenu();

    // ---- Playback following (PlaybackFollowing.cpp, PlayMarks.cpp) ----
    // The messages of the linked MIDI document's player: wParam the record
    // offset of a note or chord, lParam its packed staff position with a
    // lyric verse in the top 3 bits. Each is answered to the link once.
    // Shows (with scrolling) or releases the sounding note or chord.
    LRESULT OnFollowShow(WPARAM wParam, LPARAM lParam);
    LRESULT OnFollowRelease(WPARAM wParam, LPARAM lParam);
    LRESULT OnFollowShowNext(WPARAM wParam, LPARAM lParam);
    LRESULT OnFollowReleaseNext(WPARAM wParam, LPARAM lParam);
    LRESULT OnFollowShowLast(WPARAM wParam, LPARAM lParam);
    // The playback's marks are done with: they are taken off again.
    LRESULT OnEndPlayMarks(WPARAM wParam, LPARAM lParam);
    // The common work of the follow messages: the play-mark queue updated,
    // the row moved to the position, the item brought into view (show) and
    // repainted at once, or the page turned.
    void MarkPlayedItem(int offset, unsigned packed, bool show);

protected:
    int OnCreate(CCreateContext* pContext) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    // The back buffer at the client size the window has come to.
    void SizeBackBuffer();
    void OnTimer(UINT_PTR nIDEvent) override;
    bool OnSetCursor(UINT nHitTest) override;
    void OnCaptureChanged() override;
    bool OnMouseWheel(UINT nFlags, short zDelta, POINT pt) override;
    void paintEvent(QPaintEvent* pEvent) override;
    bool viewportEvent(QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void keyReleaseEvent(QKeyEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;

private:
    void CreatePageButtons();
    void PlacePageButtons();
    // The other pane follows a vertical scroll of this one.
    void AfterVerticalScroll();
    // The page frame size of the view row's current page (0 by 0 without one).
    SIZE CurrentPageSize() const;
    void StepTrueScrollPage(int* centreOffset, int* extent, int* thickness);
    // The status bar panes of the view (ViewUpdate.cpp).
    void ShowStatus();
    // The full update (hint 0) of OnUpdate.
    void UpdateLayout(CObject* pHint);
    // Content extent of the stacked layouts in page units.
    SIZE StackedContentSize();
    // The slot holding the row's current page, loading it when needed.
    ImageSlot* ImageSlotForCurrentPage();
    void ChangeLayout(int layout);
    CEMFEditScore* ScoreForPageTurn();
    void CursorToShownPage(CEMFEditScore& score);
    void AfterLayoutChange();
    void MapViewCommands();
    void MapPrintCommands();
    // Row 0 on the page the print info's current page stands for; 0 without one.
    int SeekPrintedPage(CPrintInfo* pInfo);
    // A client point in document pixels (the extra origin added).
    POINT ClientToDocument(POINT client) const;
    // A document point in page units, clamped into the current page.
    POINT DocumentToPage(POINT document) const;
    // The tracker's rectangle in page units, ordered.
    RECT TrackerPageRect() const;
    void UpdateAllWithRect(int hint, const RECT* pageRect);
    void RepaintPixels(const RECT& area, bool erase);
    void ShowPointStatus(POINT page) const;
    // Command and update handlers of the options, modes and clipboard.
    void MapOptionCommands();
    void MapVoiceCommands();
    void MapControllerCommands();
    // The tool bar's voice buttons show the current voice in the colour mode.
    void UpdateVoiceButtons();
    // Colour mode 0 black, 1 by voice, 2 by part.
    void SetColourMode(int mode);
    // Do Not Break: the cross-measure beams of every staff of the score part follow the option.
    void RunCrossMeasureBeamPasses();
    void MapClipboardCommands();
    void TogglePending(std::uint32_t bit);
    void MapPlaybackCommands();
    void OnRewind();
    void OnConsole(int which);
    void MapFollowMessages();
    // The marks taken off (the +517 message's work, PlayMarks.cpp).
    void EndPlayMarks();
    // The place of the page of a packed position in the stacked layouts
    // (content pixels), as the paint puts it; the row is put back.
    POINT FollowedPagePlace(std::uint32_t packed);
    // A document-pixel area of the window repainted at once; what else
    // waits for a paint keeps waiting.
    void RepaintPixelsNow(const RECT& area);

    std::array<ImageSlot, 3> m_imageSlots{};
    int m_nRow = 0;
    int m_nPageMargin = 200;
    int m_nTrueScroll = 0;
    int m_nPageGap = 3;
    SIZE m_sizeContent{};
    std::uint32_t m_dwUpdateFlags = 0;
    ScrollState m_scroll;
    RectTracker m_tracker;
    int m_nZoomIndex = 0;
    ZoomRatio m_zoom{};
    RECT m_rcPaint{};
    int m_nPaneIndex = 0;
    int m_nPaneCount = 0;
    std::array<QAbstractButton*, 5> m_buttons{};
    QWidget* m_buttonBox = nullptr;
    RECT m_rcZoomMark{};
    ViewTextHost m_textHost;
    bool m_bPrintToPdf = false;
    bool m_bStructureMode = false;
    // The page followed in the stacked layouts (score part and page bits of
    // its packed position, -1 none) and its place in content pixels.
    std::int32_t m_nPaintPage = -1;
    POINT m_ptPaintOrigin{};
    int m_nPlayFrom = 0;  // the play range in measures; 0 and 0: the whole score
    int m_nPlayTo = 0;
    // What the preview changed: the image pane's height, zoom, Show Active Staff, layout.
    struct PreviewState {
        int upperRowHeight = 0;
        int zoomIndex = 0;
        int activeStaff = 0;
        int layout = 0;
    };
    std::unique_ptr<PreviewState> m_pPreviewState;
    // The view's mouse and keys: what a press, a move, a key does.
    friend class ScoreViewMouse;
    friend class ScoreViewKeys;
    friend class ScoreViewPainter;
    ScoreViewPainter m_painter{*this};
    bool m_backBufferPending = false;  // a turn of the event loop sizes the back buffer
    ScoreViewMouse m_mouse{*this};
    ScoreViewKeys m_keys{*this};
};

}  // namespace lyr
