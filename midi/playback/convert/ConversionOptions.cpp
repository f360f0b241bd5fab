/*
 * Keeps the conversion options consistent while they are being chosen, then turns them into the
 * grids and modes the converter works with. The model's setters correct one another, so onset and
 * duration quanta are both triplets or both plain, and the duration is never finer than the onset.
 * ApplyConversionChoices copies the result into the state, whose whole-note length must be set
 * first. The slot supplies the object that puts the options to the user, with a built-in fallback.
 */
#include "midi/playback/convert/ConversionOptions.h"

#include <algorithm>

#include "midi/playback/convert/MidiToScoreState.h"

namespace lyr {

const char* ConversionOptionsModel::QuantumName(int index) {
    // Index 0 stands apart as the finest; from 1 on, a higher index is a finer value. The setters
    // compare indexes on that basis.
    static constexpr const char* kNames[kQuantumCount] = {"1/128", "1/1",          "1/2",  "1/4",
                                                          "1/8",   "1/8 Triplet",  "1/16", "1/16 Triplet",
                                                          "1/32",  "1/32 Triplet"};
    return index >= 0 && index < kQuantumCount ? kNames[index] : "";
}

void ConversionOptionsModel::Init(int voicesPerStaff) {
    m_choices.noteOnQuantum = kDefaultQuantum;
    m_choices.noteDurationQuantum = kDefaultQuantum;
    m_choices.interpretTuplets = 0;
    SetNoteOffMode(0);
    m_choices.durationAdjust = 2;
    m_choices.byMidiChannel = m_choices.singleTrack ? 1 : 0;
    // Stored as one less than the number of voices: 6 is held to 4 and stored as 3, and
    // ApplyConversionChoices adds the 1 back.
    m_choices.maximumVoices = std::clamp(voicesPerStaff, 1, 4) - 1;
    SetNone(false);
    m_choices.measuresPerSystem = 0;
    m_choices.systemsPerPage = 0;
    m_choices.interpretTuplets = IsTripletQuantum(m_choices.noteOnQuantum) ? 1 : 0;
}

void ConversionOptionsModel::SetNone(bool none) {
    m_choices.none = none ? 1 : 0;
    const int quantum = none ? kFinest : kDefaultQuantum;
    // Written directly, because the quantum setters call SetNone for the finest value and would
    // call back without end.
    m_choices.noteOnQuantum = quantum;
    m_choices.noteDurationQuantum = quantum;
    m_choices.interpretTuplets = IsTripletQuantum(quantum) ? 1 : 0;
    if (!none) SetNoteOffMode(m_choices.noteOffMode < 0 ? 0 : m_choices.noteOffMode);
}

void ConversionOptionsModel::SetNoteOnQuantum(int index) {
    if (index < 0 || index >= kQuantumCount) return;
    if (index == kFinest) {
        SetNone(true);
        return;
    }
    // Stored before the duration is adjusted, since that setter checks against the onset in turn
    // and stops once the pair agrees.
    m_choices.noteOnQuantum = index;
    m_choices.interpretTuplets = IsTripletQuantum(index) ? 1 : 0;
    const int duration = m_choices.noteDurationQuantum;
    const bool onTriplet = IsTripletQuantum(index);
    const bool durationTriplet = IsTripletQuantum(duration);
    // Choosing 1/16 Triplet (7) over a duration of 1/8 (4) gives min(7, 5), so the duration
    // becomes 1/8 Triplet.
    if (onTriplet && !durationTriplet) SetNoteDurationQuantum(std::min(index, duration + 1));
    else if (!onTriplet && durationTriplet) SetNoteDurationQuantum(std::min(index, duration - 1));
    else if (index < duration) SetNoteDurationQuantum(index);
}

void ConversionOptionsModel::SetNoteDurationQuantum(int index) {
    if (index < 0 || index >= kQuantumCount) return;
    if (index == kFinest) {
        SetNone(true);
        return;
    }
    m_choices.noteDurationQuantum = index;
    m_choices.interpretTuplets = IsTripletQuantum(index) ? 1 : 0;
    const int onset = m_choices.noteOnQuantum;
    const bool onTriplet = IsTripletQuantum(onset);
    const bool durationTriplet = IsTripletQuantum(index);
    // The mirror case moves the onset: a duration of 1/8 Triplet (5) with an onset of 1/16 (6)
    // gives max(7, 5), 1/16 Triplet.
    if (onTriplet && !durationTriplet) SetNoteOnQuantum(std::max(onset - 1, index));
    else if (!onTriplet && durationTriplet) SetNoteOnQuantum(std::max(onset + 1, index));
    else if (index > onset) SetNoteOnQuantum(index);
}

void ConversionOptionsModel::SetNoteOffMode(int mode) { m_choices.noteOffMode = mode == 1 ? 1 : 0; }

void ConversionOptionsModel::SetDurationAdjust(int adjust) { m_choices.durationAdjust = std::clamp(adjust, 0, 2); }

void ApplyConversionChoices(const ConversionChoices& choices, MidiToScoreState& state) {
    state.smoothVoices = choices.smoothVoices;
    state.divideByBeats = choices.divideByBeats;
    state.byMidiChannel = choices.byMidiChannel;
    state.interpretTuplets = choices.interpretTuplets;
    state.onsetDivisor = QuantumDivisor(choices.noteOnQuantum);
    // In ticks, rounded down: a whole note of 1920 and a divisor of 16 give 120.
    state.onsetGrid = state.wholeNote / state.onsetDivisor;
    state.durationGrid = state.wholeNote / QuantumDivisor(choices.noteDurationQuantum);
    state.quantisationMode = choices.noteOffMode == 1 ? MidiToScoreState::kNoteOnDuration : MidiToScoreState::kNoteOnNoteOff;
    SetVoicesPerStaff(choices.maximumVoices + 1);
    // Read back after setting, so the state holds the value in force.
    state.voicesPerStaff = GetVoicesPerStaff();
    state.singleVoice = state.voicesPerStaff == 1 ? 1 : 0;
    state.durationAdjust = choices.durationAdjust;
    state.measuresPerSystem = std::max(choices.measuresPerSystem, 0);
    state.systemsPerPage = std::max(choices.systemsPerPage, 0);
}

HookSlot<ConversionOptions>& ConversionOptionsSlot() {
    // Declared before the slot that points to it, so it is built first and destroyed last.
    static ConversionOptions fallback;
    static HookSlot<ConversionOptions> slot(&fallback);
    return slot;
}

}  // namespace lyr
