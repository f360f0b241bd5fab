#pragma once
// The options the user gives a MIDI-to-notation conversion, the rules that
// keep them consistent while they are chosen (a plain model the options
// dialog shows), and the seam through which the conversion asks for them:
// the program installs its dialog; without one the conversion is cancelled.

#include <string>

#include "platform/core/HookSlot.h"

namespace lyr {

struct MidiToScoreState;

// The choices, as the dialog's members hold them (combo indices).
struct ConversionChoices {
    int smoothVoices = 0;      // "Smooth Voices"; set by the caller
    int byMidiChannel = 0;     // "By MIDI Channel"
    int interpretTuplets = 0;  // "Interpret Tuplets"
    int divideByBeats = 0;     // "Divide by Beats"; set by the caller
    int none = 0;              // "None": no quantisation
    int noteOnQuantum = -1;    // index into the quanta ("1/128", "1/1", ... "1/32 Triplet")
    int noteDurationQuantum = -1;
    int maximumVoices = -1;       // index: 0 for one voice .. 3 for four
    int noteOffMode = -1;         // 0 "NoteOn / NoteOff", 1 "NoteOn / NoteDuration"
    int durationAdjust = -1;      // 0 shorten, 1 lengthen, 2 justify
    int measuresPerSystem = -1;   // 0 "Auto", else the count
    int systemsPerPage = -1;      // 0 "Auto", else the count
    int systemsPerPageChoices = 0;  // how many counts "Systems per Page" offers; set by the caller
    // What the caller knows of the song: By MIDI Channel is offered only
    // for a song of one track.
    bool singleTrack = false;
};

// The rules of the options while they are chosen.
class ConversionOptionsModel {
public:
    static constexpr int kQuantumCount = 10;
    static constexpr int kFinest = 0;   // "1/128"
    static constexpr int kDefaultQuantum = 6;  // "1/16"

    explicit ConversionOptionsModel(ConversionChoices& choices) : m_choices(choices) {}

    // The opening state: both quanta "1/16", note-on/note-off, Justify,
    // By MIDI Channel for a one-track song only, the voices from the
    // remembered setting, Auto density.
    void Init(int voicesPerStaff);

    // The user's changes; each keeps the rest consistent.
    void SetNone(bool none);
    void SetNoteOnQuantum(int index);
    void SetNoteDurationQuantum(int index);
    void SetNoteOffMode(int mode);
    void SetDurationAdjust(int adjust);

    // What the dialog shows enabled.
    bool QuantaEnabled() const { return m_choices.none == 0; }
    bool AdjustEnabled() const { return QuantaEnabled() && m_choices.noteOffMode == 1; }
    bool ByMidiChannelEnabled() const { return m_choices.singleTrack; }
    // The label over the second quantum.
    const char* DurationLabel() const { return m_choices.noteOffMode == 1 ? "NoteDuration" : "NoteOff"; }

    const ConversionChoices& Choices() const { return m_choices; }

    static bool IsTripletQuantum(int index) { return index == 5 || index == 7 || index == 9; }
    static const char* QuantumName(int index);

private:
    ConversionChoices& m_choices;
};

// Copies accepted choices into a conversion's state: the grids from the
// quanta (whole note / divisor), the modes, the voices (remembered for the
// next conversion) and the density.
void ApplyConversionChoices(const ConversionChoices& choices, MidiToScoreState& state);

class ConversionOptions {
public:
    virtual ~ConversionOptions() = default;
    // Shows the options on the caller's choices; true on OK with the user's
    // choices in them, false when cancelled (the choices as they were).
    virtual bool Run(ConversionChoices& /*choices*/) { return false; }
};

HookSlot<ConversionOptions>& ConversionOptionsSlot();

}  // namespace lyr
