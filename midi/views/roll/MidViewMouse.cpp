// The mouse over the piano roll. In zoom mode a click zooms the area under
// it. Otherwise presses, moves, releases and double-clicks go to the view's
// items (the notes, keys, ruler marks and the lane's note drawing) in the
// client area's pixels, with the buttons, Shift and Ctrl as the items take
// them; a left press that no item takes starts a rubber band, and a left
// release in the notes area or the ruler places the edit cursor on the grid
// (Shift: extends the time selection to it). During step-time recording a
// press in the notes area moves the step position. The document is made
// current first, as the items edit the current document.

#include <QCoreApplication>
#include <QMouseEvent>

#include "document/palettes/PaletteManager.h"
#include "document/palettes/ToolImages.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiTransport.h"
#include "midi/sequencer/EventIterator.h"
#include "midi/sequencer/MidiHint.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/sequencer/MidiTimeText.h"
#include "midi/sequencer/items/KeyBoardKey.h"
#include "midi/sequencer/items/MidItem.h"
#include "midi/views/roll/MidView.h"
#include "midi/views/roll/MidiZoomMode.h"
#include "midi/views/roll/NoteComboBox.h"
#include "platform/ui/StatusBar.h"
#include "midi/views/roll/ZoomClicks.h"

namespace lyr {
namespace {

unsigned ItemKeys(const QMouseEvent& event) {
    unsigned keys = 0;
    if (event.buttons() & Qt::LeftButton) keys |= kKeyLButton;
    if (event.buttons() & Qt::RightButton) keys |= kKeyRButton;
    if (event.modifiers() & Qt::ShiftModifier) keys |= kKeyShift;
    if (event.modifiers() & Qt::ControlModifier) keys |= kKeyCtrl;
    return keys;
}

bool CtrlHeld(const QMouseEvent& event) { return (event.modifiers() & Qt::ControlModifier) != 0; }

}  // namespace

int CMidView::HitTestArea(int x, int y) {
    const RECT client = GetClientRect();
    if (x < client.left || x >= client.right || y < client.top || y >= client.bottom) return kZoomAreaNone;
    if (x <= KeybWidth && y <= AxesWidth) return kZoomAreaNone;
    if (y < AxesWidth) return kZoomAreaRuler;
    CCoordMap& map = GetMappedDC();
    const std::int32_t logicalY = map.DPtoLPY(y);
    ReleaseMappedDC(map);
    const RECT used = GetUsedArea();
    if (logicalY > used.top || logicalY < used.bottom) return kZoomAreaNone;
    return x < KeybWidth ? kZoomAreaKeyboard : kZoomAreaNotes;
}

void CMidView::ZoomClick(int x, int y, bool zoomIn) {
    const int area = HitTestArea(x, y);
    if (area == kZoomAreaNone) return;
    CCoordMap& map = GetMappedDC();
    const std::int32_t anchorX = map.DPtoLPX(x);
    const std::int32_t anchorY = map.DPtoLPY(y);
    ReleaseMappedDC(map);
    const WindowExtents zoomed = ZoomClickExtents(area, zoomIn, WindowExtents{WindXExt, WindYExt});
    SetZoom(zoomed.x, zoomed.y, anchorX, anchorY);
}

std::int32_t CMidView::TickAtX(int x) {
    CCoordMap& map = GetMappedDC();
    const std::int32_t tick = map.DPtoLPX(x);
    ReleaseMappedDC(map);
    return tick;
}

void CMidView::PlaceEditCursor(CMidDoc& doc, int x, bool extend) {
    CMidiSong& song = doc.m_Song;
    std::int32_t start = 0;
    std::int32_t end = 0;
    doc.GetTimeRange(start, end);
    const bool eventsSelected = !song.m_selection.IsEmpty();
    // A click that selected events keeps the time selection they made.
    if (eventsSelected && start == end) return;
    const std::int32_t tick = TickAtX(x);
    if (tick < 0 || tick > SongEnd()) return;
    const std::int32_t snapped = doc.SnapToGrid(tick);
    if (extend) {
        if (snapped > start) song.SelectRange(start, snapped, this, CTrackCursor::kAllObjects);
        else song.SelectRange(snapped, end, this, CTrackCursor::kAllObjects);
    } else if (!eventsSelected) {
        song.SelectRange(snapped, snapped, this, CTrackCursor::kAllObjects);
    }
    doc.GetTimeRange(start, end);
    if (start != m_markedEditCursor) {
        MidiHint hint;
        hint.track = CMidiSong::kNoTrack;
        doc.UpdateViews(kHintTrackSelected, this, hint);
    }
}

void CMidView::EndRubberBand(CMidDoc& doc, bool add) {
    int state = RubberBand::kIdle;
    const RECT band = m_band.End(*this, state);
    // A click without a drag spans nothing and takes nothing.
    if (state != RubberBand::kDragging || band.left == band.right || band.top == band.bottom) return;
    if (!add) doc.m_Song.UnselectAll(this);
    std::int32_t start = 0;
    std::int32_t end = 0;
    doc.GetTimeRange(start, end);
    doc.m_Song.SelectRange(start, start, this, CTrackCursor::kAllObjects);
    SelectEventsInBand(doc, *this, m_items, band);
    doc.m_Song.SelectRange(start, start, this, CTrackCursor::kAllObjects);
}

void CMidView::mousePressEvent(QMouseEvent* event) {
    CMidDoc* doc = GetMidDoc();
    if (doc) doc->MakeCurrent();
    const QPoint point = event->position().toPoint();
    event->accept();
    if (MidiZoomMode()) {
        if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
            ZoomClick(point.x(), point.y(), event->button() == Qt::LeftButton);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        SetCapture();
        if (doc && StartShuttle(*doc, point.x())) return;
        if (!m_items.OnLButtonDown(*this, ItemKeys(*event), point.x(), point.y()) && point.x() >= KeybWidth &&
            point.y() >= AxesWidth)
            m_band.Start(POINT{point.x(), point.y()});
    } else if (event->button() == Qt::RightButton) {
        if (doc && !CtrlHeld(*event)) doc->m_Song.CollapseSelection(true, this);
        CCoordMap& map = GetMappedDC();
        const std::int32_t logicalY = map.DPtoLPY(point.y());
        ReleaseMappedDC(map);
        if (m_allTracks || (logicalY >= kLogYMin && logicalY <= kLogYMax))
            m_items.OnRButtonDown(*this, ItemKeys(*event), point.x(), point.y());
        SetCapture();
    }
}

void CMidView::DescribePoint(int x, int y, std::string& time, std::string& note) {
    time.clear();
    note.clear();
    CCoordMap& map = GetMappedDC();
    const std::int32_t tick = map.DPtoLPX(x);
    const std::int32_t logicalY = map.DPtoLPY(y);
    ReleaseMappedDC(map);
    if (x >= KeybWidth && tick >= 0) FormatMidiTime(tick, time, kMidiTimeTextCapacity, 0, false);
    if (y < AxesWidth || m_allTracks || logicalY < kLogYMin || logicalY > kLogYMax) return;
    const CKeyBoardKey key(PitchRowFromY(logicalY) + 12);  // row 0 is note 12
    note = key.GetNameText(TrackKeyNamingRow(GetMidDoc(), m_track, m_channelSlot - 1));
    if (note.size() > kMidiTimeTextCapacity - 1) note.resize(kMidiTimeTextCapacity - 1);
}

void CMidView::ShowPointInStatusBar(int x, int y) {
    std::string time;
    std::string note;
    DescribePoint(x, y, time, note);
    // Leading spaces: the numbers keep off the bar's edge.
    std::string text = time;
    if (!note.empty()) text += (text.empty() ? "" : "    ") + note;
    SetStatusPaneText(0, text.empty() ? std::string() : "  " + text);
}

void CMidView::mouseMoveEvent(QMouseEvent* event) {
    if (CMidDoc* doc = GetMidDoc()) doc->MakeCurrent();
    const QPoint point = event->position().toPoint();
    event->accept();
    ShowPointInStatusBar(point.x(), point.y());
    if (MidiZoomMode()) {
        CursorChoice zoom;
        zoom.id = ZoomCursorOfArea(HitTestArea(point.x(), point.y()));
        viewport()->setCursor(ToolCursor(zoom));
        return;
    }
    if (!m_allTracks && point.x() <= KeybWidth && point.y() <= AxesWidth) {
        SetCurrentItemCursor(kCursorArrow);
        viewport()->unsetCursor();
        return;
    }
    CMidDoc* doc = GetMidDoc();
    if (doc && ShuttleTo(*doc, point.x(), (event->buttons() & Qt::LeftButton) != 0)) return;
    if (m_band.Active()) {
        // The band stays within the notes area.
        if (point.x() >= KeybWidth && point.y() >= AxesWidth) m_band.Track(*this, POINT{point.x(), point.y()});
        return;
    }
    m_items.OnMouseMove(*this, ItemKeys(*event), point.x(), point.y());
}

void CMidView::mouseReleaseEvent(QMouseEvent* event) {
    CMidDoc* doc = GetMidDoc();
    if (doc) doc->MakeCurrent();
    const QPoint point = event->position().toPoint();
    event->accept();
    if (MidiZoomMode()) return;
    const bool ctrl = CtrlHeld(*event);
    if (event->button() == Qt::LeftButton) {
        ReleaseCapture();
        if (doc) EndShuttle(*doc);
        if (doc) doc->Transport().Player().StopNotePreview(0, 0);
        if (m_band.Active()) {
            if (doc && !ctrl) doc->m_Song.UnselectAll(this);
            if (doc) EndRubberBand(*doc, ctrl);
            else m_band = RubberBand();
        } else if (!m_items.OnLButtonUp(*this, ItemKeys(*event), point.x(), point.y()) && doc && !ctrl) {
            doc->m_Song.UnselectAll(this);
        }
        // A click in the keyboard column plays its key and no more.
        if (!doc || point.x() <= KeybWidth) return;
        PlaceEditCursor(*doc, point.x(), (event->modifiers() & Qt::ShiftModifier) != 0);
        // The items under the mouse take the hover cursor they show again.
        QCoreApplication::postEvent(viewport(), new QMouseEvent(QEvent::MouseMove, event->position(), event->globalPosition(),
                                                                Qt::NoButton, Qt::NoButton, event->modifiers()));
    } else if (event->button() == Qt::RightButton) {
        ReleaseCapture();
        if (doc && !ctrl) doc->m_Song.CollapseSelection(true, this);
        m_items.OnRButtonUp(*this, ItemKeys(*event), point.x(), point.y());
    }
}

void CMidView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (CMidDoc* doc = GetMidDoc()) doc->MakeCurrent();
    const QPoint point = event->position().toPoint();
    event->accept();
    if (MidiZoomMode()) {
        if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
            ZoomClick(point.x(), point.y(), event->button() == Qt::LeftButton);
        return;
    }
    if (event->button() == Qt::LeftButton) m_items.OnLButtonDblClk(*this, ItemKeys(*event), point.x(), point.y());
}

}  // namespace lyr
