/*
 * Puts a file dialog and an error box around saving and loading both custom name tables. Each call
 * asks for a path and passes it to the sequencer's functions. Cancelling returns the same false as
 * a failure but shows no message, so a caller cannot tell the two apart and need not report
 * either.
 */
#include "midi/views/dialogs/CustomNamesFiles.h"

#include <string>
#include <string_view>

#include "midi/sequencer/InstrumentNames.h"
#include "model/setup/DataFolders.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/FileDialog.h"

namespace lyr {
namespace {

// Both texts end in a newline because Tell appends the path directly.
constexpr std::string_view kCannotSave = "Cannot save instrument names to file:\n";
constexpr std::string_view kCannotLoad = "Cannot load instrument names from file:\n";

// The chosen path, empty when the user cancelled.
std::string AskPath(bool open, QWidget* parent) {
    // Both directions share these flags; the overwrite prompt matters only when saving.
    CFileDialog dialog(open, "CIF", LastCustomNamesPath(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       {{"Custom Instrument Files (*.CIF)", "*.CIF;*.cif"}, {"All Files (*.*)", "*.*"}}, parent);
    dialog.m_strInitialDir = UserDataFolder();
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : std::string();
}

void Tell(std::string_view text, const std::string& path) {
    EngineMessageBox(std::string(text) + path, kCaptionError, MsgIcon::Stop, MsgButtons::Ok);
}

}  // namespace

bool SaveCustomNamesAs(QWidget* parent) {
    const std::string path = AskPath(false, parent);
    if (path.empty()) return false;
    if (SaveCustomNames(kCustomInstrumentSystem, kCustomDrumSet, path)) return true;
    Tell(kCannotSave, path);
    return false;
}

bool LoadCustomNamesFrom(QWidget* parent) {
    const std::string path = AskPath(true, parent);
    if (path.empty()) return false;
    if (LoadCustomNames(path)) return true;
    Tell(kCannotLoad, path);
    return false;
}

}  // namespace lyr
