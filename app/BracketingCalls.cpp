/*
 * Hands the bracketing request with its arguments unchanged to the dialog and returns the dialog's
 * answer.
 */
#include "app/ScoreToolDialogCalls.h"
#include "tools/dialogs/BracketingDlg.h"

namespace lyr {

bool ProgramScoreTools::Bracketing(std::vector<std::uint8_t>& partTable, std::span<std::uint8_t> instruments,
                                   bool* breakBarlines) {
    return RunBracketingDialog(partTable, instruments, breakBarlines);
}

}  // namespace lyr
