/*
 * Carries what is still open at a barline from one measure to the next through the anchors of the
 * part's track. ReadOpeningState fills the work area from the opening anchor, and once the measure
 * has been walked HandClosingState writes the state then reached to the closing anchor. Both sides
 * must use the same packing of slur stacks, trill bytes and grace-run bit, or the next measure
 * would read a wrong state.
 */
#include "midi/playback/render/RunningState.h"

#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/AnchorAttributes.h"
#include "midi/playback/render/AnchorEdits.h"
#include "midi/playback/render/MeasureCollection.h"

namespace lyr {

namespace {

// Packs the bytes with the first one lowest: 1, 2, 0, 0 becomes 0x0201, or 513.
std::int32_t StaffTableValue(const ScoreMidiWork& work) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < work.staffTable.size(); ++i) value |= std::uint32_t{work.staffTable[i]} << (8 * i);
    return static_cast<std::int32_t>(value);
}

bool Trilling(const WorkTrill& trill) { return trill.record != 0 || trill.trilling; }

}  // namespace

// A voice without a trill gets zero for both state and rate. For one that is trilling the active
// bits are set afresh beside the kind, since ReadOpeningState recognises a running trill by them.
AnchorVoiceArrays ClosingVoiceArrays(const ScoreMidiWork& work) {
    AnchorVoiceArrays arrays;
    for (std::size_t v = 0; v < kWorkVoices; ++v) {
        arrays.first[v] = work.hairpins[v].target;
        arrays.words[v] = work.hairpins[v].id;
        const WorkTrill& trill = work.trills[v];
        arrays.second[v] = Trilling(trill) ? static_cast<std::uint8_t>((trill.state & kTrillKindMask) | kTrillActive) : 0;
        arrays.bytes[v] = Trilling(trill) ? trill.rate : 0;
    }
    arrays.lastByte = work.carriedGraceRun ? kAnchorCarriedGraceRun : 0;
    return arrays;
}

void ReadOpeningState(const ScoreMidiContext& ctx, ScoreMidiWork& work) {
    AnchorAttributes state;
    // Returning here leaves the work area's values untouched, so they serve as the defaults.
    if (!ScoreMidi_GetAnchorAttributes(ctx.header, ctx.data, work.scorePart, work.part, work.openingAnchor, state)) return;
    work.clef = static_cast<std::uint8_t>(state.clef);
    work.key = static_cast<std::int8_t>(state.key);
    work.beats = static_cast<std::uint8_t>(state.beats);
    work.exponent = static_cast<std::uint8_t>(state.exponent);
    work.hairpinVoices = static_cast<std::uint8_t>(state.hairpinVoices);
    work.crescendoTextOpen = state.crescendoText;
    work.ottava = state.runningState;
    work.carriedGraceRun = (state.voices.lastByte & kAnchorCarriedGraceRun) != 0;
    work.slurDepth = state.slurs.depths;
    for (std::size_t v = 0; v < kWorkVoices; ++v) {
        for (std::size_t i = 0; i < kSlurStackDepth; ++i) work.slurStack[v][i] = state.slurs.stacks[v * kSlurStackDepth + i];
        // One bit per voice: a value of 5 takes over the hairpins of voices 0 and 2 and leaves the
        // others alone.
        if (work.hairpinVoices & (1u << v)) {
            work.hairpins[v].id = static_cast<std::int16_t>(state.voices.words[v]);
            work.hairpins[v].target = state.voices.first[v];
        }
        WorkTrill& trill = work.trills[v];
        trill.state = state.voices.second[v];
        trill.rate = static_cast<std::uint8_t>(state.voices.bytes[v]);
        trill.trilling = (trill.state & kTrillActive) == kTrillActive;
    }
    work.dynamicsActive = work.hairpinVoices != 0 || work.crescendoTextOpen;
}

void HandClosingState(const ScoreMidiContext& ctx, ScoreMidiWork& work) {
    const ScoreHeader h = ctx.header;
    const ScoreData d = ctx.data;
    const int scorePart = work.scorePart;
    const int part = work.part;
    ScoreMidi_SetAnchorRecordOffset(h, d, work.closing, scorePart, part, work.closingAnchor);

    AnchorAttributeChange change;
    change.clef = work.clef;
    change.key = work.key;
    change.beats = work.beats;
    change.exponent = work.exponent;
    change.hairpinVoices = work.hairpinVoices;
    change.crescendoText = work.crescendoTextOpen ? 1 : 0;
    change.runningState = work.ottava;
    change.lastByte = work.carriedGraceRun ? kAnchorCarriedGraceRun : 0;
    change.slurs.depths = work.slurDepth;
    for (std::size_t v = 0; v < kWorkVoices; ++v) {
        // The anchor keeps the stacks of all voices end to end, so entry i of voice v lies at v *
        // kSlurStackDepth + i, as when reading.
        for (std::size_t i = 0; i < kSlurStackDepth; ++i) change.slurs.stacks[v * kSlurStackDepth + i] = work.slurStack[v][i];
    }
    ScoreMidi_SetAnchorAttributes(h, d, scorePart, part, work.closingAnchor, change);
    ScoreMidi_SetAnchorArrays(h, d, scorePart, part, work.closingAnchor, ClosingVoiceArrays(work));

    const std::int32_t staffTable = StaffTableValue(work);
    ScoreMidi_SetAnchorValue(h, d, scorePart, part, work.openingAnchor, staffTable);
    ScoreMidi_SetAnchorValue(h, d, scorePart, part, work.closingAnchor, staffTable);

    // A measure without a multi-measure rest counts as 1. The count goes to the opening anchor,
    // while the closing one is passed 0.
    const int measures = work.measureRestCount > 0 ? work.measureRestCount : 1;
    const int openingChanged = ScoreMidi_SetAnchorMarks(h, d, scorePart, part, work.openingAnchor, work.openingJumps, measures);
    const int closingChanged = ScoreMidi_SetAnchorMarks(h, d, scorePart, part, work.closingAnchor, work.closingJumps, 0);
    // Both results are taken before the test, so a change at the opening anchor does not skip the
    // marks of the closing one, and one rebuild covers both.
    if (openingChanged || closingChanged) MidiLink_Rebuild(h, d);
    if (work.positionCount > 0) ScoreMidi_ClearContinuation(h, d, scorePart, part, work.closingAnchor);
}

}  // namespace lyr
