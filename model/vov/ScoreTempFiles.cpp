/*
 * Saves the staff blocks of a score to a uniquely named file and loads them back into the blocks
 * of the same staves. Both directions use WalkStaves on the scratch cursor row, which must first
 * be released to the score level. The file holds no index: its nth block goes to the nth staff
 * walked, so both walks must meet the same staves in the same order. The hooks object passes these
 * two functions to the store, while the cleanup goes by file names alone.
 */
#include "model/vov/ScoreTempFiles.h"

#include <array>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/core/ProcessTag.h"
#include "platform/core/TempFiles.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/hooks/StoreHooks.h"

namespace lyr {

using namespace layout;
namespace fs = std::filesystem;

namespace {


// Calls `visit` on every staff with row 3 sought on it, in walk order; stops
// and answers false when `visit` does.
template <typename Visit>
bool WalkStaves(ScoreData data, Visit visit) {
    while (EmfSeekPart(data, kScratchRow, kSeekNext)) {
        while (EmfSeekPage(data, kScratchRow, kSeekNext)) {
            while (EmfSeekSystem(data, kScratchRow, kSeekNext)) {
                while (EmfSeekStaff(data, kScratchRow, kSeekNext)) {
                    // The row stays down on this staff; writer and reader both release it to the
                    // score level before they walk again.
                    if (!visit()) return false;
                }
                EmfReleaseStaff(data, kScratchRow);
            }
            EmfReleaseSystem(data, kScratchRow);
        }
        EmfReleasePage(data, kScratchRow);
    }
    return true;
}

// A staff block header that a work copy may hand us: sizes that add up and
// a stream that fits.
bool IsSoundStaffHeader(std::span<std::uint8_t> head) {
    const int allocated = fld::U16(head, staff::kAllocated);
    const int free = fld::U16(head, staff::kFree);
    const int used = fld::U16(head, staff::kUsed);
    const int send = fld::U16(head, staff::kSendOffset);
    const int pool = fld::U16(head, staff::kPoolSize);
    // The sizes are summed as int, so they cannot wrap at 16 bits. The 18 bytes at the send offset
    // must be the last used ones: the smallest stream accepted has 36 used bytes and its send
    // offset at 18.
    return allocated >= static_cast<int>(staff::kInitialSize) && allocated <= static_cast<int>(staff::kMaxSize) &&
           static_cast<int>(staff::kStream) + used + pool + free == allocated && used >= 36 && send >= 18 &&
           send + 18 == used;
}

// Whether a work copy's name says that another program, still running,
// made it: its undo steps read it back later.
bool OfAnotherRunningProgram(const std::string& name) {
    // Skips "QVU". The caller has already checked that prefix, so the name is long enough for
    // substr.
    const std::string_view tag = LeadingProcessTag(std::string_view(name).substr(3));
    // A name without a process tag counts as a leftover, and so does one with our own tag.
    return !tag.empty() && tag != ProcessTag() && ProcessOfTagRuns(tag);
}

class TempFileHooks : public ScoreFileHooks {
public:
    int WriteTempFile(ScoreData data, std::string& path) override { return WriteScoreTempFile(data, path); }
    int ReadTempFile(ScoreData data, const std::string& path) override { return ReadScoreTempFile(data, path); }
};

}  // namespace

fs::path UndoTempFolder() { return PrivateTempFolder(); }

int WriteScoreTempFile(ScoreData data, std::string& path) {
    data = ResolveScoreData(data);
    if (EmfReleasePart(data, kScratchRow) != kDepthScore) return 0;
    const auto file = CreateUniqueFile(UndoTempFolder(), "QVU" + ProcessTag() + "-", ".TMP");
    if (!file) return 0;
    std::ofstream out(*file, std::ios::binary | std::ios::trunc);
    const bool written = out && WalkStaves(data, [&] {
        auto block = CursorRow(data, kScratchRow).LevelBytes(kLevelStaff);
        std::size_t size = fld::U16(block, staff::kAllocated);
        // A stored size beyond the block would make the write run past its end, so the block's
        // real size is used instead.
        if (size < staff::kInitialSize || size > block.size()) size = block.size();
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(size));
        return static_cast<bool>(out);
    });
    // Closing flushes the last buffered bytes, so a full disk may show only now; the stream is
    // therefore tested again afterwards.
    out.close();
    if (!written || !out) {
        DeleteFileIfExists(*file);
        return 0;
    }
    path = file->string();
    return 1;
}

int ReadScoreTempFile(ScoreData data, const std::string& path) {
    data = ResolveScoreData(data);
    if (EmfReleasePart(data, kScratchRow) != kDepthScore) return 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    std::vector<std::uint8_t> copy;
    const bool read = WalkStaves(data, [&] {
        // The length of a block stands in its own header, so kInitialSize bytes are read first and
        // the rest up to kAllocated after the check. The staff in the score is not touched until
        // both parts have arrived.
        copy.assign(staff::kInitialSize, 0);
        if (!in.read(reinterpret_cast<char*>(copy.data()), static_cast<std::streamsize>(copy.size()))) return false;
        if (!IsSoundStaffHeader(copy)) return false;
        const std::size_t allocated = fld::U16(copy, staff::kAllocated);
        copy.resize(allocated);
        const auto rest = static_cast<std::streamsize>(allocated - staff::kInitialSize);
        if (rest > 0 && !in.read(reinterpret_cast<char*>(copy.data() + staff::kInitialSize), rest)) return false;
        // The staff block keeps its handle (other versions may hold it) and
        // takes the size it had when the copy was made.
        const MemBlock block = CursorRow(data, kScratchRow).Handle(kLevelStaff);
        if (block.Size() != allocated && !block.Resize(allocated)) return false;
        std::memcpy(block.Bytes().data(), copy.data(), allocated);
        return true;
    });
    return read ? 1 : 0;
}

// Copies made by this running program go too, so an undo step that still needs one can no longer
// read it back.
int DeleteUndoTempFiles() {
    const fs::path folder = UndoTempFolder();
    std::error_code error;
    int removed = 0;
    // With the error code given, a folder that cannot be opened yields an empty range and the
    // answer 0.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // "QVU" and ".TMP" take 7 characters, so a longer name has something between them, and
        // both substr calls stay in range.
        if (name.rfind("QVU", 0) == 0 && name.size() > 7 && name.substr(name.size() - 4) == ".TMP" &&
            !OfAnotherRunningProgram(name)) {
            // A leftover that cannot be removed is passed over.
            removed += DeleteFileIfExists(entry.path());
        }
    }
    return removed;
}

ScoreFileHooks& ScoreTempFileHooks() {
    // A static object outlives the call, so the pointer handed to SetScoreFileHooks stays valid.
    static TempFileHooks hooks;
    return hooks;
}

void InstallScoreTempFileHooks() { SetScoreFileHooks(&ScoreTempFileHooks()); }

}  // namespace lyr
