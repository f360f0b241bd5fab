// The measure's walk: length, then each time position's marks, stems and
// lyric, then the marks left at the measure's end and the state handed to
// the next measure.

#include "midi/playback/render/MeasureEmission.h"

#include <algorithm>

#include "midi/playback/render/AnchorAttributes.h"
#include "midi/playback/render/AnchorEdits.h"
#include "midi/playback/render/BeamGroups.h"
#include "midi/playback/render/ChordEmission.h"
#include "midi/playback/render/Glissando.h"
#include "midi/playback/render/GraceNotes.h"
#include "midi/playback/render/MarkEmission.h"
#include "midi/playback/render/MeasureClosing.h"
#include "midi/playback/render/MeasureCollection.h"
#include "midi/playback/render/MeasureLyrics.h"
#include "midi/playback/render/ScoreHairpins.h"
#include "midi/playback/render/StaffRecordBytes.h"
#include "midi/playback/render/StemBeams.h"
#include "midi/playback/render/StemBeamRecords.h"
#include "midi/playback/render/Swing.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"

namespace lyr {
namespace {

constexpr int kTrillBits = 0x1E;

// The measure end word in ticks, its flag bits kept.
std::uint32_t TicksWord(std::int32_t word) {
    return static_cast<std::uint32_t>(WithFlags(RenderTicks(TimeValue(word)), TimeFlags(word)));
}

// Settles the measure's length with the event builder; the barline that
// opens the measure keeps it with the time signature in force.
void CloseMeasure(const ScoreMidiContext& ctx, std::span<std::uint8_t> staffBlock, ScoreMidiWork& work) {
    const std::int32_t length = ScoreMidi_CloseMeasure(ctx.header, ctx.data, work.scorePart, work.part,
                                                       work.openingAnchor, work.closingAnchor,
                                                       TicksWord(work.measureEnd), work.staff);
    work.measureEnd = length * kRenderUnit;
    const std::span<std::uint8_t> opening = StaffRecordBytes(staffBlock, work.opening);
    if (opening.empty() || static_cast<std::uint32_t>(GetField(opening, rec::hdr::kTag)) != tag::kBarl) return;
    SetField(opening, rec::U32(rec::barl::kTransientOffset), length);
    AnchorAttributes in;
    if (ScoreMidi_GetAnchorAttributes(ctx.header, ctx.data, work.scorePart, work.part, work.openingAnchor, in)) {
        SetField(opening, rec::U16(rec::barl::kTransientOffset + 4), BarlineSignatureWord(in.beats, in.exponent));
    }
}

// The marks that apply at a time: hairpin ends before starts, so that a
// hairpin that ends where the next begins is closed first. At a position
// the dynamic and the pedal come first, at the measure's end last.
struct MarksAt {
    std::uint16_t dynamic = 0;
    std::uint16_t pedal = 0;
    const std::array<WorkHairpin, kWorkVoices>* hairpins = nullptr;
    std::uint16_t crescendoText = 0;
};

void EmitMarks(const ScoreMidiContext& ctx, const ScoreMidiWork& work, const StaffStreamView& staff,
               const MarksAt& marks, std::int32_t time, std::int32_t end, bool atMeasureEnd) {
    const auto dynamicAndPedal = [&] {
        if (marks.dynamic) ScoreMidi_EmitDynamic(ctx, work, staff, marks.dynamic, time);
        if (marks.pedal) ScoreMidi_EmitPedal(ctx, work, staff, marks.pedal, time);
    };
    if (!atMeasureEnd) dynamicAndPedal();
    for (const bool starts : {false, true}) {
        for (int voice = 0; voice < kWorkVoices; ++voice) {
            const WorkHairpin& hairpin = (*marks.hairpins)[static_cast<std::size_t>(voice)];
            const std::uint16_t offset = starts ? hairpin.startRecord : hairpin.endRecord;
            if (offset) ScoreMidi_EmitHairpin(ctx, work, staff, offset, voice, time);
        }
    }
    if (marks.crescendoText) ScoreMidi_EmitCrescendoText(ctx, work, staff, marks.crescendoText, end, time);
    if (atMeasureEnd) dynamicAndPedal();
}

// `staffBlock` holds the position's records: the next measure's staff for
// a grace position carried in from there.
void EmitPosition(const ScoreMidiContext& ctx, int row, std::span<std::uint8_t> staffBlock, ScoreMidiWork& work,
                  int index) {
    WorkPosition& position = work.positions[static_cast<std::size_t>(index)];
    const bool carried = index >= work.positionCount - work.carriedPositions;
    const std::int32_t end = TimeValue(work.measureEnd);
    const std::int32_t start = position.start;
    const StaffStreamView staff(staffBlock);

    const std::span<std::uint8_t> chord = StaffRecordBytes(staffBlock, position.chord);
    if (!chord.empty()) SetField(chord, rec::vrte::kTime, RenderTicks(std::min(start, end)));

    if (start <= end) {
        const MarksAt marks{position.dynamic, position.pedal, &position.hairpins, position.crescendoText};
        EmitMarks(ctx, work, staff, marks, start, end, false);
    }

    for (std::size_t voice = 0; voice < 4; ++voice) {
        work.ornaments[voice] = position.trill[voice];
        position.trill[voice] = static_cast<std::uint8_t>(position.trill[voice] & ~kTrillBits);
    }
    // A tenuto changes its voice's legato for the rest of the position only.
    std::array<std::uint8_t, 4> legato = position.legato;

    for (int lane = 0; lane < position.laneCount && lane < 8; ++lane) {
        WorkSlot& slot = position.slots[static_cast<std::size_t>(lane)];
        if (slot.stem == 0) continue;
        const int voiceByte = (lane & 3) | (slot.flags & kSlotExplicitVoice ? rec::stem::kExplicitVoice : 0);
        // A carried stem's voice and beams are its own measure's to write.
        if (!carried)
            ScoreMidi_UpdateStemBeams(slot.stem, slot.beams, slot.beamNext, staffBlock, voiceByte, slot.beamPrevious);
        if (start >= end) continue;

        ChordEmission emission;
        emission.staffBlock = staffBlock;
        emission.scorePart = work.scorePart;
        emission.part = work.part;
        emission.stem = slot.stem;
        emission.opening = work.openingAnchor;
        emission.closing = work.closingAnchor;
        emission.voice = lane & 3;
        emission.voiceByte = work.staffTable[static_cast<std::size_t>(lane & 3)];
        emission.start = start;
        emission.duration = WithValue(slot.duration, std::min(TimeValue(slot.duration), end - start));
        emission.clef = position.clef;
        emission.key = position.key;
        emission.memory = work.accidentals.data();
        emission.ornamentBytes = &work.ornaments;
        emission.trillRates = &position.trillRate;
        emission.legato = &legato;
        emission.slot = &slot;
        emission.position = index;
        emission.work = &work;
        emission.carried = carried;
        // Glissandi: a start waits for its end, an end plays the run (a lone end is a chord).
        if (slot.glissando == kGlissandoStart && ScoreMidi_GlissandoStart(ctx, emission)) continue;
        if (slot.glissando == kGlissandoEnd && ScoreMidi_GlissandoEnd(ctx, emission)) continue;
        ScoreMidi_EmitChord(ctx, emission);
    }

    if (start < end && position.grace == 0) {
        ScoreMidi_EmitLyric(ctx.header, ctx.data, row, work.scorePart, work.part, work.openingAnchor, position.chord,
                            RenderTicks(start));
    }
}

}  // namespace

int BarlineSignatureWord(int numerator, int exponent) {
    return (numerator & 0xFF) << 8 | (exponent > 0 && exponent < 8 ? 1 << exponent : 0);
}

int ScoreMidi_EmitMeasure(const ScoreMidiContext& ctx, int row, std::span<std::uint8_t> staffBlock,
                          ScoreMidiWork& work, ScoreMidiWork* neighbour) {
    work.recordsChanged = false;
    ScoreMidi_RemoveRange(ctx.header, ctx.data, work.scorePart, work.part, work.openingAnchor, work.closingAnchor,
                          true);
    CloseMeasure(ctx, staffBlock, work);
    work.accidentals.fill(0);
    ScoreMidi_BeamGroups(staffBlock, work);

    // Grace notes before the beat are fitted here (on the beat, with the times).
    if (ctx.graceBeforeBeat) ScoreMidi_GraceBeforeTheBeat(ctx, row, staffBlock, work, neighbour);
    if (ctx.swing) ScoreMidi_Swing(staffBlock, work);
    const std::span<std::uint8_t> carriedBlock =
        neighbour && work.carriedPositions > 0 ? EmfCurrentStaffBlock(ctx.data, neighbour->row) : staffBlock;
    const int own = work.positionCount - work.carriedPositions;
    for (int index = work.firstPosition; index < work.positionCount; ++index)
        EmitPosition(ctx, row, index < own ? staffBlock : carriedBlock, work, index);

    const std::int32_t end = TimeValue(work.measureEnd);
    const MarksAt pending{work.pendingDynamic, work.pendingPedal, &work.hairpins, work.pendingCrescendoText};
    EmitMarks(ctx, work, StaffStreamView(staffBlock), pending, end, end, true);
    if (work.dynamicsActive) {
        for (std::uint8_t voice = 0; voice < 4; ++voice) {
            ScoreMidi_CloseVoiceHairpins(ctx.header, ctx.data, work.scorePart, work.part, work.closingAnchor, 0, voice);
        }
    }
    ScoreMidi_SetAnchorArrays(ctx.header, ctx.data, work.scorePart, work.part, work.closingAnchor,
                              ClosingVoiceArrays(work));
    // Beam records last: they may move the staff's records (and grow its
    // block). The carried positions are the next measure's to write.
    work.positionCount = static_cast<std::int16_t>(own);
    ScoreMidi_WriteBeamRecords(ctx, row, work, neighbour);
    return 1;
}

}  // namespace lyr
