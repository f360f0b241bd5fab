#pragma once
// Step drawing of the score views ("Draw VOV object by object" of the
// Settings dialog): the flag is bit 0x8 of the application flag word, and
// the "Step Drawing" dialog names the record about to be drawn by its offset
// and tag; OK draws it and stops at the next one, Cancel draws the rest.

#include <cstdint>
#include <string>

#include "notation/layout/StepDrawing.h"
#include "platform/ui/Dialog.h"

namespace lyr {

inline constexpr std::uint32_t kAppFlagStepDrawing = 0x8;

class CStepDrawingDlg : public CDialog {
public:
    CStepDrawingDlg(int offset, std::uint32_t tag, QWidget* parent = nullptr);
    // "%04d - %c%c%c%c": the offset, then the tag's four characters.
    static std::string Caption(int offset, std::uint32_t tag);
};

// The flag in the application object's flag word (off without one) and the dialog.
class ProgramStepDrawing : public StepDrawingHooks {
public:
    bool StepDrawingOn() override;
    void SetStepDrawing(bool on) override;
    bool ShowStepDrawing(int offset, std::uint32_t tag) override;
};

}  // namespace lyr
