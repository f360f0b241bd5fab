#pragma once
// The automatic backup of open scores: each document writes its score as a
// ".vov" copy in the backup folder when the backup rule says it is due, and
// deletes it when it closes. Copies left by a run that ended abnormally are
// offered for recovery at the next start.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/score/EditScore.h"
#include "model/score/DocumentSettings.h"

namespace lyr {

class DrumSegmentList;

// Where backups go and what the recovery proposes ("AutoSaveFile",
// "LastAutoSavedFile", "DirSaveEMF" of the settings).
struct AutoSaveSettings {
    std::filesystem::path folder;          // where the backup copies are kept
    std::string lastAutoSavedFile;         // the document last backed up
    std::string dirSaveEmf;                // the folder last used for saving scores
};
AutoSaveSettings& AutoSaveConfig();

// Builds (or rebuilds) the document's score object with a fresh file state
// and a backup path of its own.
CEMFEditScore* InitForDocument(std::unique_ptr<CEMFEditScore>& storage, ScoreHeader header, ScoreData data);

// Due by minutes (mode 0), by changes (mode 1), by either (mode 2); never otherwise.
bool IsAutoSaveDue(const CEMFEditScore& score, const VovDocumentSettings& settings, std::uint32_t nowMinute);

// Writes the backup; on success the minute and change count start again.
int WriteAutoSaveFile(CEMFEditScore& score, const DrumSegmentList* plan, std::uint32_t nowMinute);

// The backup copies in the backup folder (of this and earlier runs).
std::vector<std::filesystem::path> FindAutoSaveFiles();
int AutoSaveFileExists();
// Deletes this document's backup copy.
void DeleteTempScoreFile(const CEMFEditScore& score);

// Offers a backup copy for recovery: `choose` is asked for a path (proposed
// file name and folder); the copy is moved there and the path answered.
// When the user declines the copy is deleted and the answer is empty.
using SavePathChooser =
    std::function<std::optional<std::filesystem::path>(const std::string& proposedName, const std::string& folder)>;
std::string RetrieveAutoSaveFile(const std::filesystem::path& backup, const SavePathChooser& choose);

}  // namespace lyr
