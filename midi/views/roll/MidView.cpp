// The piano roll's life, its cells and mapping, and the sequencer's view port.

#include "midi/views/roll/MidView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "imaging/ui/ImageFrameHooks.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiTransport.h"
#include "midi/sequencer/MidiDocumentTiming.h"
#include "midi/sequencer/MidiRecording.h"
#include "platform/gfx/qt/FeedbackOverlay.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "platform/ui/FrameWnd.h"

namespace lyr {

namespace {

// The main frame's layout for an active MIDI view.
constexpr int kMidiViewKind = 30;

QAbstractSlider::SliderAction ToAction(int action) { return static_cast<QAbstractSlider::SliderAction>(action); }

// A scroll bar's action as a scroll code; SB_NONE for none.
UINT ScrollCodeOf(QAbstractSlider::SliderAction action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
        case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
        case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
        case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
        case QAbstractSlider::SliderToMinimum: return SB_TOP;
        case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
        case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
        default: return SB_NONE;
    }
}

}  // namespace

CMidView::CMidView() {
    // The mapping block as a new view starts: 16 ticks a pixel, 32 key rows.
    WindXOrg = 0;
    WindXExt = 16000;
    WindYOrg = 0;
    WindYExt = 4096;
    ViewXOrg = 100;
    ViewXExt = 1000;
    ViewYOrg = 32767;
    ViewYExt = kUnsetViewYExt;
    KeybWidth = 100;
    AxesWidth = 20;
    m_track = kNoTrack;
    // The slot is stored plus one, so GetChannelSlot answers -1 here.
    m_channelSlot = 0;  // none

    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The view paints every pixel of what it is asked to.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_measureImage.fill(Qt::white);
    // The piano roll draws new notes with the right button.
    m_rightButtonNotes = true;

    // The bars' actions become scroll codes; the view then sets the thumb.
    QObject::connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int action) {
        const UINT code = ScrollCodeOf(ToAction(action));
        // Changes the view makes to its own bars must not come back as scroll requests.
        if (code == SB_NONE || m_settingBars) return;
        OnHScroll(code, horizontalScrollBar()->sliderPosition());
        // Qt has already moved the slider position when it sends this signal and takes it over as
        // the value afterwards. Putting it back to the value drops Qt's own step, so the bar stays
        // where the view's scrolling left it.
        horizontalScrollBar()->setSliderPosition(horizontalScrollBar()->value());
    });
    QObject::connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int action) {
        const UINT code = ScrollCodeOf(ToAction(action));
        if (code == SB_NONE || m_settingBars) return;
        OnVScroll(code, verticalScrollBar()->sliderPosition());
        verticalScrollBar()->setSliderPosition(verticalScrollBar()->value());
    });
    MapViewCommands();
}

CMidView::~CMidView() { m_items.RemoveAll(); }

void CMidView::OnDestroy() {
    // Recording into this window ends with it.
    if (CMidDoc* doc = GetMidDoc()) {
        MidiTransport& transport = doc->Transport();
        if (transport.IsRecordArmed() && transport.Recorder().TargetsView(this)) transport.OnRealtimeStop();
        transport.ForgetView(this);
    }
    m_items.RemoveAll();
    ReleaseChannelUse();
    CView::OnDestroy();
}

// Null without a document or with one of another type, so callers test the result before use.
CMidDoc* CMidView::GetMidDoc() const { return dynamic_cast<CMidDoc*>(GetDocument()); }

CMidView* CMidView::GetLinkedView() const { return dynamic_cast<CMidView*>(m_chained); }

CMidiTrack* CMidView::CurrentTrack() const {
    CMidDoc* doc = GetMidDoc();
    return doc && m_track != kNoTrack ? doc->m_Song.GetTrack(m_track) : nullptr;
}

std::int32_t CMidView::SongStart() const {
    const CMidDoc* doc = GetMidDoc();
    return doc ? doc->m_nSongOrigin : 0;
}

std::int32_t CMidView::SongEnd() const {
    const CMidDoc* doc = GetMidDoc();
    return doc ? doc->m_nSongOrigin + doc->m_nSongLength : 0;
}

// ---- Cells and mapping ----

RECT CMidView::KeyboardCell() const {
    const RECT client = GetClientRect();
    return RECT{client.left, AxesWidth, KeybWidth, client.bottom};
}

// The four cells share their edges. With KeybWidth 100, AxesWidth 20 and a client area of 800 by
// 600, the notes take 100 to 800 across and 20 to 600 down.
RECT CMidView::NotesCell() const {
    const RECT client = GetClientRect();
    return RECT{KeybWidth, AxesWidth, client.right, client.bottom};
}

RECT CMidView::RulerCell() const {
    const RECT client = GetClientRect();
    return RECT{KeybWidth, client.top, client.right, AxesWidth};
}

RECT CMidView::CornerCell() const {
    const RECT client = GetClientRect();
    return RECT{client.left, client.top, KeybWidth, AxesWidth};
}

RECT CMidView::GetUsedArea() const { return RECT{SongStart(), kLogYMax, SongEnd(), kLogYMin}; }

// Does more than load the map: it can change ViewYOrg and ViewYExt, lengthen the song and store
// the track's layout in the document. Expect those effects from every caller, even one that only
// wants to measure.
void CMidView::SetupMapping(CCoordMap& map) {
    const RECT client = GetClientRect();
    // Remembered now because the next block may overwrite ViewYExt, and the end of the method
    // needs to know whether it was still unset.
    const bool unsetOnEntry = ViewYExt == kUnsetViewYExt;
    // For a client area from 0 to 600 and AxesWidth 20, ViewYOrg becomes 310, halfway between 20
    // and 600, and an unset ViewYExt becomes -580. The negative extent makes pitch rise up the
    // screen.
    if (!m_allTracks) {
        // WindYOrg is the pitch at the middle of the notes area.
        ViewYOrg = (AxesWidth + client.top + client.bottom) / 2;
        // Fixed once: a taller window then shows more rows at the same height.
        if (unsetOnEntry && client.bottom != client.top) ViewYExt = AxesWidth + client.top - client.bottom;
    }
    // The mapping must be loaded before the cells and the right edge below can be converted to
    // logical units.
    ApplyMapping(map);
    const RECT cells[4] = {KeyboardCell(), NotesCell(), RulerCell(), CornerCell()};
    for (int i = 0; i < 4; ++i) map.DPtoLPRect(cells[i], &map.m_areas[i]);

    if (CMidDoc* doc = GetMidDoc()) {
        // The song grows to the right edge of the notes area.
        const std::int32_t right = map.DPtoLPX(client.right);
        // Only ever lengthens. With the origin at 480 and a length of 1920 the song ends at 2400;
        // a right edge at tick 2600 makes the length 2120.
        if (right > SongEnd() && doc->m_nSongLength >= 0) {
            // SetMidiSongLength is not told which document to change, so this one is made current
            // first.
            doc->MakeCurrent();
            SetMidiSongLength(right - doc->m_nSongOrigin, true, true, this);
        }
    }
    // A hidden window may not have its final size yet, so its height is forgotten again and the
    // first set-up while visible fixes the row height. This precedes the save below, which
    // therefore never keeps the provisional value.
    if (unsetOnEntry && !isVisible()) ViewYExt = kUnsetViewYExt;
    if (CMidDoc* doc = GetMidDoc(); doc && KeepsTrackSettings() && m_track != kNoTrack) {
        const TrackViewSettings settings = CurrentSettings();
        doc->SetViewState(m_track, &settings);
    }
}

TrackViewSettings CMidView::CurrentSettings() const {
    TrackViewSettings settings;
    // Copies just the mapping block part of the view; the two widths lie outside it and follow
    // separately.
    static_cast<MappingBlock&>(settings) = *this;
    settings.KeybWidth = KeybWidth;
    settings.AxesWidth = AxesWidth;
    return settings;
}

// Calls may nest, and each needs its own ReleaseMappedDC. The first attaches the measuring
// context, and each call outside painting sets the mapping up afresh. During painting the map is
// handed out as it stands and nothing is counted.
CCoordMap& CMidView::GetMappedDC() {
    if (m_painting) return m_map;
    if (m_mappedDepth++ == 0) {
        if (!m_measureDC) m_measureDC = std::make_unique<QtImageDC>(&m_measureImage);
        m_map.Attach(m_measureDC.get());
    }
    SetupMapping(m_map);
    return m_map;
}

void CMidView::ReleaseMappedDC(CCoordMap& map) {
    // Mirrors GetMappedDC: a request made while painting was not counted, so its release must not
    // lower the depth either.
    if (&map != &m_map || m_painting) return;
    // Only the outermost release detaches the context, since outer callers are still using the
    // map. The context object itself is kept for the next request.
    if (m_mappedDepth > 0 && --m_mappedDepth == 0) m_map.Attach(nullptr);
}

void CMidView::VisibleTicks(std::int32_t& left, std::int32_t& right) {
    CCoordMap& map = GetMappedDC();
    left = map.DPtoLPX(KeybWidth);
    right = map.DPtoLPX(GetClientRect().right);
    ReleaseMappedDC(map);
}

void CMidView::SetKeybWidth(std::int32_t width) { MidiView::SetKeybWidth(width); }

void ApplyViewSettings(const TrackViewSettings& settings, CMidView& view) {
    view.SetChainWindXOrg(settings.WindXOrg);
    view.SetChainWindXExt(settings.WindXExt);
    view.SetChainViewXOrg(settings.ViewXOrg);
    view.SetChainViewXExt(settings.ViewXExt);
    view.SetChainWindYOrg(settings.WindYOrg);
    view.SetChainWindYExt(settings.WindYExt);
    view.SetChainViewYOrg(settings.ViewYOrg);
    view.SetChainViewYExt(settings.ViewYExt);
    view.SetKeybWidth(settings.KeybWidth);
    view.AxesWidth = settings.AxesWidth;
}

// ---- The framework ----

void CMidView::OnInitialUpdate() {
    MakeChannelCombo();
    UpdateHScroll(true);
    UpdateVScroll(true);
}

void CMidView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    PlaceChannelCombo();
    UpdateVScroll(true);
    UpdateHScroll(true);
    // The feedback layer follows the new size: the cursor's line is drawn anew.
    if (FeedbackOverlay* overlay = FeedbackOverlay::Find(viewport())) overlay->Clear();
    // The line went with the cleared layer. If the old x were kept, XorPlayCursor would try to
    // erase it by inverting and so draw a stray line there.
    m_cursorLineX = -1;
    if (m_drawnPlayCursor != kNoTick) XorPlayCursor(m_drawnPlayCursor);
}

void CMidView::OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView) {
    if (bActivate && pActivateView == this) ImageFrameSlot().Get()->NotifyMainFrameViewKind(kMidiViewKind);
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CMidView::OnPrepareDC(DeviceContext& dc) {
    CView::OnPrepareDC(dc);
    if (CMidDoc* doc = GetMidDoc()) doc->MakeCurrent();
}

void CMidView::focusInEvent(QFocusEvent* event) {
    CView::focusInEvent(event);
    CMidDoc* doc = GetMidDoc();
    if (!doc || IsDestroyed()) return;
    MidiRecording& recorder = doc->Transport().Recorder();
    // A paused recording counts as not running here, so taking the focus during a pause can still
    // change the target.
    if (!recorder.IsRecording() || recorder.IsPaused()) recorder.SelectTargetTrack();
}

void CMidView::paintEvent(QPaintEvent* event) {
    CView::paintEvent(event);
    if (const FeedbackOverlay* overlay = FeedbackOverlay::Find(viewport())) {
        QPainter painter(viewport());
        overlay->Paint(painter);
    }
}

void CMidView::scrollContentsBy(int /*dx*/, int /*dy*/) {
    // The view scrolls its cells itself (OnHScroll, OnVScroll).
}

void CMidView::SetFrameTitle(const std::string& title) {
    CFrameWnd* frame = GetParentFrame();
    if (!frame) return;
    // The caption keeps the document's title in front of the track's label.
    if (const CMidDoc* doc = GetMidDoc())
        doc->SetFrameTitle(*frame, title);
    else
        frame->GetWidget()->setWindowTitle(QString::fromStdString(title));
}

// ---- The view port ----

std::unique_ptr<CCoordMap> CMidView::GetViewDC() {
    // Unlike GetMappedDC, this builds a separate map that the caller owns, with its own context,
    // so no release call is needed. SetupMapping still acts on the view's own state.
    auto map = std::make_unique<CCoordMap>();
    map->KeepDC(std::make_unique<QtImageDC>(&m_measureImage));
    SetupMapping(*map);
    return map;
}

std::unique_ptr<DeviceContext> CMidView::CreateFeedbackDC() { return FeedbackOverlay::Of(viewport()).CreateDC(); }

void CMidView::Invalidate(const RECT* rect, bool erase) {
    if (rect)
        InvalidateRect(rect, erase);
    else
        CWnd::Invalidate(erase);
}

void CMidView::XorPlayCursor(std::int32_t tick) {
    const RECT client = GetClientRect();
    std::unique_ptr<DeviceContext> dc = CreateFeedbackDC();
    // With this mode a second drawing of the same line restores the pixels under it, so drawing
    // and erasing are one operation.
    dc->SetROP2(gdi::R2_NOTXORPEN);
    dc->SelectPen(PenDesc{gdi::PS_SOLID, 1, kCursorColour});
    const auto line = [&](int x) {
        dc->MoveTo(x, client.top);
        dc->LineTo(x, client.bottom);
    };
    // Erases at the remembered device x and not at the old tick's position, because scrolling or
    // zooming may have moved that tick since the line was drawn.
    if (m_cursorLineX >= 0) line(m_cursorLineX);
    m_cursorLineX = -1;
    if (tick == kNoTick) return;
    CCoordMap& map = GetMappedDC();
    const int x = map.MapX(tick);
    ReleaseMappedDC(map);
    // A tick under the keyboard column or past the right edge gets no line. The remembered x stays
    // -1, so the next call has nothing to erase.
    if (x < KeybWidth || x >= client.right) return;
    line(x);
    m_cursorLineX = x;
}

}  // namespace lyr
