#pragma once
// A score window stand-in that records the score-following messages posted
// to it (WM_USER+513 to +519), in the order they arrive.

#include <QCoreApplication>

#include <vector>

#include "midi/document/ScoreFollowing.h"
#include "platform/ui/Wnd.h"

namespace lyr::test {

class RecordingFollowWindow : public CWndOn<QWidget> {
public:
    struct Received {
        UINT message;
        WPARAM wParam;
        std::uint32_t lParam;  // the low 32 bits, as the score window reads it
        friend bool operator==(const Received&, const Received&) = default;
    };

    RecordingFollowWindow() {
        for (const UINT message : {kFollowShow, kFollowRelease, kFollowShowNext, kFollowReleaseNext, kFollowEnd,
                                   kFollowShowLast}) {
            MapMessage(message, [this, message](WPARAM wParam, LPARAM lParam) -> LRESULT {
                received.push_back({message, wParam, static_cast<std::uint32_t>(lParam)});
                return 0;
            });
        }
    }

    // Delivers what was posted and hands it over.
    std::vector<Received> Take() {
        QCoreApplication::sendPostedEvents();
        std::vector<Received> taken;
        taken.swap(received);
        return taken;
    }

    std::vector<Received> received;
};

}  // namespace lyr::test
