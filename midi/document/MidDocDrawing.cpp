// The MIDI document's drawing calls for its views: each hands the document's
// drawing extents (keyboard, notes, ruler, corner) to the song's and the
// measure table's drawing.

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/CoordMap.h"
#include "midi/sequencer/items/TrackDrawing.h"

namespace lyr {
namespace {

// Far beyond any view: the grid-only drawing is bounded by its clip alone.
constexpr std::int32_t kUnbounded = 1073741;

// Of each pair of edges, the greater (the first when equal) becomes
// kUnbounded and the other its negative.
RECT Unbounded(RECT extent) {
    const bool leftGreater = extent.left >= extent.right;
    extent.left = leftGreater ? kUnbounded : -kUnbounded;
    extent.right = leftGreater ? -kUnbounded : kUnbounded;
    const bool bottomGreater = extent.bottom >= extent.top;
    extent.bottom = bottomGreater ? kUnbounded : -kUnbounded;
    extent.top = bottomGreater ? -kUnbounded : kUnbounded;
    return extent;
}

}  // namespace

int CMidDoc::DrawKeyboard(MidiView& view, CCoordMap& dc, CMidItemList* items, const RECT& clip, int track) {
    m_Song.DrawTrackKeyboard(track, view, dc, items, clip, m_rcExtent);
    return 1;
}

int CMidDoc::DrawPianoRoll(MidiView& view, CCoordMap& dc, CMidItemList* items, const RECT& clip, int track,
                           bool gridOnly) {
    if (gridOnly) {
        m_MeasureTable.DrawGrid(view, dc, clip, Unbounded(m_rcExtent[1]), m_nCurTime);
        return 1;
    }
    m_Song.DrawTrackKeyboard(track, view, dc, items, clip, m_rcExtent);
    m_MeasureTable.DrawGrid(view, dc, clip, m_rcExtent[1], m_nCurTime);
    if (track >= 0 && track < static_cast<int>(m_Song.m_tracks.size())) DrawSongTrack(track, view, dc, items, clip);
    return 1;
}

int CMidDoc::DrawPianoRollTrack(MidiView& view, CCoordMap& dc, CMidItemList* items, const RECT& clip, int track) {
    DrawSongTrack(track, view, dc, items, clip);
    return 1;
}

int CMidDoc::DrawGrid(MidiView& view, CCoordMap& dc, const RECT& clip) {
    m_MeasureTable.DrawGrid(view, dc, clip, m_rcExtent[1], m_nCurTime);
    return 1;
}

int CMidDoc::DrawRuler(MidiView& view, CCoordMap& dc, CMidItemList* items, const RECT& clip) {
    m_MeasureTable.DrawRuler(view, dc, items, clip, m_rcExtent[1], m_rcExtent[2]);
    return 1;
}

std::int32_t CMidDoc::DrawSongTrack(int track, MidiView& view, CCoordMap& dc, CMidItemList* items, const RECT& clip) {
    const int last = m_Song.GetLastTrack();
    if (view.m_noKeyboard) return 0;
    if (m_Song.m_header.m_wFormat == 0) track = 0;
    CMidiTrack* pTrack = m_Song.GetTrack(track);
    if (pTrack == nullptr || last == MidiView::kNoTrack || track > last) return 0;
    view.m_keyRangeHeight = -dc.LPtoDPHeight(kKeyRowHeight);
    TrackDrawing drawing;
    drawing.area = clip;
    drawing.extents = m_rcExtent;
    return pTrack->DrawObjects(view, dc, items, drawing) ? 1 : 0;
}

}  // namespace lyr
