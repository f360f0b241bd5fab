#include "midi/playback/render/StaffFromRender.h"

#include <new>
#include <optional>

#include "midi/playback/link/MidiLinkRendering.h"
#include "midi/playback/render/MeasureAnchors.h"
#include "midi/playback/render/MeasureCollection.h"
#include "midi/playback/render/MeasureEmission.h"
#include "midi/playback/render/MeasureTempo.h"
#include "midi/playback/render/RelayoutMarks.h"
#include "midi/playback/render/RendererState.h"
#include "midi/playback/render/Glissando.h"
#include "midi/playback/render/GraceNotes.h"
#include "midi/playback/render/GlissandoChain.h"
#include "midi/playback/render/KeptRow.h"
#include "midi/playback/render/TimePositions.h"
#include "midi/playback/render/VoiceTracks.h"
#include "store/edits/StaffEditRow.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

std::unique_ptr<ScoreMidiWork> HeapWork() { return std::unique_ptr<ScoreMidiWork>(new (std::nothrow) ScoreMidiWork()); }

ScoreMidiWorkAllocator& WorkAllocator() {
    static ScoreMidiWorkAllocator allocator = &HeapWork;
    return allocator;
}

// The cursor row a measure render lends to the measure beside it.
int AdjacentRow(int row) { return row > 2 ? row - 1 : row + 1; }

// Collect, times and emission, again while the emission changes the
// staff's records. Before the beat, the next measure's leading grace notes
// are pulled in when the closing anchor says it has some (or the next
// measure asked for it as the `neighbour`), afresh on every pass: the
// records may have moved. 0 when one of the steps fails.
int RenderMeasure(const ScoreMidiContext& ctx, ScoreData data, int row, int offset, ScoreMidiWork& work,
                  ScoreMidiWork* neighbour) {
    std::unique_ptr<ScoreMidiWork> next;
    std::optional<KeptRow> nextRow;
    const int result = [&] {
        for (int pass = 0; pass <= kMaxMeasureRepeats; ++pass) {
            work = ScoreMidiWork{};
            int opening = offset;
            if (ScoreMidi_CollectMeasure(ctx, row, EmfCurrentStaffBlock(data, row), work, opening) != 1) return 0;
            if (ScoreMidi_ComputeTimes(ctx, work, row, EmfCurrentStaffBlock(data, row)) != 1) return 0;
            ScoreMidiWork* carriedFrom = nullptr;
            if (ctx.graceBeforeBeat && work.positionCount > 0 && (work.graceLeadIn || neighbour)) {
                if (!next) {
                    next = WorkAllocator()();
                    if (!next) return 0;
                    nextRow.emplace(data, AdjacentRow(row));
                }
                if (ScoreMidi_PullNextGraces(AdjacentRow(row), ctx, work, *next) > 0) carriedFrom = next.get();
            }
            if (ScoreMidi_EmitMeasure(ctx, row, EmfCurrentStaffBlock(data, row), work, carriedFrom) != 1) return 0;
            if (!work.recordsChanged) break;
            // The records moved: the measure opens where it opened.
            offset = opening;
        }
        return 1;
    }();
    if (nextRow) nextRow->Restore();
    return result;
}

// Renders the measure of the part that the anchor's record closes
// (`closing`) or opens, on `row` moved to the anchor's staff, leaving the
// finishing to the caller. The row is put back.
void RenderMeasureOfAnchor(ScoreHeader header, ScoreData data, int row, int part, const AnchorKey& key, bool closing,
                           ScoreMidiWork* neighbour, int noContinuation) {
    const KeptRow kept(data, row);
    if (ScoreMidi_SeekStaff(data, row, key.scorePart, key.page, key.system, 0) == 1) {
        const int staff = StaffOfPartNumber(data, row, part);
        if (staff >= 0 && EmfSeekStaff(data, row, staff)) {
            ScoreMidiState& state = ScoreMidi_State();
            const bool finalise = state.finalise;
            state.finalise = false;
            // A negative offset: the measure that ends at the record.
            const int offset = closing ? -static_cast<int>(key.recordOffset) : key.recordOffset;
            ScoreMidi_RenderStaffFrom(header, data, row, offset, neighbour, noContinuation);
            state.finalise = finalise;
        }
    }
    kept.Restore();
}

// A note tied over the closing barline: the next measure of the part with
// content is rendered too (its own continuations left alone).
void RenderTiedOn(ScoreHeader header, ScoreData data, int row, const ScoreMidiWork& work) {
    const std::uint16_t next =
        ScoreMidi_NextContentAnchor(header, data, work.scorePart, work.part, work.closingAnchor);
    AnchorKey key;
    if (!next || ScoreMidi_GetAnchorKey(header, data, work.scorePart, work.part, next, key) != 1) return;
    RenderMeasureOfAnchor(header, data, row, work.part, key, false, nullptr, 1);
}

// Grace notes leading a measure sound at the end of the measure before,
// which renders again with this one as its neighbour (also when a leading
// run went, to take it out there).
void RenderGracesBefore(ScoreHeader header, ScoreData data, int row, ScoreMidiWork& work) {
    const std::uint16_t previous =
        ScoreMidi_PreviousContentAnchor(header, data, work.scorePart, work.part, work.openingAnchor);
    AnchorKey key;
    if (!previous || ScoreMidi_GetAnchorKey(header, data, work.scorePart, work.part, previous, key) != 1) return;
    RenderMeasureOfAnchor(header, data, AdjacentRow(row), work.part, key, true, &work, 1);
}

}  // namespace

ScoreMidiWorkAllocator ScoreMidi_SetWorkAllocator(ScoreMidiWorkAllocator allocator) {
    const ScoreMidiWorkAllocator previous = WorkAllocator();
    WorkAllocator() = allocator ? allocator : &HeapWork;
    return previous;
}

int ScoreMidi_RenderStaffFrom(ScoreHeader header, ScoreData data, int row, int offset, ScoreMidiWork* neighbour,
                              int noContinuation) {
    ScoreMidiState& state = ScoreMidi_State();
    if (state.syncOff) return 0;
    if (MidiLink_IsInSync(header, data) == 0) {
        MidiLink_ResumeSync(header, data);
        return 1;
    }
    // Glissandi running over a barline or a system break: the measure renders
    // with every staff they join, the starts pending for their ends.
    if (!state.bulk && ScoreMidi_StaffHasGlissandoReach(data, row))
        return ScoreMidi_RenderGlissandoChain(header, data, row, ChainRange::Whole);
    const bool ownBulk = !state.bulk;
    state.bulk = true;
    if (ownBulk) ScoreMidi_ClearPendingGlissandi();

    const int undo = MidiLink_SetUndoRecording(header, data, 0);
    std::unique_ptr<ScoreMidiWork> work = WorkAllocator()();
    if (!work) {
        MidiLink_SetUndoRecording(header, data, undo);
        if (ownBulk) state.bulk = false;
        return 0;
    }
    const KeptRow kept(data, row);
    const ScoreMidiContext ctx = ScoreMidi_RenderContext(header, data, row);
    state.markedStems = 0;
    // A staff rendered on its own sets up its voices' tracks first, as a
    // full rendering does: only when the score has instruments.
    const bool voiceTracks = state.voiceTracks && ScoreMidi_HasInstruments(data);
    if (voiceTracks) ScoreMidi_SetupStaffVoices(ctx, row, true);

    const int result = RenderMeasure(ctx, data, row, offset, *work, neighbour);
    if (result == 1) ScoreMidi_RelayoutMarkedStems(data, row);
    MidiLink_SetUndoRecording(header, data, undo);

    if (result == 1 && !neighbour && !noContinuation && work->lastNoteTied) RenderTiedOn(header, data, row, *work);
    if (result == 1 && !neighbour && !noContinuation && ctx.graceBeforeBeat && work->measureStart > 0 &&
        (work->graceAtStart || work->firstPosition > 0)) {
        RenderGracesBefore(header, data, row, *work);
    }

    kept.Restore();
    // The tempo curve's points of the measure, also after a failed rendering.
    ScoreMidi_EmitMeasureTempo(header, data, row, *work);
    if (voiceTracks) ScoreMidi_SetupStaffVoices(ctx, row, false);
    if (state.finalise) MidiLink_FinishRender(header, data);
    if (ownBulk) state.bulk = false;
    return result;
}

}  // namespace lyr
