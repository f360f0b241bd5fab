#include "app/program/EmergencyStop.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "document/EMFDoc.h"
#include "model/score/EditScore.h"
#include "model/vov/AutoSave.h"
#include "platform/ui/WinApp.h"

namespace lyr {

int BackUpModifiedScores(CWinApp& app) {
    namespace fs = std::filesystem;
    int written = 0;
    for (CDocument* document : app.GetOpenDocuments(1)) {
        auto* score = dynamic_cast<CEMFDoc*>(document);
        if (score == nullptr || !score->IsModified() || score->GetScore() == nullptr) continue;
        CEMFEditScore& edit = *score->GetScore();
        edit.SelectContext();
        if (WriteAutoSaveFile(edit, nullptr, CurrentMinute()) != 1) continue;
        // The score removes its own backup when it goes; a copy under a name
        // of its own stays for the next start.
        const fs::path kept = AutoSaveConfig().folder /
                              ("AutoSave-stop-" + std::to_string(getpid()) + "-" + std::to_string(written) + ".VOV");
        std::error_code error;
        fs::copy_file(edit.m_backupPath, kept, fs::copy_options::overwrite_existing, error);
        if (!error) ++written;
    }
    return written;
}

}  // namespace lyr
