// Painting the piano roll: each cell under its own clip, drawn by the song
// (keyboard, ruler with the track's Program Change markers, grid, the
// track's events); the selected range shaded.

#include <array>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/TrackDrawing.h"
#include "midi/views/roll/CellClip.h"
#include "midi/views/roll/MidView.h"
#include "midi/views/roll/KeyBoard.h"

namespace lyr {

void CMidView::OnDraw(DeviceContext& dc) {
    RECT update{};
    dc.GetClipBox(&update);
    m_map.AttachPaint(&dc, update);
    // From here the map is the paint's: what the set-up sets off (a longer
    // song, its hint) converts through it.
    m_painting = true;
    SetupMapping(m_map);
    CMidDoc* doc = GetMidDoc();
    if (update.left >= update.right || update.top >= update.bottom || !doc) {
        m_painting = false;
        m_map.Attach(m_mappedDepth > 0 ? m_measureDC.get() : nullptr);
        return;
    }
    const RECT client = GetClientRect();
    m_items.RemoveInRect(dc, update, client);
    dc.FillRect(update, BrushDesc{gdi::BS_SOLID, kBackground});

    std::array<RECT, 4> extents{};
    for (int i = 0; i < 4; ++i) extents[static_cast<std::size_t>(i)] = m_map.m_areas[i];
    const RECT& notesArea = extents[1];
    const RECT& rulerArea = extents[2];
    RECT clip{};
    RECT logical{};

    if (IntersectCells(update, KeyboardCell(), clip)) {
        DrawClipped(dc, clip, [&] { doc->m_Song.DrawTrackKeyboard(m_track, *this, m_map, &m_items, clip, extents); });
    }
    if (IntersectCells(update, RulerCell(), clip)) {
        m_map.DPtoLPRect(clip, &logical);
        DrawClipped(dc, clip, [&] {
            doc->m_MeasureTable.DrawRuler(*this, m_map, &m_items, logical, rulerArea, rulerArea);
            // The track's Program Change markers sit in the band, over the ruler.
            if (CMidiTrack* track = CurrentTrack()) {
                TrackDrawing drawing;
                drawing.area = logical;
                drawing.extents = extents;
                drawing.kinds = 1u << 5;
                track->DrawObjects(*this, m_map, &m_items, drawing);
            }
        });
    }
    if (IntersectCells(update, NotesCell(), clip)) {
        m_map.DPtoLPRect(clip, &logical);
        DrawClipped(dc, clip, [&] {
            CMidiTrack* track = CurrentTrack();
            // The selected time range of a selected track, shaded.
            if (track && (track->m_wFlags & CMidiTrack::kSelected) && doc->m_nSelStart < doc->m_nSelEnd &&
                doc->m_nSelStart < logical.right && doc->m_nSelEnd > logical.left) {
                const RECT notes = NotesCell();
                dc.FillRect(RECT{m_map.MapX(doc->m_nSelStart) + 1, notes.top, m_map.MapX(doc->m_nSelEnd) + 1,
                                 notes.bottom},
                            BrushDesc{gdi::BS_SOLID, kSelectedRangeShade});
            }
            DrawRowLines(*this, m_map, logical);
            doc->m_MeasureTable.DrawGrid(*this, m_map, logical, notesArea);
            if (track) {
                TrackDrawing drawing;
                drawing.area = logical;
                drawing.extents = extents;
                track->DrawObjects(*this, m_map, &m_items, drawing);
            }
        });
    }
    m_painting = false;
    m_map.Attach(m_mappedDepth > 0 ? m_measureDC.get() : nullptr);
}

}  // namespace lyr
