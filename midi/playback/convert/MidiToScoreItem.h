#pragma once
// The work items of a MIDI-to-notation conversion: a track's notes are read
// into chains of items (notes, rests and measure marks), cleaned up there
// (quantised, chords made uniform, split into voices, cut at barlines and
// into writable values) and only then written as notation.
//
// The items are those of the event chain (midi/sequencer/EventChain.h),
// which owns them; the chain's names for the fields it shares with the
// conversion are kept: `durationClass` is the note value, `firstPair` and
// `secondPair` the beams towards the previous and the next note,
// `pairFlags` the stem and flag bits, `flagWord` the triplet mark.

#include <cstdint>
#include <string>

#include "midi/sequencer/EventChain.h"

namespace lyr {

class CMidiEvent;

class MidiToScoreItem {
public:
    // kind
    static constexpr std::uint32_t kMeasure = 1;
    static constexpr std::uint32_t kNote = 2;
    static constexpr std::uint32_t kRest = 4;
    // tie
    static constexpr int kTied = 0x40;
    // pairFlags (stem and flag bits)
    static constexpr std::uint32_t kFlag = 1;
    static constexpr std::uint32_t kBeamed = 2;
    static constexpr std::uint32_t kStemDown = 4;
    static constexpr std::uint32_t kStemUp = 8;
    static constexpr std::uint8_t kNoChannel = 16;
    static constexpr std::uint8_t kDefaultVelocity = 85;

    // A note item as the chain makes one when it cuts a chord: kind note,
    // velocity 85, the pitch in both pitch fields, the ticks stored.
    MidiToScoreItem(std::uint32_t sourceRef, std::int32_t from, std::int32_t to, std::uint8_t key);
    virtual ~MidiToScoreItem() = default;
    MidiToScoreItem(const MidiToScoreItem&) = delete;
    MidiToScoreItem& operator=(const MidiToScoreItem&) = delete;

    // The stored ticks and pitch. (An item the chain made answers these as
    // a note does, so that its pieces are never taken for empty notes.)
    virtual std::int32_t StartTime() const { return start; }
    virtual std::int32_t EndTime() const { return end; }
    // End - start, 0 when not positive; cached in `duration`.
    virtual std::int32_t Duration() const;
    virtual std::int32_t UpdateDuration();
    virtual int Pitch() const { return pitchCopy ? static_cast<int>(pitchCopy) : pitch; }

    bool IsMeasure() const { return (kind & kMeasure) != 0; }
    bool IsNote() const { return (kind & kNote) != 0; }
    bool IsRest() const { return (kind & kRest) != 0; }
    bool IsTied() const { return (tie & kTied) != 0; }
    bool IsTriplet() const { return flagWord != 0; }

    // What the event chain asks of an item.
    std::int32_t SourceStart() const { return StartTime(); }
    std::int32_t SourceEnd() const { return EndTime(); }
    std::int32_t Length() const { return Duration(); }

    int voice = -1;  // the voice chain (0 to 3); -1 while reading
    int measure = 0;
    mutable std::int32_t duration = 0;
    std::uint32_t kind = kNote;
    std::uint8_t pitch = 0;
    std::uint8_t velocity = kDefaultVelocity;
    std::int32_t firstPair = 0;   // beams towards the previous note
    std::int32_t secondPair = 0;  // beams towards the next note
    std::string lyric;            // the syllable sung on the note
    int syllableFlags = 0;        // the lyric's syllable flags (hyphen, word end, extender)
    std::int32_t start = -1;      // ticks; -1 not yet read from the event
    std::int32_t end = -1;
    // Note value: 2 whole, 3 half, 4 quarter ... 9 128th; negated for a
    // further note of a chord.
    std::int32_t durationClass = 0;
    int dots = 0;
    std::uint32_t pairFlags = 0;  // kStemUp, kStemDown, kFlag, kBeamed
    std::uint32_t flagWord = 0;   // 1: a triplet
    int tie = 0;                  // kTied: tied to the next item
    std::uint8_t channel = kNoChannel;
    MidiToScoreItem* next = nullptr;  // owned by the chain
    // The measure index of a measure item; 0 for other items.
    std::uint32_t source = 0;
    std::uint32_t pitchCopy = 0;  // the pitch as a number (0: ask the event)

protected:
    explicit MidiToScoreItem(std::uint32_t itemKind) : kind(itemKind) {}
};

// A measure mark: its start and end, the measure's index.
class MidiToScoreMeasureItem final : public MidiToScoreItem {
public:
    MidiToScoreMeasureItem(std::int32_t from, std::int32_t to, int index);
    std::int32_t Duration() const override { return 0; }
    std::int32_t UpdateDuration() override { return 0; }
    int Pitch() const override { return 0; }
};

// A note read from a track: its ticks and key, else those of its events.
class MidiToScoreNoteItem final : public MidiToScoreItem {
public:
    MidiToScoreNoteItem(const CMidiEvent* noteOn, std::int32_t from, std::int32_t to, int voiceIndex,
                        std::uint8_t key);
    std::int32_t StartTime() const override;
    std::int32_t EndTime() const override;
    int Pitch() const override;

    const CMidiEvent* noteOnEvent = nullptr;
    const CMidiEvent* noteOffEvent = nullptr;
};

// A rest from start to end.
class MidiToScoreRestItem final : public MidiToScoreItem {
public:
    MidiToScoreRestItem(std::int32_t from, std::int32_t to, int voiceIndex);
    int Pitch() const override { return 0; }
};

using MidiToScoreChain = CEventChain<MidiToScoreItem>;

// A voice chain's statistics (its chain's leading fields) and its index.
enum VoiceChainField : int {
    kVoiceLastStart = 0,    // start of its last chord
    kVoiceLastEnd = 1,      // end of its last note (0: free from tick 0)
    kVoiceLastEndTime = 2,  // EndTime of its last note
    kVoiceHighKey = 3,      // of its last chord (0 when reset)
    kVoiceLowKey = 4,       // of its last chord (255 when reset)
    kVoiceIndex = 5,
};

}  // namespace lyr
