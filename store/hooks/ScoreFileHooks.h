#pragma once
// Calls the undo ring makes to write and read the work copies of a score.

#include <string>

#include "platform/core/HookSlot.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Work copies of a score (every staff block in walk order) that the undo
// ring writes and reads back; the score model installs them.
class ScoreFileHooks {
public:
    virtual ~ScoreFileHooks() = default;
    // Writes a work copy of the score data block; 1 and its path in `path`, or 0.
    virtual int WriteTempFile(ScoreData, std::string& /*path*/) { return 0; }
    // Restores every staff block of the score data block from a work copy; 1 or 0.
    virtual int ReadTempFile(ScoreData, const std::string& /*path*/) { return 0; }
};

HookSlot<ScoreFileHooks>& ScoreFileSlot();
// Installs a layer's hooks (nullptr: back to the silent defaults); answers the previous ones.
inline ScoreFileHooks* SetScoreFileHooks(ScoreFileHooks* hooks) { return ScoreFileSlot().Set(hooks); }
inline ScoreFileHooks& ScoreFileCalls() { return *ScoreFileSlot().Get(); }

}  // namespace lyr
