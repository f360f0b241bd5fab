// New windows of a MIDI document chosen in the New View dialog: View > New
// MIDI View, Window > New Window, the Window menu's kinds, and the window
// recording goes into.

#include "midi/document/MidDoc.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiTrack.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/View.h"

namespace lyr {
namespace {

constexpr int kNoTrack = CMidiSong::kNoTrack;
constexpr int kPianoRoll = 1;
constexpr int kEventList = 2;
constexpr int kOverview = 3;
constexpr int kKaraoke = 4;

// Whether the track holds events of a channel. (Its channel counters would
// also count the views that show one of its channels.)
bool HasChannelEvents(const CMidiTrack& track) {
    MidiNode pos = track.m_objects.Head();
    while (const CMidiEvent* event = track.StepEvent(pos, true)) {
        if (event->GetChannel() <= 15) return true;
    }
    return false;
}

}  // namespace

bool CMidDoc::NewMidiView(bool record, int kind, int track) {
    MakeCurrent();
    CView* active = GetActiveMidiView();
    const int activeTrack = active ? MidiDocumentCalls().TrackViewTrack(*active) : kNoTrack;
    // Recording goes into the active piano roll's track while that holds nothing.
    if (record && active && activeTrack != kNoTrack) {
        const CMidiTrack* shown = m_Song.GetTrack(activeTrack);
        if (shown && !HasChannelEvents(*shown)) return true;
    }

    NewViewChoice choice;
    if (record) {
        choice.kind = kPianoRoll;
        choice.track = track != kNoTrack ? track : m_Song.CountTracks();
        choice.newTrack = true;
    } else if (kind == kPianoRoll || (kind == 0 && active)) {
        choice.kind = kPianoRoll;
        choice.track = track != kNoTrack ? track : activeTrack == kNoTrack ? -1 : activeTrack;
    } else if (kind == kEventList) {
        choice.kind = kEventList;
        choice.track = track != kNoTrack ? track : -1;
    } else if (kind == 0) {
        choice.kind = kOverview;
        choice.track = -1;
    } else if (kind == kOverview || kind == kKaraoke) {
        OpenView(kind, 0);
        return true;
    } else {
        return false;
    }
    // The dialog counts over the song's non-empty tracks; the window shows a
    // track number.
    if (choice.track >= 0 && m_Song.GetTrack(choice.track) != nullptr) {
        choice.track = m_Song.GetTrackOrdinal(choice.track);
    }
    if (!MidiDocumentCalls().RunNewViewDialog(*this, choice)) return false;

    int chosen = kNoTrack;
    if (choice.kind == kPianoRoll || choice.kind == kEventList) {
        if (choice.track >= 0 && choice.track < m_Song.CountTracks()) {
            chosen = m_Song.GetNthTrack(choice.track);
        } else {
            // The new-track item: the track after the last one.
            const int last = m_Song.GetLastTrack();
            chosen = last == kNoTrack ? 0 : last + 1;
        }
    } else {
        chosen = 0;
    }
    if (record) {
        if (CView* shown = FindView(choice.kind, chosen)) {
            if (auto* frame = dynamic_cast<CMDIChildWnd*>(shown->GetParentFrame())) frame->MDIActivate();
            shown->GetWidget()->setFocus();
            return true;
        }
    }
    // The new-track item makes its track first.
    if (chosen != kNoTrack && m_Song.GetTrack(chosen) == nullptr &&
        m_Song.AddTrack(true, chosen, true, true) == kNoTrack) {
        return true;
    }
    OpenView(choice.kind, chosen);
    return true;
}

bool CMidDoc::ChooseRecordWindow(int track) {
    return !MidiDocumentCalls().HasNewViewDialog() || NewMidiView(true, 0, track);
}

void CMidDoc::OnWindowView(UINT command) {
    CView* active = GetActiveMidiView();
    int track = kNoTrack;
    if (active) {
        const int kind = MidiDocumentCalls().ViewKind(*active);
        if (kind == kPianoRoll || kind == kEventList) track = MidiDocumentCalls().TrackViewTrack(*active);
    }
    NewMidiView(false, static_cast<int>(command - kWindowPianoRollCommand) + kPianoRoll, track);
}

}  // namespace lyr
