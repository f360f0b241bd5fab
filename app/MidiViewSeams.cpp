/*
 * Connects the MIDI document to its windows: view kinds become view and frame objects, existing
 * views are turned back into kinds and tracks, and transport changes go to both consoles. The
 * document deals in plain numbers, so the concrete view classes are named here.
 */
#include "app/MidiViewSeams.h"

#include "app/MainFrame.h"
#include "midi/document/MidiDocTemplates.h"
#include "midi/views/console/MiniConsoleBar.h"
#include "midi/views/console/PlaybackConsole.h"
#include "midi/views/eventlist/ElstView.h"
#include "midi/views/dialogs/NewViewDlg.h"
#include "midi/views/roll/KaraokeView.h"
#include "midi/views/roll/MidView.h"
#include "midi/views/roll/MidiChildSplitterWnd.h"
#include "midi/views/roll/OverView.h"

namespace lyr {

// An unknown kind gives null. HasView lists the same four kinds, so a new kind has to be added to
// both, and to ViewKind.
CView* ProgramMidiSeams::CreateView(int kind) {
    if (kind == static_cast<int>(MidiViewKind::Overview)) return new COverView;
    if (kind == static_cast<int>(MidiViewKind::EventList)) return new CElstView;
    if (kind == static_cast<int>(MidiViewKind::Karaoke)) return new CKaraokeView;
    return kind == static_cast<int>(MidiViewKind::PianoRoll) ? new CMidView : nullptr;
}

bool ProgramMidiSeams::HasView(int kind) {
    return kind == static_cast<int>(MidiViewKind::PianoRoll) || kind == static_cast<int>(MidiViewKind::Overview) ||
           kind == static_cast<int>(MidiViewKind::EventList) || kind == static_cast<int>(MidiViewKind::Karaoke);
}

// 127 means that the view shows no single track: a roll showing all tracks, a karaoke view or some
// other view.
int ProgramMidiSeams::TrackViewTrack(const CView& view) {
    if (const auto* list = dynamic_cast<const CElstView*>(&view)) return list->m_track;
    const auto* roll = dynamic_cast<const CMidView*>(&view);
    const bool showsTrack = roll != nullptr && !roll->m_allTracks && dynamic_cast<const CKaraokeView*>(roll) == nullptr;
    return showsTrack ? roll->m_track : 127;
}

// The piano roll class is tested last, so a more special view that also passes as a CMidView is
// still reported by its own kind.
int ProgramMidiSeams::ViewKind(const CView& view) {
    if (dynamic_cast<const COverView*>(&view) != nullptr) return static_cast<int>(MidiViewKind::Overview);
    if (dynamic_cast<const CElstView*>(&view) != nullptr) return static_cast<int>(MidiViewKind::EventList);
    if (dynamic_cast<const CKaraokeView*>(&view) != nullptr) return static_cast<int>(MidiViewKind::Karaoke);
    return dynamic_cast<const CMidView*>(&view) != nullptr ? static_cast<int>(MidiViewKind::PianoRoll) : 0;
}

// Unlike CreateView, this has no null result: other kinds get the plain child frame.
CFrameWnd* ProgramMidiSeams::CreateFrame(int kind) {
    if (kind == static_cast<int>(MidiViewKind::PianoRoll)) return new CMidiChildSplitterWnd;
    return new CMidiChildWnd;
}

void ProgramMidiSeams::ShowTrack(CView& view, int track, std::int32_t /*ticks*/) {
    if (auto* roll = dynamic_cast<CMidView*>(&view)) roll->ShowTrack(track);
    if (auto* list = dynamic_cast<CElstView*>(&view)) list->ShowTrack(track);
}

bool ProgramMidiSeams::RunNewViewDialog(CMidDoc& document, NewViewChoice& choice) {
    return RunNewViewChoice(document, choice);
}

// Kind 0 is the console window and kind 1 the mini console; other kinds do nothing. Either is on
// only when show and visible both hold.
void ProgramMidiSeams::ShowPlaybackConsole(int kind, bool show, bool visible, bool convert) {
    if (kind == 0) ShowConsoleWindow(show && visible, convert);
    if (kind != 1) return;
    if (CMainFrame* frame = MainFrameWindow()) frame->MiniConsole().EnableAll(show && visible);
}

// The mini console needs the main frame, but the playback console is notified even without one.
void ProgramMidiSeams::NotifyTransport(int /*code*/, int kind, int value) {
    if (CMainFrame* frame = MainFrameWindow()) frame->MiniConsole().UpdateButtons(kind);
    NotifyPlaybackConsole(kind, value);
}

}  // namespace lyr
