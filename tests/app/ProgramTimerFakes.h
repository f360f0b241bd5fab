#pragma once
// What the program tests that play MIDI put in front of the program: a
// message sink that keeps what the program shows, and a timer-module poster
// that keeps the notifications for the test to hand on as the main frame does.

#include <cstdint>
#include <vector>

#include "midi/document/MidiTimerMessages.h"
#include "platform/core/MessageSink.h"
#include "platform/midi/TimerModule.h"

namespace lyr::test {

// Records the messages the program shows; answers each box's default.
struct ShownMessages : MessageSink {
    std::vector<Message> shown;
    MsgAnswer Show(const Message& message) override {
        shown.push_back(message);
        return DefaultAnswer(message.buttons);
    }
};

class CollectingPoster : public TimerPoster {
public:
    struct Posted {
        std::uint32_t message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
    };
    void Post(void*, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
        posts.push_back({message, wParam, lParam});
    }
    // Hands what was posted to the current MIDI document.
    void Deliver() {
        std::vector<Posted> taken;
        taken.swap(posts);
        for (const Posted& post : taken) HandleMidiTimerMessage(post.message, post.wParam, post.lParam);
    }
    std::vector<Posted> posts;
};

}  // namespace lyr::test
