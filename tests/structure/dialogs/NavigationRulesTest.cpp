// The navigation buttons' rules and moves over a score of nested counts,
// and the question before leaving a system with pending edits.

#include "structure/dialogs/NavigationRules.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace lyr {
namespace {

// Systems per page per score part; the cursor starts on 0/0/0.
class FakeScore final : public NavigableScore {
public:
    // The outer index is the part and the inner one the page; the value is the number of systems,
    // so {{2, 1}, {3}} has two systems on the first page of part 0.
    explicit FakeScore(std::vector<std::vector<int>> systems) : m_systems(std::move(systems)) {}
    // The page and system counts belong to the current part and page and are looked up anew on
    // each call. The cursor must be inside the score, since the indexes are not checked.
    NavPlace Place() const override {
        NavPlace at{m_part, m_page, m_system, static_cast<int>(m_systems.size()), 0, 0, true};
        at.pageCount = static_cast<int>(m_systems[static_cast<std::size_t>(m_part)].size());
        at.systemCount = m_systems[static_cast<std::size_t>(m_part)][static_cast<std::size_t>(m_page)];
        return at;
    }
    // Seeking a part resets page and system, and seeking a page resets the system. A move to the
    // end of another part therefore has to seek part, page and system in this order.
    void SeekPart(int part) override { m_part = part, m_page = 0, m_system = 0; }
    void SeekPage(int page) override { m_page = page, m_system = 0; }
    void SeekSystem(int system) override { m_system = system; }
    // Moves nothing and only counts, so a test can see whether a move ended by seeking the first
    // staff.
    void SeekFirstStaff() override { ++staffSeeks; }
    // Puts the cursor down directly, without the resets and counting of the seeks.
    void Set(int part, int page, int system) { m_part = part, m_page = page, m_system = system; }
    std::array<int, 3> At() const { return {m_part, m_page, m_system}; }
    int staffSeeks = 0;

private:
    std::vector<std::vector<int>> m_systems;
    int m_part = 0, m_page = 0, m_system = 0;
};

using States = std::array<bool, kNavMoves>;

TEST(NavigationRulesTest, ButtonsFollowThePlaceInTheScore) {
    // Two score parts: three pages of 2, 1 and 3 systems; one page of one system.
    const std::vector<std::vector<int>> systems{{2, 1, 3}, {1}};
    struct Case {
        std::array<int, 3> at;
        States expected;  // PrevPart, PrevPage, PrevSystem, NextSystem, NextPage, NextPart
    };
    // Systems run on over a page break but not into the next part: at 0/0/1, the last system of
    // its page, NextSystem is on, while at 0/2/2, the end of the part, it is off although NextPart
    // is on.
    const Case cases[] = {
        {{0, 0, 0}, {false, false, false, true, true, true}},
        {{0, 0, 1}, {false, false, true, true, true, true}},
        {{0, 2, 2}, {false, true, true, false, false, true}},
        {{1, 0, 0}, {true, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        FakeScore score(systems);
        score.Set(c.at[0], c.at[1], c.at[2]);
        EXPECT_EQ(NavButtonStates(score.Place(), true), c.expected) << c.at[0] << c.at[1] << c.at[2];
        EXPECT_EQ(NavButtonStates(score.Place(), false), States{}) << "disabled on request";
    }
    FakeScore single(std::vector<std::vector<int>>{{1}});
    EXPECT_EQ(NavButtonStates(single.Place(), true), States{}) << "one page, one system";
    NavPlace noStaff = single.Place();
    noStaff.hasStaff = false;
    // With three parts NextPart would be on for this place, so all buttons being off is due to the
    // missing staff alone.
    noStaff.partCount = 3;
    EXPECT_EQ(NavButtonStates(noStaff, true), States{}) << "a cursor without a staff";
}

TEST(NavigationRulesTest, MovesLandOnTheNeighbouringSystem) {
    // Part 0 has pages of 2 and 1 systems, part 1 pages of 3 and 4, and part 2 a single system.
    const std::vector<std::vector<int>> systems{{2, 1}, {3, 4}, {1}};
    struct Case {
        std::array<int, 3> from;
        NavMove move;
        bool moves;
        std::array<int, 3> to;
    };
    // Part and page moves answer false at the edge and leave the cursor alone. System moves answer
    // true even with nowhere to go, as from 1/0/0 backwards. Stepping back from 2/0/0 by part
    // lands on 1/1/3, because the last page of part 1 has four systems.
    const Case cases[] = {
        {{2, 0, 0}, NavMove::PrevPart, true, {1, 1, 3}},   // the last system of the previous part's last page
        {{0, 1, 0}, NavMove::PrevPart, false, {0, 1, 0}},
        {{1, 1, 2}, NavMove::PrevPage, true, {1, 0, 2}},   // the previous page's last system
        {{1, 0, 0}, NavMove::PrevPage, false, {1, 0, 0}},
        {{0, 0, 1}, NavMove::PrevSystem, true, {0, 0, 0}},
        {{1, 1, 0}, NavMove::PrevSystem, true, {1, 0, 2}},  // over the page break
        {{1, 0, 0}, NavMove::PrevSystem, true, {1, 0, 0}},  // nowhere to go, but the system reloads
        {{0, 0, 0}, NavMove::NextSystem, true, {0, 0, 1}},
        {{0, 0, 1}, NavMove::NextSystem, true, {0, 1, 0}},
        {{0, 1, 0}, NavMove::NextSystem, true, {0, 1, 0}},
        {{1, 0, 2}, NavMove::NextPage, true, {1, 1, 0}},
        {{1, 1, 2}, NavMove::NextPage, false, {1, 1, 2}},
        {{0, 1, 0}, NavMove::NextPart, true, {1, 0, 0}},   // the next part's first system
        {{2, 0, 0}, NavMove::NextPart, false, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        FakeScore score(systems);
        score.Set(c.from[0], c.from[1], c.from[2]);
        EXPECT_EQ(MoveCursor(c.move, score), c.moves) << static_cast<int>(c.move);
        EXPECT_EQ(score.At(), c.to) << static_cast<int>(c.move) << " from " << c.from[0] << c.from[1] << c.from[2];
        // A system move that ends where it began counts as a move here and seeks the staff too; a
        // refused one does not.
        EXPECT_EQ(score.staffSeeks, c.moves ? 1 : 0) << "staff 0 sought after each move";
    }
}

TEST(NavigationRulesTest, LeavingASystemAsksAppliesOrDropsByTheOptionBits) {
    constexpr std::uint32_t ask = kAskBeforeLeavingSystem, apply = kApplyWhenLeavingSystem;
    struct Case {
        const char* name;
        bool modified;
        std::uint32_t options;
        LeaveReply reply;
        bool asked, leave, applied, discarded;
        std::uint32_t optionsAfter;
    };
    // Cancel ignores the ticked box and keeps both bits. Apply sets the applying bit and Discard
    // clears it, and a ticked box clears the asking bit as well. A silent drop allows leaving with
    // `discard` false: that flag is set only by the answer Discard.
    const Case cases[] = {
        {"nothing pending", false, ask, {}, false, true, false, false, ask},
        {"cancel keeps the cursor", true, ask | apply, {LeaveAnswer::Cancel, true}, true, false, false, false, ask | apply},
        {"apply", true, ask, {LeaveAnswer::Apply, false}, true, true, true, false, ask | apply},
        {"apply, not again", true, ask, {LeaveAnswer::Apply, true}, true, true, true, false, apply},
        {"discard", true, ask | apply, {LeaveAnswer::Discard, false}, true, true, false, true, ask},
        {"silent apply", true, apply, {}, false, true, true, false, apply},
        {"silent drop", true, 0, {}, false, true, false, false, 0},
    };
    for (const Case& c : cases) {
        bool asked = false;
        // The callback stands for the question and notes that it was called, so a silent decision
        // can be told from an asked one. Without a question the reply in the table plays no part.
        const LeaveDecision decision = DecideLeaveSystem(c.modified, c.options, [&] {
            asked = true;
            return c.reply;
        });
        EXPECT_EQ(asked, c.asked) << c.name;
        EXPECT_EQ(decision.leave, c.leave) << c.name;
        EXPECT_EQ(decision.apply, c.applied) << c.name;
        EXPECT_EQ(decision.discard, c.discarded) << c.name;
        EXPECT_EQ(decision.options, c.optionsAfter) << c.name;
    }
}

}  // namespace
}  // namespace lyr
