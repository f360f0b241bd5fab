// The karaoke view's state, hints and commands; its drawing is in
// KaraokeViewPaint.cpp.

#include "midi/views/roll/KaraokeView.h"

#include <QRegion>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/document/MidiTransport.h"
#include "midi/views/roll/MidiViewHints.h"
#include "midi/views/roll/RollCommandIds.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"

namespace lyr {
namespace {

// A ball lit from the upper left, on black.
Bitmap ShadedBall() {
    // Pixels outside the circle are never set. The light sits at 0.6 of the centre, about (9.3,
    // 9.3) for size 32, and brightness falls with the distance from it, down to a quarter, so the
    // far rim stays visible.
    constexpr int size = KaraokeBall::kSize;
    Bitmap ball(size, size, 32);
    const double centre = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (std::hypot(x - centre, y - centre) > size / 2.0) continue;
            const double fromLight = std::hypot(x - centre * 0.6, y - centre * 0.6);
            const double light = std::clamp(1.0 - fromLight / (size * 0.9), 0.25, 1.0);
            ball.SetPixel(x, y, Rgb(static_cast<int>(255 * light), static_cast<int>(230 * light),
                                    static_cast<int>(90 * light)));
        }
    }
    return ball;
}

// What the view serves itself: its options, the transport and play range,
// the consoles and File > Close. The piano roll's other commands go past it
// to the document.
bool IsKaraokeCommand(UINT id) {
    // The range tests rely on the ids being consecutive: 57394 to 57402 covers the text sizes,
    // ball divisions and dashes.
    return (id >= kKaraokeLargestCommand && id <= kKaraokeDashesCommand) ||
           (id >= kPlayFromViewCommand && id <= kSoloOptionCommand) || id == kPlayCommand || id == kStopCommand ||
           id == kRewindCommand || id == kExternalTimerCommand || id == kLoopCommand ||
           id == kPlaybackConsoleCommand || id == kMiniConsoleToggleCommand || id == kSetPlayRangeCommand ||
           id == kVirtualDrumKitCommand || id == ID_FILE_CLOSE;
}

}  // namespace

// The ball image is drawn once here and reused by every paint.
CKaraokeView::CKaraokeView() : m_ballImage(ShadedBall()) {
    // The view is its own window: no scroll bars, no channel, no keyboard.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rightButtonNotes = false;
    m_channelSlot = 0;
    m_track = kNoTrack;
    // The handlers must be mapped before OnCmdMsg can pass this view's own ids to CMidView and
    // have them found.
    MapKaraokeCommands();
}

void CKaraokeView::MapKaraokeCommands() {
    MapCommandRange(kKaraokeLargestCommand, kKaraokeSmallestCommand, [this](UINT id) {
        // The id's offset is the index into the table: 57396 - 57394 = 2 picks height 40. The ids
        // and kTextHeights must therefore keep the same order and count.
        SetTextHeight(kTextHeights[id - kKaraokeLargestCommand]);
    });
    MapUpdateRange(kKaraokeLargestCommand, kKaraokeSmallestCommand, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetRadio(kTextHeights[ui.m_nID - kKaraokeLargestCommand] == m_textHeight);
    });
    // The next drawing bounces on the new division.
    MapCommandRange(kKaraokeQuarterCommand, kKaraokeSixteenthCommand, [this](UINT id) {
        // Indexed like the text sizes: 57400 - 57399 = 1 picks division 8.
        SetBallDivision(kBallDivisions[id - kKaraokeQuarterCommand]);
    });
    MapUpdateRange(kKaraokeQuarterCommand, kKaraokeSixteenthCommand, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetRadio(kBallDivisions[ui.m_nID - kKaraokeQuarterCommand] == m_ballDivision);
    });
    MapCommand(kKaraokeDashesCommand, [this] { ToggleDashes(); });
    MapUpdate(kKaraokeDashesCommand, [](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(KaraokeDashesShown() ? 1 : 0);
    });
    // Playing from here follows no single view: every view of the document
    // takes the position from the hint.
    MapCommand(kPlayFromViewCommand, [this] {
        CMidDoc* doc = GetMidDoc();
        if (!doc) return;
        doc->Transport().PlayFromView(this);
        doc->Transport().ForgetView(this);
    });
}

bool CKaraokeView::OnCmdMsg(UINT nID, CmdCode code, CCmdUI* pCmdUI) {
    // Other ids skip CMidView altogether, so a piano roll handler inherited by this view cannot
    // run. Without a document they count as unhandled.
    if (IsKaraokeCommand(nID)) return CMidView::OnCmdMsg(nID, code, pCmdUI);
    CDocument* doc = GetDocument();
    return doc != nullptr && doc->OnCmdMsg(nID, code, pCmdUI);
}

void CKaraokeView::SetTextHeight(int height) {
    m_textHeight = height;
    // The widths belong to the old font size and are measured again in the next DrawRows. The
    // whole viewport is queued as well, because rows of the old height can lie outside the region
    // that SetPlayPosition repaints at once.
    m_widthsValid = false;
    viewport()->update();
    SetPlayPosition(m_tick);
}

void CKaraokeView::ToggleDashes() {
    // The shared setting changes first, then the document's copy, which ComputeSyllableWidths
    // reads, and then the lines are rebuilt. m_widthsValid is not touched here; it is cleared when
    // the kHintKaraokeLines hint reaches OnUpdate.
    SetKaraokeDashesShown(!KaraokeDashesShown());
    if (CMidDoc* doc = GetMidDoc()) {
        doc->m_bKaraokeDashes = KaraokeDashesShown();
        doc->BuildKaraokeLines();
    }
    // Hint 0 carries no position, so the view is drawn again at the current tick.
    OnUpdate(nullptr, 0, nullptr);
}

void CKaraokeView::OnUpdate(CView* /*pSender*/, LPARAM lHint, CObject* pHint) {
    const auto code = static_cast<int>(lHint);
    // Only marks the widths as stale. Measuring needs a device context with the lyric font, which
    // DrawRows has.
    if (code == CMidDoc::kHintKaraokeLines) {
        m_widthsValid = false;
        return;
    }
    // The current tick stands unless a position hint brings an object of one of the two known
    // types.
    std::int32_t tick = m_tick;
    if (code == MidiTransport::kPositionHint) {
        if (const auto* midi = dynamic_cast<const CMidiHintObject*>(pHint)) {
            tick = midi->m_hint.tickFrom;
        } else if (const auto* time = dynamic_cast<const CMidiTimeHint*>(pHint)) {
            tick = time->m_tick;
        }
    }
    SetPlayPosition(tick);
}

void CKaraokeView::SetPlayPosition(std::int32_t tick) {
    CMidDoc* doc = GetMidDoc();
    if (tick == INT_MAX) {
        // INT_MAX must be replaced before it is stored, or the measure search and the ball's phase
        // would work on it. The cursors are reset first and then advanced to tick 0 like any other
        // position.
        tick = 0;
        if (doc) doc->ResetKaraokeCursors();
    }
    m_tick = tick;
    // The cursors must move before the repaint, since repaint runs OnDraw at once and DrawRows
    // reads them.
    if (doc) doc->AdvanceKaraokeCursors(tick);
    // Drawn now, not at the next event loop: the ball keeps the beat.
    const QRegion region = DrawnRegion();
    if (!region.isEmpty()) viewport()->repaint(region);
}

KaraokeMeasure CKaraokeView::MeasureAt(std::int32_t tick) {
    KaraokeMeasure measure;
    const CMidDoc* doc = GetMidDoc();
    if (!doc) return measure;
    const CMeasureTable& table = doc->m_MeasureTable;
    // The remembered index is clamped because the table may have become shorter since the last
    // call. If the search from there fails, the whole table is searched, and measure 0 is the last
    // resort.
    int index = table.FindMeasure(tick, std::clamp(m_measureHint, 0, std::max(table.GetCount() - 1, 0)));
    if (index < 0) index = table.FindMeasure(tick);
    if (index < 0) index = 0;
    m_measureHint = index;
    const CMeasureEvent record = table.GetMeasure(index);
    measure.start = record.m_nStart;
    measure.length = static_cast<std::int32_t>(record.m_wLength);
    measure.beats = record.m_byBeats;
    // Keeps the low three bits, 0 to 7. KaraokeBallPeriod accepts up to 6, so 7 gives a period of
    // 0 and no ball.
    measure.denominatorPower = record.m_byMeter & 7;
    return measure;
}

// Not const, because MeasureAt updates the search hint.
KaraokeBall CKaraokeView::Ball() { return PlaceKaraokeBall(GetClientRect(), MeasureAt(m_tick), m_ballDivision, m_tick); }

FontDesc CKaraokeView::LyricFont() const {
    FontDesc font;
    font.face = kFace;
    font.height = m_textHeight;
    font.weight = 400;
    return font;
}

void CKaraokeView::ComputeSyllableWidths(DeviceContext& dc) {
    // Each of the 256 byte values is measured once and a syllable's width is the sum of its bytes'
    // widths. A byte whose measurement fails counts as 0.
    std::array<std::int32_t, 256> charWidths{};
    for (int code = 0; code < 256; ++code) {
        const char ch = static_cast<char>(code);
        SIZE size{};
        if (dc.GetTextExtent(std::string_view(&ch, 1), &size)) charWidths[static_cast<std::size_t>(code)] = size.cx;
    }
    // Syllables that measure 0 get this width, so they still take up room in the row: with an 'm'
    // 30 pixels wide the gap is 150.
    const std::int32_t gap = 5 * charWidths['m'];
    const CMidDoc* doc = GetMidDoc();
    m_widths.clear();
    if (doc) {
        const bool dashes = doc->m_bKaraokeDashes;
        for (const KaraokeLine& line : doc->m_KaraokeLines) {
            std::vector<std::int32_t>& widths = m_widths.emplace_back();
            widths.reserve(line.size());
            for (const KaraokeEntry& entry : line) {
                // With dashes off, a lone underscore keeps its entry but takes no room. The 0 must
                // still be pushed, as widths are matched to syllables by index.
                if (!dashes && entry.text == "_") {
                    widths.push_back(0);
                    continue;
                }
                std::int32_t width = 0;
                // The cast is needed where char is signed: a byte of 0xE9 would otherwise become a
                // negative index.
                for (const char ch : entry.text) width += charWidths[static_cast<unsigned char>(ch)];
                widths.push_back(width == 0 ? gap : width);
            }
        }
    }
    m_widthsValid = true;
}

QRegion CKaraokeView::DrawnRegion() {
    QRegion region;
    const RECT client = GetClientRect();
    const KaraokeBall ball = Ball();
    // A window too low for a ball has bounce -32, which leaves the column out but still places the
    // rows, the first one at -32 + 48 = 16.
    if (ball.bounce > 0) {
        const RECT column = ball.Column();
        region += QRect(column.left, column.top, column.right - column.left, column.bottom - column.top);
    }
    const CMidDoc* doc = GetMidDoc();
    const int lines = doc ? static_cast<int>(doc->m_KaraokeLines.size()) : 0;
    for (int j = 0; j < lines; ++j) {
        const int top = KaraokeRowTop(m_textHeight, j, ball.bounce);
        // Row tops grow with j, so the first one below the window ends the search. With height 40
        // and bounce 118 the tops are 166, 211, 256.
        if (top >= client.bottom) break;
        region += QRect(0, top, client.right, m_textHeight);
    }
    return region;
}

void CKaraokeView::OnSize(UINT nType, int cx, int cy) {
    // Nothing to scroll or place: the next paint lays the window out again.
    CView::OnSize(nType, cx, cy);
    // The ball and the rows depend on both the width and the height, so everything is painted
    // again.
    viewport()->update();
}

// The piano roll's recording target, mouse and keys are not this view's.
void CKaraokeView::focusInEvent(QFocusEvent* event) { CView::focusInEvent(event); }
void CKaraokeView::mousePressEvent(QMouseEvent* event) { CView::mousePressEvent(event); }
void CKaraokeView::mouseMoveEvent(QMouseEvent* event) { CView::mouseMoveEvent(event); }
void CKaraokeView::mouseReleaseEvent(QMouseEvent* event) { CView::mouseReleaseEvent(event); }
void CKaraokeView::mouseDoubleClickEvent(QMouseEvent* event) { CView::mouseDoubleClickEvent(event); }
void CKaraokeView::keyPressEvent(QKeyEvent* event) { CView::keyPressEvent(event); }

}  // namespace lyr
