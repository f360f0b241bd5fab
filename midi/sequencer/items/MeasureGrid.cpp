// The measure grid behind the piano roll: bar lines, beat lines where a beat
// has room, and the current time.

#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/items/CoordMap.h"
#include "midi/sequencer/items/MidiView.h"

namespace lyr {
namespace {

// COLORREF keeps red in its low byte, so 0x0000A0 is a dark red and 0x0000FF a full red, while
// 0xE08080 is a light blue.
constexpr COLORREF kBarLine = 0x0000A0;
constexpr COLORREF kBeatLine = 0xE08080;
constexpr COLORREF kTimeLine = 0x0000FF;
// Beat lines need a beat wider than this, in pixels.
constexpr std::int32_t kMinBeatWidth = 7;
constexpr std::int32_t kNoCurrentTime = 2147483647;

void VerticalLine(CCoordMap& dc, std::int32_t tick, const RECT& extent) {
    dc.MoveToLP(tick, extent.top);
    dc.LineToLP(tick, extent.bottom);
}

}  // namespace

void CMeasureTable::DrawGrid(MidiView& view, CCoordMap& dc, const RECT& clip, const RECT& extent,
                             std::int32_t currentTime) const {
    DeviceContext* out = dc.DC();
    if (view.m_drawingSuspended || !out || m_records.empty()) return;
    int first = 0;
    int last = 0;
    VisibleRange(extent, first, last);

    const CMeasureEvent& opening = m_records[static_cast<std::size_t>(first)];
    // The first visible measure decides for the whole pass whether beats have room. Its beat count
    // is tested first, so a measure of zero beats never becomes a divisor.
    const bool beats =
        opening.m_byBeats != 0 && dc.LPtoDPWidth(static_cast<std::int32_t>(opening.m_wLength / opening.m_byBeats)) >
                                      kMinBeatWidth;
    const PenDesc previous = out->SelectPen(PenDesc{gdi::PS_SOLID, 1, kBarLine});
    for (int i = first; i <= last; ++i) {
        const CMeasureEvent& measure = m_records[static_cast<std::size_t>(i)];
        if (measure.m_nStart >= clip.right || measure.End() <= clip.left) continue;
        out->SelectPen(PenDesc{gdi::PS_SOLID, 1, kBarLine});
        VerticalLine(dc, measure.m_nStart, extent);
        if (!beats || measure.m_byBeats == 0) continue;
        const std::int64_t beat = measure.m_wLength / measure.m_byBeats;
        // A measure with fewer ticks than beats gives a beat of 0, and the loop below would then
        // never advance.
        if (beat <= 0) continue;
        out->SelectPen(PenDesc{gdi::PS_SOLID, 1, kBeatLine});
        // Starts one beat in, because the bar line already marks the start: start 1920, length
        // 1920 and 4 beats give lines at 2400, 2880 and 3360.
        for (std::int64_t tick = measure.m_nStart + beat; tick < measure.End(); tick += beat)
            VerticalLine(dc, static_cast<std::int32_t>(tick), extent);
    }
    // Drawn after the measures, so that the time line lies over a bar or beat line at the same
    // tick.
    if (currentTime != kNoCurrentTime && currentTime >= clip.left && currentTime < clip.right) {
        out->SelectPen(PenDesc{gdi::PS_SOLID, 1, kTimeLine});
        VerticalLine(dc, currentTime, extent);
    }
    out->SelectPen(previous);
}

}  // namespace lyr
