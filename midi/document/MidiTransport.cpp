#include "midi/document/MidiTransport.h"

#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "platform/midi/TimerEntries.h"

namespace lyr {

MidiTransport::MidiTransport(MidiTransportDocument& document, void* notifyWindow, std::uint32_t profileOutputMask)
    : m_document(document), m_player(std::make_unique<CMidiPlayer>(document, notifyWindow, profileOutputMask)) {}

MidiTransport::~MidiTransport() = default;

bool MidiTransport::IsRunning() const { return m_player->IsPlaying(); }

bool MidiTransport::IsRunningUnpaused() const { return m_player->IsPlaying() && !m_player->IsPaused(); }

void MidiTransport::OnPlay() {
    if (m_player->IsPlaying()) {
        if (m_player->IsPaused()) {
            m_player->Resume();
        } else {
            m_player->Pause();
        }
        return;
    }
    m_player->Start(m_document.Song(), m_document.FirstMeasureRate(), 1, false, false);
}

void MidiTransport::TogglePlay() {
    if (IsRunningUnpaused()) {
        PauseOrStop();
    } else {
        StartPlayOrRecord();
    }
}

void MidiTransport::StartPlayOrRecord() {
    if (m_player->IsPlaying()) {
        if (m_player->IsPaused()) m_player->Resume();
        return;
    }
    StartPlayback(0);
}

void MidiTransport::StartPlayback(int from) {
    m_player->Start(m_document.Song(), m_document.FirstMeasureRate(), 1, from != 0, false);
}

void MidiTransport::PauseOrStop() {
    if (IsRunningUnpaused()) {
        m_player->Pause();
    } else if (m_player->IsPlaying()) {
        StopPlayer();
        SyncToTime(kNotSet);
    } else {
        m_player->Start(m_document.Song(), m_document.FirstMeasureRate(), 1, true, false);
    }
}

void MidiTransport::OnRealtimeStop() {
    StopPlayer();
    if (!m_document.UpdatesSuspended()) m_document.NotifyTransport(0, 12, 0);
}

void MidiTransport::StopPlayer() {
    m_player->Stop(true);
    OnPeriod(1, kNotSet);
}

void MidiTransport::Rewind() {
    if (m_player->IsPlaying()) {
        m_player->Stop(true);
        OnPeriod(1, kNotSet);
    }
    m_document.SetCurTime(kNotSet);
    m_player->Start(m_document.Song(), m_document.FirstMeasureRate(), 1, true, false);
}

void MidiTransport::OnPeriod(int status, std::int32_t time) {
    if ((!m_player->IsPlaying() && time != kNotSet) || m_player->m_bHold) return;
    const std::int32_t position = time == kNotSet ? time : time - m_player->PlayOffset();
    if (position < 0) {
        // Still in the count-in.
        m_document.SetCurTime(0);
    } else {
        m_document.SetCurTime(position);
        m_document.PositionHint(position);
        m_document.RefreshConsolePosition();
    }
    if (status == 0) SetPending_WM_PERIOD(m_player->Buffer(), 0);
}

void MidiTransport::OnTakenEvent(bool plainTaken) {
    if (m_player->m_bHold) {
        // A score preview plays its own buffer: its end stops the player.
        if (plainTaken) m_player->Stop(true);
    } else if (m_player->IsPlaying() && !m_player->FillBuffer()) {
        m_player->Stop(true);
        OnPeriod(1, kNotSet);
        if (m_player->m_bLoop) {
            m_document.SetCurTime(m_document.RangeStart());
            m_player->Start(m_document.Song(), m_document.FirstMeasureRate(), 1, false, false);
        }
        SyncToTime(kNotSet);
    }
    SetPending_WM_TAKENEVENT(m_player->Buffer(), 0);
}

void MidiTransport::SetCurTime(std::int32_t tick) { m_document.SetCurTime(tick); }

void MidiTransport::OnTempoOrMeter(std::uint32_t w, std::uint32_t l) {
    MidiTimeBase* base = m_document.TimeBase();
    if (!base) return;
    switch (w & 0xFF00) {
        case 0x100:
            if (l == 0) return;
            if (base->fixedRate) {
                base->curWholeNoteTicks = static_cast<std::uint16_t>((base->curTicksPerSecond * 4u * l + 500000u) / 1000000u);
            } else {
                base->curTicksPerSecond = static_cast<std::uint16_t>((base->curWholeNoteTicks * 1000000u + 500000u) / (4u * l));
            }
            break;
        case 0x200:
            base->curNumerator = static_cast<std::uint8_t>(l >> 16);
            base->curDenominatorPower = static_cast<std::uint8_t>(l >> 8);
            break;
        default: return;
    }
    m_document.RefreshConsoleTempo();
}

void MidiTransport::ChannelPlayed(std::uint32_t w, std::int32_t l, int MidiChannelEntry::*field, int firstColumn,
                                  int lastColumn) {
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
    m_wConsoleKey = static_cast<int>(w & 0xFFF);
    return m_wConsoleKey;
}

void MidiTransport::SyncToTime(std::int32_t tick) {
    if (tick == kNotSet) {
        tick = m_document.CurTime();
        if (tick == kNotSet) tick = 0;
    }
    m_document.SendChannelSettings(tick);
    m_document.SyncTempoAndMeter(tick);
}

bool MidiTransport::FollowPosted() {
    ++m_nFollowPending;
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
