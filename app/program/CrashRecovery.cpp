/*
 * Looks at start-up for auto-save files still on disk and lets one yes-or-no answer settle them.
 * The newest goes through a save dialog to a path the user picks, or the whole set is deleted. The
 * returned path is what the caller opens.
 */
#include "app/program/CrashRecovery.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "model/vov/AutoSave.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinApp.h"

namespace lyr {

std::string OfferCrashRecovery() {
    namespace fs = std::filesystem;
    std::vector<fs::path> backups = FindAutoSaveFiles();
    // Without backups no question is shown.
    if (backups.empty()) return {};
    const std::string title = AfxGetAppName();
    const MsgAnswer answer = ShowMessage(Message{
        title, title + " ended abnormally.\nWould you like to retrieve your latest job?", MsgIcon::Question, MsgButtons::YesNo});
    // One error code serves the sort and the deletions, so a backup whose time cannot be read or
    // that cannot be removed throws nothing and start-up goes on.
    std::error_code error;
    // The newest backup is the latest job.
    std::sort(backups.begin(), backups.end(), [&](const fs::path& left, const fs::path& right) {
        return fs::last_write_time(left, error) > fs::last_write_time(right, error);
    });
    if (answer == MsgAnswer::Yes) {
        // Older backups (more scores were open) stay for the next start to offer.
        return RetrieveAutoSaveFile(backups.front(), [](const std::string& proposedName, const std::string& folder)
                                                              -> std::optional<fs::path> {
            CFileDialog dialog(false, "vov", (fs::path(folder) / proposedName).string(),
                               OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, {{"VOV Files (*.vov)", "*.vov"}});
            if (dialog.DoModal() != IDOK) return std::nullopt;
            return fs::path(dialog.GetPathName());
        });
    }
    for (const fs::path& backup : backups) fs::remove(backup, error);
    return {};
}

}  // namespace lyr
