#pragma once
// The tuplet dialog: so many notes in the time of so many, 1 to 99 each.

#include "document/palettes/ToolDialogs.h"

namespace lyr {

class CTupletDlg : public ToolSpinDialog {
public:
    CTupletDlg(int& count, int& inTimeOf, QWidget* parent = nullptr);
};

}  // namespace lyr
