#pragma once
// The "Step Time Recording Keyboard": a keypad picture whose keys send the
// step-time commands (310 to 327) as if the keys were pressed, and light up
// as the real keys are pressed.

#include "app/widgets/MessageWnd.h"

namespace lyr {

class CStepKeyboardWnd : public CMessageWnd {
public:
    // Made hidden; the owner places and shows it.
    explicit CStepKeyboardWnd(QWidget* parent = nullptr);

    // A region's command: handed to the program's keys as a command message.
    void OnNotify(int code);
};

}  // namespace lyr
