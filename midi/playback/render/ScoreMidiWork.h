#pragma once
// The work area of one measure render: the measure's chords as time
// positions (up to 64, in record order), each with up to 8 lanes holding one
// stem each, what applies at each position, and the running state carried
// from the measure's opening barline anchor to its closing one. The
// collection fills it from the staff's records, the lane assignment gives
// the stems their lanes and the positions their times, the emission turns
// it into events. A plain struct, value-initialised for every collection.
//
// Times and durations are in render units: a score unit (a whole note is
// 384) times 210, so that tuplets of 3, 5, 6 and 7 divide exactly. Time
// words carry three flags in their top bits (kTime... below).

#include <array>
#include <cstdint>

#include "midi/playback/render/MeasureClosing.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {

inline constexpr int kWorkPositions = 64;
inline constexpr int kWorkLanes = 8;
inline constexpr int kWorkVoices = 4;
inline constexpr int kSlotTuplets = 15;
inline constexpr int kMeasureTuplets = 32;
inline constexpr int kSlurStackDepth = 4;
// Staff positions an arpeggio orders, and the room a slot has for them.
inline constexpr int kArpeggioCapacity = 30;

// Render units per score unit, and score units of a whole note.
inline constexpr std::int32_t kRenderUnit = 210;
inline constexpr std::int32_t kWholeNoteUnits = 384;

// ---- Time words (the flags of the content word a measure is closed with) ----
inline constexpr std::uint32_t kTimeValueMask = kContentTicksMask;
inline constexpr std::uint32_t kTimeRepeatLast = kContentFromEarlier;       // bit 31: as long as the last measure
inline constexpr std::uint32_t kTimeFollowsSignature = kContentWholeMeasure;  // bit 30: a whole measure of its signature
inline constexpr std::uint32_t kTimeMeasureRest = kContentKeepsSignature;   // bit 29: a multi-measure rest
inline constexpr std::uint32_t kTimeFlagsMask = ~kTimeValueMask;

constexpr std::int32_t TimeValue(std::int32_t word) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(word) & kTimeValueMask);
}
constexpr std::uint32_t TimeFlags(std::int32_t word) { return static_cast<std::uint32_t>(word) & kTimeFlagsMask; }
constexpr bool HasTimeFlag(std::int32_t word, std::uint32_t flag) { return (static_cast<std::uint32_t>(word) & flag) != 0; }
// The value with the flags set on it.
constexpr std::int32_t WithFlags(std::int32_t value, std::uint32_t flags) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(value) & kTimeValueMask) | (flags & kTimeFlagsMask));
}
// The word with a new value and its own flags kept.
constexpr std::int32_t WithValue(std::int32_t word, std::int32_t value) { return WithFlags(value, TimeFlags(word)); }
// Render units to ticks (a whole note is 384 ticks), rounded.
constexpr std::int32_t RenderTicks(std::int32_t units) { return (units + kRenderUnit / 2) / kRenderUnit; }

// ---- Slot flags ----
inline constexpr std::uint32_t kSlotMatched = 0x1;           // lane matched during the lane assignment
inline constexpr std::uint32_t kSlotBeamToNext = 0x2;        // beam link to the next stem of the lane
inline constexpr std::uint32_t kSlotBeamFromPrevious = 0x4;  // beam link from the previous stem
inline constexpr std::uint32_t kSlotBeamRecord = 0x8;        // the stem has a "beam" record
inline constexpr std::uint32_t kSlotBeamMember = 0x10;       // the stem has a "bea~" record
inline constexpr std::uint32_t kSlotExplicitVoice = 0x200;   // stem byte 19 bit 6
inline constexpr std::uint32_t kSlotFixedLane = 0x400;       // lane fixed by an explicit voice
inline constexpr std::uint32_t kSlotStemUp = 0x800;          // notes, stem bits 0x08
inline constexpr std::uint32_t kSlotStemDown = 0x1000;       // notes, stem bits 0x04
inline constexpr std::uint32_t kSlotStemless = 0x2000;       // a breve or whole note without stem
inline constexpr std::uint32_t kSlotRest = 0x4000;           // no notes
inline constexpr std::uint32_t kSlotMeasureRest = 0x8000;    // a rest that fills the measure
inline constexpr std::uint32_t kSlotTiedOn = 0x20000;        // a note of the stem is tied onward
inline constexpr std::uint32_t kSlotSideUp = 0x40000;        // the stem's side, one of the two
inline constexpr std::uint32_t kSlotSideDown = 0x80000;
inline constexpr std::uint32_t kSlotSides = kSlotSideUp | kSlotSideDown;
inline constexpr std::uint32_t kSlotRenderMark = 0x100000;   // the stem record carried the render mark
inline constexpr std::uint32_t kSlotLoneBeam = 0x200000;     // its beam record has fewer than 2 members
inline constexpr std::uint32_t kSlotSforzando = 0x400000;    // velocity set by a sforzando

// ---- Tuplet entry kinds ----
inline constexpr std::uint8_t kTupletRecord = 0x1;   // a "tupl" record, else a "tup~" member
inline constexpr std::uint8_t kTupletClosing = 0x2;  // the tuplet's last member

// Glissando roles.
inline constexpr std::uint8_t kGlissandoStart = 1;
inline constexpr std::uint8_t kGlissandoEnd = 2;

// Trill state bits of a voice (position, running state and anchor).
inline constexpr std::uint8_t kTrillKindMask = 0x06;
inline constexpr std::uint8_t kTrillOpen = 0x08;
inline constexpr std::uint8_t kTrillUnder = 0x10;
inline constexpr std::uint8_t kTrillActive = kTrillOpen | kTrillUnder;

struct WorkTuplet {
    std::uint16_t id = 0;
    std::uint8_t recordOffset = 0;  // from the stem
    std::uint8_t kind = 0;          // kTupletRecord, kTupletClosing
};

struct WorkSlot {
    std::uint16_t stem = 0;  // record offset; 0: empty lane
    std::uint8_t glissando = 0;
    // Copied from the pending arpeggio when stem byte 27 has bit 7.
    std::uint8_t arpeggioCount = 0;
    std::uint8_t arpeggioSpread = 0;
    std::array<std::uint8_t, kArpeggioCapacity> arpeggioOrder{};
    std::uint16_t arpeggioAnchor = 0;  // the arpeggio's chord
    // Beam group of the stem's lane.
    std::uint16_t beamGroup = 0;
    std::uint8_t beamRecord = 0;       // offset of the stem's beam record from the stem
    std::uint8_t beamFirst = 255;      // first position of the group; 255 none
    std::uint8_t beamIndex = 0;        // index in the group; the first member holds the count
    std::uint8_t beamShortest = 0;     // shortest duration code of the group
    std::uint8_t beamPrevious = 0;     // previous member's beam count
    std::uint8_t beamNext = 0;         // next member's beam count
    std::uint32_t flags = 0;           // kSlot...
    std::uint8_t code = 0;             // duration code
    std::uint8_t beams = 0;            // code - 4 above 4
    std::uint8_t tupletCount = 0;
    std::uint8_t velocity = 0;
    std::int32_t duration = 0;         // time word (kTimeFollowsSignature for a whole-rest measure)
    std::int32_t laneEnd = 0;          // when the lane's latest note ends, seen from here
    std::array<WorkTuplet, kSlotTuplets> tuplets{};
};

struct WorkHairpin {
    std::int16_t id = 0;            // the start's word; an end's id is kept negated
    std::uint16_t startRecord = 0;  // offsets of the records not yet handed on
    std::uint16_t endRecord = 0;
    std::uint8_t target = 0;
};

struct WorkPosition {
    std::array<WorkSlot, kWorkLanes> slots{};
    std::int32_t start = 0;
    std::int32_t earliestEnd = 0;   // the earliest lane end after the start
    std::int32_t latestEnd = 0;
    std::int16_t earliestCount = 0;  // lanes ending at the earliest end
    std::int16_t endedCount = 0;     // lanes ending at or before the start
    std::uint16_t chord = 0;         // "vrte" or "grcn" offset
    std::uint8_t laneCount = 0;
    std::uint8_t grace = 0;          // 0 for a "vrte"; later the index in the grace run
    // State in force here.
    std::uint8_t clef = 0;
    std::int8_t key = 0;  // sharps, negative flats
    std::uint8_t beats = 4;
    std::uint8_t exponent = 2;
    // Records that apply here (0 none).
    std::uint16_t dynamic = 0;
    std::uint16_t pedal = 0;
    std::uint16_t crescendoText = 0;
    std::array<WorkHairpin, kWorkVoices> hairpins{};
    std::uint8_t ottava = 0;  // two bits per voice
    std::array<std::uint8_t, kWorkVoices> legato{};     // percent, of the innermost open slur
    std::array<std::uint8_t, kWorkVoices> trill{};      // kTrill... with the trill's kind bits
    std::array<std::uint8_t, kWorkVoices> trillRate{};  // "tril" byte 19
    std::array<std::uint8_t, kWorkVoices> lowerKey{};   // the ornaments' auxiliary keys
    std::array<std::uint8_t, kWorkVoices> upperKey{};
};

// A tuplet of the measure with its box.
struct MeasureTuplet {
    std::uint16_t id = 0;
    std::array<std::int16_t, 4> box{};  // left, top, right, bottom
};

// The arpeggio of the last "arpg" met, until the next chord takes it.
struct PendingArpeggio {
    std::uint16_t record = 0;  // 0: none
    std::uint16_t chord = 0;   // the "vrte" before it
    std::uint8_t spread = 0;
    std::uint8_t count = 0;
    std::array<std::uint8_t, kArpeggioCapacity> order{};
};

// An open or carried trill of a voice.
struct WorkTrill {
    std::uint8_t state = 0;  // kTrill... with the kind bits
    std::uint8_t rate = 0;
    std::uint16_t record = 0;  // the open "tril", 0 when carried
    bool trilling = false;
};

// "repe" jump flags of an anchor (the marks of its copy in the score-part track).
inline constexpr std::uint16_t kJumpFine = CScoreAnchor::kMarkFine;
inline constexpr std::uint16_t kJumpSegno = CScoreAnchor::kMarkSegno;
inline constexpr std::uint16_t kJumpCoda = CScoreAnchor::kMarkCoda;
inline constexpr std::uint16_t kJumpRepeatLast = CScoreAnchor::kMarkReplay;
inline constexpr std::uint16_t kJumpAlFine = CScoreAnchor::kStopAtFine;
inline constexpr std::uint16_t kJumpAlSegno = CScoreAnchor::kStopAtSegno;
inline constexpr std::uint16_t kJumpAlCoda = CScoreAnchor::kStopAtCoda;
inline constexpr std::uint16_t kJumpDaCapo = CScoreAnchor::kJumpDaCapo;
inline constexpr std::uint16_t kJumpDalSegno = CScoreAnchor::kJumpSegno;
inline constexpr std::uint16_t kJumpToCoda = CScoreAnchor::kJumpCoda;

struct ScoreMidiWork {
    std::array<WorkPosition, kWorkPositions> positions{};

    // ---- Measure ----
    std::int16_t laneCount = 0;       // the most lanes of any position
    std::int16_t positionCount = 0;
    std::int16_t carriedPositions = 0;  // carried in from a neighbour
    std::int16_t firstPosition = 0;     // the first own position
    std::int16_t currentPosition = 0;   // under construction
    std::array<MeasureTuplet, kMeasureTuplets> tuplets{};
    std::int16_t tupletCount = 0;
    std::int16_t row = 0;
    std::int16_t scorePart = 0;
    std::int16_t staff = 0;
    std::int16_t part = 0;  // part number
    std::uint16_t opening = 0;  // record offsets
    std::uint16_t closing = 0;
    std::uint16_t openingAnchor = 0;
    std::uint16_t closingAnchor = 0;
    std::int32_t measureEnd = 0;    // time word
    std::int32_t measureStart = 0;  // render units
    std::int32_t nextStart = 0;
    bool startsSystem = false;
    bool endsSystem = false;
    bool graceAtStart = false;
    bool graceLeadIn = false;
    bool carriedGraceRun = false;
    bool recordsChanged = false;
    bool dynamicsActive = false;
    int measureRestCount = 0;  // measures a multi-measure rest stands for; 0 none
    bool wholeRestMeasure = false;
    bool lastNoteTied = false;
    std::array<std::uint8_t, 4> staffTable{};
    std::uint8_t staffTableCount = 0;
    // Jump flags of the "repe" records, for the opening and the closing anchor.
    std::uint16_t openingJumps = 0;
    std::uint16_t closingJumps = 0;

    // ---- Running state (the measure-end state once collected) ----
    std::uint8_t clef = 0;
    std::int8_t key = 0;
    std::uint8_t beats = 4;
    std::uint8_t exponent = 2;
    std::uint8_t hairpinVoices = 0;  // bit v: voice v is in a hairpin
    bool crescendoTextOpen = false;
    std::array<WorkHairpin, kWorkVoices> hairpins{};
    std::uint16_t pendingDynamic = 0;  // not yet taken by a chord
    std::uint16_t pendingPedal = 0;
    std::uint16_t pendingCrescendoText = 0;
    bool sforzandoPending = false;
    bool sforzandoTaken = false;
    std::uint8_t ottava = 0;
    std::array<WorkTrill, kWorkVoices> trills{};
    std::array<std::array<std::uint8_t, kSlurStackDepth>, kWorkVoices> slurStack{};
    std::array<std::uint8_t, kWorkVoices> slurDepth{};
    PendingArpeggio arpeggio;

    // ---- Emission ----
    // Per MIDI key: 0 nothing, 1 and 2 sharp and double sharp, -1 and -2
    // flat and double flat, 15 natural.
    std::array<std::int8_t, 128> accidentals{};
    std::array<std::uint8_t, kWorkVoices> ornaments{};  // per-voice ornament bytes
};

}  // namespace lyr
