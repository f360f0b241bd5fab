/*
 * Gives other subsystems small entry points to the desktop, path text, memory blocks and the
 * application flags. OpenStringTarget looks its text up and passes it to ShellOpenWithWaitCursor,
 * which leaves the opening to the desktop object. The thru and warning functions share one flag
 * word: a writer reads it whole, changes its own bits and stores it back, so the other settings
 * survive.
 */
#include "app/AppServices.h"

#include <algorithm>

#include "app/AppDesktop.h"
#include "app/AppHooks.h"
#include "app/AppStrings.h"
#include "app/SettingsBlocks.h"
#include "model/score/EditModeBits.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace lyr {

bool OpenStringTarget(UINT nID) {
    const std::optional<std::string> target = LoadAppString(nID);
    if (!target) return false;
    return ShellOpenWithWaitCursor(*target);
}

bool ShellOpenWithWaitCursor(const std::string& target) {
    CWaitCursor wait;
    return Desktop().Open(target);
}

// Both results are non-zero, so callers must compare with the constants; `path` stays as it was
// when nothing is chosen.
int BrowseForFolder(UINT nTitleID, std::string& path) {
    CWnd* mainWnd = AfxGetMainWnd();
    const std::optional<std::string> chosen =
        Desktop().ChooseFolder(mainWnd != nullptr ? mainWnd->GetWidget() : nullptr, AppStringOrEmpty(nTitleID), path);
    if (!chosen) return kFolderNotChosen;
    path = *chosen;
    return kFolderChosen;
}

std::string FileNameOfPath(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// "/a/b.vov" gives "/a/" or "/a"; "/b.vov" without the separator gives an empty text, just as a
// path without '/' does.
std::string PathWithoutFileName(std::string_view path, bool bWithSeparator) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    return std::string(path.substr(0, bWithSeparator ? slash + 1 : slash));
}

MemBlock GlobalResize(MemBlock block, std::size_t newSize) {
    if (!block.IsValid()) return MemBlock{};
    const std::size_t oldSize = block.Size();
    if (oldSize == newSize) return block;
    const MemBlock resized = MemBlock::Alloc(newSize);
    if (!resized) return MemBlock{};
    const MemLock from(block);
    const MemLock to(resized);
    // An empty target need not lock, since nothing is copied into it.
    if (!from || (newSize > 0 && !to)) {
        resized.Free();
        return MemBlock{};
    }
    // Growing 4 bytes to 10 copies 4 and leaves the other 6 unwritten here.
    std::copy_n(from.Data(), std::min(oldSize, newSize), to.Data());
    return resized;
}

bool IsThruEnabled() { return (ApplicationFlags() & appblock::kMidiThru) != 0; }

void SetThruEnabled(bool bOn) {
    const std::uint32_t flags = ApplicationFlags();
    SetApplicationFlags(bOn ? flags | appblock::kMidiThru : flags & ~appblock::kMidiThru);
    // Told after the flag is stored, so IsThruEnabled already gives the new state.
    AppShellCalls().ThruSwitched(bOn);
}

// A set bit means the warning is shown, so resetting sets the whole mask and SuppressWarning
// clears bits.
void ResetWarnings() { SetApplicationFlags(ApplicationFlags() | appblock::kResetWarningsMask); }

bool IsWarningShown(std::uint32_t bit) { return (ApplicationFlags() & bit) != 0; }

void SuppressWarning(std::uint32_t bit) { SetApplicationFlags(ApplicationFlags() & ~bit); }

}  // namespace lyr
