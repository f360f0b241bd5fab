// Painting the overview: the track headers, the title box and the ruler,
// then one white band per shown track with the selected range shaded in
// the selected tracks, the measure grid over them, and each track's events
// drawn under its band's mapping, scaled to the pitch range every band shares.

#include <algorithm>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/TrackDrawing.h"
#include "midi/views/roll/CellClip.h"
#include "midi/views/roll/OverView.h"

namespace lyr {

namespace {

// Without notes the bands show this key range.
constexpr std::int32_t kEmptyLow = 51;
constexpr std::int32_t kEmptyHigh = 68;

// Key 60 is row 48; keys below 12 share row 0, and those past the top share the last row.
int KeyRow(std::int32_t key) { return std::clamp<std::int32_t>(key - 12, 0, kLastKeyRow); }

}  // namespace

// Paints in a fixed order: headers, title and ruler, then the common pitch range, then the bands
// and their events. The range comes before the bands because each band's mapping is built from it,
// and a changed range can end a partial paint early.
void COverView::OnDraw(DeviceContext& dc) {
    RECT update{};
    dc.GetClipBox(&update);
    m_map.AttachPaint(&dc, update);
    CMidDoc* doc = GetMidDoc();
    const auto finish = [this] {
        m_painting = false;
        // Lets go of the paint's device context, which is not valid after OnDraw; the measuring
        // one returns if a mapped context is still held. Each way out of OnDraw therefore has to
        // call this.
        m_map.Attach(m_mappedDepth > 0 ? m_measureDC.get() : nullptr);
    };
    if (doc) {
        doc->MakeCurrent();
        // Must come before anything counts bands, since it can add track 0 to the shown ones.
        FollowSongFormat();
    }
    if (update.left >= update.right || update.top >= update.bottom || !doc) {
        finish();
        return;
    }
    m_painting = true;
    SetupMapping(m_map);
    const RECT client = GetClientRect();
    // Old items in the area go before the drawing calls below, which are given the same list.
    m_items.RemoveInRect(dc, update, client);
    dc.FillRect(update, BrushDesc{gdi::BS_SOLID, kBackground});

    RECT clip{};
    RECT logical{};
    const RECT rulerArea = m_map.m_areas[2];
    // The headers, one per band, from the top of the bands area down.
    if (IntersectCells(update, KeyboardCell(), clip)) {
        m_map.DPtoLPRect(clip, &logical);
        // The lane of the first band, from y 0 down to -m_LogDY across the width of the header
        // column.
        const RECT firstLane{m_map.DPtoLPX(0), 0, m_map.DPtoLPX(KeybWidth), -m_LogDY};
        DrawClipped(dc, clip, [&] { doc->m_Song.DrawOverviewLanes(*this, m_map, &m_items, logical, firstLane); });
    }
    if (IntersectCells(update, CornerCell(), clip)) {
        m_map.DPtoLPRect(clip, &logical);
        RECT corner{};
        m_map.DPtoLPRect(CornerCell(), &corner);
        DrawClipped(dc, clip, [&] { doc->m_Song.DrawOverviewTitle(*this, m_map, &m_items, logical, corner); });
    }
    if (IntersectCells(update, RulerCell(), clip)) {
        m_map.DPtoLPRect(clip, &logical);
        DrawClipped(dc, clip,
                [&] { doc->m_MeasureTable.DrawRuler(*this, m_map, &m_items, logical, rulerArea, rulerArea); });
    }

    // The pitch range of every track over the visible ticks: a new range
    // needs every band drawn anew, not just the part asked for.
    const std::int32_t left = m_map.DPtoLPX(KeybWidth);
    const std::int32_t right = m_map.DPtoLPX(client.right);
    std::int32_t low = 0, high = 0;
    doc->m_Song.GetPitchRange(&low, &high, left, right, kNoTrack);
    // A low above the high means that no note lies in the visible ticks.
    if (low > high) {
        low = kEmptyLow;
        high = kEmptyHigh;
    }
    std::int32_t rangeMin = 0, rangeMax = 0;
    RowBounds(KeyRow(low), &rangeMin, nullptr);
    RowBounds(KeyRow(high), nullptr, &rangeMax);
    const bool whole = update.left <= client.left && update.top <= client.top && update.right >= client.right &&
                       update.bottom >= client.bottom;
    const bool changed = rangeMin != m_LogYmin || rangeMax != m_LogYmax;
    // Stored before the early return below: the full repaint it asks for then finds the range
    // unchanged and goes on to draw. Otherwise each partial paint would ask for another one.
    m_LogYmin = rangeMin;
    m_LogYmax = rangeMax;
    if (changed && !whole) {
        finish();
        InvalidateAll();
        return;
    }

    const std::vector<int> tracks = ShownTracks();
    m_bands.clear();
    for (std::size_t k = 0; k < tracks.size(); ++k) {
        Band band;
        band.track = tracks[k];
        // Device edges of the band: at the starting zoom and unscrolled, band 2 spans y -512 to
        // -768, which is pixel 84 to 116 under the 20 pixels of the axis.
        band.top = m_map.MapY(-static_cast<std::int32_t>(k) * m_LogDY);
        band.bottom = m_map.MapY(-static_cast<std::int32_t>(k + 1) * m_LogDY);
        m_bands.push_back(band);
    }

    const RECT notes = NotesCell();
    if (IntersectCells(update, notes, clip)) {
        m_map.DPtoLPRect(clip, &logical);
        // The selected range is taken as half-open, so an empty one, or one that only touches the
        // edge of the clip, shades nothing.
        const bool shadeRange =
            doc->m_nSelStart < doc->m_nSelEnd && doc->m_nSelStart < logical.right && doc->m_nSelEnd > logical.left;
        const int shadeLeft = m_map.MapX(doc->m_nSelStart) + 1;
        const int shadeRight = m_map.MapX(doc->m_nSelEnd) + 1;
        DrawClipped(dc, clip, [&] {
            dc.SelectPen(PenDesc{gdi::PS_SOLID, 1, 0});
            dc.SelectBrush(BrushDesc{gdi::BS_SOLID, 0xFFFFFF});
            for (const Band& band : m_bands) {
                dc.Rectangle(notes.left, band.top, notes.right, band.bottom);
                const CMidiTrack* track = doc->m_Song.GetTrack(band.track);
                if (shadeRange && track && (track->m_wFlags & CMidiTrack::kSelected))
                    dc.FillRect(RECT{shadeLeft, band.top + 1, shadeRight, band.bottom - 1},
                                BrushDesc{gdi::BS_SOLID, kSelectedRangeShade});
            }
            // Comes after the filled rectangles and the shading, which would paint over the lines.
            doc->m_MeasureTable.DrawGrid(*this, m_map, logical, m_map.m_areas[1]);
        });

        // Each track's events under its band's mapping.
        const POINT scale = m_map.SetMapScale(4, 4);
        for (Band& band : m_bands) {
            // Fits the pitch range into the band with 2 pixels free at each edge. For pixels 84 to
            // 116 the origin is 86 and the extent -28, so the highest pitch lands on 86 and the
            // lowest on 114. These are filled in ahead of the clip test, because GetTrackDC also
            // uses bands that are not drawn here.
            band.windYOrg = m_LogYmax;
            band.windYExt = m_LogYmax - m_LogYmin;
            band.viewYOrg = band.top + 2;
            band.viewYExt = band.top - band.bottom + 4;
            RECT bandClip{};
            CMidiTrack* track = doc->m_Song.GetTrack(band.track);
            if (!track || !IntersectCells(clip, RECT{notes.left, band.top, notes.right, band.bottom}, bandClip)) continue;
            LoadBandMapping(band);
            // Carries the loaded band values over into m_map; the clip can be converted to the
            // band's logical units only after this.
            SetupMapping(m_map);
            TrackDrawing drawing;
            m_map.DPtoLPRect(bandClip, &drawing.area);
            for (int i = 0; i < 4; ++i) drawing.extents[static_cast<std::size_t>(i)] = m_map.m_areas[i];
            drawing.rangeTop = m_LogYmax;
            drawing.rangeBottom = m_LogYmin;
            DrawClipped(dc, bandClip, [&] { track->DrawObjects(*this, m_map, &m_items, drawing); });
            RestoreOwnMapping();
        }
        m_map.SetMapScale(scale.x, scale.y);
        // m_map still holds the last drawn band's mapping, although the view's fields are
        // restored; this puts the view's own back for whoever uses the map next.
        SetupMapping(m_map);
    }
    finish();
}

}  // namespace lyr
