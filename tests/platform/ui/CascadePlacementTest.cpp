/*
 * Checks where CascadePosition puts a new window, by running a table of area, window size and
 * corners already taken with a cascade step of 20.
 */
#include <gtest/gtest.h>

#include "platform/ui/CascadePlacement.h"

namespace lyr {
namespace {

// A 600 by 450 window in 640 by 480 leaves 40 across and 30 down, so 20 still fits and 40 does
// not. With 0 taken twice and 20 once, the answer is 20.
TEST(CascadePlacementTest, NewWindowsCascadeFromTheCornerAndNeverLeaveTheArea) {
    struct Case {
        const char* what;
        QSize area;
        QSize window;
        std::vector<QPoint> taken;
        QPoint expected;
    } cases[] = {
        {"the first window", {800, 600}, {600, 450}, {}, {0, 0}},
        {"below and right of the caption above", {800, 600}, {600, 450}, {{0, 0}}, {20, 20}},
        {"a free place of the cascade is taken again", {800, 600}, {600, 450}, {{20, 20}, {40, 40}}, {0, 0}},
        {"a window elsewhere takes no place", {800, 600}, {600, 450}, {{0, 0}, {300, 7}}, {20, 20}},
        // Two places fit (0 and 20): with both taken the cascade starts again.
        {"the cascade goes round", {640, 480}, {600, 450}, {{0, 0}, {20, 20}}, {0, 0}},
        {"round again", {640, 480}, {600, 450}, {{0, 0}, {20, 20}, {0, 0}}, {20, 20}},
        {"a window as large as the area", {640, 480}, {640, 480}, {{0, 0}}, {0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(CascadePosition(c.area, c.window, c.taken, 20), c.expected) << c.what;
}

}  // namespace
}  // namespace lyr
