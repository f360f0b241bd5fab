// The track a piano roll shows, its channel slot and the play cursor.

#include <algorithm>
#include <string>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiDocumentTiming.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/views/roll/MidView.h"

namespace lyr {

namespace {

// A track's label in a caption: at most 128 characters.
constexpr std::uint16_t kLabelCapacity = 129;
// Without notes a track opens on these keys.
constexpr std::int32_t kEmptyLowKey = 51;
constexpr std::int32_t kEmptyHighKey = 68;
constexpr std::int32_t kOctave = 12;
constexpr std::int32_t kMeasuresShown = 20;

// The logical y of a key's lower edge.
std::int32_t KeyBottom(std::int32_t key) { return (key - 60) * kKeyRowHeight; }

}  // namespace

void CMidView::SetTrackIndex(int track) {
    m_track = track;
    RefillChannelCombo();
    if (CMidView* linked = GetLinkedView(); linked && linked != this) linked->SetTrackIndex(track);
}

void CMidView::ShowTrack(int track) {
    CMidDoc* doc = GetMidDoc();
    if (!doc || track == kNoTrack || track == m_track) return;
    CMidiSong& song = doc->m_Song;
    // Track 0 holds the song's settings; only a single-track file shows it.
    if (track == 0 && song.m_header.m_wFormat != 0) return;
    CMidiTrack* shown = song.GetTrack(track);
    if (!shown) return;

    m_items.RemoveAll();
    std::string label;
    shown->FormatTrackName(label, kLabelCapacity, CMidiTrack::kLabelWord | CMidiTrack::kLabelNumber |
                                                       CMidiTrack::kLabelName);
    SetFrameTitle(label);

    SetTrackIndex(track);
    const int first = shown->GetFirstChannel();
    SetChannelSlot(first > 0 ? first : 1);

    const std::int32_t measure = static_cast<std::int32_t>(doc->m_MeasureTable.GetMeasure(0).m_wLength);
    SetChainWindXExt(std::max(kMeasuresShown * (measure > 0 ? measure : 96), kMinExt));

    std::int32_t low = 0, high = 0;
    song.GetPitchRange(&low, &high, 0, kNoTick, track);
    if (low > high) {
        low = kEmptyLowKey;
        high = kEmptyHighKey;
    }
    if (high - low < kOctave) {
        low -= (kOctave - (high - low)) / 2;
        high = low + kOctave;
    }
    const std::int32_t bottom = KeyBottom(low);
    const std::int32_t extent = KeyBottom(high) + kKeyRowHeight - bottom;
    SetChainWindYExt(extent);
    SetChainWindYOrg(bottom + extent / 2);

    TrackViewSettings saved;
    if (KeepsTrackSettings() && doc->GetViewState(track, saved)) ApplyViewSettings(saved, *this);

    UpdateHScroll(false);
    UpdateVScroll(false);
    InvalidateAll();
}

void CMidView::SetChannelSlot(int n) {
    const int slot = n >= 1 && n <= 16 ? n : 0;
    m_channelSlot = slot;
    SyncChannelCombo();
    // The view's use of its channel stays with the track it was taken on: a
    // new track or slot gives it back there before taking the new one.
    if (!m_allTracks) {
        CMidiTrack* track = CurrentTrack();
        const int channel = slot - 1;
        if (track != m_useTrack || channel != m_useChannel) {
            ReleaseChannelUse();
            if (track && channel >= 0) {
                track->AddChannelUse(static_cast<std::uint8_t>(channel), false);
                m_useTrack = track;
                m_useTrackNumber = m_track;
                m_useChannel = channel;
            }
        }
    }
    if (CMidView* linked = GetLinkedView(); linked && linked != this) linked->SetChannelSlot(n);
}

void CMidView::ReleaseChannelUse() {
    if (m_useChannel < 0) return;
    // Only while the track is still the song's.
    CMidDoc* doc = GetMidDoc();
    CMidiTrack* track = doc ? doc->m_Song.GetTrack(m_useTrackNumber) : nullptr;
    if (track && track == m_useTrack) track->ReleaseChannelUse(static_cast<std::uint8_t>(m_useChannel), false);
    m_useTrack = nullptr;
    m_useChannel = -1;
}

void CMidView::SetPlayPosition(std::int32_t tick) {
    if (m_painting) return;
    std::int32_t left = 0, right = 0;
    VisibleTicks(left, right);
    left = std::max(left, 0);
    if (tick != kNoTick && (tick < left || tick > right)) {
        CMidDoc* doc = GetMidDoc();
        std::int64_t origin = static_cast<std::int64_t>(WindXOrg) + (tick - left);
        // Shuttling runs the cursor against the right edge; playing pages.
        if (doc && doc->Transport().IsShuttleOn() && tick > right) origin -= right - left;
        origin = std::max<std::int64_t>(origin, SongStart());
        if (doc && origin + (right - left) > SongEnd()) {
            doc->MakeCurrent();
            SetMidiSongLength(static_cast<std::int32_t>(origin + (right - left) - doc->m_nSongOrigin), true, false,
                              this);
        }
        SetChainWindXOrg(static_cast<std::int32_t>(origin));
        UpdateHScroll(true);
        XorPlayCursor(kNoTick);
        m_drawnPlayCursor = kNoTick;
        m_items.RemoveAll();
        InvalidateAll();
        UpdateWindow();
        if (m_synchronize) SyncViews(2);
    }
    XorPlayCursor(tick);
    m_drawnPlayCursor = tick;
}

}  // namespace lyr
