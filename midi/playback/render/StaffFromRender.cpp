#include "midi/playback/render/StaffFromRender.h"

#include <new>

#include "midi/playback/link/MidiLinkRendering.h"
#include "midi/playback/render/MeasureAnchors.h"
#include "midi/playback/render/MeasureCollection.h"
#include "midi/playback/render/MeasureEmission.h"
#include "midi/playback/render/RelayoutMarks.h"
#include "midi/playback/render/RendererState.h"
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

// Collect, times and emission, again while the emission changes the
// staff's records. 0 when one of them fails.
int RenderMeasure(const ScoreMidiContext& ctx, ScoreData data, int row, int offset, ScoreMidiWork& work,
                  ScoreMidiWork* neighbour) {
    for (int pass = 0; pass <= kMaxMeasureRepeats; ++pass) {
        work = ScoreMidiWork{};
        int opening = offset;
        if (ScoreMidi_CollectMeasure(ctx, row, EmfCurrentStaffBlock(data, row), work, opening) != 1) return 0;
        if (ScoreMidi_ComputeTimes(ctx, work, row, EmfCurrentStaffBlock(data, row)) != 1) return 0;
        if (ScoreMidi_EmitMeasure(ctx, row, EmfCurrentStaffBlock(data, row), work, neighbour) != 1) return 0;
        if (!work.recordsChanged) break;
        // The records moved: the measure opens where it opened.
        offset = opening;
    }
    return 1;
}

// A note tied over the closing barline: the next measure of the part with
// content is rendered too (its own continuations left alone).
void RenderTiedOn(ScoreHeader header, ScoreData data, int row, const ScoreMidiWork& work) {
    const std::uint16_t next =
        ScoreMidi_NextContentAnchor(header, data, work.scorePart, work.part, work.closingAnchor);
    AnchorKey key;
    if (!next || ScoreMidi_GetAnchorKey(header, data, work.scorePart, work.part, next, key) != 1) return;
    const KeptRow kept(data, row);
    if (ScoreMidi_SeekStaff(data, row, key.scorePart, key.page, key.system, 0) == 1) {
        const int staff = StaffOfPartNumber(data, row, work.part);
        if (staff >= 0 && EmfSeekStaff(data, row, staff)) {
            ScoreMidiState& state = ScoreMidi_State();
            const bool finalise = state.finalise;
            state.finalise = false;
            ScoreMidi_RenderStaffFrom(header, data, row, key.recordOffset, nullptr, 1);
            state.finalise = finalise;
        }
    }
    kept.Restore();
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
    const bool ownBulk = !state.bulk;
    state.bulk = true;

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

    kept.Restore();
    if (voiceTracks) ScoreMidi_SetupStaffVoices(ctx, row, false);
    if (state.finalise) MidiLink_FinishRender(header, data);
    if (ownBulk) state.bulk = false;
    return result;
}

}  // namespace lyr
