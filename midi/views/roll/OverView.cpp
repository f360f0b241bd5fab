// The overview's axis, scrolling, band mappings and commands.

#include "midi/views/roll/OverView.h"

#include <QScrollBar>

#include <algorithm>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/views/roll/RollCommandIds.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/WinApp.h"

namespace lyr {

namespace {

// Every track number, and every object kind of a track.
constexpr int kAllTracks = 32767;
constexpr std::uint32_t kAllObjectKinds = 0x1FFFF;

}  // namespace

COverView::COverView() {
    m_allTracks = true;
    m_overview = true;
    m_rightButtonNotes = false;
    m_LogDY = kBandHeight;
    WindXOrg = 0;
    WindYOrg = 0;
    // 4096 logical units cover 512 pixels, 8 to a pixel, so a band of 256 is 32 pixels high. The
    // negative view extent makes logical y grow upwards, which is why the bands lie at negative y.
    WindYExt = 4096;
    ViewYExt = -512;
    KeybWidth = 100;
    AxesWidth = 20;
    m_channelSlot = 0;
    m_track = kNoTrack;

    MapCommand(kShowTrackZeroCommand, [this] { ToggleShowTrackZero(); });
    MapUpdate(kShowTrackZeroCommand, [this](CCmdUI& ui) {
        const CMidDoc* doc = GetMidDoc();
        ui.Enable(doc != nullptr && doc->m_Song.m_header.m_wFormat == 1);
        ui.SetCheck(m_showTrackZero ? 1 : 0);
    });
    MapCommand(kDeleteTrackCommand, [this] { DeleteSelectedTrack(); });
    MapCommand(ID_EDIT_SELECT_ALL, [this] { SelectAllTracks(); });
    MapUpdate(kDeleteTrackCommand, [this](CCmdUI& ui) { ui.Enable(TrackToDelete() != kNoTrack); });
}

void COverView::FollowSongFormat() {
    // Only ever switches track 0 on; for other formats the user's choice stands.
    if (const CMidDoc* doc = GetMidDoc(); doc && doc->m_Song.m_header.m_wFormat == 0) m_showTrackZero = true;
}

std::vector<int> COverView::ShownTracks() const {
    std::vector<int> tracks;
    const CMidDoc* doc = GetMidDoc();
    if (!doc) return tracks;
    const CMidiSong& song = doc->m_Song;
    for (int n = song.GetFirstTrack(); n != kNoTrack; n = song.GetNextTrack(n)) {
        if (song.GetTrack(n) && (n != 0 || m_showTrackZero)) tracks.push_back(n);
    }
    return tracks;
}

int COverView::BandIndexOf(int track) const {
    const std::vector<int> tracks = ShownTracks();
    const auto found = std::find(tracks.begin(), tracks.end(), track);
    return found == tracks.end() ? -1 : static_cast<int>(found - tracks.begin());
}

// ---- Mapping ----

void COverView::SetupMapping(CCoordMap& map) {
    // Under a band's mapping the band places itself.
    if (!m_bandMapping) ViewYOrg = AxesWidth;
    CMidView::SetupMapping(map);
}

RECT COverView::GetUsedArea() const {
    const auto bands = static_cast<std::int32_t>(ShownTracks().size());
    // The area reaches down from 0: three bands of 256 end at -768.
    return RECT{SongStart(), 0, SongEnd(), -bands * m_LogDY};
}

void COverView::LoadBandMapping(const Band& band) {
    // Keeps the view's own mapping for RestoreOwnMapping. Each load needs its restore before the
    // next one, or the saved copy would be overwritten with a band's values.
    m_savedMapping = *this;
    WindYOrg = band.windYOrg;
    WindYExt = band.windYExt;
    ViewYOrg = band.viewYOrg;
    ViewYExt = band.viewYExt;
    m_bandMapping = true;
}

void COverView::RestoreOwnMapping() {
    if (!m_bandMapping) return;
    // Just the vertical values go back, so a horizontal change made while the band was loaded
    // survives.
    WindYOrg = m_savedMapping.WindYOrg;
    WindYExt = m_savedMapping.WindYExt;
    ViewYOrg = m_savedMapping.ViewYOrg;
    ViewYExt = m_savedMapping.ViewYExt;
    m_bandMapping = false;
}

std::unique_ptr<CCoordMap> COverView::GetTrackDC(int track) {
    const int index = BandIndexOf(track);
    // m_bands dates from the last paint while the index comes from the tracks shown now, so the
    // entry must also name the same track. With a band already loaded, the mapping in force is
    // used as it is.
    if (m_bandMapping || index < 0 || index >= static_cast<int>(m_bands.size()) ||
        m_bands[static_cast<std::size_t>(index)].track != track)
        return GetViewDC();
    // The map has to be fetched between load and restore to carry the band's mapping. Its scale of
    // 4 is the one OnDraw uses for the events.
    LoadBandMapping(m_bands[static_cast<std::size_t>(index)]);
    std::unique_ptr<CCoordMap> map = GetViewDC();
    map->SetMapScale(4, 4);
    RestoreOwnMapping();
    return map;
}

// ---- Vertical scrolling: whole bands ----

void COverView::VisibleBandRange(std::int32_t& top, std::int32_t& bottom) {
    CCoordMap& map = GetMappedDC();
    top = map.DPtoLPY(AxesWidth);
    bottom = map.DPtoLPY(GetClientRect().bottom);
    ReleaseMappedDC(map);
}

void COverView::UpdateVScroll(bool /*redraw*/) {
    std::int32_t top = 0, bottom = 0;
    VisibleBandRange(top, bottom);
    const std::int32_t total = static_cast<std::int32_t>(ShownTracks().size()) * m_LogDY;
    const std::int32_t visible = top - bottom;
    std::int32_t low = 0, position = 0;
    // The bar runs opposite to logical y. With ten bands (2560) and 1024 visible, the range is
    // -1536 to 0; a top of 0 puts the bar at -1536, its upper end, and a top of -1536 puts it at
    // 0.
    if (visible - total < 0) {
        low = visible - total;
        position = (visible - total) - top;
    } else if (top < 0 || -total < bottom) {
        // Everything would fit but the view is scrolled: the bar brings it back.
        low = -total;
        position = -total - top;
    }
    m_vMin = low;
    m_vMax = 0;
    QScrollBar* bar = verticalScrollBar();
    // Setting range and value can make the bar emit its change signals; the flag is up while these
    // changes come from here and not from the user.
    m_settingBars = true;
    bar->setRange(low, 0);
    bar->setPageStep(std::max(1, visible));
    bar->setSingleStep(m_LogDY);
    bar->setValue(position);
    m_settingBars = false;
}

void COverView::OnVScroll(UINT code, int thumb) {
    std::int32_t top = 0, bottom = 0;
    VisibleBandRange(top, bottom);
    const std::int32_t total = static_cast<std::int32_t>(ShownTracks().size()) * m_LogDY;
    const std::int32_t visible = top - bottom;
    std::int32_t target = WindYOrg;
    // A page is the whole bands that fit: 1000 visible units give 3 × 256 = 768. The thumb's
    // target reverses the formula of UpdateVScroll, so -1024 in a range from -1536 gives a top of
    // -512.
    const VScrollSteps steps{m_LogDY, m_LogDY * (visible / m_LogDY), (visible - total) - thumb, 0, visible - total};
    if (!VScrollTarget(code, steps, target)) return;
    // The inner min keeps the lower bound from rising above 0 when all bands fit; the only target
    // left is then 0.
    ScrollVerticallyTo(std::clamp(target, std::min(visible - total, 0), 0));
}

void COverView::SetChannelSlot(int /*slot*/) { m_channelSlot = 0; }

// ---- Commands ----

void COverView::ToggleShowTrackZero() {
    m_showTrackZero = !m_showTrackZero;
    // Undoes the switch for a format 0 song, whose only track would otherwise vanish.
    FollowSongFormat();
    m_items.RemoveAll();
    UpdateVScroll(true);
    InvalidateAll();
}

int COverView::TrackToDelete() const {
    const CMidDoc* doc = GetMidDoc();
    if (!doc) return kNoTrack;
    const CMidiSong& song = doc->m_Song;
    int chosen = kNoTrack;
    for (int n = song.GetFirstTrack(); n != kNoTrack; n = song.GetNextTrack(n)) {
        const CMidiTrack* track = song.GetTrack(n);
        if (!track || !(track->m_wFlags & CMidiTrack::kSelected)) continue;
        // Track 0 or a second selected track ends the search at once, so the command is enabled
        // only for a single, unambiguous track.
        if (n == 0 || chosen != kNoTrack) return kNoTrack;
        chosen = n;
    }
    return chosen;
}

void COverView::SelectAllTracks() {
    CMidDoc* doc = GetMidDoc();
    if (!doc) return;
    {
        const CWaitCursor wait;
        doc->m_Song.SelectTracks(0, kAllTracks, kAllObjectKinds);
    }
    // Selecting several tracks tells no view: every view of the song repaints.
    MidiHint hint;
    // 127 stands for all tracks here: OnUpdate of the overview compares against it before it drops
    // extents of other tracks.
    hint.track = 127;
    doc->UpdateViews(kHintSelectionRange, nullptr, hint);
}

void COverView::DeleteSelectedTrack() {
    CMidDoc* doc = GetMidDoc();
    const int track = TrackToDelete();
    // The choice is worked out anew when the command runs, so it does not depend on the menu's
    // last enabled state.
    if (!doc || track == kNoTrack) return;
    doc->m_Song.DeleteTrack(track, true, true);
    // The bands below the deleted track move up, so no item's stored place can be kept.
    m_items.RemoveAll();
    UpdateVScroll(true);
    InvalidateAll();
}

}  // namespace lyr
