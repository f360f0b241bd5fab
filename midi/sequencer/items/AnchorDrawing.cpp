// The replay mark of a score anchor: the music font's repeat sign over the
// place it replays.

#include <algorithm>
#include <cstdlib>

#include "midi/sequencer/ScoreAnchor.h"
#include "midi/sequencer/items/CoordMap.h"
#include "midi/sequencer/items/TrackDrawing.h"

namespace lyr {
namespace {

// The repeat sign of the music font.
constexpr char kRepeatSign[] = "\x8B";

}  // namespace

bool CScoreAnchor::Draw(MidiView* /*view*/, CCoordMap* dc, CMidItemList* /*items*/, TrackDrawing& drawing) {
    if (!(m_wMarkFlags & kMarkReplay) || !dc || !dc->DC() || !m_pNextAnchor) return true;
    const std::int32_t length = m_pNextAnchor->m_nLength;
    if (length <= 0) return true;
    DeviceContext& out = *dc->DC();

    const std::int32_t width = dc->LPtoDPWidth(length);
    const std::int32_t height = std::abs(dc->LPtoDPHeight(drawing.rangeTop - drawing.rangeBottom));
    FontDesc font;
    font.face = drawing.musicFace;
    font.height = -std::min(width, height);
    font.weight = gdi::FW_NORMAL;
    FontDesc previous;
    if (!out.SelectFont(font, &previous)) return true;
    const unsigned align = out.SetTextAlign(gdi::TA_LEFT | gdi::TA_TOP);

    const SIZE extent = dc->GetTextExtentLP(kRepeatSign);
    const std::int32_t tick = GetAbsTime();
    dc->TextOutLP((2 * tick + length - extent.cx) / 2, (drawing.rangeTop + drawing.rangeBottom - extent.cy) / 2,
                  kRepeatSign);

    out.SetTextAlign(align);
    out.SelectFont(previous, nullptr);
    return true;
}

}  // namespace lyr
