#pragma once
// Shows the engines' messages in the program's message box (no check box).

#include "platform/core/MessageSink.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

// The message box style of an engine message: its button set and icon
// (a message without an icon gets the exclamation icon, as every box has one).
UINT MessageBoxStyleOf(MsgButtons buttons, MsgIcon icon);
// The engines' answer for a box code; a box that did not run (-1) gives the
// answer of closing it unanswered (Cancel, No, Abort or OK).
MsgAnswer MessageAnswerOf(int nCode, MsgButtons buttons);

class AppMessageSink : public MessageSink {
public:
    MsgAnswer Show(const Message& message) override;
};

}  // namespace lyr
