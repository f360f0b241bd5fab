#pragma once
// The piano roll: the window over one track of a MIDI document. Time runs
// left to right in ticks, pitch bottom to top in key rows. The window has
// four cells: the corner (top left, for the channel picker), the keyboard
// column below it, the ruler right of it and the notes area. The view keeps
// its mapping block (MidiView) and draws nothing itself: it sets up the
// mapping, clips each cell and has the song draw the keyboard, the ruler,
// the grid and the track's events there. It is also the base of the other
// MIDI views (overview, karaoke, controller panes), which reuse its mapping,
// scrolling, zoom and hints.
//
// A view may drive a linked view (the lower pane of the piano roll's frame):
// every mapping change made through the chain setters reaches it, and each
// horizontal scroll-range update hands it this view's horizontal mapping.
//
// The horizontal scroll bar runs over 15 bits: ticks are halved m_scrollShift
// times on their way to it. The play cursor is an inverting line in the
// view's feedback layer, painted over the view's own drawing.

#include <cstdint>
#include <memory>
#include <string>

#include <QImage>
#include <QPointer>

#include "midi/document/MidiViewStates.h"
#include "midi/sequencer/items/CoordMap.h"
#include "midi/sequencer/items/MidItemList.h"
#include "midi/sequencer/items/MidiView.h"
#include "midi/views/roll/MidTrackTarget.h"
#include "midi/views/roll/RubberBand.h"
#include "platform/ui/View.h"

namespace lyr {

class CChanComboBox;
class CMidDoc;
class CMidiRangeHint;
class CMidiTrack;

class CMidView : public CView, public MidiView, public CMidTrackTarget {
public:
    static constexpr std::int32_t kNoTick = 2147483647;
    // The key rows' logical range: the bottom of note 12's row to the top of note 107's.
    static constexpr std::int32_t kLogYMin = kKeyRowOrigin;
    static constexpr std::int32_t kLogYMax = kKeyRowOrigin + (kLastKeyRow + 1) * kKeyRowHeight;
    // The first mapping set-up of a shown window fixes ViewYExt from this.
    static constexpr std::int32_t kUnsetViewYExt = -32767;
    // Zoom limits of the window extents.
    static constexpr std::int32_t kMinExt = 128;
    static constexpr std::int32_t kMaxXExt = 32768;
    static constexpr std::int32_t kMaxYExt = 16384;
    // The play cursor's colour, and the background behind the cells.
    static constexpr COLORREF kCursorColour = 0x0080A000;  // RGB(0, 160, 128)
    static constexpr COLORREF kBackground = 0x00D0E0E0;    // RGB(224, 224, 208)

    CMidView();
    ~CMidView() override;

    CMidDoc* GetMidDoc() const;
    // The view driven from this one (null: none): it follows every chained
    // mapping change, the horizontal scroll range and the channel slot.
    void SetLinkedView(CMidView* view) { m_chained = view; }
    CMidView* GetLinkedView() const;

    // ---- The framework ----
    void OnInitialUpdate() override;
    // The hint codes and records of the MIDI document (MidiHints.h).
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnPrepareDC(DeviceContext& dc) override;
    void OnDraw(DeviceContext& dc) override;

    // ---- Mapping ----
    // The coordinate map over a measuring context of the window with the
    // view's mapping set up (the view keeps it until ReleaseMappedDC).
    virtual CCoordMap& GetMappedDC();
    virtual void ReleaseMappedDC(CCoordMap& map);
    // Loads the coordinate map from the mapping block (see the definition).
    virtual void SetupMapping(CCoordMap& map);
    // The logical rectangle that can be shown: song start to song end over
    // every key row (top above bottom).
    virtual RECT GetUsedArea() const;
    // The texts of a device point: the time under it in the document's time
    // format (empty over the keyboard column) and the key under it (empty
    // over the ruler, and in a view of all tracks), named as the track's
    // channel slot names its keys.
    void DescribePoint(int x, int y, std::string& time, std::string& note);
    // The cells in device pixels.
    RECT KeyboardCell() const;
    RECT NotesCell() const;
    RECT RulerCell() const;
    RECT CornerCell() const;
    // The song's start and end ticks.
    std::int32_t SongStart() const;
    std::int32_t SongEnd() const;
    // The visible tick range of the notes area, [left, right].
    void VisibleTicks(std::int32_t& left, std::int32_t& right);
    // The layout to keep for the track, in mapping-block order.
    TrackViewSettings CurrentSettings() const;
    // Whether the view keeps its layout per track in the document (the
    // controller panes do not).
    virtual bool KeepsTrackSettings() const { return true; }
    // Sets KeybWidth here and in the linked views.
    void SetKeybWidth(std::int32_t width) override;

    // ---- Scrolling and zoom ----
    // The scroll bars' ranges and positions from the mapping; the horizontal
    // one also hands the linked view this view's horizontal mapping.
    virtual void UpdateHScroll(bool redraw);
    virtual void UpdateVScroll(bool redraw);
    // A scroll-bar code (SB_LINEUP... of WinDefs.h; up/left, down/right) and
    // the thumb position for the thumb codes.
    void OnHScroll(UINT code, int thumb);
    virtual void OnVScroll(UINT code, int thumb);
    // New window extents (clamped) kept around a logical anchor point.
    void SetZoom(std::int32_t xExt, std::int32_t yExt, std::int32_t anchorX, std::int32_t anchorY);
    // Takes over another view's horizontal mapping (through the chain
    // setters) and KeybWidth; repaints when anything changed.
    void TakeHorizontalMapping(const CMidiRangeHint& range);
    // Hands this view's horizontal mapping to the document's other views.
    void SyncViews(int code);
    // Whether the document's views scroll together (the Synchronize option).
    bool m_synchronize = false;
    int ScrollShift() const { return m_scrollShift; }

    // ---- Track and channel ----
    void SetTrackIndex(int track) override;
    void ShowTrack(int track) override;
    int GetChannelSlot() const override { return m_channelSlot - 1; }
    void SetChannelSlot(int n) override;
    void SetPlayPosition(std::int32_t tick) override;
    // Channel slot + 1; 0 when none.
    int GetChannelNumber() const { return m_channelSlot; }
    // Refills the corner's channel picker for the current track and selects
    // the view's channel slot (nothing before the picker is made).
    virtual void RefillChannelCombo();
    // The corner's channel picker (id 20887); null until the first update.
    CChanComboBox* ChannelCombo() const;
    CMidiTrack* CurrentTrack() const;
    std::int32_t DrawnPlayCursor() const { return m_drawnPlayCursor; }
    std::int32_t MarkedEditCursor() const { return m_markedEditCursor; }
    int KeyRowPixels() const { return m_keyRowPixels; }

    // ---- Commands (MidViewCommands.cpp, MidViewTrackCommands.cpp, MidViewStepTime.cpp) ----
    // The corner's channel picker chose item `selection` (slot selection + 1).
    void OnChannelPicked(int selection);
    // The track after or before the current one, wrapping past track 0.
    int NextTrack() const;
    int PreviousTrack() const;
    // Whether Next and Previous track are offered: a single-track view on
    // a track after 0.
    bool CanShowNextTrack() const;
    bool CanShowPreviousTrack() const;
    // Deletes the current track (undoably); its frames close with it. When
    // they were the document's only windows, a piano roll on another track
    // keeps the document, and the deletion's undo, open.
    void DeleteCurrentTrack();
    // The same for any track of the document's views (none for track 0).
    static void DeleteShownTrack(CMidDoc& doc, int track);
    // A step-time key (310 to 327) while the recorder is in step mode.
    void OnStepTimeKey(UINT command);

    // ---- Input (MidViewMouse.cpp, MidViewKeys.cpp) ----
    // The zoom area (ZoomClicks.h) under a device point.
    int HitTestArea(int x, int y);
    // A zoom-mode click at a device point: in (left button) or out.
    void ZoomClick(int x, int y, bool zoomIn);
    const RubberBand& Band() const { return m_band; }

    // ---- The sequencer's view port ----
    std::unique_ptr<CCoordMap> GetViewDC() override;
    std::unique_ptr<DeviceContext> CreateFeedbackDC() override;
    CMidItemList& Items() override { return m_items; }
    void SetCapture() override { CWnd::SetCapture(); }
    void ReleaseCapture() override { CWnd::ReleaseCapture(); }
    using CWnd::Invalidate;
    void Invalidate(const RECT* rect, bool erase) override;
    void UpdateWindow() override { CWnd::UpdateWindow(); }
    void UpdateHScroll(int first, int second) override { UpdateHScroll(first != 0 || second != 0); }
    void UpdateVScroll(int first, int second) override { UpdateVScroll(first != 0 || second != 0); }
    void SendXMapping(int code) override { SyncViews(code); }
    int ViewOption() const override { return m_synchronize ? 1 : 0; }
    void SetPosition(std::int32_t tick) override { SetPlayPosition(tick); }

protected:
    // The point's time and key in the main window's status bar.
    void ShowPointInStatusBar(int x, int y);
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;
    void scrollContentsBy(int dx, int dy) override;
    // With the focus the view becomes the one the recorder records into,
    // unless a recording is running.
    void focusInEvent(QFocusEvent* event) override;
    // The view's drawing, then the feedback layer over it.
    void paintEvent(QPaintEvent* event) override;
    // The view's command and update handlers.
    void MapViewCommands();
    // The corner's channel picker: made once, sized to the corner cell.
    void MakeChannelCombo();
    void PlaceChannelCombo();
    // The picker shows the view's channel slot.
    void SyncChannelCombo();
    void MapTransportCommands();
    void MapRecorderCommands();
    // Switches the document's views' Synchronize option.
    void ToggleSynchronize();

    // The mouse goes to the view's items (MidViewMouse.cpp).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Step-time keys while step recording, else the moves of the selection.
    void keyPressEvent(QKeyEvent* event) override;
    std::int32_t TickAtX(int x);
    // A left release at device x: the edit cursor on the grid there, or
    // with `extend` the time selection stretched to it.
    void PlaceEditCursor(CMidDoc& doc, int x, bool extend);
    // The band's release: the events it caught selected (added with `add`).
    void EndRubberBand(CMidDoc& doc, bool add);
    // A left press right of the keyboard with the transport's shuttle on, or
    // while step recording runs (MidViewShuttle.cpp): the player started
    // for shuttling when nothing runs, then the play or step position moved
    // to the press. False when the press is no such one.
    bool StartShuttle(CMidDoc& doc, int x);
    // A move with the left button down while shuttling: the player sounds
    // the song at the tick under the mouse. False when it does not shuttle.
    bool ShuttleTo(CMidDoc& doc, int x, bool leftDown);
    // The release ends the shuttling.
    void EndShuttle(CMidDoc& doc);

    // The vertical origin a scroll code asks for from the current one in
    // `target`: a line or page up (added) or down (taken off), the thumb's,
    // the top's or the bottom's origin; false for any other code.
    struct VScrollSteps {
        std::int32_t line;
        std::int32_t page;
        std::int32_t thumb;
        std::int32_t top;
        std::int32_t bottom;
    };
    bool VScrollTarget(UINT code, const VScrollSteps& steps, std::int32_t& target) const;
    // WindYOrg moved to the target by whole pixels, the content scrolled.
    void ScrollVerticallyTo(std::int32_t target);
    // Scrolls the window's content by whole pixels and moves the items.
    void ScrollCells(int dx, int dy);
    // Moves the items that meet a device rectangle and frees those moved
    // out of it.
    void MoveItems(int dx, int dy, const RECT& area);
    // The whole window repainted.
    void InvalidateAll() { Invalidate(nullptr, true); }
    // Gives back the view's channel use.
    void ReleaseChannelUse();
    // The caption of the view's frame: the document's title, ": " and `title`.
    void SetFrameTitle(const std::string& title);
    // Erases the play cursor's line in the feedback layer and draws it at a
    // tick (kNoTick: nowhere).
    void XorPlayCursor(std::int32_t tick);

    CMidItemList m_items;
    RubberBand m_band;
    CCoordMap m_map;
    // The measuring context the map holds outside painting.
    QImage m_measureImage{1, 1, QImage::Format_RGB32};
    std::unique_ptr<DeviceContext> m_measureDC;
    int m_mappedDepth = 0;
    int m_scrollShift = 0;
    // The scroll bars' ranges, as last set (logical for the vertical bar).
    std::int32_t m_vMin = 0;
    std::int32_t m_vMax = 0;
    int m_keyRowPixels = 128;
    // The corner's channel picker, a child window of the view.
    QPointer<CChanComboBox> m_channelCombo;
    bool m_painting = false;
    // The player was started or moved by a press of this view's.
    bool m_shuttling = false;
    std::int32_t m_markedEditCursor = kNoTick;
    std::int32_t m_drawnPlayCursor = kNoTick;
    // The device x of the play cursor's line in the feedback layer (-1: none).
    int m_cursorLineX = -1;
    // The channel use the view holds (SetChannelSlot): track, its number, channel (-1: none).
    CMidiTrack* m_useTrack = nullptr;
    int m_useTrackNumber = kNoTrack;
    int m_useChannel = -1;
    // Set while the view moves its own scroll bars.
    bool m_settingBars = false;

    friend class MidiHintDispatch;
};

// Puts saved settings into a view: the x and y window values and the x
// viewport values in the view and its linked view, ViewYOrg and ViewYExt
// through the chain setters, KeybWidth through SetKeybWidth and AxesWidth in
// the view only.
void ApplyViewSettings(const TrackViewSettings& settings, CMidView& view);

}  // namespace lyr
