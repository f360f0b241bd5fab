#pragma once
// The record client of a MIDI document, as the document's transport uses it.
// Each document gets its recorder from the factory in MidiRecorderSlot: the
// program's makes a CMidiRecorder (midi/document/MidiRecorder.h); the
// fallback makes one that never records and has no input device, so that
// Record stays disabled and Play plays.

#include <cstdint>
#include <memory>

#include "platform/core/HookSlot.h"

namespace lyr {

class CMidiPlayer;
class MidiView;
class MidiPlayerHost;

class MidiRecording {
public:
    virtual ~MidiRecording() = default;

    virtual bool IsRecording() const { return false; }
    virtual bool IsPaused() const { return false; }
    virtual bool IsStepMode() const { return false; }
    // Enabled input devices (bit n: device n); 0: recording is impossible.
    virtual std::uint32_t InputMask() const { return 0; }

    // Starts recording into the target view's track at the play cursor,
    // with the first measure's timer rate and the tick-period multiplier.
    virtual void Start(int /*startValue*/, int /*periodValue*/) {}
    // Ends recording (or, with `pause`, pauses it) and finishes the take.
    virtual void Stop(bool /*pause*/) {}
    virtual void Pause() {}
    virtual void Resume() {}
    // Stops the module's recording and frees the input buffer; nothing
    // goes into the song.
    virtual void ResetInput() {}
    // Takes the record target from the active MIDI view; false when there is none.
    virtual bool SelectTargetTrack() { return false; }
    virtual void SetStepMode(bool /*on*/) {}
    // Step recording: the step position back to the start.
    virtual void RewindSteps() {}
    // Step recording's position; a move of it, which the target view shows
    // as its play position; and the step length as a fraction of a whole note.
    virtual std::int32_t StepPosition() const { return 0; }
    virtual void MoveStepPosition(std::int32_t /*tick*/) {}
    virtual void SetStepFraction(int /*numerator*/, int /*denominator*/) {}
    // Step recording's target window (the track view that takes the steps):
    // whether there is one, and a step input sent to it: a key message
    // (key-down, key-up or character with its key code) or a command of the
    // Step Time Recording Keyboard (WM_COMMAND with its id).
    virtual bool HasStepTarget() const { return false; }
    virtual void SendToStepTarget(std::uint32_t /*message*/, std::uint32_t /*code*/) {}
    // The timer module's input notification (WM_USER+265): the waiting
    // input into the song.
    virtual void OnInput() {}
    // A jump while recording: step recording's position moves there;
    // otherwise recording starts again at the tick (within the play range).
    virtual void Locate(std::int32_t /*tick*/) {}
    // Whether recording goes into this view (it is the view recording starts
    // in, or a target's view).
    virtual bool TargetsView(const MidiView* /*view*/) const { return false; }
    // Whether one of the input routes records into this channel slot of the track.
    virtual bool RecordsInto(int /*track*/, int /*slot*/) const { return false; }

    // Recording options the transport toggles: metronome ticks while
    // recording, and a start at the first external message; the
    // metronome's beats (with m_bMetronome).
    bool m_bMetronome = false;
    bool m_bSynchroStart = false;
    bool m_bPrimaryBeat = true;
    bool m_bSecondaryBeat = true;
};

// Makes the recorder of a document that plays through `player`.
using MidiRecorderFactory = std::unique_ptr<MidiRecording>(MidiPlayerHost& document, CMidiPlayer& player);

HookSlot<MidiRecorderFactory>& MidiRecorderSlot();
inline std::unique_ptr<MidiRecording> MakeMidiRecorder(MidiPlayerHost& document, CMidiPlayer& player) {
    return (*MidiRecorderSlot().Get())(document, player);
}

}  // namespace lyr
