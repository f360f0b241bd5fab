// The piano roll's track commands: the next and previous track, and the
// channel picker's choice of the slot the view edits and records into.

#include <stdexcept>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiTransport.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/views/roll/MidView.h"

namespace lyr {

namespace {

// How a channel's keys are named (drum names against instrument names);
// 0 for none, and for a port without an instrument set.
int KeyNamingOf(const CMidiTrack* track, int slot) {
    if (!track || slot < 0) return 0;
    try {
        return track->GetKeyNamingStyle(static_cast<std::uint8_t>(slot));
    } catch (const std::invalid_argument&) {
        return 0;
    }
}

}  // namespace

bool CMidView::CanShowNextTrack() const { return !m_allTracks && m_track != 0 && m_track != kNoTrack; }

bool CMidView::CanShowPreviousTrack() const { return CanShowNextTrack(); }

int CMidView::NextTrack() const {
    const CMidDoc* doc = GetMidDoc();
    if (!doc || m_track < 0 || m_track == kNoTrack) return kNoTrack;
    const CMidiSong& song = doc->m_Song;
    const int next = song.GetNextTrack(m_track);
    if (next != kNoTrack) return next;
    // Past the last track: the first one, skipping track 0.
    const int first = song.GetFirstTrack();
    return first != 0 ? first : song.GetNextTrack(0);
}

int CMidView::PreviousTrack() const {
    const CMidDoc* doc = GetMidDoc();
    if (!doc || m_track < 0 || m_track == kNoTrack) return kNoTrack;
    const CMidiSong& song = doc->m_Song;
    const int previous = song.GetPrevTrack(m_track);
    return previous != 0 && previous != kNoTrack ? previous : song.GetLastTrack();
}

void CMidView::DeleteCurrentTrack() {
    if (CMidDoc* doc = GetMidDoc()) DeleteShownTrack(*doc, m_track);
}

void CMidView::DeleteShownTrack(CMidDoc& document, int track) {
    if (track == 0 || track == kNoTrack) return;
    // The view asking goes with its frame while the track goes: only the document is used from here on.
    CMidDoc* doc = &document;
    doc->KeepOpenThrough([doc, track] { doc->m_Song.DeleteTrack(track, true, true); });
}

void CMidView::OnChannelPicked(int selection) {
    CMidDoc* doc = GetMidDoc();
    const int old = m_channelSlot;
    SetChannelSlot(selection + 1);
    if (!doc || m_channelSlot == old) return;
    // The notes below the ruler take the slot's colours; the keyboard
    // column is named anew when the names change kind.
    const CMidiTrack* track = CurrentTrack();
    const bool renamed = KeyNamingOf(track, old - 1) != KeyNamingOf(track, m_channelSlot - 1);
    const RECT client = GetClientRect();
    const RECT area = renamed ? RECT{client.left, AxesWidth, client.right, client.bottom} : NotesCell();
    Invalidate(&area, false);
    doc->m_Song.SetChannelOfSelection(true, this, m_channelSlot);
    doc->Transport().Recorder().SelectTargetTrack();
}

}  // namespace lyr
