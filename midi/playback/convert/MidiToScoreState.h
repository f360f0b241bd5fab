#pragma once
// The state of one MIDI-to-notation conversion. Exactly one exists while a
// conversion runs: the driver owns it and makes it current for the run
// (ScopedConversionState); every step of the conversion reaches it through
// CurrentConversion().

#include <array>
#include <cstdint>
#include <vector>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class CEMFScore;
class CMeasureTable;
class CMidiTrack;
class CMidiEvent;
class CMidiSong;

// What the event chain's passes read of the conversion's settings.
struct MidiToScoreSettings {
    std::int32_t regionStart = 0;
    std::int32_t regionEnd = 0;
    std::uint32_t placeholderSource = 0;  // the source of items made by cutting
    std::uint8_t gridDivision = 0;
    std::uint8_t secondDivision = 0;
    std::int32_t loosePairing = 0;
    std::array<std::int32_t, 150> pairTable{};
};

struct MidiToScoreState {
    // Quantisation modes and duration adjustments.
    static constexpr int kNoteOnNoteOff = 1;
    static constexpr int kNoteOnDuration = 2;
    static constexpr int kShorten = 0;
    static constexpr int kLengthen = 1;
    static constexpr int kJustify = 2;
    // Clefs.
    static constexpr int kTreble = 1;
    static constexpr int kBass = 2;

    // A state for a song of `measures` measures: the per-measure arrays
    // hold measures + 20 zeroed entries.
    explicit MidiToScoreState(int measures = 0);

    std::int32_t wholeNote = 1;    // ticks per whole note
    std::int32_t beatLength = 0;   // of the measure being written
    std::int32_t measureStart = 0; // while a track is read: start of the first measure,
    std::int32_t measureEnd = 0;   // end of the measure after the last
    const CMidiEvent* currentEvent = nullptr;  // the track object being read

    // Layout (planned from the options).
    int systemsPerPage = 0;  // 0: automatic until planned
    int systemsOnLastPage = 0;
    int staffCount = 0;
    int measureCount = 0;
    int pageCount = 0;
    int systemGap = 0;
    int staffGap = 0;
    int measuresPerSystem = 0;  // 0: automatic until planned
    int staffHeight = 64;
    int halfSpace = 8;
    std::vector<int> barlines;  // x of each measure line of a system

    // Options.
    int onsetDivisor = 32;  // parts of a whole note per onset grid step
    int clef = 0;
    int quantisationMode = 0;
    int singleVoice = 0;
    int durationAdjust = kJustify;
    int interpretTuplets = 0;
    int singleTrack = 0;
    int multiChannelTracks = 0;  // a converted track uses several channels
    int byMidiChannel = 0;
    int divideByBeats = 1;
    int smoothVoices = 1;
    int overlappingNotes = 0;
    int voicesPerStaff = 2;  // 1 to 4
    std::int32_t onsetGrid = 0;     // ticks
    std::int32_t durationGrid = 0;  // ticks
    // The text option bit 0x20 raises the lyric syllables' base flags.
    int textOptions = 0;

    // The song being converted and its measures.
    const CMidiSong* song = nullptr;
    const CMeasureTable* measures = nullptr;

    // Notes the voice split could not place (more simultaneous lengths than
    // free voices); the driver reports them.
    int droppedNotes = 0;

    MidiToScoreSettings settings;

    // Per measure: x of the first note and the right limit (the staff writer's).
    std::vector<int> leftNoteX;
    std::vector<int> rightLimitX;

    // The score being written and where the staff writer stands in it.
    CEMFScore* score = nullptr;
    ScoreData data{};
    const CMidiTrack* conductor = nullptr;   // the song's first track: keys
    const CMidiTrack* staffTrack = nullptr;  // the track of the staff being written
    int staffNumber = 0;     // the staff being written, from 1
    // By track: the song track of each staff. A track with no note to show
    // (drums only, lyrics or text only) gets no staff.
    std::vector<int> staffTracks;
    int measureIndex = 0;    // the measure being written
    int measureSlot = 0;     // its place in its system
    std::int32_t currentMeasureStart = 0;
    int numerator = 4;
    int denominator = 4;
    int lastNumerator = 0;
    int lastDenominator = 0;
    int keyWritten = 0;  // of the last key signature written
    int keyInForce = 0;  // in the measure being written
    int originX = 0;     // the staff's top line on the page
    int originY = 0;
    int offsetX = 30;    // the insertion point, from the origin
    int offsetY = 0;
    int clefX = 0;       // where the system's clefs stand
    // Accidental in force per written natural of 12 octaves (0, 128 sharp,
    // 32 flat, 8 natural).
    std::array<int, 144> accidentals{};

    // Measure boundaries from the measure table, and the beat of a measure
    // (whole note / its time signature's denominator).
    std::int32_t MeasureStart(int index) const;
    std::int32_t MeasureEnd(int index) const;
    std::int32_t BeatLengthOf(int index) const;
    // The end of the song's measures and the length of the measure after them.
    std::int32_t MeasuresEnd() const { return MeasureEnd(measureCount - 1); }
    std::int32_t ClosingMeasureLength() const;
    // The song track of a staff (0 = the first): its entry of staffTracks,
    // else the track after the conductor's.
    int TrackOfStaff(int staff) const;
};

// The running conversion's state; null when none runs.
MidiToScoreState* CurrentConversion();

// Makes a state the current one for its lifetime (the previous one back after).
class ScopedConversionState {
public:
    explicit ScopedConversionState(MidiToScoreState& state);
    ~ScopedConversionState();
    ScopedConversionState(const ScopedConversionState&) = delete;
    ScopedConversionState& operator=(const ScopedConversionState&) = delete;

private:
    MidiToScoreState* m_previous;
};

// Combo index to parts of a whole note: 0 → 128, 1 → 1, 2 → 2, 3 → 4,
// 4 → 8, 5 → 24, 6 → 16, 7 → 48, 8 → 32, 9 → 96; any other → 16. The
// triplet entries are stored at twice their count; the quantiser doubles
// the grids when tuplets are interpreted.
int QuantumDivisor(int index);
// Set bits among bits 0 to 15 of a channel-use mask, channel 10 (bit 9) left out.
int CountMelodicChannels(std::uint32_t mask);
// The process-wide voices-per-staff setting, 1 to 4: any other value reads
// (and is stored) as 2. It lasts from one conversion to the next.
int GetVoicesPerStaff();
void SetVoicesPerStaff(int voices);

}  // namespace lyr
