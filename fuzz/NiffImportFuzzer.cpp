// Reads arbitrary bytes as a NIFF file and imports it into a fresh score
// with the editing calls the program installs: an import that succeeds adds
// one score part whose every staff can be walked (a failed one leaves the
// score to be dropped, as the document does); freeing the score leaves no
// block behind.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/EditingHooksInstalled.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzScoreWalk.h"
#include "fuzz/QuietSink.h"
#include "model/score/EditScore.h"
#include "niff/import/NiffImporter.h"
#include "platform/core/MemBlock.h"
#include "platform/core/MessageSink.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/cursor/ScoreCursor.h"
#include "store/undo/UndoRing.h"

using namespace lyr;

using lyr::fuzz::Check;
using lyr::fuzz::QuietSink;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuietSink quiet;
    const ScopedMessageSink sink(&quiet);
    const fuzz::EditingHooksInstalled editing;

    const std::size_t liveBefore = MemLiveBlockCount();
    const ScoreHeader header = EmfAllocScoreHeader();
    const ScoreData scoreData = header ? EmfInitScoreHeader(header) : ScoreData{};
    if (scoreData) {
        SetCurrentScore(header);
        CEMFEditScore score(header, scoreData);
        const int partsBefore = score.GetPartCount(kEditRow);
        bool imported = false;
        {
            CNiffImporter importer(score);
            imported = importer.ImportBytes(std::vector<std::uint8_t>(data, data + size), "fuzz.nif");
        }
        score.ReleaseLevel(kEditRow, layout::kDepthScore);
        if (imported) Check(score.GetPartCount(kEditRow) == partsBefore + 1);
        fuzz::WalkEveryStaffRecord(scoreData);
    }
    if (header) EmfFreeScoreHeader(header);
    SetCurrentScore({});
    Check(MemLiveBlockCount() == liveBefore);
    return 0;
}
