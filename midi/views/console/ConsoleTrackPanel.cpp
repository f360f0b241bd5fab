/*
 * Keeps a list of rows, one per used slot of each track, and lays them out at a fixed pitch in a
 * panel that scrolls by moving the rows themselves. Build, AddRow and RemoveAt change the list and
 * must keep three things in step with it: the rows' positions, their control ids and m_content.
 * Notifications from row controls arrive as WM_COMMAND or WM_HSCROLL and go through RowOfId to the
 * row's OnControl. m_firstRow and m_content carry the scroll offset, and UpdateBars copies that
 * offset to the two bars.
 */
#include "midi/views/console/ConsoleTrackPanel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiTransport.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/sequencer/MidiTrack.h"
#include "platform/ui/VirtualKeys.h"

namespace lyr {
namespace {

constexpr int kBarThickness = 14;

QColor Shade(const QColor& colour, int delta) {
    return QColor(std::clamp(colour.red() + delta, 0, 255), std::clamp(colour.green() + delta, 0, 255),
                  std::clamp(colour.blue() + delta, 0, 255));
}

// The track fills the high bits, so comparing two keys orders by track first and by slot within
// it: track 2 slot 3 gives 131075, above every slot of track 1.
int Key(int track, int slot) { return track << 16 | slot; }

}  // namespace

const CConsoleTrackRow::Layout& CConsoleTrackPanel::PrototypeLayout() {
    // Each pair is a column's x and width, with x counted from the row's left edge. The third has
    // no width and shares its x with the fourth. The fifteen entries must stay in the order of the
    // row's column numbers, which index this array.
    static const CConsoleTrackRow::Layout layout{{{2, 20},
                                                 {24, 20},
                                                 {46, 0},
                                                 {46, 104},
                                                 {152, 34},
                                                 {188, 30},
                                                 {220, 14},
                                                 {236, 118},
                                                 {358, 16},
                                                 {376, 16},
                                                 {396, 70},
                                                 {468, 24},
                                                 {496, 56},
                                                 {554, 24},
                                                 {582, 34}}};
    return layout;
}

CConsoleTrackPanel::CConsoleTrackPanel(CMidDoc& document, ConsolePanelHost& host, QWidget* parent)
    : CWndOn<QWidget>(parent), m_doc(document), m_host(host) {
    m_layout = PrototypeLayout();
    const ConsoleColumn& last = m_layout[CConsoleTrackRow::kTransposition];
    m_firstRow = RECT{0, kRowTop, last.x + last.width, kRowTop + kRowHeight};
    // The pitch: the prototype's bottom and a quarter of it again.
    const int bottom = kRowTop + kRowHeight;
    // With kRowTop 2 and kRowHeight 18 the bottom is 20, so the pitch is 20 + 5 = 25 and 7 pixels
    // stay free between two rows.
    m_pitch = bottom + bottom * 1 / 4;
    m_content = RECT{0, 0, m_firstRow.right + 2, 0};
    m_horizontal = new QScrollBar(Qt::Horizontal, this);
    m_vertical = new QScrollBar(Qt::Vertical, this);
    QObject::connect(m_horizontal, &QScrollBar::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderMove) ScrollAcross(SB_THUMBTRACK, m_horizontal->sliderPosition());
    });
    QObject::connect(m_vertical, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: ScrollDown(SB_LINEDOWN, 0); break;
        case QAbstractSlider::SliderSingleStepSub: ScrollDown(SB_LINEUP, 0); break;
        case QAbstractSlider::SliderPageStepAdd: ScrollDown(SB_PAGEDOWN, 0); break;
        case QAbstractSlider::SliderPageStepSub: ScrollDown(SB_PAGEUP, 0); break;
        case QAbstractSlider::SliderMove: ScrollDown(SB_THUMBTRACK, m_vertical->sliderPosition()); break;
        default: break;
        }
    });
    MapMessage(WM_COMMAND, [this](WPARAM wParam, LPARAM) { return OnRowCommand(wParam); });
    MapMessage(WM_HSCROLL, [this](WPARAM wParam, LPARAM lParam) { return OnRowScroll(wParam, lParam); });
}

CConsoleTrackPanel::~CConsoleTrackPanel() { m_rows.clear(); }

RECT CConsoleTrackPanel::ClientArea() const {
    return RECT{0, 0, std::max(0, width() - kBarThickness), std::max(0, height() - kBarThickness)};
}

// Places the row by its index from m_firstRow, which already includes the scroll offset, so a row
// added to a scrolled panel lands in line with its neighbours. Its 15 ids start at kFirstId + 15 *
// index: row 2 begins at 21230. A row made during recording is locked at once, since SetRecording
// acts only when the state changes.
std::unique_ptr<CConsoleTrackRow> CConsoleTrackPanel::MakeRow(int track, int slot, int index) {
    auto row = std::make_unique<CConsoleTrackRow>(m_doc, *this, track, slot);
    RECT rect = m_firstRow;
    rect.top += m_pitch * index;
    rect.bottom += m_pitch * index;
    row->Create(rect, kFirstId + static_cast<UINT>(CConsoleTrackRow::kColumns * index), m_layout, true);
    if (m_recording && m_doc.Transport().Recorder().RecordsInto(track, slot)) row->LockTransposition(true);
    return row;
}

// Starts over from the song's tracks, skipping null tracks and unused slots. RowCount() grows with
// each push and so gives the next row's index. The content's top is taken from m_firstRow, so a
// rebuild keeps the scroll offset until UpdateBars finds that all rows fit.
void CConsoleTrackPanel::Build() {
    m_rows.clear();
    const std::vector<CMidiTrack*>& tracks = m_doc.m_Song.m_tracks;
    for (std::size_t n = 0; n < tracks.size(); ++n) {
        const CMidiTrack* track = tracks[n];
        if (!track) continue;
        for (int slot = 0; slot < 16; ++slot) {
            if ((track->m_channelUse.m_nMask >> slot & 1u) == 0) continue;
            m_rows.push_back(MakeRow(static_cast<int>(n), slot, RowCount()));
        }
    }
    m_nextId = kFirstId + static_cast<UINT>(CConsoleTrackRow::kColumns * RowCount());
    m_content.top = m_firstRow.top - kRowTop;
    m_content.bottom = m_content.top + m_pitch * RowCount();
    resize(width(), FullHeight());
    UpdateBars();
    update();
}

int CConsoleTrackPanel::FullHeight() const { return m_pitch * RowCount() + kRowTop + kBarThickness; }

// Counts the changes of track up to the row: rows of tracks 0, 0, 1, 3 are in bands 0, 0, 1, 2.
int CConsoleTrackPanel::BandOf(int rowIndex) const {
    int band = 0;
    for (int i = 1; i <= rowIndex && i < RowCount(); ++i)
        if (Row(i).Track() != Row(i - 1).Track()) ++band;
    return band;
}

// Finds the first row whose key is not smaller and inserts there, which keeps the order that band
// painting and this search rely on.
bool CConsoleTrackPanel::AddRow(int track, int slot) {
    const int key = Key(track, slot);
    std::size_t index = 0;
    while (index < m_rows.size() && Key(m_rows[index]->Track(), m_rows[index]->Slot()) < key) ++index;
    if (index < m_rows.size() && Key(m_rows[index]->Track(), m_rows[index]->Slot()) == key) return false;
    setUpdatesEnabled(false);
    // Works from the last row back, so each row moves to ids that the row behind it has just given
    // up; from the front, two rows would share ids for a while.
    for (std::size_t later = m_rows.size(); later-- > index;) m_rows[later]->Move(m_pitch, CConsoleTrackRow::kColumns);
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(index), MakeRow(track, slot, static_cast<int>(index)));
    m_nextId += CConsoleTrackRow::kColumns;
    m_content.bottom += m_pitch;
    setUpdatesEnabled(true);
    update();
    UpdateBars();
    m_host.PanelHeightChanged(m_pitch);
    return true;
}

// Drops the rows at the given indices and closes the gaps in one pass. A kept row moves up by one
// pitch and 15 ids for each row removed before it: with rows 1 and 2 gone, row 3 moves 50 pixels
// and 30 ids to become row 1.
void CConsoleTrackPanel::RemoveAt(const std::vector<std::size_t>& indices, bool resizeHost) {
    setUpdatesEnabled(false);
    std::vector<std::unique_ptr<CConsoleTrackRow>> kept;
    int removed = 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (std::ranges::find(indices, i) != indices.end()) {
            // The removed row's controls go before a later row takes over their ids. Until kept
            // replaces m_rows the list has empty pointers, so nothing called in this loop may walk
            // it.
            m_rows[i].reset();
            ++removed;
            continue;
        }
        if (removed) m_rows[i]->Move(-m_pitch * removed, -CConsoleTrackRow::kColumns * removed);
        kept.push_back(std::move(m_rows[i]));
    }
    m_rows = std::move(kept);
    m_nextId -= static_cast<UINT>(CConsoleTrackRow::kColumns * removed);
    m_content.bottom -= m_pitch * removed;
    setUpdatesEnabled(true);
    update();
    UpdateBars();
    if (resizeHost) m_host.PanelHeightChanged(-m_pitch * removed);
}

bool CConsoleTrackPanel::RemoveRow(int track, int slot) {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i]->Track() == track && m_rows[i]->Slot() == slot) {
            RemoveAt({i}, true);
            return true;
        }
    }
    return false;
}

bool CConsoleTrackPanel::RemoveRowsOfTrack(int track, int slot) {
    std::vector<std::size_t> matched;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->Track() == track && (slot == 255 || m_rows[i]->Slot() == slot)) matched.push_back(i);
    if (matched.empty()) return false;
    RemoveAt(matched, true);
    return true;
}

void CConsoleTrackPanel::SetRecording(bool live) {
    if (live == m_recording) return;
    m_recording = live;
    // Only the rows that take recorded input keep their transposition while it runs.
    const MidiRecording& recorder = m_doc.Transport().Recorder();
    for (const auto& row : m_rows) row->LockTransposition(live && recorder.RecordsInto(row->Track(), row->Slot()));
}

void CConsoleTrackPanel::ResendAll() {
    for (const auto& row : m_rows) row->Resend();
    update();
}

// Turns a control id back into a row and column: id 21247 is offset 47, so column 2 of row 3. An
// id below kFirstId or from m_nextId on gives null.
CConsoleTrackRow* CConsoleTrackPanel::RowOfId(UINT id, int& column) const {
    if (id < kFirstId || id >= m_nextId) return nullptr;
    const auto offset = static_cast<int>(id - kFirstId);
    column = offset % CConsoleTrackRow::kColumns;
    const int index = offset / CConsoleTrackRow::kColumns;
    return index < RowCount() ? &Row(index) : nullptr;
}

LRESULT CConsoleTrackPanel::OnRowCommand(WPARAM wParam) {
    int column = 0;
    if (CConsoleTrackRow* row = RowOfId(LOWORD(wParam), column)) row->OnControl(column, HIWORD(wParam), 0, true);
    return 0;
}

// Here lParam is a pointer to the CWnd bar itself, whose id finds the row. The high word is cast
// to a signed 16-bit value, so a negative thumb position stays negative.
LRESULT CConsoleTrackPanel::OnRowScroll(WPARAM wParam, LPARAM lParam) {
    const CWnd* bar = reinterpret_cast<CWnd*>(lParam);
    int column = 0;
    if (CConsoleTrackRow* row = bar ? RowOfId(bar->GetDlgCtrlID(), column) : nullptr)
        row->OnControl(column, LOWORD(wParam), static_cast<std::int16_t>(HIWORD(wParam)), true);
    return 0;
}

// Scrolling moves the row controls themselves. m_firstRow and m_content must shift by the same
// amount, as new rows and the scroll limits are worked out from them.
void CConsoleTrackPanel::MoveContent(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    for (const auto& row : m_rows) {
        if (dx) row->MoveAcross(dx);
        if (dy) row->Move(dy, 0);
    }
    m_firstRow.left += dx;
    m_firstRow.right += dx;
    m_firstRow.top += dy;
    m_firstRow.bottom += dy;
    m_content.left += dx;
    m_content.right += dx;
    m_content.top += dy;
    m_content.bottom += dy;
    update();
}

void CConsoleTrackPanel::ScrollAcross(int code, int position) {
    const RECT client = ClientArea();
    int dx = 0;
    switch (static_cast<UINT>(code)) {
    case SB_LINEUP: dx = kColumnStep; break;
    case SB_LINEDOWN: dx = -kColumnStep; break;
    case SB_PAGEUP: dx = 10 * kColumnStep; break;
    case SB_PAGEDOWN: dx = -10 * kColumnStep; break;
    case SB_THUMBTRACK:
    // The thumb's place decides where the content's left edge goes; a step
    // counted from where it is now would keep the remainder of every drag.
    case SB_THUMBPOSITION: dx = -(position / kColumnStep * kColumnStep) - m_content.left; break;
    case SB_TOP: dx = -m_content.left; break;
    case SB_BOTTOM: dx = client.right - m_content.right - client.left; break;
    default: return;
    }
    // Never right of 0, and never leaving space at the right of wide content.
    if (m_content.right - m_content.left > client.right - client.left)
        dx = std::max(dx, client.right - m_content.right);
    dx = std::min(dx, -m_content.left);
    if (m_content.right - m_content.left <= client.right - client.left) dx = -m_content.left;
    if (dx == 0) return;
    MoveContent(dx, 0);
    UpdateBars();
    m_host.PanelScrolledAcross(dx);
}

// Works as ScrollAcross does, with a line of one pitch (25 pixels) and a page of five. A thumb
// position is the wanted distance from the content's top: with the top at -25 and the thumb at 75,
// dy is -50.
void CConsoleTrackPanel::ScrollDown(int code, int position) {
    const RECT client = ClientArea();
    int dy = 0;
    switch (static_cast<UINT>(code)) {
    case SB_LINEUP: dy = m_pitch; break;
    case SB_LINEDOWN: dy = -m_pitch; break;
    case SB_PAGEUP: dy = 5 * m_pitch; break;
    case SB_PAGEDOWN: dy = -5 * m_pitch; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: dy = -(position + m_content.top); break;
    case SB_TOP: dy = -m_content.top; break;
    case SB_BOTTOM: dy = client.bottom - m_content.bottom - client.top; break;
    default: return;
    }
    if (m_content.bottom - m_content.top > client.bottom - client.top)
        dy = std::max(dy, client.bottom - m_content.bottom);
    else
        dy = -m_content.top;
    dy = std::min(dy, -m_content.top);
    MoveContent(0, dy);
    UpdateBars();
}

void CConsoleTrackPanel::UpdateBars() {
    const RECT client = ClientArea();
    if (!m_horizontal || !m_vertical) return;
    const int across = std::max(0, (m_content.right - m_content.left) - (client.right - client.left));
    m_horizontal->blockSignals(true);
    m_horizontal->setRange(0, across);
    m_horizontal->setPageStep(std::max(1, client.right - client.left));
    m_horizontal->setSingleStep(kColumnStep);
    m_horizontal->setValue(-m_content.left);
    m_horizontal->blockSignals(false);
    const int down = std::max(0, (m_content.bottom - m_content.top) - (client.bottom - client.top));
    // A taller panel or fewer rows can leave everything in view while the content is still
    // scrolled; the rows return to the top before the bar takes its value.
    if (down == 0 && m_content.top != 0) MoveContent(0, -m_content.top);
    m_vertical->blockSignals(true);
    m_vertical->setRange(0, down);
    m_vertical->setPageStep(std::max(1, client.bottom - client.top));
    m_vertical->setSingleStep(m_pitch);
    m_vertical->setValue(-m_content.top);
    m_vertical->blockSignals(false);
}

void CConsoleTrackPanel::OnSize(UINT type, int cx, int cy) {
    CWndOn<QWidget>::OnSize(type, cx, cy);
    if (m_inSize) return;
    m_inSize = true;
    if (m_horizontal) m_horizontal->setGeometry(0, cy - kBarThickness, std::max(0, cx - kBarThickness), kBarThickness);
    if (m_vertical) m_vertical->setGeometry(cx - kBarThickness, 0, kBarThickness, std::max(0, cy - kBarThickness));
    UpdateBars();
    m_inSize = false;
}

void CConsoleTrackPanel::OnDestroy() {
    m_rows.clear();
    CWndOn<QWidget>::OnDestroy();
}

// Rows of one track are painted as one stripe. The border between two tracks lies about two thirds
// of the way down the gap: bottom 20 and next top 27 give (20 + 54) / 3 = 24. The last stripe
// reuses the previous extension, or 5 for a single track, and the rest of the client takes the
// next band's colour.
void CConsoleTrackPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor face = palette().color(QPalette::Button);
    const QColor bands[2] = {Shade(face, 10), Shade(face, -5)};
    const RECT client = ClientArea();
    int top = client.top;
    int band = 0;
    int extension = 5;
    for (int first = 0; first < RowCount();) {
        int last = first;
        while (last + 1 < RowCount() && Row(last + 1).Track() == Row(first).Track()) ++last;
        int bottom = Row(last).Rect().bottom + extension;
        if (last + 1 < RowCount()) {
            const int boundary = (Row(last).Rect().bottom + 2 * Row(last + 1).Rect().top) / 3;
            extension = boundary - Row(last).Rect().bottom;
            bottom = boundary;
        }
        const QColor colour = bands[band % 2];
        painter.fillRect(QRect(client.left, top, client.right - client.left, bottom - top), colour);
        for (int i = first; i <= last; ++i) Row(i).SetBand(Rgb(colour.red(), colour.green(), colour.blue()));
        top = bottom;
        ++band;
        first = last + 1;
    }
    painter.fillRect(QRect(client.left, top, client.right - client.left, std::max(0, client.bottom - top)),
                     bands[band % 2]);
}

void CConsoleTrackPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_dragging = true;
    m_dragStart = event->position().toPoint();
    SetCapture();
}

void CConsoleTrackPanel::mouseMoveEvent(QMouseEvent* event) {
    // m_dragStart is not moved along: when the host shifts the console by the offset, the panel
    // goes with it and the pointer is back at the start point within the panel.
    if (m_dragging) m_host.PanelDragged(event->position().toPoint() - m_dragStart);
}

void CConsoleTrackPanel::mouseReleaseEvent(QMouseEvent*) {
    if (!m_dragging) return;
    m_dragging = false;
    ReleaseCapture();
}

// Returning true swallows the key. Space is left to the base class while a part name has the
// focus, so that it can be typed there.
bool CConsoleTrackPanel::PreTranslateMessage(const KeyMsg& msg) {
    if (msg.message != WM_KEYDOWN) return CWndOn<QWidget>::PreTranslateMessage(msg);
    if (msg.nChar == VK_ESCAPE) {
        m_host.PanelEscape();
        return true;
    }
    if (msg.nChar == VK_SPACE) {
        const QWidget* focus = QApplication::focusWidget();
        const bool inName = std::ranges::any_of(m_rows, [focus](const auto& row) {
            return focus && focus == row->Control(CConsoleTrackRow::kName);
        });
        if (!inName) {
            m_host.PanelSpace();
            return true;
        }
    }
    return CWndOn<QWidget>::PreTranslateMessage(msg);
}

}  // namespace lyr
