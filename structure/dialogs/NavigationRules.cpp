/*
 * Decides which moves are open, carries a move out as a series of seeks, and settles what becomes
 * of pending edits beforehand. It works on what it is given, a NavPlace snapshot, a NavigableScore
 * and the option bits, and keeps nothing between calls. Seeks run from the outer level to the
 * inner one, because the count of an inner level is valid only for the outer entry now current.
 */
#include "structure/dialogs/NavigationRules.h"

namespace lyr {

std::array<bool, kNavMoves> NavButtonStates(const NavPlace& at, bool enable) {
    std::array<bool, kNavMoves> states{};
    if (!enable || !at.hasStaff) return states;
    states[static_cast<int>(NavMove::PrevPart)] = at.part > 0;
    states[static_cast<int>(NavMove::NextPart)] = at.part < at.partCount - 1;
    states[static_cast<int>(NavMove::PrevPage)] = at.page > 0;
    states[static_cast<int>(NavMove::NextPage)] = at.page < at.pageCount - 1;
    // System moves cross page borders but not part borders: page 1, system 0 allows Prev System,
    // while page 0, system 0 does not, even when an earlier part exists.
    states[static_cast<int>(NavMove::PrevSystem)] = at.page > 0 || at.system > 0;
    states[static_cast<int>(NavMove::NextSystem)] = at.page < at.pageCount - 1 || at.system < at.systemCount - 1;
    return states;
}

namespace {

// Place is read again after the page seek, as systemCount belongs to the new page. A part of 3
// pages whose last page has 2 systems ends on page 2, system 1.
void SeekLastPageAndSystem(NavigableScore& score) {
    score.SeekPage(score.Place().pageCount - 1);
    score.SeekSystem(score.Place().systemCount - 1);
}

}  // namespace

bool MoveCursor(NavMove move, NavigableScore& score) {
    const NavPlace at = score.Place();
    switch (move) {
    case NavMove::PrevPart:
        if (at.part <= 0) return false;
        score.SeekPart(at.part - 1);
        SeekLastPageAndSystem(score);
        break;
    case NavMove::PrevPage:
        if (at.page <= 0) return false;
        score.SeekPage(at.page - 1);
        score.SeekSystem(score.Place().systemCount - 1);
        break;
    case NavMove::PrevSystem:
        if (at.system < 0) return false;
        if (at.system > 0) {
            score.SeekSystem(at.system - 1);
        } else if (at.page > 0) {
            score.SeekPage(at.page - 1);
            score.SeekSystem(score.Place().systemCount - 1);
        }
        break;
    case NavMove::NextSystem:
        if (at.system < 0) return false;
        // On page 0 of 2 and system 3 of 4, 3 + 1 < 4 fails and 0 + 1 < 2 holds, so the cursor
        // goes to page 1, system 0.
        if (at.system + 1 < at.systemCount) {
            score.SeekSystem(at.system + 1);
        } else if (at.page + 1 < at.pageCount) {
            score.SeekPage(at.page + 1);
            score.SeekSystem(0);
        }
        break;
    case NavMove::NextPage:
        if (at.page < 0 || at.page >= at.pageCount - 1) return false;
        score.SeekPage(at.page + 1);
        score.SeekSystem(0);
        break;
    case NavMove::NextPart:
        if (at.part < 0 || at.part >= at.partCount - 1) return false;
        score.SeekPart(at.part + 1);
        score.SeekPage(0);
        score.SeekSystem(0);
        break;
    }
    score.SeekFirstStaff();
    return true;
}

LeaveDecision DecideLeaveSystem(bool modified, std::uint32_t options, const std::function<LeaveReply()>& ask) {
    LeaveDecision decision;
    decision.options = options;
    if (!modified) return decision;
    if ((options & kAskBeforeLeavingSystem) != 0) {
        // Without a callback the default reply is Cancel, so the edits are kept and the cursor
        // stays.
        const LeaveReply reply = ask ? ask() : LeaveReply{};
        switch (reply.answer) {
        case LeaveAnswer::Cancel:
            decision.leave = false;
            return decision;
        case LeaveAnswer::Apply:
            decision.apply = true;
            decision.options |= kApplyWhenLeavingSystem;
            break;
        case LeaveAnswer::Discard:
            decision.discard = true;
            decision.options &= ~kApplyWhenLeavingSystem;
            break;
        }
        // The answer is stored even without a tick, and takes effect once asking is off. Options
        // 0x01 with Apply become 0x09, and a tick leaves 0x08: the next move applies silently.
        if (reply.dontAskAgain) decision.options &= ~kAskBeforeLeavingSystem;
        return decision;
    }
    // Not asked: edits left unapplied are dropped when the next system loads.
    decision.apply = (options & kApplyWhenLeavingSystem) != 0;
    return decision;
}

}  // namespace lyr
