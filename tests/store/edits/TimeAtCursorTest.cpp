#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "store/edits/BarlineTiming.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

// sbeg (anchor 11), chord A at time 100, barline (anchor 12), a barline
// being inserted (no anchor yet), chord C at time 50, send (anchor 13).
class TimeAtCursorTest : public SystemFixture {
protected:
    void SetUp() override {
        SystemFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({1});
        m_chordA = PutChord(100, 120);
        Set(m_chordA, rec::vrte::kTime, 100);
        m_barline = PutBarline(300);
        Set(m_barline, rec::barl::kAnchorId, 12);
        m_fresh = PutBarline(400);
        m_chordC = PutChord(500, 520);
        Set(m_chordC, rec::vrte::kTime, 50);
        Set(0, rec::sbeg::kEventId, 11);
        Set(Send(), rec::sbeg::kEventId, 13);
        Hooks().midi.times = {{11, 1000}, {12, 2000}, {13, 9000}};
    }
    std::int32_t TimeAt(int offset, std::array<std::uint8_t, 32>& out) {
        CursorRow(data, 0).SetCurrentRecord(offset);
        return EmfTimeAtCursor(data, 0, out);
    }
    static int NextId(const std::array<std::uint8_t, 32>& out) { return out[16] | out[17] << 8; }

    int m_chordA = 0;
    int m_barline = 0;
    int m_fresh = 0;
    int m_chordC = 0;
};

TEST_F(TimeAtCursorTest, TimesCountFromTheOwningBoundaryAndTheNextBoundaryIsReported) {
    struct Case {
        int offset;
        std::int32_t time;
        int next;
    };
    const Case cases[] = {
        {m_chordA, 1100, 12},  // sbeg's time plus the chord's
        {m_barline, 2000, 12}, // a boundary's own time
        {m_fresh, 2050, 13},   // no anchor yet: the chord behind it, counted from the barline before
        {m_chordC, 50, 13},    // its owner has no time: counted from 0
        {Send(), 9000, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        std::array<std::uint8_t, 32> out{};
        EXPECT_EQ(TimeAt(c.offset, out), c.time);
        EXPECT_EQ(NextId(out), c.next);
    }
}

TEST_F(TimeAtCursorTest, NothingTimedGivesMinusOneAndNoNextBoundary) {
    Hooks().midi.times.clear();
    std::array<std::uint8_t, 32> out{};
    out[16] = 0x55;
    EXPECT_EQ(TimeAt(Send(), out), -1);
    EXPECT_EQ(NextId(out), 0);
}

TEST_F(TimeAtCursorTest, OwnerRecordsAndBoundaryWalks) {
    int offset = m_chordC;
    EXPECT_EQ(EmfFindOwnerRecord(Block(), offset), m_fresh);
    offset = m_chordA;
    EXPECT_EQ(EmfFindOwnerRecord(Block(), offset), 0);
    offset = 0;
    EXPECT_EQ(EmfFindOwnerRecord(Block(), offset), -1);

    offset = m_chordA;
    ASSERT_NE(EmfStreamNextBoundary(Block(), offset), nullptr);
    EXPECT_EQ(offset, m_barline);
    offset = Send();
    EXPECT_EQ(EmfStreamNextRecord(Block(), offset), nullptr);
    EXPECT_EQ(offset, Send());
    offset = Send() + 7;
    EXPECT_NE(EmfStreamNextRecord(Block(), offset), nullptr) << "outside the stream: from the start";
    EXPECT_EQ(offset, 0);
    offset = m_chordC;
    ASSERT_NE(EmfStreamNextBoundary(Block(), offset), nullptr);
    EXPECT_EQ(offset, Send());
}

// Unlike the stream walk above, the boundary step never starts over from
// the stream's first record: a place that starts no record finds nothing.
TEST_F(TimeAtCursorTest, NextBoundaryRecordStepsFromARecordOnly) {
    struct Case {
        int from;
        bool found;  // false: nothing, the offset unchanged
        int offset;
    };
    const int arpeggio = Put(kTypeArpg, 600, 610);  // after chord C
    const Case cases[] = {
        {m_chordA, true, m_barline},
        {m_barline, true, m_fresh},
        {m_fresh, true, arpeggio},
        {m_chordC, true, arpeggio},
        {arpeggio, true, Send()},
        {Send(), false, Send()},
        {m_chordA + 1, false, m_chordA + 1},
        {Send() + 40, false, Send() + 40},
    };
    for (const Case& c : cases) {
        int offset = c.from;
        const std::uint8_t* record = EmfNextBoundaryRecord(Block(), offset);
        EXPECT_EQ(record != nullptr, c.found) << "from " << c.from;
        EXPECT_EQ(offset, c.offset) << "from " << c.from;
    }
}

}  // namespace
}  // namespace lyr::test
