/*
 * Handles the mouse on the track headers and the title box of the overview. In both, a release
 * first lets the base class finish its work and then checks the flags saved beforehand: a finished
 * drag resizes the header column, and also the lanes or the ruler band, before the view is
 * repainted. A release on a track header that resized nothing changes the track selection and then
 * selects the objects in the time range to match. Right clicks and double-clicks pass on to the
 * application's dialogs and views through the sequencer hooks.
 */
#include "midi/sequencer/items/OverviewItems.h"

#include <algorithm>
#include <new>

#include "midi/sequencer/EventIterator.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/MidiView.h"

namespace lyr {

namespace {

std::int32_t Width(const RECT& rect) { return rect.right - rect.left; }
std::int32_t Height(const RECT& rect) { return rect.bottom - rect.top; }

// The value scaled by new / old (old 0 keeps it).
std::int32_t Scaled(std::int32_t value, std::int32_t newSize, std::int32_t oldSize) {
    // The product is formed in 64 bits so that it cannot overflow, and the division drops the
    // fraction: 100 scaled from 120 to 150 gives 125.
    if (oldSize == 0) return value;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(value) * newSize / oldSize);
}

// The header column of the view and its chained views takes the width the
// outline gives the item; false when the width did not change.
bool ResizeHeaderColumn(const CMidItem& item, MidiView& view) {
    const std::int32_t width = Width(item.m_rect), newWidth = Width(item.m_outline);
    if (newWidth == width || width == 0) return false;
    // The column is scaled by the item's ratio because the two widths need not be equal: with a
    // column of 120, an item widened from 100 to 150 gives 180.
    const std::int32_t column = Scaled(view.KeybWidth, newWidth, width);
    view.SetChainViewXOrg(column);
    view.SetKeybWidth(column);
    return true;
}

// The end of a resize: scroll ranges, the other views' x mapping and a
// repaint of the whole view.
void FinishResize(MidiView& view, bool widthChanged) {
    // A change of height alone leaves the horizontal mapping as it was, so only the repaint is
    // needed then.
    if (widthChanged) {
        view.UpdateHScroll(0, 1);
        if (view.ViewOption() != 0) view.SendXMapping(3);
    }
    view.Invalidate(nullptr, true);
    view.UpdateWindow();
}

bool Selected(const CMidiTrack& track) { return (track.m_wFlags & CMidiTrack::kSelected) != 0; }

}  // namespace

// ---- Track header ----

COverTrackItem::COverTrackItem(MidiView* view) : CMidItem(view) {
    m_owner = kOverTrackOwner;
    SetFlags(kOverTrackZones);
}

// Looks the track up on each call instead of keeping a pointer, since the header can outlive its
// track.
CMidiTrack* COverTrackItem::Track() const {
    if (m_trackNumber < 0 || m_trackNumber == CMidiSong::kNoTrack) return nullptr;
    return MidiCalls().GetTrack(m_trackNumber);
}

// Answers 0 when nothing was resized, which tells OnLButtonUp to treat the release as a click.
int COverTrackItem::ApplyResize(int answer, std::uint16_t flagsBefore, MidiView& view) {
    if (!(flagsBefore & kItemDragging) || answer != kItemHandled) return 0;
    const bool widthChanged = ResizeHeaderColumn(*this, view);
    const std::int32_t lanesTop = view.AxesWidth;
    // Heights count from the top of the first lane, because all lanes scale together. With lanes
    // starting at 40, a bottom edge dragged from 240 to 340 scales them by 300 to 200. Edges at or
    // above the first lane's top are refused, as they give no usable ratio.
    const std::int32_t oldHeight = m_rect.bottom - lanesTop, newHeight = m_outline.bottom - lanesTop;
    const bool heightChanged = Height(m_outline) != Height(m_rect) && oldHeight > 0 && newHeight > 0;
    // Lanes of whole pixels; the first lane's top stays where it is.
    if (heightChanged) view.ScaleRows(lanesTop, oldHeight, newHeight, view.m_LogDY);
    if (!widthChanged && !heightChanged) return 0;
    FinishResize(view, widthChanged);
    return kItemHandled;
}

void COverTrackItem::SelectTracks(CMidiSong& song, CMidiTrack& track, unsigned keys) const {
    const int number = m_trackNumber;
    auto eachTrack = [&song](auto&& visit) {
        for (int n = song.GetFirstTrack(); n != CMidiSong::kNoTrack; n = song.GetNextTrack(n)) {
            if (CMidiTrack* each = song.GetTrack(n)) visit(n, *each);
        }
    };
    if (keys & kKeyCtrl) {
        track.SetSelected(!Selected(track));
        // Only a track being switched on becomes current; switching one off leaves the current
        // track alone.
        if (Selected(track)) song.m_nCurrentTrack = static_cast<std::int8_t>(number);
    } else if (keys & kKeyShift) {
        // The range runs from the current track to the clicked one in either direction: current 5
        // and a click on 2 select 2 to 5 and clear the rest. The current track does not move, so
        // further Shift clicks count from the same place. Without a current track only the clicked
        // one is selected.
        const int current = song.m_nCurrentTrack;
        const int first = current == CMidiSong::kNoTrack ? number : std::min(current, number);
        const int last = current == CMidiSong::kNoTrack ? number : std::max(current, number);
        eachTrack([&](int n, CMidiTrack& each) { each.SetSelected(n >= first && n <= last); });
    } else {
        eachTrack([&](int n, CMidiTrack& each) { each.SetSelected(n == number); });
        song.m_nCurrentTrack = static_cast<std::int8_t>(number);
    }
}

int COverTrackItem::OnLButtonUp(MidiView& view, unsigned keys, int x, int y, int hit) {
    // Saved before the base handler, which may end the drag and change the flags.
    const std::uint16_t flagsBefore = m_flags;
    const int answer = CMidItem::OnLButtonUp(view, keys, x, y, hit);
    if (answer != kItemHandled) return answer;
    // A drag that resized the header changes no selection.
    if (ApplyResize(kItemHandled, flagsBefore, view) != 0) return kItemHandled;
    MidiSequencerHooks& calls = MidiCalls();
    CMidiSong* song = calls.Song();
    CMidiTrack* track = Track();
    if (!song || !track) return kItemHandled;  // the header outlived its track

    SelectTracks(*song, *track, keys);
    song->UnselectAll(nullptr);
    std::int32_t start = 0, end = 0;
    calls.GetTimeRange(start, end);
    // Ctrl can switch off the last selected track. No track is current then, and the time range
    // shrinks to its start.
    if (song->CountSelectedTracks(nullptr, nullptr) == 0) {
        song->m_nCurrentTrack = CMidiSong::kNoTrack;
        song->SelectRange(start, start, nullptr, CTrackCursor::kAllObjects);
        return kItemHandled;
    }
    if (start >= end) {
        // No time selection: the whole song of the selected tracks.
        song->SelectRange(0, song->GetEndTime(), nullptr, CTrackCursor::kAllObjects);
        return kItemHandled;
    }
    // An existing time range is kept, and just its objects are selected. Views are then told once
    // for each selected track, with the slot index as track number; empty slots are skipped.
    song->SelectObjectsInRange(CTrackCursor::kAllObjects);
    for (std::size_t n = 0; n < song->m_tracks.size(); ++n) {
        const CMidiTrack* each = song->m_tracks[n];
        if (!each || !Selected(*each)) continue;
        MidiHint hint;
        hint.track = static_cast<std::uint8_t>(n);
        calls.UpdateViews(kHintSelectionRange, nullptr, hint);
    }
    return kItemHandled;
}

int COverTrackItem::OnRButtonUp(MidiView& view, unsigned keys, int x, int y, int hit) {
    const int answer = CMidItem::OnRButtonUp(view, keys, x, y, hit);
    if (answer != kItemHandled) return answer;
    // A header whose track is gone still counts the click as handled but opens nothing.
    if (Track()) MidiCalls().ShowTrackProperties(m_trackNumber);
    return kItemHandled;
}

int COverTrackItem::OnLButtonDblClk(MidiView& view, unsigned keys, int x, int y, int hit) {
    const int answer = CMidItem::OnLButtonDblClk(view, keys, x, y, hit);
    if (answer != kItemHandled) return answer;
    if (Track()) MidiCalls().OpenTrackView(m_trackNumber);
    return kItemHandled;
}

// ---- Title box ----

COverTitleItem::COverTitleItem(MidiView* view) : CMidItem(view) {
    m_owner = kOverTitleOwner;
    SetFlags(kOverTitleZones);
}

// Unlike the track header's version, this passes the base answer through when there was no drag,
// since no click action follows.
int COverTitleItem::ApplyResize(int answer, std::uint16_t flagsBefore, MidiView& view) {
    if (!(flagsBefore & kItemDragging) || answer != kItemHandled) return answer;
    const bool widthChanged = ResizeHeaderColumn(*this, view);
    const std::int32_t height = Height(m_rect), newHeight = Height(m_outline);
    const bool heightChanged = newHeight != height && height != 0;
    if (heightChanged) {
        // The ruler band follows the title box's ratio: a band of 40 with the box going from 20 to
        // 30 becomes 60. The band is stored before the vertical scroll range is updated, so that
        // the range can follow the new size.
        const std::int32_t band = Scaled(view.AxesWidth, newHeight, height);
        view.SetChainViewYOrg(band);
        view.AxesWidth = band;
        view.UpdateVScroll(0, 1);
    }
    if (widthChanged || heightChanged) FinishResize(view, widthChanged);
    return kItemHandled;
}

int COverTitleItem::OnLButtonUp(MidiView& view, unsigned keys, int x, int y, int hit) {
    // The flags need their own statement before the call, because the base handler runs while the
    // arguments are evaluated.
    const std::uint16_t flagsBefore = m_flags;
    return ApplyResize(CMidItem::OnLButtonUp(view, keys, x, y, hit), flagsBefore, view);
}

int COverTitleItem::OnRButtonUp(MidiView& view, unsigned keys, int x, int y, int hit) {
    const int answer = CMidItem::OnRButtonUp(view, keys, x, y, hit);
    if (answer != kItemHandled) return answer;
    MidiCalls().ShowFileSettings();
    return kItemHandled;
}

int COverTitleItem::OnLButtonDblClk(MidiView& view, unsigned keys, int x, int y, int hit) {
    const int answer = CMidItem::OnLButtonDblClk(view, keys, x, y, hit);
    if (answer != kItemHandled) return answer;
    // The title is taken from the score before the settings open, so they can already show it.
    MidiCalls().TitleFromScore();
    MidiCalls().ShowFileSettings();
    return kItemHandled;
}

// Allocation failure gives null instead of an exception, so the result must be checked before use.
COverTrackItem* NewOverTrackItem(MidiView* view) { return new (std::nothrow) COverTrackItem(view); }
COverTitleItem* NewOverTitleItem(MidiView* view) { return new (std::nothrow) COverTitleItem(view); }

}  // namespace lyr
