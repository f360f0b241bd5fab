/*
 * Routes the timer module's window messages to the transport of the current MIDI document, so a
 * notification acts on the document that is current when it is delivered, not on the one that
 * caused it.
 */
#include "midi/document/MidiTimerMessages.h"

#include "midi/document/MidDoc.h"
#include "midi/document/ScoreFollowing.h"

namespace lyr {

bool HandleMidiTimerMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    CMidDoc* document = CMidDoc::GetCurrent();
    if (!document || message < kFirstTimerMessage || message > kLastTimerMessage) return false;
    document->MakeCurrent();
    MidiTransport& transport = document->Transport();
    const auto w = static_cast<std::uint32_t>(wParam);
    const auto l = static_cast<std::int32_t>(lParam);
    // Taking off 0x0400 leaves 262 to 272: 0x0400 + 265 becomes 265 and goes to OnInput. 271
    // passes the range check but has no case, so it returns false.
    switch (message - 0x0400) {
        case 262: transport.OnPeriod(0, l); break;
        case 263:
            FollowTakenEvent(*document, w, l);
            transport.OnTakenEvent(false);
            break;
        case 264: transport.OnTakenEvent(true); break;
        case 265: transport.OnInput(); break;
        case 266: transport.SetCurTime(l); break;
        case 267: transport.OnTempoOrMeter(w, static_cast<std::uint32_t>(lParam)); break;
        case 268: transport.OnProgramPlayed(w, l); break;
        case 269: transport.OnVolumePlayed(w, l); break;
        case 270: transport.OnPanPlayed(w, l); break;
        case 272: transport.SetConsoleKey(w); break;
        default: return false;
    }
    return true;
}

}  // namespace lyr
