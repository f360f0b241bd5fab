// Reads arbitrary bytes as a ".vov" score file: the read either refuses or
// leaves a score whose every staff stream the store can walk, the writer
// can save and the renderer can render into a linked MIDI document (the
// score's tempo curve read from its stored points and its staves); freeing
// the score header leaves no block behind.

#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/QuietSink.h"
#include "model/score/EMFScore.h"
#include "fuzz/FuzzScoreRender.h"
#include "fuzz/FuzzScoreWalk.h"
#include "model/vov/VovFile.h"
#include "platform/core/MessageSink.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/StaffStream.h"
#include "store/undo/UndoRing.h"
#ifdef LYR_FUZZ_RENDER
#include "midi/views/controllers/TempoBufferFactory.h"
#endif

using namespace lyr;

using lyr::fuzz::Check;
using lyr::fuzz::QuietSink;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    // Every question gets its default button ("Yes" to the unknown-chunk question), silently.
    static QuietSink sink;
    const ScopedMessageSink quiet(&sink);
#ifdef LYR_FUZZ_RENDER
    // The score object reads its stored tempo curve and derives the points
    // of the staves' tempo marks as the program's does.
    const ScopedHook<ControllerFactory> tempoCurve(ControllerFactorySlot(), &ProgramControllerFactory());
#endif
    const std::size_t liveBefore = MemLiveBlockCount();
    const ScoreHeader header = EmfAllocScoreHeader();
    {
        CEMFScore score(header, ScoreData{});
        DrumSegmentList plan;
        const int read = ReadScoreBytes(score, std::span(bytes, size), &plan, nullptr);
        if (const ScoreData data = score.GetData()) fuzz::WalkEveryStaffRecord(data);
        if (read == 1) {
            std::vector<std::uint8_t> saved;
            Check(WriteScoreBytes(score, &plan, saved) == 1);
            fuzz::RenderIntoLinkedDocument(header, score.GetData());
            fuzz::WalkEveryStaffRecord(score.GetData());
        }
    }
    EmfFreeScoreHeader(header);
    Check(MemLiveBlockCount() == liveBefore);
    return 0;
}
