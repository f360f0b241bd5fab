#pragma once
// A timer module on a virtual clock that plays into a recording output and
// keeps its notifications until the test hands them on, as the main frame
// does, to the current MIDI document.

#include <cstdint>
#include <memory>
#include <vector>

#include "midi/document/MidiTimerMessages.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerModule.h"

namespace lyr::test {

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
    std::vector<Posted> Take() {
        std::vector<Posted> taken;
        taken.swap(posts);
        return taken;
    }
    // Hands what was posted to the current MIDI document.
    void Deliver() {
        for (const Posted& post : Take()) HandleMidiTimerMessage(post.message, post.wParam, post.lParam);
    }
    std::vector<Posted> posts;
};

// The words an output was sent, in order.
inline std::vector<std::uint32_t> SentWords(const RecordingOutput& output) {
    std::vector<std::uint32_t> words;
    for (const RecordingOutput::Sent& sent : output.Messages()) words.push_back(sent.word);
    return words;
}

struct VirtualTimerModule {
    VirtualTimerModule() {
        module.SetOutputs({output});
        module.SetPoster(&poster);
    }
    VirtualClock clock;
    TimerModule module{clock};
    std::shared_ptr<RecordingOutput> output = std::make_shared<RecordingOutput>();
    CollectingPoster poster;
};

}  // namespace lyr::test
