#pragma once
// The engines' plain message box.
//
// Engines (store, imaging, recognition, MIDI files...) report to the user
// through one installable sink: the program installs one that shows Qt dialogs,
// tests install a recorder that can script the answers. With no sink
// installed a message goes to standard error and gets the default answer.

#include <string>
#include <string_view>

#include "platform/core/HookSlot.h"

namespace lyr {

enum class MsgIcon { None, Stop, Exclamation, Information, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

// The captions the engines use.
inline constexpr std::string_view kCaptionError = "ERROR";
inline constexpr std::string_view kCaptionMessage = "MESSAGE";
inline constexpr std::string_view kCaptionWarning = "WARNING";

struct Message {
    std::string caption;
    std::string text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    // An optional check box under the text ("Do not display this
    // information in the future"); when `checkBox` is not empty the sink
    // writes whether the user ticked it to `checkBoxTicked` (when given).
    std::string checkBox{};
    bool* checkBoxTicked = nullptr;
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual MsgAnswer Show(const Message& message) = 0;
};

// The slot of the program's message box; its fallback writes the message to
// standard error and gives the default answer.
HookSlot<MessageSink>& MessageSinkSlot();
// Installs `sink` (nullptr: the standard-error fallback) and answers the one it replaces.
inline MessageSink* SetMessageSink(MessageSink* sink) { return MessageSinkSlot().Set(sink); }
// The installed sink, null when none is.
inline MessageSink* GetMessageSink() { return MessageSinkSlot().Installed(); }

// The answer a box gives when nobody is asked: its first button.
MsgAnswer DefaultAnswer(MsgButtons buttons);

MsgAnswer ShowMessage(const Message& message);
MsgAnswer EngineMessageBox(std::string_view text, std::string_view caption,
                           MsgIcon icon, MsgButtons buttons = MsgButtons::Ok);

// "ERROR" with the stop icon, "WARNING" with the exclamation, "MESSAGE" with the information icon.
void ShowErrorMessage(std::string_view text);
void ShowWarningMessage(std::string_view text);
void ShowInfoMessage(std::string_view text);

// Installs a sink for the lifetime of the guard and puts the previous one back.
class ScopedMessageSink : public ScopedHook<MessageSink> {
public:
    explicit ScopedMessageSink(MessageSink* sink) : ScopedHook(MessageSinkSlot(), sink) {}
};

}  // namespace lyr
