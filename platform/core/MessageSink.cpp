#include "platform/core/MessageSink.h"

#include <atomic>
#include <cstdio>

namespace lyr {
namespace {

std::atomic<MessageSink*> g_pSink{nullptr};

MsgAnswer ShowOnStderr(const Message& message) {
    std::fprintf(stderr, "%s: %s\n", message.caption.c_str(), message.text.c_str());
    return DefaultAnswer(message.buttons);
}

}  // namespace

MessageSink* SetMessageSink(MessageSink* sink) { return g_pSink.exchange(sink); }

MessageSink* GetMessageSink() { return g_pSink.load(); }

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

MsgAnswer ShowMessage(const Message& message) {
    MessageSink* sink = g_pSink.load();
    return sink ? sink->Show(message) : ShowOnStderr(message);
}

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
