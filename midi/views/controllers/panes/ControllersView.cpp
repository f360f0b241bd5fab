/*
 * Shows one curve of a MIDI track in a pane and stores it back after a stroke. Loading runs
 * through ReloadPane: ApplyController sets the pane up for the selected kind, then the track adds
 * its points to the pane. Storing starts in the pane's Commit and goes to StorePane, where the
 * track reads the same pane as its point buffer. While that runs, m_reloading keeps OnUpdate from
 * loading the curve again. FollowNotesArea keeps the pane's ticks in line with the notes area, and
 * the notes are painted behind the curve from the same mapping.
 */
#include "midi/views/controllers/panes/ControllersView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "document/view/WindowChecks.h"
#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiTimeText.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiHint.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/views/controls/ChanComboBox.h"
#include "midi/views/roll/MidiViewHints.h"
#include "midi/views/roll/MidiZoomMode.h"
#include "platform/ui/WinApp.h"

namespace lyr {

namespace {

// The track's notes behind the curve: light, so that the curve stands out.
const COLORREF kNotesBehindColour = Rgb(190, 200, 230);

}  // namespace

namespace {

// On each load the default becomes the curve's m_nDefault and the value of the point put at tick
// 0.
constexpr int kVelocityDefault = 85;
constexpr int kTempoDefault = 120;
constexpr int kControllerDefault = 85;
constexpr int kTempoMinimum = 30;
constexpr int kTempoMaximum = 200;

// Tempo and velocity have selector numbers above 127, so they fail this test; ApplyController
// relies on that to tell the kinds apart.
bool IsPlainController(int controller) { return controller >= 1 && controller <= 127; }

}  // namespace

// ---- The pane ----

CGrCtMidiPane::CGrCtMidiPane(CGrCtView& view, QWidget* parent)
    : CGrCtDocPane(&view, view.GetMidDoc(), parent), m_view(view) {}

// Halves round up before the grid is applied: 479.5 becomes tick 480, which SnapToGrid may then
// move. Without a document only the rounding remains.
double CGrCtMidiPane::SnapX(double x) const {
    std::int32_t tick = static_cast<std::int32_t>(std::floor(x + 0.5));
    if (CMidDoc* doc = m_view.GetMidDoc()) tick = doc->SnapToGrid(tick);
    return tick;
}

unsigned CGrCtMidiPane::ClipboardFormat() const {
    static const unsigned format = RegisteredPaneFormat("GCMI");
    return format;
}

// The base call comes first so that linked panes take the curve while it is still marked modified.
// The mark is cleared only after the track has been handed the points.
void CGrCtMidiPane::Commit() {
    CGrCtPane::Commit();
    if (!IsModified()) return;
    m_view.StorePane();
    ClearModified();
}

void CGrCtMidiPane::DrawBackground(DeviceContext& dc, int x, int y) {
    CGrCtPane::DrawBackground(dc, x, y);
    // Drawn after the base's background, which would otherwise paint over the notes.
    m_view.DrawNotesBehind(dc);
}

bool CGrCtMidiPane::ReportPosition(bool insideX, double x, bool insideValue, std::int32_t value) {
    // False means nothing changed since the last report, so mouse moves within one position format
    // no text.
    if (!CGrCtPane::ReportPosition(insideX, x, insideValue, value)) return false;
    std::string time;
    if (insideX) FormatMidiTime(static_cast<std::int32_t>(std::lround(x)), time, kMidiTimeTextCapacity, 0, false);
    SetStatusPaneText(1, time);
    SetStatusPaneText(2, insideValue ? std::to_string(value) : std::string());
    return true;
}

void CGrCtMidiPane::mousePressEvent(QMouseEvent* event) {
    // The tool is static and shared by all panes, so it is set from the MIDI zoom mode before the
    // base handles each press or move.
    SetTool(MidiZoomMode());
    CGrCtPane::mousePressEvent(event);
}

void CGrCtMidiPane::mouseMoveEvent(QMouseEvent* event) {
    SetTool(MidiZoomMode());
    CGrCtPane::mouseMoveEvent(event);
}

// The position is one past the index of the last point returned, so a walk starts at 0. Position 0
// gives cursor -1 and the search begins at index 0; a point found at index 3 leaves position 4,
// and the next call searches from index 4. At the end the position and tick stay unchanged.
bool CGrCtMidiPane::Next(int& position, std::int32_t& tick, std::int32_t& value) const {
    int cursor = position - 1;
    int x = 0;
    if (!NextUserPoint(cursor, x, value)) return false;
    tick = x;
    position = cursor + 1;
    return true;
}

// The position carries the search forward from call to call, so a caller that keeps it has to ask
// for ticks in rising order.
bool CGrCtMidiPane::ValueAt(std::int32_t tick, std::int32_t& value, int& position) const {
    return FindPointAtX(tick, value, position);
}

// ---- The view ----

CGrCtView::CGrCtView() = default;

// Nothing is deleted here: selector and pane belong to their Qt parents, and a QPointer owns
// nothing.
CGrCtView::~CGrCtView() = default;

// Other numbers pass through unchanged, so callers rule out -1 first.
int CGrCtView::CurveKind(int controller) {
    if (controller == CGrCtCombo::kVelocity) return kCurveVelocity;
    if (controller == CGrCtCombo::kTempo) return kCurveTempo;
    return controller;
}

void CGrCtView::OnInitialUpdate() {
    CMidView::OnInitialUpdate();
    // The corner holds the controller selector in place of the channel picker.
    if (m_channelCombo) delete m_channelCombo.data();
    if (!m_selector) {
        m_selector = new CGrCtCombo(this);
        // Qt sends activated only for a choice by the user, so setting the index from code does
        // not reload the pane through this connection.
        QObject::connect(m_selector.data(), &QComboBox::activated, viewport(), [this](int index) {
            CGrCtCombo::Remember(index);
            ReloadPane();
        });
        m_selector->show();
    }
    if (!m_pane) {
        m_pane = new CGrCtMidiPane(*this, viewport());
        m_pane->SetScrollOptions(true, kRulerWidth, 0, 1.0);
        const COLORREF plot = Rgb(176, 176, 176);
        // Both states get the same colours, so the pane looks alike whether active or not.
        m_pane->SetColours(0, PaneColours{plot, Rgb(0, 0, 180), 0, Rgb(255, 255, 255), plot});
        m_pane->SetColours(1, PaneColours{plot, Rgb(0, 0, 180), 0, Rgb(255, 255, 255), plot});
        m_pane->SetLineWidth(2);
        m_pane->show();
    }
    PlaceChildren();
    ReloadPane();
}

void CGrCtView::OnSize(UINT nType, int cx, int cy) {
    CMidView::OnSize(nType, cx, cy);
    PlaceChildren();
}

void CGrCtView::PlaceChildren() {
    // At least one pixel each way, even when the corner has no size.
    if (m_selector) m_selector->setGeometry(0, 0, std::max(1, static_cast<int>(KeybWidth)), std::max(1, static_cast<int>(AxesWidth)));
    if (!m_pane) return;
    const QRect client = viewport()->rect();
    const int top = AxesWidth;
    // With no room below the ruler the pane is hidden; the next size that leaves room shows it
    // again.
    if (client.height() <= top) {
        m_pane->hide();
        return;
    }
    m_pane->setGeometry(0, top, client.width(), client.height() - top);
    m_pane->show();
    FollowNotesArea();
}

// The scale comes from the whole notes area, then is applied to the narrower plot. If ticks 0 to
// 1000 span pixels 50 to 550, a pixel is 2 ticks, and a plot ending at pixel 520 ends at tick 940.
void CGrCtView::FollowNotesArea() {
    if (!m_pane) return;
    std::int32_t left = 0, right = 0;
    VisibleTicks(left, right);
    const RECT notes = NotesCell();
    const RECT client = GetClientRect();
    const RECT plot = m_pane->PlotRect();
    // Empty or reversed widths would divide by zero or turn the time axis round, so the last
    // window stays.
    if (right <= left || client.right <= notes.left || plot.right <= notes.left) return;
    // The plot ends left of the view's edge (its value bar stands there):
    // its last tick is the one the notes area shows at the plot's right edge.
    const double perPixel = static_cast<double>(right - left) / (client.right - notes.left);
    if (m_pane->SetXWindow(notes.left, left, left + perPixel * (plot.right - notes.left))) m_pane->update();
}

void CGrCtView::OnDraw(DeviceContext& dc) {
    CMidView::OnDraw(dc);
    // SetXWindow returns false for an unchanged window, so calling this on each paint does not
    // keep asking for more paints.
    FollowNotesArea();
}

void CGrCtView::DrawNotesBehind(DeviceContext& dc) const {
    auto* doc = dynamic_cast<CMidDoc*>(GetDocument());
    if (!m_pane || !doc || m_track == kNoTrack) return;
    const CMidiTrack* track = doc->m_Song.GetTrack(m_track);
    if (!track) return;
    const RECT plot = m_pane->PlotRect();
    const int height = plot.bottom - plot.top;
    // Also guards the division below against an empty tick window.
    if (height <= 0 || m_pane->XEnd() <= m_pane->XStart()) return;
    const double perTick = (plot.right - plot.left) / (m_pane->XEnd() - m_pane->XStart());
    // The plot height is shared by 128 keys; a bar keeps at least one pixel on a low plot.
    const int bar = std::max(1, height / 128);
    // Paired with RestoreDC, so the clip to the plot does not limit what is drawn afterwards.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(plot);
    const BrushDesc brush{gdi::BS_SOLID, kNotesBehindColour};
    MidiNode pos = track->m_objects.Head();
    while (const CMidiEvent* event = track->StepEvent(pos, true)) {
        // A note-on still without its note-off has no length to show.
        if (!event->IsNoteOn() || event->GetNoteOff() == nullptr) continue;
        const double start = event->GetAbsTime();
        // A note that ends on its start tick counts as one tick long.
        const double end = start + std::max<double>(event->GetNoteOff()->GetAbsTime() - start, 1.0);
        if (end < m_pane->XStart() || start > m_pane->XEnd()) continue;
        // Clamped before the conversion to int, because a tick far outside the window could exceed
        // its range. The one pixel of slack on each side is cut off by the clip.
        const auto column = [&](double tick) {
            const double x = plot.left + (tick - m_pane->XStart()) * perTick;
            return static_cast<int>(std::lround(std::clamp<double>(x, plot.left - 1, plot.right + 1)));
        };
        const int left = column(start);
        const int right = column(end);
        // The key's upper edge: in a plot 256 high with its bottom at 256, key 60 gives 256 - 61 *
        // 256 / 128 = 134, and its bar covers 134 to 136.
        const int top = plot.bottom - (event->GetPitch() + 1) * height / 128;
        dc.FillRect(RECT{left, top, std::max(right, left + 1), top + bar}, brush);
    }
    dc.RestoreDC(saved);
}

void CGrCtView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
    CMidView::OnUpdate(pSender, lHint, pHint);
    // A scroll, zoom or new size of the piano roll above reaches the pane at once.
    FollowNotesArea();
    // A reload during StorePane would empty the curve while the track is still reading it.
    if (m_reloading || GetSelectedController() < 0) return;
    switch (static_cast<int>(lHint)) {
        case kHintTrackSelected:
        case kHintEventChanged:
        case kHintEventMoved:
        case kHintEventRemoved:
        case kHintEventInserted:
        case CMidDoc::kHintTrackCountShrank:
        case kHintRangeShifted:
        case kHintCurveEdited:
            ReloadPane();
            break;
        default: break;
    }
}

// Before the pane exists ReloadPane returns at once, so the track may be set ahead of
// OnInitialUpdate.
void CGrCtView::SetTrackIndex(int track) {
    CMidView::SetTrackIndex(track);
    ReloadPane();
}

void CGrCtView::SetChannelSlot(int n) {
    CMidView::SetChannelSlot(n);
    ReloadPane();
}

int CGrCtView::GetSelectedController() const {
    if (!m_selector || m_track == kNoTrack || GetChannelSlot() < 0) return -1;
    const int controller = m_selector->SelectedController();
    if (IsPlainController(controller) || controller == CGrCtCombo::kTempo || controller == CGrCtCombo::kVelocity)
        return controller;
    return -1;
}

int CGrCtView::GetControllerTrack(int controller) const {
    // The tempo is taken from track 0 whichever track the view shows.
    if (controller != CGrCtCombo::kTempo) return m_track;
    CMidDoc* doc = GetMidDoc();
    return doc != nullptr && doc->m_Song.GetTrack(0) != nullptr ? 0 : kNoTrack;
}

int CGrCtView::ApplyController() {
    int controller = GetSelectedController();
    // Without a valid selection the remembered selector entry decides how the pane is set up.
    if (controller < 0 && m_selector) controller = m_selector->itemData(CGrCtCombo::RememberedIndex()).toInt();
    if (!m_pane) return -1;
    // Plain controllers share one set-up, so going from 7 to 10 keeps the value zoom. Going from 7
    // to velocity, or the first call with -1 applied, sets everything again.
    if (controller != m_appliedController &&
        (!IsPlainController(controller) || !IsPlainController(m_appliedController))) {
        if (controller == CGrCtCombo::kVelocity) {
            m_defaultValue = kVelocityDefault;
            m_pane->SetRanges(0, kMaximumTick, 0, 127);
            m_pane->SetDrawOptions(true, false, false, false, false);
        } else if (controller == CGrCtCombo::kTempo) {
            m_defaultValue = kTempoDefault;
            m_pane->SetRanges(0, kMaximumTick, kTempoMinimum, kTempoMaximum);
            m_pane->SetDrawOptions(false, false, true, false, true);
        } else {
            m_defaultValue = kControllerDefault;
            m_pane->SetRanges(0, kMaximumTick, 0, 127);
            m_pane->SetDrawOptions(false, false, true, false, false);
        }
        // Has to follow SetRanges, since the axis top is read from the curve's maximum.
        m_pane->SetValueAxis(1, 100.0, m_pane->Curve().m_nValueMax);
        m_pane->SetTimeAxis(1, 100.0, 0);
        m_pane->ResetValueWindow();
    }
    m_appliedController = controller;
    return m_defaultValue;
}

void CGrCtView::ReloadPane() {
    const int controller = GetSelectedController();
    CMidDoc* doc = GetMidDoc();
    if (!m_pane || controller < 0 || doc == nullptr) return;
    CMidiTrack* track = doc->m_Song.GetTrack(GetControllerTrack(controller));
    if (track == nullptr) return;
    CWaitCursor wait;
    const int defaultValue = ApplyController();
    m_pane->Curve().RemoveAll();
    m_pane->Curve().m_nDefault = defaultValue;
    // Gives the curve a value from tick 0 on, even when the track has no event there.
    m_pane->Curve().Put(0, defaultValue, 2);
    track->GetCurvePoints(*m_pane, static_cast<std::uint8_t>(GetChannelSlot()), CurveKind(controller));
    // Loading is not an edit; with the mark left on, the next Commit would store an untouched
    // curve.
    m_pane->ClearModified();
    // Without this the paint would reuse the old back buffer.
    m_pane->MarkDirty();
    m_pane->update();
}

void CGrCtView::StorePane() {
    const int controller = GetSelectedController();
    CMidDoc* doc = GetMidDoc();
    if (!m_pane || controller < 0 || doc == nullptr) return;
    CMidiTrack* track = doc->m_Song.GetTrack(GetControllerTrack(controller));
    if (track == nullptr) return;
    m_reloading = true;
    // Velocities are part of the notes and are applied to them; the other kinds are replaced as
    // events of their own on the view's channel.
    if (controller == CGrCtCombo::kVelocity) {
        track->ApplyVelocityCurve(*m_pane, m_pane);
    } else {
        track->ReplaceCurve(*m_pane, static_cast<std::uint8_t>(GetChannelSlot()), CurveKind(controller), doc->m_Song,
                            m_pane);
    }
    m_reloading = false;
}

// The former factory is kept and put back at the end, so nested scopes must end in reverse order.
ScopedControllerLowerPane::ScopedControllerLowerPane() : m_previous(MidiLowerPaneFactory().make) {
    MidiLowerPaneFactory().make = [] { return new CGrCtView; };
}

ScopedControllerLowerPane::~ScopedControllerLowerPane() { MidiLowerPaneFactory().make = m_previous; }

}  // namespace lyr
