/*
 * Hands the base spin dialog the addresses of both caller counts.
 */
#include "tools/dialogs/TupletDlg.h"

namespace lyr {

CTupletDlg::CTupletDlg(int& count, int& inTimeOf, QWidget* parent)
    : ToolSpinDialog("Tuplet", {"Notes:", &count, 1, 99}, {"In the time of:", &inTimeOf, 1, 99}, parent) {}

}  // namespace lyr
