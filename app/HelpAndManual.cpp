/*
 * Finds the PDF manual in the program folder and opens it, with two ways out when it is missing: a
 * file dialog whose choice is remembered, or the online address. Help requests end in the same
 * manual, and the dialogs go through the shell calls.
 */
#include "app/HelpAndManual.h"

#include <filesystem>
#include <system_error>

#include "app/AppHooks.h"
#include "app/AppServices.h"
#include "app/AppStrings.h"
#include "app/SettingsStore.h"
#include "platform/ui/FileDialog.h"

namespace lyr {

std::string LocalManualPath() {
    std::string path = SettingsStrings().programFolder;
    if (path.empty() || path.back() != '/') path += '/';
    return path + AppStringOrEmpty(ids::kManualFileName);
}

bool IsManualPresent() {
    std::error_code error;
    // With the error code, a path that cannot be examined answers false instead of throwing.
    return std::filesystem::is_regular_file(LocalManualPath(), error);
}

void OpenLocalManual() {
    const std::string local = LocalManualPath();
    if (IsManualPresent()) {
        ShellOpenWithWaitCursor(local);
        return;
    }
    StringSettings& strings = SettingsStrings();
    std::string folder;
    std::string name;
    // The manual chosen last gives both the starting folder and the proposed name; without one the
    // dialog starts in the program folder with the pattern.
    if (!strings.dirManual.empty()) {
        folder = PathWithoutFileName(strings.dirManual, false);
        name = FileNameOfPath(strings.dirManual);
    } else {
        folder = strings.programFolder;
        name = "*.pdf";
    }
    CFileDialog dialog(true, ".pdf", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, {FileFilter{"PDF", "*.pdf"}});
    dialog.m_strInitialDir = folder;
    // Cancel leaves the remembered manual as it was.
    if (dialog.DoModal() != IDOK) return;
    strings.dirManual = dialog.GetPathName();
    ShellOpenWithWaitCursor(strings.dirManual);
}

void OpenManual() {
    if (IsManualPresent()) {
        ShellOpenWithWaitCursor(LocalManualPath());
    } else {
        OpenStringTarget(ids::kOnlineManualAddress);
    }
}

void AppWinHelp(DWORD /*dwData*/, UINT nCmd) {
    switch (nCmd) {
        case HELP_CONTEXT:
        case HELP_INDEX:
        case HELP_FINDER: OpenManual(); break;
        case HELP_HELPONHELP: AppShellCalls().RunAboutHelpDialog(); break;
        default: break;
    }
}

void ShowAboutBox(QWidget* pParent, bool atStartup) { AppShellCalls().RunAboutBox(pParent, atStartup); }

}  // namespace lyr
