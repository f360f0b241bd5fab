/*
 * Holds down a repeat button with simulated mouse events and drives its timer tick by tick, so the
 * timing is checked in ticks and not in real time. A press starts the repeat, takes the mouse
 * capture and creates a timer; release, disabling, deactivation and destruction must undo this.
 * The repeats reach the parent as posted clicks, so they show up there after the message queue has
 * been delivered.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include <memory>
#include <vector>

#include "app/console/RepeatButton.h"
#include "tests/app/console/ConsoleTestKit.h"

namespace lyr::test {
namespace {

// Comes back in the low word of wParam when the button tells its parent of a click.
constexpr UINT kRepeatId = 52;

class AutoRepeatTest : public ConsoleFixture {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        m_button = std::make_unique<CMCRepeatButton>("", 10, 10, 110, 22, &m_parent, kRepeatId, 152, 151);
        m_button->show();
    }
    // Ticks the held button `count` times; the ticks (counted from `first`)
    // after which a repeat fired.
    std::vector<int> TickAndSeeRepeats(int count, int first = 1) {
        // Compares the repeat count before and after a tick, so it needs no message delivery. The
        // number in first is just a label: it lets a second call carry on the numbering of an
        // earlier one.
        std::vector<int> repeatedAt;
        for (int tick = first; tick < first + count; ++tick) {
            const int before = m_button->RepeatCount();
            Tick(*m_button);
            if (m_button->RepeatCount() != before) repeatedAt.push_back(tick);
        }
        return repeatedAt;
    }
    bool HasTimer() const {
        // Looks at direct children only, so that a timer further down would not count as the
        // button's.
        return !m_button->findChildren<QTimer*>(Qt::FindDirectChildrenOnly).isEmpty();
    }

    std::unique_ptr<CMCRepeatButton> m_button;
};

TEST_F(AutoRepeatTest, HeldInsideRepeatsAfterSevenThreeAndThenEveryTick) {
    Press(m_button.get(), QPoint(5, 5));
    EXPECT_TRUE(m_button->IsRepeating());
    EXPECT_EQ(m_button->RepeatTimerId(), CMCAutoRepeat::kFirstTimerId);
    EXPECT_EQ(CWnd::GetCapture(), m_button.get());
    EXPECT_TRUE(HasTimer());

    // The first repeat needs seven ticks, the second three more (7 + 3 = 10), and from there each
    // tick gives one.
    EXPECT_EQ(TickAndSeeRepeats(20), (std::vector<int>{7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    Release(m_button.get(), QPoint(5, 5));
    EXPECT_FALSE(m_button->IsRepeating());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_FALSE(HasTimer());
}

TEST_F(AutoRepeatTest, EveryRepeatPostsAClickToTheParent) {
    Press(m_button.get(), QPoint(5, 5));
    TickAndSeeRepeats(11);  // repeats after ticks 7, 10 and 11
    EXPECT_TRUE(m_parent.messages.empty());  // posted, not yet delivered
    DeliverPostedMessages();
    ASSERT_EQ(m_parent.Of(WM_COMMAND).size(), 3U);
    for (const SentMessage& sent : m_parent.Of(WM_COMMAND)) {
        EXPECT_EQ(sent.wParam, MAKEWPARAM(kRepeatId, BN_CLICKED));
        EXPECT_EQ(WindowFromParam(sent.lParam), static_cast<CWnd*>(m_button.get()));
    }
    // The release is the button's own click, after the repeats.
    Release(m_button.get(), QPoint(5, 5));
    EXPECT_EQ(m_parent.Of(WM_COMMAND).size(), 4U);
}

TEST_F(AutoRepeatTest, MovingOutPausesWithoutLosingTheCountAndBackInResumes) {
    Press(m_button.get(), QPoint(5, 5));
    EXPECT_TRUE(TickAndSeeRepeats(5).empty());
    Drag(m_button.get(), QPoint(150, 5));
    EXPECT_TRUE(TickAndSeeRepeats(10).empty());
    // The ten ticks outside were not counted, so the count still stands at the five from before.
    EXPECT_EQ(m_button->TickCount(), 5);
    Drag(m_button.get(), QPoint(20, 5));
    // The numbering goes on at 6, as if the time outside had not been: the second tick after the
    // return is number 7 and repeats.
    EXPECT_EQ(TickAndSeeRepeats(6, 6), (std::vector<int>{7, 10, 11}));
}

TEST_F(AutoRepeatTest, DisablingStopsTheTimerAndReleasesTheCapture) {
    Press(m_button.get(), QPoint(5, 5));
    TickAndSeeRepeats(3);
    m_button->setEnabled(false);
    EXPECT_FALSE(m_button->IsRepeating());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_FALSE(HasTimer());
    // Ticks sent to the stopped button must not start it again.
    EXPECT_TRUE(TickAndSeeRepeats(20).empty());
}

TEST_F(AutoRepeatTest, DeactivatingOrDestroyingAHeldButtonStopsIt) {
    Press(m_button.get(), QPoint(5, 5));
    // The event alone does not say which way the activation went; the window has to be inactive
    // for it to mean a deactivation.
    ASSERT_FALSE(m_button->isActiveWindow());
    QEvent deactivated(QEvent::ActivationChange);
    QCoreApplication::sendEvent(m_button.get(), &deactivated);
    EXPECT_FALSE(m_button->IsRepeating());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // A new press starts the repeat again, so that destruction too meets a held button.
    Press(m_button.get(), QPoint(5, 5));
    m_button->DestroyWindow();
    EXPECT_FALSE(m_button->IsRepeating());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

}  // namespace
}  // namespace lyr::test
