#pragma once
// What the program's MIDI window tests share: the piano roll's pixels as the
// window shows them, the device point of a tick in a key's row, and the
// timer module's notifications kept for the test to hand on as the main
// frame does.

#include <QImage>
#include <QPoint>

#include <memory>
#include <vector>

#include "midi/document/MidiTimerMessages.h"
#include "midi/views/roll/MidView.h"
#include "platform/midi/TimerModule.h"

namespace lyr::test {

inline QImage PianoRollShot(CMidView& view) {
    view.viewport()->repaint();
    return view.viewport()->grab().toImage();
}

// The middle of a key's row at the tick, in device pixels.
inline QPoint PianoRollPoint(CMidView& view, std::int32_t tick, int key) {
    std::unique_ptr<CCoordMap> map = view.GetViewDC();
    return QPoint(map->MapX(tick), map->MapY(kKeyRowOrigin + (key - 12) * kKeyRowHeight + kKeyRowHeight / 2));
}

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
    // Hands every notification kept to the current MIDI document.
    void Deliver() {
        std::vector<Posted> taken;
        taken.swap(posts);
        for (const Posted& post : taken) HandleMidiTimerMessage(post.message, post.wParam, post.lParam);
    }
    std::vector<Posted> posts;
};

}  // namespace lyr::test
