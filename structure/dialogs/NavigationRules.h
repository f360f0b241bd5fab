#pragma once
// The moves of the structure dialogs' six navigation buttons over the
// score parts, pages and systems of a score, which buttons may be pressed,
// and the question before a move leaves a system with pending edits. No
// user interface here: the dialogs and the tests drive these through the
// small score interface below.

#include <array>
#include <cstdint>
#include <functional>

namespace lyr {

// Where the navigated cursor stands and the counts around it: the score
// parts of the score, the pages of the current score part and the systems
// of the current page.
struct NavPlace {
    int part = -1, page = -1, system = -1;
    int partCount = 0, pageCount = 0, systemCount = 0;
    bool hasStaff = false;
};

// In button order (controls 1029 to 1034).
enum class NavMove { PrevPart, PrevPage, PrevSystem, NextSystem, NextPage, NextPart };
inline constexpr int kNavMoves = 6;
inline constexpr unsigned kFirstNavButton = 1029;

// The score a dialog navigates: its place, and seeks that move the place
// (the counts follow the level sought).
class NavigableScore {
public:
    virtual ~NavigableScore() = default;
    virtual NavPlace Place() const = 0;
    virtual void SeekPart(int part) = 0;
    virtual void SeekPage(int page) = 0;
    virtual void SeekSystem(int system) = 0;
    // After every move: staff 0 of the system.
    virtual void SeekFirstStaff() = 0;
};

// Which buttons may be pressed: none unless `enable` and the cursor has a staff.
std::array<bool, kNavMoves> NavButtonStates(const NavPlace& place, bool enable);

// Makes the move; false when its condition fails and nothing moved. Prev
// Part lands on the last system of the previous score part's last page,
// Next Part on the first system of the next one.
bool MoveCursor(NavMove move, NavigableScore& score);

// The application option bits that rule the question before a move.
inline constexpr std::uint32_t kAskBeforeLeavingSystem = 0x01;
inline constexpr std::uint32_t kApplyWhenLeavingSystem = 0x08;

// The buttons of the question, in order.
enum class LeaveAnswer { Apply, Discard, Cancel };
// What the question answered and whether its "do not display" box was ticked.
struct LeaveReply {
    LeaveAnswer answer = LeaveAnswer::Cancel;
    bool dontAskAgain = false;
};

// What to do before leaving the system.
struct LeaveDecision {
    bool leave = true;           // false: the cursor stays
    bool apply = false;          // apply the pending edits first
    bool discard = false;        // drop them (the modified mark is cleared)
    std::uint32_t options = 0;   // the option bits afterwards
};

// With pending edits and kAskBeforeLeavingSystem set, asks; Apply sets and
// Discard clears kApplyWhenLeavingSystem, and a ticked box clears the
// asking bit so that later moves follow kApplyWhenLeavingSystem silently.
LeaveDecision DecideLeaveSystem(bool modified, std::uint32_t options, const std::function<LeaveReply()>& ask);

}  // namespace lyr
