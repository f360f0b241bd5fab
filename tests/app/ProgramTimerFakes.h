#pragma once
// What the program tests that play MIDI put in front of the program: a
// message sink that keeps what the program shows, and a timer module on a
// virtual clock with a recording output.

#include <vector>

#include "platform/core/MessageSink.h"
#include "tests/midi/document/VirtualTimerModule.h"

namespace lyr::test {

// Records the messages the program shows; answers each box's default.
struct ShownMessages : MessageSink {
    std::vector<Message> shown;
    MsgAnswer Show(const Message& message) override {
        shown.push_back(message);
        return DefaultAnswer(message.buttons);
    }
};

}  // namespace lyr::test
