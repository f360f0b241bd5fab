#include <gtest/gtest.h>

#include "tests/midi/views/console/PlaybackConsoleFixture.h"

namespace lyr::test {
namespace {

struct TempoCase {
    const char* name;
    std::uint8_t numerator;
    std::uint8_t power;
    bool linked;
    int shown;
};

// 500,000 microseconds a quarter note: 120 quarters a minute, shown in the
// beats of the meter; a score's 2/2 shows the half notes twice.
const TempoCase kTempoCases[] = {{"four four", 4, 2, false, 120},
                                 {"cut time of a score", 2, 1, true, 120},
                                 {"cut time of a file", 2, 1, false, 60},
                                 {"six eight", 6, 3, false, 240}};

using ConsoleTempoTest = PlaybackConsoleFixture;

TEST_F(ConsoleTempoTest, TheConsoleShowsTheTempoInTheBeatsOfTheMeter) {
    for (const TempoCase& c : kTempoCases) {
        SCOPED_TRACE(c.name);
        doc = std::make_unique<WordKeepingDoc>();
        doc->MakeCurrent();
        doc->m_Song.CreateSpecialTrack(true, 0);
        doc->m_Song.SetTimeSignatureAt(c.numerator, c.power, 24, 8, 0);
        doc->m_Song.SetTempoAt(500000, 0, true, true, kNoNode, false, 0);
        doc->m_bLinked = c.linked;
        CPlaybackConsoleDlg& console = OpenConsole();
        EXPECT_EQ(console.ShownTempo(), c.shown);
        ClosePlaybackConsole(false);
    }
}

TEST_F(ConsoleTempoTest, TheTempoBarStopsAtItsEnds) {
    doc->m_Song.CreateSpecialTrack(true, 0);
    CPlaybackConsoleDlg& console = OpenConsole();
    console.OnTempoScroll(SB_BOTTOM, 0);
    EXPECT_EQ(console.ShownTempo(), 300);
    console.OnTempoScroll(SB_LINEDOWN, 0);
    EXPECT_EQ(console.ShownTempo(), 300);
    console.OnTempoScroll(SB_TOP, 0);
    console.OnTempoScroll(SB_LINEUP, 0);
    EXPECT_EQ(console.ShownTempo(), 20);
    // The tempo went to the timer module and into the song at tick 0.
    EXPECT_TRUE(doc->Sent(0x89000000u | 3000000u));
    std::uint32_t micros = 0;
    doc->m_Song.GetTempoAt(micros, 0);
    EXPECT_EQ(micros, 3000000u);
}

}  // namespace
}  // namespace lyr::test
