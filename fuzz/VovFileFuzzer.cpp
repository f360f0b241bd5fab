// Reads arbitrary bytes as a ".vov" score file: the read either refuses or
// leaves a score whose every staff stream the store can walk and the writer
// can save; freeing the score header leaves no block behind.

#include <cstdint>
#include <span>
#include <vector>

#include "model/score/EMFScore.h"
#include "fuzz/FuzzScoreWalk.h"
#include "model/vov/VovFile.h"
#include "platform/core/MessageSink.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/StaffStream.h"
#include "store/undo/UndoRing.h"

using namespace lyr;

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// Every question gets its first button ("Yes" to the unknown-chunk question), silently.
class QuietSink : public MessageSink {
public:
    MsgAnswer Show(const Message& message) override { return DefaultAnswer(message.buttons); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static QuietSink sink;
    const ScopedMessageSink quiet(&sink);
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
        }
    }
    EmfFreeScoreHeader(header);
    Check(MemLiveBlockCount() == liveBefore);
    return 0;
}
