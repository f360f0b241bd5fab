/*
 * Passes messages from engine code to whichever sink the slot holds when the call is made. The
 * three Show helpers fix a caption and icon and go through EngineMessageBox, which copies both
 * texts into a Message and hands it to ShowMessage. The fallback sink prints and returns at once,
 * taking its answer from DefaultAnswer, so callers get a usable answer even with no dialog.
 */
#include "platform/core/MessageSink.h"

#include <cstdio>

namespace lyr {
namespace {

class StderrSink final : public MessageSink {
public:
    MsgAnswer Show(const Message& message) override {
        std::fprintf(stderr, "%s: %s\n", message.caption.c_str(), message.text.c_str());
        return DefaultAnswer(message.buttons);
    }
};

}  // namespace

HookSlot<MessageSink>& MessageSinkSlot() {
    // Both statics are built on the first call, so the slot can be used during static
    // initialisation. The fallback comes first because the slot is given its address.
    static StderrSink fallback;
    static HookSlot<MessageSink> slot(&fallback);
    return slot;
}

MsgAnswer DefaultAnswer(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
        case MsgButtons::OkCancel: return MsgAnswer::Ok;
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel: return MsgAnswer::Yes;
        case MsgButtons::RetryCancel: return MsgAnswer::Retry;
        case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
    }
    return MsgAnswer::Ok;
}

MsgAnswer ShowMessage(const Message& message) { return MessageSinkSlot().Get()->Show(message); }

MsgAnswer EngineMessageBox(std::string_view text, std::string_view caption,
                           MsgIcon icon, MsgButtons buttons) {
    return ShowMessage(Message{std::string(caption), std::string(text), icon, buttons});
}

void ShowErrorMessage(std::string_view text) { EngineMessageBox(text, kCaptionError, MsgIcon::Stop); }

void ShowWarningMessage(std::string_view text) {
    EngineMessageBox(text, kCaptionWarning, MsgIcon::Exclamation);
}

void ShowInfoMessage(std::string_view text) {
    EngineMessageBox(text, kCaptionMessage, MsgIcon::Information);
}

}  // namespace lyr
