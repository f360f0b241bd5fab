#pragma once
// How a MIDI document plays, pauses, stops, rewinds and arms recording, the
// states its commands are enabled and checked in, and what it does with each
// notification of the timer module. The document implements
// MidiTransportDocument; the transport owns the document's player and its
// recorder (MidiRecording, made by the factory the program installs).

#include <cstdint>
#include <memory>

#include "midi/sequencer/MidiPlayerHost.h"

namespace lyr {

class CMidiPlayer;
class CMidiSong;
class MidiRecording;
class MidiView;
struct MidiChannelEntry;
struct MidiTimeBase;

class MidiTransportDocument : public MidiPlayerHost {
public:
    virtual CMidiSong* Song() = 0;
    // The timer rate of the first measure.
    virtual std::uint16_t FirstMeasureRate() = 0;
    virtual MidiTimeBase* TimeBase() = 0;
    // The channel entry of the key (port << 4 | channel); null when none.
    virtual MidiChannelEntry* ChannelEntry(int key) = 0;
    // Broadcasts the play position to the views (hint 6).
    virtual void PositionHint(std::int32_t /*tick*/) {}
    virtual void RefreshConsolePosition() {}
    virtual void RefreshConsoleTempo() {}
    virtual void ConsoleUpdateRows(int /*key*/, int /*firstColumn*/, int /*lastColumn*/) {}
    // Tells the score view following playback to stop following (WM_USER+517).
    virtual void PostFollowStop(std::int32_t /*lastFollow*/) {}
    // Kind 0: shows (creates) or hides (destroys) the playback console;
    // kind 1: enables the transport bar when `show` and `visible`. Hiding the
    // console with `convert` converts an unlinked song into a score.
    virtual void ShowPlaybackConsole(int /*kind*/, bool /*show*/, bool /*visible*/, bool /*convert*/) {}
    // Hands Play/Pause to the linked score document when one is open.
    virtual bool PlayPauseLinkedScore() { return false; }
    // The karaoke lines, rebuilt before every start, and their cursors,
    // moved on with the play position.
    virtual void BuildKaraokeLines() {}
    virtual void AdvanceKaraokeCursors(std::int32_t /*tick*/) {}
    // Record mode ended, or armed without a track to record into: the
    // virtual drum kit goes off.
    virtual void SwitchDrumKitOff() {}
    // Before recording is armed: the window recording goes into, for a
    // track (127: a new one); false when the user cancelled.
    virtual bool ChooseRecordWindow(int /*track*/) { return true; }
};

class MidiTransport {
public:
    static constexpr std::int32_t kNotSet = MidiPlayerHost::kNotSet;
    static constexpr int kPositionHint = 6;
    static constexpr int kNoConsoleKey = 0xFFF;

    MidiTransport(MidiTransportDocument& document, void* notifyWindow, std::uint32_t profileOutputMask);
    ~MidiTransport();

    CMidiPlayer& Player() { return *m_player; }
    MidiRecording& Recorder() { return *m_recorder; }

    // Commands. Play from a view plays, pauses or resumes; when it starts
    // the player with Solo on, the view becomes the solo view.
    void OnPlay(MidiView* view = nullptr);
    // Starts playback with the view following (the solo view with Solo on).
    void PlayFromView(MidiView* view);
    void TogglePlay();
    void StartPlayOrRecord();
    // Starts the player (from the position when `from` is set), the karaoke
    // lines built afresh; with Solo on the view, if any, is the solo view.
    void StartPlayback(int from, MidiView* view = nullptr);
    void PauseOrStop();
    void OnRealtimeStop();
    void StopPlayer();
    void Rewind();
    // Arms or disarms recording; arming first asks for the window recording
    // goes into (track 127: a new track), and a cancelled choice arms nothing.
    void OnRecord(int track = 127);
    // The transport bar's and console's Play/Pause: the linked score's
    // when it is open, else TogglePlay.
    void OnPlayPause();
    void StopRecorderAndPlayer();
    // After a song was opened or made: the transport bar (and with
    // `console` the playback console) shown, the player primed at the start.
    void ShowOnOpen(bool console);

    // Options; all but the metronome answer the new value.
    bool ToggleExternalTimer();
    bool ToggleSynchroStart();
    void ToggleMetronome();
    bool ToggleSolo();
    bool ToggleLoop();
    void OnShuttle();
    void OnStepTimeRecord();
    // The view whose track plays alone while Solo is on, and which takes the
    // play position directly; null when none. A closing view lets go of it.
    MidiView* SoloView() const { return m_pSoloView; }
    void ForgetView(const MidiView* view);
    // The playback console (`mini` false) flips; the Mini Console's command
    // does nothing here.
    void OnTogglePlaybackConsole(bool mini);
    // The console closed itself (its Close, Escape): it no longer shows at Play.
    void ConsoleClosed() { m_bConsoleShown = false; }

    // States.
    bool IsRunning() const;
    bool IsRunningUnpaused() const;
    bool IsRecordArmed() const { return m_bArmed; }
    bool CanStartPlayback();
    bool IsPlayEnabled() { return CanStartPlayback() || IsRunningUnpaused(); }
    bool CanRecord() const;
    bool IsIdleOrPaused() const { return !IsRunningUnpaused(); }
    bool CanStepRecord() const { return CanRecord(); }
    bool IsStepMode() const;
    bool CanToggleExternalTimer() const;
    bool IsExternalTimerOn() const;
    bool CanToggleSynchroStart() const;
    bool IsSynchroStartOn() const;
    bool CanToggleMetronome() const;
    bool IsMetronomeOn() const;
    bool CanToggleSolo() const;
    bool IsSoloOn() const;
    bool CanToggleLoop() const;
    bool IsLoopOn() const;
    bool CanToggleShuttle() const { return !Recording(); }
    bool IsShuttleOn() const { return m_bShuttle; }
    bool CanRewind() const { return true; }
    bool CanShowConsole() const { return true; }
    bool IsConsoleShown(bool mini) const { return mini ? m_bTransportShown : m_bConsoleShown; }
    bool CanChooseMidiDevices() const { return !IsRunningUnpaused(); }

    // Notifications of the timer module.
    void OnPeriod(int status, std::int32_t time);
    void OnTakenEvent(bool plainTaken);
    void OnInput();
    void SetCurTime(std::int32_t tick);
    void OnTempoOrMeter(std::uint32_t w, std::uint32_t l);
    void OnProgramPlayed(std::uint32_t w, std::int32_t l);
    void OnVolumePlayed(std::uint32_t w, std::int32_t l);
    void OnPanPlayed(std::uint32_t w, std::int32_t l);
    int SetConsoleKey(std::uint32_t w);
    void SyncToTime(std::int32_t tick);

    // Flow control of the score-following messages.
    bool FollowPosted();
    bool FollowAnswered();
    bool FollowEnabled() const { return m_bFollowEnabled; }

    std::int32_t m_nLastFollow = 0;

private:
    bool Recording() const;
    bool RecordingUnpaused() const;
    void StartRecorder();
    // Leaves record mode: recording ends and the document is disarmed.
    void Disarm();
    void NotifyStateChanged();
    // The console and the transport bar as the document's flags say.
    void ShowConsoles();
    // Program, volume and pan played on a channel: one byte of its entry.
    void ChannelPlayed(std::uint32_t w, std::int32_t l, int MidiChannelEntry::*field, int firstColumn,
                       int lastColumn);

    MidiTransportDocument& m_document;
    std::unique_ptr<CMidiPlayer> m_player;
    std::unique_ptr<MidiRecording> m_recorder;
    bool m_bArmed = false;
    bool m_bShuttle = false;
    bool m_bConsoleShown = false;
    bool m_bTransportShown = false;
    MidiView* m_pSoloView = nullptr;
    int m_wConsoleKey = kNoConsoleKey;
    int m_nFollowPending = 0;
    bool m_bFollowEnabled = true;
};

}  // namespace lyr
