// The piano roll's command map: the Realtime menu's transport and recording
// options, the transport commands only controls send, and the view's Edit
// and Options commands. Each reads the view's document and current track.

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDialogs.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/document/MidiTransport.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/views/roll/MidView.h"
#include "midi/views/roll/MidiViewHints.h"
#include "midi/views/roll/MidiZoomMode.h"
#include "midi/views/roll/PlayRangeCommand.h"
#include "midi/views/roll/RollCommandIds.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"

namespace lyr {

namespace {

// Every object kind of a track.
constexpr std::uint32_t kAllObjectKinds = 0x1FFFF;

}  // namespace

// Fills the view's command map, pairing most commands with an update handler that sets the enabled
// state, check mark or text of their controls. The handlers capture the view, not its document or
// track, so each call looks these up afresh and follows a later track change. Without a document
// the document commands do nothing.
void CMidView::MapViewCommands() {
    MapTransportCommands();
    MapRecorderCommands();

    // Edit.
    MapCommand(ID_EDIT_SELECT_ALL, [this] {
        if (CMidDoc* doc = GetMidDoc()) {
            // The wait cursor lasts until the end of this block, so it has to be created before
            // the selection call it covers.
            const CWaitCursor wait;
            doc->m_Song.SelectTracks(m_track, m_track, kAllObjectKinds);
        }
    });
    MapUpdate(ID_EDIT_SELECT_ALL, [](CCmdUI& ui) { ui.Enable(true); });
    MapCommand(kDeleteTrackCommand, [this] { DeleteCurrentTrack(); });
    // Neither track 0 nor a view without a track offers deletion, so the command is enabled from
    // track 1 up.
    MapUpdate(kDeleteTrackCommand, [this](CCmdUI& ui) { ui.Enable(m_track != 0 && m_track != kNoTrack); });

    // File > Close closes this window; the document goes with its last one.
    MapCommand(ID_FILE_CLOSE, [this] {
        // Closing the widget instead of destroying the frame sends Qt's close event, which leaves
        // the window a chance to refuse.
        if (CFrameWnd* frame = GetParentFrame()) frame->GetWidget()->close();
    });

    // Options and the tool bars.
    MapCommand(kTrackPropertiesCommand, [this] {
        // The document and the track are tested again here because the update handler only sets
        // the state of controls and does not guard a command sent directly.
        if (CMidDoc* doc = GetMidDoc(); doc && CurrentTrack()) doc->OnTrackProperties(m_track);
    });
    MapUpdate(kTrackPropertiesCommand, [this](CCmdUI& ui) {
        ui.Enable(CurrentTrack() != nullptr && MidiDialogCalls().HasDialog(MidiDialogKind::TrackProperties));
    });
    // The check mark reads this view's own flag, which is enough because ToggleSynchronize writes
    // the same value to every piano roll of the document.
    MapCommand(kSynchronizeCommand, [this] { ToggleSynchronize(); });
    MapUpdate(kSynchronizeCommand, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(m_synchronize ? 1 : 0);
    });
    // Zoom mode belongs to no single view, so these two handlers capture nothing; the mouse
    // handlers of every piano roll ask the same MidiZoomMode().
    MapCommand(kZoomModeCommand, [] { ToggleMidiZoomMode(); });
    MapUpdate(kZoomModeCommand, [](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(MidiZoomMode() ? 1 : 0);
    });
    MapCommand(kNextTrackCommand, [this] {
        if (CanShowNextTrack()) ShowTrack(NextTrack());
    });
    MapUpdate(kNextTrackCommand, [this](CCmdUI& ui) {
        const CMidDoc* doc = GetMidDoc();
        // With a count of 5 the command is enabled up to track 3 and disabled on track 4.
        ui.Enable(doc && CanShowNextTrack() && m_track < doc->m_Song.CountTracks() - 1);
    });
    MapCommand(kPreviousTrackCommand, [this] {
        if (CanShowPreviousTrack()) ShowTrack(PreviousTrack());
    });
    MapUpdate(kPreviousTrackCommand, [this](CCmdUI& ui) {
        const CMidDoc* doc = GetMidDoc();
        // Stepping back stops at track 1, so the command does not lead to track 0. With a count of
        // 3 it is enabled on track 2 and disabled on track 1.
        ui.Enable(doc && CanShowPreviousTrack() && doc->m_Song.CountTracks() > 2 && m_track > 1);
    });
    MapCommand(kVirtualDrumKitDefinitionCommand, [this] {
        if (CMidDoc* doc = GetMidDoc()) doc->OnVirtualDrumKitDefinition();
    });
    MapUpdate(kVirtualDrumKitDefinitionCommand,
              [](CCmdUI& ui) { ui.Enable(MidiDocumentCalls().HasVirtualDrumKitDialog()); });
}

// Takes the new state from this view and gives it to every piano roll of the document, so views
// that disagreed agree afterwards. The cast skips views of other kinds.
void CMidView::ToggleSynchronize() {
    CMidDoc* doc = GetMidDoc();
    if (!doc) return;
    const bool on = !m_synchronize;
    for (CView* view : doc->GetViews()) {
        if (auto* midi = dynamic_cast<CMidView*>(view)) midi->m_synchronize = on;
    }
    // The flags are set in all views before the hint goes out. On that hint the other piano rolls
    // take over the horizontal range it carries, while the sender ignores its own. Switching off
    // sends nothing, so each view stays where it is.
    if (on) SyncViews(kHintSyncOn);
}

// Builds most entries from two local helpers, toggle and action, and writes out those that need
// the view, the document or a changing text. The transport is looked up on each call and is null
// without a document, which disables the control and makes the command do nothing.
void CMidView::MapTransportCommands() {
    const auto transport = [this]() -> MidiTransport* {
        CMidDoc* doc = GetMidDoc();
        return doc ? &doc->Transport() : nullptr;
    };
    // A command on the transport, enabled (and checked) as the transport says.
    const auto toggle = [this, transport](UINT command, auto run, auto enabled, auto checked) {
        // The handlers outlive this function, so they hold copies of transport and of the
        // callables passed in; capturing these locals by reference would leave them dangling.
        MapCommand(command, [transport, run] {
            if (MidiTransport* t = transport()) run(*t);
        });
        MapUpdate(command, [transport, enabled, checked](CCmdUI& ui) {
            MidiTransport* t = transport();
            ui.Enable(t && enabled(*t));
            ui.SetCheck(t && checked(*t) ? 1 : 0);
        });
    };
    // The same as toggle but without a check mark, for commands that have no on or off state.
    const auto action = [this, transport](UINT command, auto run, auto enabled) {
        MapCommand(command, [transport, run] {
            if (MidiTransport* t = transport()) run(*t);
        });
        MapUpdate(command, [transport, enabled](CCmdUI& ui) {
            MidiTransport* t = transport();
            ui.Enable(t && enabled(*t));
        });
    };
    const auto playing = [](MidiTransport& t) { return t.Player().IsPlaying(); };
    const auto recording = [](MidiTransport& t) { return t.Recorder().IsRecording(); };

    // Play follows this view; it reads "Pause" while anything runs unpaused.
    MapCommand(kPlayCommand, [this, transport] {
        if (MidiTransport* t = transport()) t->OnPlay(this);
    });
    MapUpdate(kPlayCommand, [transport](CCmdUI& ui) {
        MidiTransport* t = transport();
        ui.Enable(t && t->IsPlayEnabled());
        ui.SetText(t && t->IsRunningUnpaused() ? "Pause" : "Play");
    });
    action(kStopCommand, [](MidiTransport& t) { t.OnRealtimeStop(); }, [](MidiTransport& t) { return t.IsRunning(); });
    toggle(kRecordCommand, [](MidiTransport& t) { t.OnRecord(); }, [](MidiTransport& t) { return t.CanRecord(); },
           [](MidiTransport& t) { return t.IsRecordArmed(); });
    // A new track in a new piano roll, armed to record into.
    MapCommand(kRecordNewTrackCommand, [this] {
        CMidDoc* doc = GetMidDoc();
        if (!doc) return;
        // The track has to exist before a view can open on it, and recording is armed only once
        // that view is open. Failure of either step returns before arming.
        const int track = doc->m_Song.AddTrack(true, kNoTrack, true, true);
        if (track == kNoTrack || !doc->OpenView(CMidDoc::kPianoRollView, track)) return;
        // OnRecord also serves the checkable Record command, so it is called only when recording
        // is not yet armed; an armed state stays as it is.
        if (!doc->Transport().IsRecordArmed()) doc->Transport().OnRecord();
    });
    MapUpdate(kRecordNewTrackCommand, [transport](CCmdUI& ui) {
        MidiTransport* t = transport();
        ui.Enable(t && t->CanRecord());
        ui.SetCheck(t && t->IsRecordArmed() ? 1 : 0);
    });
    toggle(kSoloCommand, [](MidiTransport& t) { t.ToggleSolo(); }, [](MidiTransport& t) { return t.CanToggleSolo(); },
           [](MidiTransport& t) { return t.IsSoloOn(); });
    toggle(kLoopCommand, [](MidiTransport& t) { t.ToggleLoop(); }, [](MidiTransport& t) { return t.CanToggleLoop(); },
           [](MidiTransport& t) { return t.IsLoopOn(); });
    // Switches the same loop flag as the command above but under a different condition: only
    // recording disables it, so it stays available during playback.
    toggle(kLoopOptionCommand, [](MidiTransport& t) { t.ToggleLoop(); },
           [recording](MidiTransport& t) { return !recording(t); }, [](MidiTransport& t) { return t.IsLoopOn(); });
    toggle(kExternalTimerCommand, [](MidiTransport& t) { t.ToggleExternalTimer(); },
           [](MidiTransport& t) { return t.CanToggleExternalTimer(); },
           [](MidiTransport& t) { return t.IsExternalTimerOn(); });
    toggle(kSynchroStartCommand, [](MidiTransport& t) { t.ToggleSynchroStart(); },
           [](MidiTransport& t) { return t.CanToggleSynchroStart(); },
           [](MidiTransport& t) { return t.IsSynchroStartOn(); });
    toggle(kMetronomeCommand, [](MidiTransport& t) { t.ToggleMetronome(); },
           [](MidiTransport& t) { return t.CanToggleMetronome(); }, [](MidiTransport& t) { return t.IsMetronomeOn(); });
    toggle(kStepTimeRecordCommand, [](MidiTransport& t) { t.OnStepTimeRecord(); },
           [](MidiTransport& t) { return t.CanStepRecord(); }, [](MidiTransport& t) { return t.IsStepMode(); });
    MapCommand(kVirtualDrumKitCommand, [this] {
        if (CMidDoc* doc = GetMidDoc()) doc->OnVirtualDrumKit(kNoTrack);
    });
    // Shares the Record command's conditions: enabled when the transport can record and checked
    // while recording is armed.
    MapUpdate(kVirtualDrumKitCommand, [this](CCmdUI& ui) {
        CMidDoc* doc = GetMidDoc();
        ui.Enable(doc && doc->Transport().CanRecord());
        ui.SetCheck(doc && doc->Transport().IsRecordArmed() ? 1 : 0);
    });
    MapCommand(kSetPlayRangeCommand, [this] {
        if (CMidDoc* doc = GetMidDoc()) SetPlayRangeFromDialog(*doc);
    });
    MapUpdate(kSetPlayRangeCommand,
              [](CCmdUI& ui) { ui.Enable(MidiDialogCalls().HasDialog(MidiDialogKind::PlayRange)); });
    // Each pass registers one console command. The flag is captured by value, so both sets of
    // handlers keep their own after the loop variable is gone.
    for (const bool mini : {false, true}) {
        toggle(mini ? kMiniConsoleToggleCommand : kPlaybackConsoleCommand,
               [mini](MidiTransport& t) { t.OnTogglePlaybackConsole(mini); },
               [](MidiTransport& t) { return t.CanShowConsole(); },
               [mini](MidiTransport& t) { return t.IsConsoleShown(mini); });
    }

    // Playback commands that only controls send.
    MapCommand(kPlayFromViewCommand, [this, transport] {
        if (MidiTransport* t = transport()) t->PlayFromView(this);
    });
    MapUpdate(kPlayFromViewCommand, [transport](CCmdUI& ui) {
        MidiTransport* t = transport();
        ui.Enable(t && !t->IsRunning());
    });
    // A paused player is expected to report IsPlaying as well, so paused playback is both tests
    // together.
    action(kResumePlayCommand, [](MidiTransport& t) { t.Player().Resume(); },
           [playing, recording](MidiTransport& t) { return playing(t) && t.Player().IsPaused() && !recording(t); });
    // A stopped player starts, a running one pauses, and a paused one is left to the Resume
    // command. While nothing records, exactly one of this command and Resume is enabled.
    action(kPauseOrStartCommand,
           [playing](MidiTransport& t) {
               if (!playing(t)) {
                   t.StartPlayback(0);
               } else if (!t.Player().IsPaused()) {
                   t.Player().Pause();
               }
           },
           [playing, recording](MidiTransport& t) {
               return !recording(t) && !(playing(t) && t.Player().IsPaused());
           });
    action(kStopPlayerCommand, [](MidiTransport& t) { t.StopPlayer(); },
           [playing, recording](MidiTransport& t) { return playing(t) && !recording(t); });
    // The option commands below can be changed only while neither playback nor recording is under
    // way; paused playback still counts as playing.
    const auto idle = [playing, recording](MidiTransport& t) { return !playing(t) && !recording(t); };
    toggle(kSoloOptionCommand, [](MidiTransport& t) { t.ToggleSolo(); }, idle,
           [](MidiTransport& t) { return t.IsSoloOn(); });
    toggle(kExternalTimerOptionCommand, [](MidiTransport& t) { t.ToggleExternalTimer(); }, idle,
           [](MidiTransport& t) { return t.IsExternalTimerOn(); });
    // Needs the external timer to be off as well as an idle transport.
    toggle(kSynchroStartOptionCommand, [](MidiTransport& t) { t.ToggleSynchroStart(); },
           [idle](MidiTransport& t) { return idle(t) && !t.IsExternalTimerOn(); },
           [](MidiTransport& t) { return t.IsSynchroStartOn(); });
    toggle(kMetronomeOptionCommand, [](MidiTransport& t) { t.ToggleMetronome(); }, idle,
           [](MidiTransport& t) { return t.IsMetronomeOn(); });
}

// Maps the commands that drive the recorder directly, without going through the transport's own
// record and stop calls.
void CMidView::MapRecorderCommands() {
    const auto recorder = [this]() -> MidiRecording* {
        CMidDoc* doc = GetMidDoc();
        return doc ? &doc->Transport().Recorder() : nullptr;
    };
    MapCommand(kStartRecordingCommand, [this] {
        CMidDoc* doc = GetMidDoc();
        if (!doc) return;
        const MidiTimeBase* base = doc->TimeBase();
        // With 384 ticks to a whole note the division gives 4, the same value used when the
        // document has no time base; 1920 ticks give 20.
        doc->Transport().Recorder().Start(doc->FirstMeasureRate(), base ? base->wholeNoteTicks / 96 : 4);
    });
    MapUpdate(kStartRecordingCommand, [this](CCmdUI& ui) {
        CMidDoc* doc = GetMidDoc();
        // The order matters: SelectTargetTrack is called only when there is a document and nothing
        // is running, and its result decides the state.
        ui.Enable(doc && !doc->Transport().IsRunning() && doc->Transport().Recorder().SelectTargetTrack());
    });
    MapCommand(kStopRecordingCommand, [recorder] {
        if (MidiRecording* r = recorder()) r->Stop(false);
    });
    MapUpdate(kStopRecordingCommand, [recorder](CCmdUI& ui) {
        MidiRecording* r = recorder();
        ui.Enable(r && r->IsRecording());
    });
    MapCommand(kPauseRecordingCommand, [recorder] {
        // The handler tests the state itself, so a Pause sent before recording starts, or a second
        // one in a row, does nothing.
        if (MidiRecording* r = recorder(); r && r->IsRecording() && !r->IsPaused()) r->Pause();
    });
    MapUpdate(kPauseRecordingCommand, [recorder](CCmdUI& ui) {
        MidiRecording* r = recorder();
        ui.Enable(r && !r->IsPaused());
    });
    MapCommand(kResumeRecordingCommand, [recorder] {
        if (MidiRecording* r = recorder(); r && r->IsPaused()) r->Resume();
    });
    MapUpdate(kResumeRecordingCommand, [recorder](CCmdUI& ui) {
        MidiRecording* r = recorder();
        ui.Enable(r && r->IsPaused());
    });
    // Outside step recording the keypad's keys stay the keypad's.
    MapCommandRange(kStepFirstLengthCommand, kStepMeasureForwardCommand,
                    [this](UINT command) { OnStepTimeKey(command); });
    // One handler serves every id from the first to the last, so an id placed between them gets
    // this state too. keyPressEvent passes its step commands straight to OnStepTimeKey after its
    // own step mode test and does not consult this one.
    MapUpdateRange(kStepFirstLengthCommand, kStepMeasureForwardCommand, [recorder](CCmdUI& ui) {
        MidiRecording* r = recorder();
        ui.Enable(r && r->IsStepMode());
    });
}

}  // namespace lyr
