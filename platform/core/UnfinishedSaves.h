#pragma once
// The hidden names that saves in progress give their temporary files beside
// the files they replace. A save notes the name before the file gets it and
// forgets it once the file was renamed or removed; a note whose process has
// ended belongs to a save that was killed, and the next start removes the
// file it names.
//
// Each note is a small file in "$XDG_STATE_HOME/lyrandelle/unfinished-saves"
// (~/.local/state when the variable is not set) holding the temporary file's
// path, named after its process (its tag, ProcessTag.h) and a counter.

#include <filesystem>
#include <string_view>

namespace lyr {

// The folder of the notes (not created here).
std::filesystem::path UnfinishedSavesFolder();

// Notes `temporary` for this process; the note's path, empty when no note
// could be written (the save goes on: only a killed save would then leave
// its file behind).
std::filesystem::path NoteUnfinishedSave(const std::filesystem::path& temporary);
// The save ended one way or the other: the note goes.
void ForgetUnfinishedSave(const std::filesystem::path& note);

// Removes the temporary files of saves whose process has ended, and their
// notes; answers how many files were removed. Notes of running processes
// stay, and so does any file not named like a save's temporary file.
int RemoveAbandonedSaveFiles();

// ".<name>.~<pid>-<n>.tmp": the temporary name of a save of <name>.
bool IsSaveTemporaryName(std::string_view name);

}  // namespace lyr
