// Reads arbitrary bytes as a work copy into a small score: the read either
// refuses or leaves every staff with a stream the store can walk.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzScoreWalk.h"
#include "model/vov/ScoreTempFiles.h"
#include "platform/core/TempFiles.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/StaffStream.h"

using namespace lyr;

using lyr::fuzz::Check;

// Builds a score of one part, page and system with two staves, reads the input into it through a
// real file, walks the staves and then takes the score apart by hand, so the block count can be
// compared.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const std::string path = (PrivateTempFolder() / "fuzz-work-copy.TMP").string();
    {
        // The inner scope closes the stream, so the bytes are flushed before ReadScoreTempFile
        // opens the path; trunc drops the previous input's bytes.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    }
    const std::size_t liveBefore = MemLiveBlockCount();
    ScoreHeader header = EmfAllocScoreHeader();
    ScoreData data = EmfInitScoreHeader(header);
    SetCurrentScore(header);
    EmfInsertPart(header, data, 0, "p", "p");
    EmfInsertPage(header, data, 0);
    EmfInsertSystem(header, data, 0, CShortRect{0, 0, 100, 100});
    EmfInsertStaff(data, 0, CShortRect{0, 0, 100, 40});
    EmfInsertStaff(data, kSeekNext, CShortRect{0, 50, 100, 90});
    EmfResetCursor(data, kEditRow);

    // The result is not looked at: the walk below must succeed after a refusal too.
    ReadScoreTempFile(data, path);

    fuzz::WalkEveryStaffRecord(data);
    while (EmfPartCount(data, kEditRow) > 0 && EmfSeekPart(data, kEditRow, 0)) EmfFreePart(header, data);
    // The resets work through data, so they come before its block is unlocked and freed.
    for (int row = 0; row < 4; ++row) EmfResetCursor(data, row);
    data.block.Unlock();
    data.block.Free();
    header.block.Unlock();
    header.block.Free();
    Check(MemLiveBlockCount() == liveBefore);
    return 0;
}
