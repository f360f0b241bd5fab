#pragma once
// Work copies of a score: every staff block, whole, in walk order (score
// parts, pages, systems, staves). The undo ring writes one whenever it
// snapshots the whole score and reads it back when it replays that step.
// They live in our private temporary folder as "QVU*.TMP", named
// "QVU<process tag>-<unique>.TMP" after the program that made them
// (platform/core/ProcessTag.h).

#include <filesystem>
#include <string>

#include "store/blocks/ScoreBlocks.h"
#include "store/hooks/ScoreFileHooks.h"

namespace lyr {

// Writes a work copy of `data`; 1 with its path in `path`, or 0 (nothing left behind).
int WriteScoreTempFile(ScoreData data, std::string& path);
// Restores every staff block of `data` from a work copy; 1, or 0 at the first
// staff the file does not hold whole and sound (staves before it are restored).
int ReadScoreTempFile(ScoreData data, const std::string& path);
// Removes the work copies left in the temporary folder by this program and
// by programs that no longer run (another program running at the same time
// keeps its own); answers how many.
int DeleteUndoTempFiles();
// The folder the work copies are made in.
std::filesystem::path UndoTempFolder();

// The store's work-copy calls answered by these files.
ScoreFileHooks& ScoreTempFileHooks();
// Makes the store's undo ring use these work copies (tests; the program
// installs them in its composition root).
void InstallScoreTempFileHooks();

}  // namespace lyr
