#pragma once
// The record client of a MIDI document: takes the target track from the
// active MIDI view, starts the player in record mode so that the song
// sounds while the user plays, has the timer module stamp the input into a
// 256-event buffer, turns each message into an object appended to the
// target track (a note drawn in the view at once), and at stop closes the
// notes still held and puts the take into time order. In step recording
// each chord advances the position by one step. Every stretch between a
// start and a stop or pause is one undo group. User-interface thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "midi/sequencer/HandleList.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiRecording.h"

namespace lyr {

class CMidDoc;
class CMidiEvent;
class CMidiPlayer;
class CMidiSong;
class CMidiTrack;
class EventRing;
class MidiView;
struct TimerEvent;

class CMidiRecorder : public MidiRecording {
public:
    static constexpr std::uint32_t kInputCapacity = 256;
    static constexpr int kTargets = 16;
    static constexpr int kNoTarget = 127;

    // One record target: the track, the tail node of its list when it was
    // chosen (what lies after it is the take), the view recorded into and the
    // channel slot input is moved to.
    struct Target {
        int track = kNoTarget;
        MidiNode mark = kNoNode;
        MidiView* view = nullptr;
        int channel = 0;
        // The track object itself: a track deleted meanwhile takes no input.
        CMidiTrack* object = nullptr;
    };

    CMidiRecorder(CMidDoc& document, CMidiPlayer& player);
    ~CMidiRecorder() override;

    // MidiRecording.
    bool IsRecording() const override { return m_pInput != nullptr || m_bPaused; }
    bool IsPaused() const override { return m_bPaused; }
    bool IsStepMode() const override { return m_bStepMode; }
    // The inputs of the device tables, which the Midi devices dialog sets for
    // every document at once.
    std::uint32_t InputMask() const override;
    void Start(int startValue, int periodValue) override;
    void Stop(bool pause) override;
    void Pause() override;
    void Resume() override;
    void ResetInput() override;
    bool SelectTargetTrack() override;
    void SetStepMode(bool on) override;
    void RewindSteps() override { Locate(0); }
    std::int32_t StepPosition() const override { return m_nPosition; }
    void MoveStepPosition(std::int32_t tick) override;
    void SetStepFraction(int numerator, int denominator) override;
    bool HasStepTarget() const override;
    bool TargetsView(const MidiView* view) const override;
    void SendToStepTarget(std::uint32_t message, std::uint32_t code) override;
    void OnInput() override;

    // Starts recording into the view (null: the last one) at the play cursor.
    void StartIn(MidiView* view, int startValue, int periodValue, bool synchro);
    // Step recording: moves the step position; otherwise recording starts
    // again at the tick (ignored outside the play range).
    void Locate(std::int32_t tick) override;
    bool RecordsInto(int track, int slot) const override;
    // The document's views changed: a view that closed is no longer drawn
    // into (the take goes on into its track).
    void ViewsChanged();
    // Undo took back a note-on of the take: in step recording the position
    // goes back to its tick.
    void StepNoteUndone(std::int32_t tick);
    // Passes three values to the step window while it is shown.
    void UpdateStepWindow(int first, int second, int third);
    std::int32_t ToRecordTime(std::int32_t tick) const { return tick - m_nPlayOffset; }
    std::int32_t FromRecordTime(std::int32_t tick) const { return tick + m_nPlayOffset; }

    // Where the active MIDI view comes from (the document's by default).
    std::function<MidiView*()> m_activeView;

    const Target& GetTarget(int index) const { return m_targets[static_cast<std::size_t>(index)]; }
    std::int32_t Position() const { return m_nPosition; }
    std::int32_t StartTick() const { return m_nStartTick; }
    std::int32_t PlayOffset() const { return m_nPlayOffset; }
    int HeldCount() const { return m_nHeldCount; }
    // The step length as a fraction of a whole note.
    int m_nStepNumerator = 1;
    int m_nStepDenominator = 4;

private:
    std::int32_t StepLength() const;
    std::int32_t Snapped(std::int32_t tick) const;
    // Every record waiting in the buffer into the target track.
    void Drain(EventRing* buffer);
    // One input record into the target track; false when it ends the handling.
    bool TakeInput(const TimerEvent& record);
    // The object made from the message appended to the track.
    CMidiEvent* Append(CMidiTrack& track, std::uint32_t message, int channel, std::int32_t time);
    void NoteHeld(CMidiEvent& copy, int inputChannel);
    void DrawRecorded(CMidiEvent& copy, CMidiTrack& track);
    // Note-offs for every held note, at the position.
    void ReleaseHeldNotes();
    // The appended objects of each target put in time order; the views told.
    void FinishTake();
    void FinishTarget(const Target& target);
    void ReopenThru();
    void ShowPosition();

    CMidDoc& m_document;
    CMidiPlayer& m_player;
    bool m_bStepMode = false;
    bool m_bStepWindow = false;
    EventRing* m_pInput = nullptr;
    bool m_bPaused = false;
    bool m_bStopping = false;  // a MIDI Stop in what the stop drains ends nothing more
    bool m_bGdiTaken = false;
    int m_nStartValue = 0;
    int m_nPeriodValue = 4;
    MidiView* m_pView = nullptr;
    CMidiSong* m_pSong = nullptr;
    std::int32_t m_nPosition = -1;
    std::array<Target, kTargets> m_targets{};
    std::array<std::uint16_t, 128> m_heldNotes{};
    int m_nHeldCount = 0;
    std::uint32_t m_dwThruMask = 0;  // the thru inputs closed while recording
    std::int32_t m_nPlayOffset = 0;
    std::int32_t m_nStartTick = 0;
    CMeasureEvent m_measure;
};

// The factory the program installs in MidiRecorderSlot: a CMidiRecorder for
// every MIDI document.
std::unique_ptr<MidiRecording> MakeDocumentRecorder(MidiPlayerHost& document, CMidiPlayer& player);

}  // namespace lyr
