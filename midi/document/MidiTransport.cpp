/*
 * Decides what play, pause, stop, rewind and record do, by steering one player and one recorder
 * for a document. m_bArmed chooses between them: armed, the commands go to the recorder, otherwise
 * to the player. The timer module's notifications come back in here to move the cursor, refill the
 * player's buffer and update the consoles. The position and refill notifications are re-armed
 * through the SetPending calls once handled. m_pSoloView, m_wConsoleKey and the follow counter
 * carry state from one call to the next.
 */
#include "midi/document/MidiTransport.h"

#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/items/MidiView.h"
#include "platform/midi/TimerEntries.h"

namespace lyr {

// The recorder is built on the player, so m_player has to be initialised before m_recorder.
MidiTransport::MidiTransport(MidiTransportDocument& document, void* notifyWindow, std::uint32_t profileOutputMask)
    : m_document(document),
      m_player(std::make_unique<CMidiPlayer>(document, notifyWindow, profileOutputMask)),
      m_recorder(MakeMidiRecorder(document, *m_player)) {}

MidiTransport::~MidiTransport() = default;

bool MidiTransport::Recording() const { return m_recorder->IsRecording(); }

bool MidiTransport::RecordingUnpaused() const { return Recording() && !m_recorder->IsPaused(); }

bool MidiTransport::IsRunning() const { return m_player->IsPlaying() || Recording(); }

bool MidiTransport::IsRunningUnpaused() const {
    return (m_player->IsPlaying() && !m_player->IsPaused()) || RecordingUnpaused();
}

// Not a pure query: armed and idle, it has the recorder select its target track and fails without
// one. A paused recording skips this and keeps the targets it has.
bool MidiTransport::CanStartPlayback() {
    if (IsRunningUnpaused()) return false;
    if (m_bArmed && !Recording()) return m_recorder->SelectTargetTrack();
    return true;
}

bool MidiTransport::CanRecord() const { return m_recorder->InputMask() != 0 && !IsRunningUnpaused(); }

void MidiTransport::NotifyStateChanged() {
    if (!m_document.UpdatesSuspended()) m_document.NotifyTransport(0, 12, 0);
}

void MidiTransport::StartRecorder() {
    const MidiTimeBase* base = m_document.TimeBase();
    // The period is a 96th of a whole note in ticks: 384 ticks give 4, which is also the value
    // used without a time base.
    m_recorder->Start(m_document.FirstMeasureRate(), base ? base->wholeNoteTicks / 96 : 4);
}

void MidiTransport::Disarm() {
    m_recorder->Stop(false);
    m_bArmed = false;
    m_recorder->SetStepMode(false);
    m_document.SwitchDrumKitOff();
}

void MidiTransport::OnPlay(MidiView* view) {
    ShowConsoles();
    // Armed, the command ends here in each case, so plain playback cannot start beside the
    // recorder.
    if (m_bArmed) {
        if (Recording() && m_recorder->IsPaused()) {
            m_recorder->Resume();
        } else if (Recording()) {
            m_recorder->Pause();
        } else if (!m_player->IsPlaying()) {
            StartRecorder();
        }
        return;
    }
    if (m_player->IsPlaying()) {
        if (m_player->IsPaused()) {
            m_player->Resume();
        } else {
            m_player->Pause();
        }
        return;
    }
    if (Recording()) return;
    StartPlayback(0, view);
}

void MidiTransport::PlayFromView(MidiView* view) {
    if (IsRunning()) return;
    ShowConsoles();
    StartPlayback(0, view);
}

// Drops the raw pointer, so OnPeriod no longer calls into this view.
void MidiTransport::ForgetView(const MidiView* view) {
    if (view && m_pSoloView == view) m_pSoloView = nullptr;
}

void MidiTransport::TogglePlay() {
    if (IsRunningUnpaused()) {
        PauseOrStop();
    } else if (CanStartPlayback()) {
        StartPlayOrRecord();
    }
}

void MidiTransport::StartPlayOrRecord() {
    ShowConsoles();
    // Armed but with no input enabled, control falls through to plain playback. Unlike OnPlay,
    // nothing here pauses what is already running.
    if (m_bArmed && m_recorder->InputMask() != 0) {
        if (Recording() && m_recorder->IsPaused()) {
            m_recorder->Resume();
        } else if (!Recording() && !m_player->IsPlaying()) {
            StartRecorder();
        }
        return;
    }
    if (m_player->IsPlaying()) {
        if (m_player->IsPaused()) m_player->Resume();
        return;
    }
    if (!Recording()) StartPlayback(0);
}

void MidiTransport::StartPlayback(int from, MidiView* view) {
    m_pSoloView = IsSoloOn() ? view : nullptr;
    m_document.BuildKaraokeLines();
    m_player->Start(m_document.Song(), m_document.FirstMeasureRate(), 1, from != 0, false);
}

// Steps down one stage per call: running goes to paused, and paused to stopped. When armed, the
// second stage also leaves record mode.
void MidiTransport::PauseOrStop() {
    if (m_bArmed) {
        if (RecordingUnpaused()) {
            m_recorder->Pause();
            return;
        }
        // Idle or paused in record mode: leave it.
        Disarm();
        NotifyStateChanged();
        SyncToTime(kNotSet);
        return;
    }
    if (m_player->IsPlaying() && !m_player->IsPaused()) {
        m_player->Pause();
    } else if (m_player->IsPlaying()) {
        StopPlayer();
        SyncToTime(kNotSet);
    } else {
        m_player->Start(m_document.Song(), m_document.FirstMeasureRate(), 1, true, false);
    }
}

void MidiTransport::OnRealtimeStop() {
    if (m_bArmed) {
        Disarm();
    } else {
        StopPlayer();
    }
    NotifyStateChanged();
}

void MidiTransport::StopPlayer() {
    m_player->Stop(true);
    // The player no longer plays, but kNotSet still gets past OnPeriod's first test and resets the
    // cursor; status 1 asks for no further notification.
    OnPeriod(1, kNotSet);
    m_pSoloView = nullptr;
}

void MidiTransport::Rewind() {
    // A running step recording only moves its position back and goes on; any other recording is
    // ended below before the player starts again.
    if (RecordingUnpaused() && m_recorder->IsStepMode()) {
        m_recorder->RewindSteps();
        return;
    }
    if (m_player->IsPlaying()) {
        m_player->Stop(true);
        OnPeriod(1, kNotSet);
    }
    if (Recording()) m_recorder->Stop(false);
    m_document.SetCurTime(kNotSet);
    // Every view goes back to the start (the karaoke view to the first syllables).
    m_document.PositionHint(kNotSet);
    m_player->Start(m_document.Song(), m_document.FirstMeasureRate(), 1, true, false);
    ShowConsoles();
}

void MidiTransport::OnRecord(int track) {
    // The window is asked for only when arming; if that is refused, player and recorder are left
    // untouched.
    if (!m_bArmed && !m_document.ChooseRecordWindow(track)) return;
    m_player->Stop(true);
    m_recorder->ResetInput();
    m_bArmed = !m_bArmed;
    if (!m_bArmed && m_recorder->IsStepMode()) m_recorder->SetStepMode(false);
    NotifyStateChanged();
    // The target is selected only when arming; without one the mode stays armed, but the drum kit
    // view is switched off.
    if (!m_bArmed || !m_recorder->SelectTargetTrack()) m_document.SwitchDrumKitOff();
}

void MidiTransport::OnPeriod(int status, std::int32_t time) {
    if ((!m_player->IsPlaying() && time != kNotSet) || m_player->m_bHold) return;
    // Module time includes the count-in, which is taken off here: with an offset of 480, time 300
    // gives -180 and shows 0, while 960 gives 480. kNotSet is a marker and passes unchanged.
    const std::int32_t position = time == kNotSet ? time : time - m_player->PlayOffset();
    if (position < 0) {
        // Still in the count-in.
        m_document.SetCurTime(0);
    } else {
        m_document.SetCurTime(position);
        // The solo view takes the position itself; the hint goes to the others.
        if (m_pSoloView) m_pSoloView->SetPosition(position);
        if (position != kNotSet) m_document.AdvanceKaraokeCursors(position);
        m_document.PositionHint(position);
        m_document.RefreshConsolePosition();
    }
    // Only the module's own notification, with status 0, is re-armed; the calls made from this
    // class pass 1.
    if (status == 0) SetPending_WM_PERIOD(m_player->Buffer(), 0);
}

void MidiTransport::OnTakenEvent(bool plainTaken) {
    // While m_bHold is set the buffer must not be refilled from the song; a notification with
    // plainTaken false is then merely re-armed.
    if (m_player->m_bHold) {
        // A score preview plays its own buffer: its end stops the player.
        if (plainTaken) m_player->Stop(true);
    } else if (m_player->IsPlaying() && !m_player->FillBuffer() && !Recording()) {
        // While recording the module goes on counting past the song's end.
        m_player->Stop(true);
        OnPeriod(1, kNotSet);
        // The player was stopped directly, not through StopPlayer, so m_pSoloView is still set for
        // the next pass.
        if (m_player->m_bLoop) {
            m_document.SetCurTime(m_document.RangeStart());
            m_player->Start(m_document.Song(), m_document.FirstMeasureRate(), 1, false, false);
        }
        SyncToTime(kNotSet);
    }
    SetPending_WM_TAKENEVENT(m_player->Buffer(), 0);
}

void MidiTransport::OnInput() { m_recorder->OnInput(); }

void MidiTransport::SetCurTime(std::int32_t tick) { m_document.SetCurTime(tick); }

void MidiTransport::OnTempoOrMeter(std::uint32_t w, std::uint32_t l) {
    MidiTimeBase* base = m_document.TimeBase();
    if (!base) return;
    switch (w & 0xFF00) {
        case 0x100:
            // A zero length would be a division by zero in the branch without a fixed rate.
            if (l == 0) return;
            // l is the microseconds of a quarter note. With a fixed rate of 960 ticks per second,
            // 500000 gives a whole note of 1920 ticks; otherwise the rate follows from the whole
            // note, and 1920 ticks give 960 per second.
            if (base->fixedRate) {
                base->curWholeNoteTicks = static_cast<std::uint16_t>((base->curTicksPerSecond * 4u * l + 500000u) / 1000000u);
            } else {
                base->curTicksPerSecond = static_cast<std::uint16_t>((base->curWholeNoteTicks * 1000000u + 500000u) / (4u * l));
            }
            break;
        case 0x200:
            // The numerator is in bits 16 to 23 and the denominator's power of two in bits 8 to
            // 15: 0x060300 gives 6 and 3, which is 6/8.
            base->curNumerator = static_cast<std::uint8_t>(l >> 16);
            base->curDenominatorPower = static_cast<std::uint8_t>(l >> 8);
            break;
        default: return;
    }
    m_document.RefreshConsoleTempo();
}

void MidiTransport::ChannelPlayed(std::uint32_t w, std::int32_t l, int MidiChannelEntry::*field, int firstColumn,
                                  int lastColumn) {
    // Without a key left by SetConsoleKey, w holds both parts: 0x1240 means key 0x12 and value
    // 0x40. A stored key serves one message and is cleared at the end.
    const int key = m_wConsoleKey == kNoConsoleKey ? static_cast<int>(w >> 8 & 0xFFF) : m_wConsoleKey;
    m_document.SetCurTime(l);
    if (MidiChannelEntry* entry = m_document.ChannelEntry(key)) entry->*field = static_cast<int>(w & 0xFF);
    m_document.ConsoleUpdateRows(key, firstColumn, lastColumn);
    m_wConsoleKey = kNoConsoleKey;
}

void MidiTransport::OnProgramPlayed(std::uint32_t w, std::int32_t l) { ChannelPlayed(w, l, &MidiChannelEntry::program, 7, 7); }

void MidiTransport::OnVolumePlayed(std::uint32_t w, std::int32_t l) { ChannelPlayed(w, l, &MidiChannelEntry::volume, 10, 11); }

void MidiTransport::OnPanPlayed(std::uint32_t w, std::int32_t l) { ChannelPlayed(w, l, &MidiChannelEntry::pan, 12, 13); }

int MidiTransport::SetConsoleKey(std::uint32_t w) {
    // Has to arrive before the program, volume or pan message it belongs to, since ChannelPlayed
    // uses it up.
    m_wConsoleKey = static_cast<int>(w & 0xFFF);
    return m_wConsoleKey;
}

void MidiTransport::SyncToTime(std::int32_t tick) {
    // Falls back to the document's current time, then to 0 if that is not set either.
    if (tick == kNotSet) {
        tick = m_document.CurTime();
        if (tick == kNotSet) tick = 0;
    }
    m_document.SendChannelSettings(tick);
    m_document.SyncTempoAndMeter(tick);
}

bool MidiTransport::FollowPosted() {
    ++m_nFollowPending;
    // Forty unanswered posts switch following off, and the flag keeps the stop from being posted
    // again. FollowAnswered switches it on only at 20 or fewer, so it does not flicker around one
    // limit.
    if (m_bFollowEnabled && m_nFollowPending >= 40) {
        m_bFollowEnabled = false;
        m_document.PostFollowStop(m_nLastFollow);
    }
    return m_bFollowEnabled;
}

bool MidiTransport::FollowAnswered() {
    --m_nFollowPending;
    if (!m_bFollowEnabled && m_nFollowPending <= 20) m_bFollowEnabled = true;
    return m_bFollowEnabled;
}

}  // namespace lyr
