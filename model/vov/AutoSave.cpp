/*
 * Gives each score a backup file, decides when it is due, writes it, and finds and recovers copies
 * left behind. InitForDocument sets the start minute, change count and path on the score;
 * IsAutoSaveDue reads the first two, and a successful WriteAutoSaveFile restarts them. The search
 * recognises files by the prefix and extension that NewBackupPath puts into their names. The
 * folder and the recovery proposals come from the shared AutoSaveConfig().
 */
#include "model/vov/AutoSave.h"

#include <unistd.h>

#include <atomic>
#include <system_error>

#include "model/vov/VovFile.h"
#include "platform/core/TempFiles.h"

namespace lyr {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBackupPrefix = "AutoSave";
constexpr const char* kBackupExtension = ".VOV";

// Each document of this run gets its own backup name.
fs::path NewBackupPath() {
    // The process id separates runs and the counter separates documents within a run, as in
    // AutoSave-4711-2.VOV.
    static std::atomic<int> next{1};
    const std::string name = std::string(kBackupPrefix) + "-" + std::to_string(getpid()) + "-" +
                             std::to_string(next++) + kBackupExtension;
    return AutoSaveConfig().folder / name;
}

}  // namespace

AutoSaveSettings& AutoSaveConfig() {
    static AutoSaveSettings settings{PrivateTempFolder(), (SystemTempFolder() / "UNTITLED.VOV").string(), ""};
    return settings;
}

CEMFEditScore* InitForDocument(std::unique_ptr<CEMFEditScore>& storage, ScoreHeader header, ScoreData data) {
    // Without this the old object would still be alive while its successor is being built.
    storage.reset();  // the previous object deletes its own backup
    storage = std::make_unique<CEMFEditScore>(header, data);
    storage->m_wFileVersion = 0;
    storage->m_dwEditStartMinute = CurrentMinute();
    storage->m_nChangeCount = 0;
    storage->m_backupPath = NewBackupPath();
    return storage.get();
}

bool IsAutoSaveDue(const CEMFEditScore& score, const VovDocumentSettings& settings, std::uint32_t nowMinute) {
    // Unsigned subtraction, so the difference stays right when the minute counter wraps. With a
    // limit of 10 and a start at minute 100, a changed score is due by time from minute 110.
    const std::uint32_t elapsed = nowMinute - score.m_dwEditStartMinute;
    const std::int32_t changes = score.m_nChangeCount;
    const bool byTime = changes != 0 && elapsed >= static_cast<std::uint32_t>(settings.AutoSaveMinutes());
    const bool byChanges = changes >= settings.AutoSaveChanges();
    switch (settings.AutoSaveMode()) {
        case 0: return byTime;
        case 1: return byChanges;
        case 2: return byTime || byChanges;
        default: return false;
    }
}

int WriteAutoSaveFile(CEMFEditScore& score, const DrumSegmentList* plan, std::uint32_t nowMinute) {
    // Covers a score that did not get its path from InitForDocument.
    if (score.m_backupPath.empty()) score.m_backupPath = NewBackupPath();
    // On failure the minute and count stay untouched, so the backup remains due and a later check
    // can try again.
    if (WriteScoreFile(score, score.m_backupPath.string(), plan) != 1) return 0;
    score.m_dwEditStartMinute = nowMinute;
    score.m_nChangeCount = 0;
    return 1;
}

std::vector<fs::path> FindAutoSaveFiles() {
    std::vector<fs::path> found;
    std::error_code error;
    // With the error code, a folder that cannot be opened yields an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(AutoSaveConfig().folder, error)) {
        const std::string name = entry.path().filename().string();
        // The comparison is case-sensitive: a file ending in ".vov" is passed over.
        if (entry.is_regular_file(error) && name.rfind(kBackupPrefix, 0) == 0 &&
            entry.path().extension() == kBackupExtension) {
            found.push_back(entry.path());
        }
    }
    return found;
}

int AutoSaveFileExists() { return FindAutoSaveFiles().empty() ? 0 : 1; }

void DeleteTempScoreFile(const CEMFEditScore& score) {
    if (!score.m_backupPath.empty()) DeleteFileIfExists(score.m_backupPath);
}

std::string RetrieveAutoSaveFile(const fs::path& backup, const SavePathChooser& choose) {
    std::error_code error;
    if (!fs::exists(backup, error)) return {};
    const fs::path last(AutoSaveConfig().lastAutoSavedFile);
    std::string name = last.filename().string();
    std::string folder = last.parent_path().string();
    if (name.empty()) name = "Untitled";
    if (folder.empty()) folder = AutoSaveConfig().dirSaveEmf;

    // A missing chooser counts as declining, so the backup is deleted in that case too.
    const std::optional<fs::path> chosen = choose ? choose(name, folder) : std::nullopt;
    if (!chosen) {
        DeleteFileIfExists(backup);
        return {};
    }
    fs::rename(backup, *chosen, error);  // replaces a file already there
    if (error) {
        // Another file system: copy, then remove the backup.
        error.clear();
        fs::copy_file(backup, *chosen, fs::copy_options::overwrite_existing, error);
        // The backup is kept when the copy fails, so the score can still be recovered later; the
        // answer is empty, just as when the user declines.
        if (error) return {};
        DeleteFileIfExists(backup);
    }
    return chosen->string();
}

}  // namespace lyr
