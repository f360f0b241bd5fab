// The transport's options (external timer, synchro start, metronome, solo,
// loop, shuttle, step time), the states their commands are enabled and
// checked in, and the playback console and transport bar it shows.

#include "midi/document/MidiTransport.h"

#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/sequencer/MidiSequencerHooks.h"

namespace lyr {

// The virtual drum kit is not built: wherever the options ask for it, it is off.

bool MidiTransport::IsStepMode() const { return m_recorder->IsStepMode(); }

bool MidiTransport::CanToggleExternalTimer() const { return m_bArmed && !Recording() && !m_player->IsPlaying(); }

bool MidiTransport::IsExternalTimerOn() const { return m_player->m_bExternalTimer; }

bool MidiTransport::CanToggleSynchroStart() const { return CanToggleExternalTimer() && !m_player->m_bExternalTimer; }

bool MidiTransport::IsSynchroStartOn() const { return m_recorder->m_bSynchroStart; }

bool MidiTransport::CanToggleMetronome() const { return m_bArmed && !Recording() && !m_player->IsPlaying(); }

bool MidiTransport::IsMetronomeOn() const { return m_recorder->m_bMetronome; }

bool MidiTransport::CanToggleSolo() const { return !m_bArmed && !Recording() && !m_player->IsPlaying(); }

bool MidiTransport::IsSoloOn() const { return m_player->m_bSolo; }

bool MidiTransport::CanToggleLoop() const { return !m_bArmed && !Recording(); }

bool MidiTransport::IsLoopOn() const { return m_player->m_bLoop; }

bool MidiTransport::ToggleExternalTimer() { return m_player->m_bExternalTimer = !m_player->m_bExternalTimer; }

bool MidiTransport::ToggleSynchroStart() {
    m_recorder->m_bSynchroStart = !m_recorder->m_bSynchroStart;
    // Waiting for the first external message leaves no room for a count-in.
    if (m_recorder->m_bSynchroStart) CMidiPlayer::s_leadInMeasures = 0;
    return m_recorder->m_bSynchroStart;
}

void MidiTransport::ToggleMetronome() {
    m_recorder->m_bMetronome = !m_recorder->m_bMetronome;
    m_recorder->SetStepMode(false);
}

bool MidiTransport::ToggleSolo() { return m_player->m_bSolo = !m_player->m_bSolo; }

bool MidiTransport::ToggleLoop() { return m_player->m_bLoop = !m_player->m_bLoop; }

void MidiTransport::OnShuttle() {
    m_bShuttle = !m_bShuttle;
    if (!m_bShuttle && m_player->IsPlaying() && m_player->IsPaused() && !Recording()) {
        StopPlayer();
    } else if (m_bShuttle && !m_player->IsPlaying() && !Recording()) {
        m_player->Start(m_document.Song(), m_document.FirstMeasureRate(), 1, true, false);
    }
}

void MidiTransport::OnStepTimeRecord() {
    m_recorder->SetStepMode(!m_recorder->IsStepMode());
    m_recorder->m_bMetronome = false;
    OnRecord();
}

void MidiTransport::OnTogglePlaybackConsole(bool mini) {
    // The Mini Console's item switches the transport bar's buttons on and
    // off, as the console's item shows and hides the console.
    if (mini) {
        m_bTransportShown = !m_bTransportShown;
        m_document.ShowPlaybackConsole(1, m_bTransportShown, true, true);
        return;
    }
    m_bConsoleShown = !m_bConsoleShown;
    m_document.ShowPlaybackConsole(0, m_bConsoleShown, true, true);
}

void MidiTransport::OnPlayPause() {
    if (!m_document.PlayPauseLinkedScore()) TogglePlay();
}

void MidiTransport::StopRecorderAndPlayer() {
    m_player->Stop(true);
    m_recorder->ResetInput();
}

void MidiTransport::ShowConsoles() {
    m_document.ShowPlaybackConsole(0, m_bConsoleShown, true, false);
    m_document.ShowPlaybackConsole(1, m_bTransportShown, true, false);
}

void MidiTransport::ShowOnOpen(bool console) {
    if (console) {
        m_bConsoleShown = true;
        m_document.ShowPlaybackConsole(0, true, true, false);
    }
    m_bTransportShown = true;
    m_document.ShowPlaybackConsole(1, true, true, false);
    // Primed and stopped again: the timer module takes the song's timing.
    const MidiTimeBase* base = m_document.TimeBase();
    m_player->Start(m_document.Song(), base ? base->wholeNoteTicks / 96 : 4, 1, true, false);
    m_player->Stop(false);
    // The start told the transport bar of a pause: it hears of the stop too.
    NotifyStateChanged();
}

}  // namespace lyr
