#pragma once
// The overview: every track of a MIDI document at once, one band per track
// stacked from the top, each showing its track's notes scaled to the pitch
// range of the visible part of the song. The left column holds the track
// headers, the top band the title box and the ruler. It is the piano roll in
// its all-tracks mode with its own vertical axis: band k spans logical y
// -k × m_LogDY down to -(k + 1) × m_LogDY, and WindYOrg is the y at the top
// of the bands area (0 down to visible height - total height). Horizontal
// mapping, scrolling, zoom, the mouse and the play cursor are the piano
// roll's.

#include <cstdint>
#include <memory>
#include <vector>

#include "midi/views/roll/MidView.h"

namespace lyr {

// Overview menu: Show Track 0 (a format-1 song hides its conductor track).
inline constexpr UINT kShowTrackZeroCommand = 32895;

class COverView : public CMidView {
public:
    // One shown band: its track and the vertical mapping that puts the
    // common pitch range into it; its device edges.
    struct Band {
        int track = kNoTrack;
        std::int32_t windYOrg = 0;
        std::int32_t windYExt = 0;
        std::int32_t viewYOrg = 0;
        std::int32_t viewYExt = 0;
        std::int32_t top = 0;
        std::int32_t bottom = 0;
    };
    // The band height in logical units (32 pixels at the starting zoom).
    static constexpr std::int32_t kBandHeight = 256;

    COverView();

    void OnDraw(DeviceContext& dc) override;
    // The document's hints, band by band (see OverViewHints.cpp).
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void SetupMapping(CCoordMap& map) override;
    RECT GetUsedArea() const override;
    void UpdateVScroll(bool redraw) override;
    void OnVScroll(UINT code, int thumb) override;
    // A track's band mapping, for the items that draw or hit-test its
    // events; the view's own mapping when the track has no band.
    std::unique_ptr<CCoordMap> GetTrackDC(int track) override;
    // The overview edits no channel.
    void SetChannelSlot(int slot) override;
    bool KeepsTrackSettings() const override { return false; }

    // The tracks that get a band, in song order (track 0 only when shown).
    std::vector<int> ShownTracks() const;
    // The bands of the last paint.
    const std::vector<Band>& Bands() const { return m_bands; }
    // The pitch range every band shows (pitch y of its upper and lower
    // edge); both 0 until the first paint.
    std::int32_t LogYMax() const { return m_LogYmax; }
    std::int32_t LogYMin() const { return m_LogYmin; }
    // The one selected track after track 0 that Delete Track removes;
    // kNoTrack unless exactly one such track is selected and track 0 is not.
    int TrackToDelete() const;
    void ToggleShowTrackZero();

private:
    // Format 0 always shows its only track 0.
    void FollowSongFormat();
    // The band of a track among ShownTracks(); -1 when it has none.
    int BandIndexOf(int track) const;
    // Puts a band's vertical mapping into the view's fields.
    void LoadBandMapping(const Band& band);
    void RestoreOwnMapping();
    void DeleteSelectedTrack();
    // Edit > Select All: every object of every track.
    void SelectAllTracks();
    // Top and bottom of the bands area in logical y.
    void VisibleBandRange(std::int32_t& top, std::int32_t& bottom);

    std::vector<Band> m_bands;
    std::int32_t m_LogYmax = 0;
    std::int32_t m_LogYmin = 0;
    // The view's own vertical mapping while a band's is loaded.
    MappingBlock m_savedMapping;
    bool m_bandMapping = false;
};

}  // namespace lyr
