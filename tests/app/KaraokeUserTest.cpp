// The karaoke view as the user meets it, in the program (offscreen) with a
// timer module on a virtual clock: File > Open of a song with lyrics,
// Window > Karaoke View opens its window with the lyric lines, and while the
// song plays the syllable being sung is red under the ball.

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>

#include <string>
#include <vector>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/views/roll/KaraokeView.h"
#include "midi/views/roll/RollCommandIds.h"
#include "platform/ui/MDIChildWnd.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/MenuStates.h"
#include "tests/app/ProgramTimerFakes.h"

namespace lyr::test {
namespace {

using KaraokeUserTest = SongProgramTest;

const std::vector<std::string> kSyllables = {"Twin", "kle", "twin", "kle", "lit", "tle", "star"};

// 96 ticks a quarter at 120 a minute, 4/4: a quarter note with a syllable
// on each beat.
Bytes SongWithLyrics() {
    Bytes records;
    for (std::size_t i = 0; i < kSyllables.size(); ++i) {
        const std::string& text = kSyllables[i];
        const Bytes lyric = {0x00, 0xFF, 0x05, static_cast<std::uint8_t>(text.size())};
        records.insert(records.end(), lyric.begin(), lyric.end());
        records.insert(records.end(), text.begin(), text.end());
        const auto key = static_cast<std::uint8_t>(60 + i);
        const Bytes note = {0x00, 0x90, key, 0x50, 0x60, 0x80, key, 0x40};
        records.insert(records.end(), note.begin(), note.end());
    }
    records.insert(records.end(), kEndOfTrackRecord.begin(), kEndOfTrackRecord.end());
    return Join({Header(1, 2, 96), ConductorTrack(), Track(records)});
}

// The leftmost and rightmost red pixel of a band of rows; -1 when none.
std::pair<int, int> RedSpan(const QImage& image, int top, int bottom) {
    int left = -1;
    int right = -1;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) < 200 || qGreen(pixel) > 60 || qBlue(pixel) > 60) continue;
            if (left < 0 || x < left) left = x;
            right = std::max(right, x);
        }
    }
    return {left, right};
}

TEST_F(KaraokeUserTest, WindowKaraokeViewFollowsThePlayingSong) {
    const std::string song = SongFile("twinkle.mid", SongWithLyrics());
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        CMidDoc* doc = OpenSongFromFileMenu(frame, song);
        ASSERT_NE(doc, nullptr);
        EXPECT_FALSE(doc->m_bKaraokeBuilt);

        // Window > Karaoke View: its window, titled, with the song's one lyric line.
        const ItemState item = MenuState(frame, kWindowKaraokeCommand);
        EXPECT_TRUE(item.enabled);
        QAction* open = FindMenuAction(frame.menuBar(), kWindowKaraokeCommand);
        ASSERT_NE(open, nullptr);
        open->trigger();
        QCoreApplication::processEvents();
        auto* karaoke = dynamic_cast<CKaraokeView*>(doc->FindView(4, 127));
        ASSERT_NE(karaoke, nullptr);
        auto* child = dynamic_cast<CMDIChildWnd*>(karaoke->GetParentFrame());
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->windowTitle().toStdString(), "twinkle.mid: KARAOKE VIEW");
        EXPECT_TRUE(doc->m_bKaraokeBuilt);
        ASSERT_EQ(doc->m_KaraokeLines.size(), 1u);
        child->GetSubWindow()->resize(600, 420);
        QCoreApplication::processEvents();
        EXPECT_TRUE(karaoke->isVisible());

        // Its own menu: the text sizes with Medium marked.
        AfxGetApp()->RunIdle();
        ASSERT_NE(FindMenuAction(frame.menuBar(), kKaraokeLargestCommand), nullptr);
        EXPECT_TRUE(MenuState(frame, kKaraokeLargestCommand).enabled);
        EXPECT_TRUE(MenuState(frame, kKaraokeLargestCommand + 2).checked);
        EXPECT_FALSE(MenuState(frame, kKaraokeLargestCommand).checked);

        // Realtime > Play; the clock runs into the third beat.
        const ItemState play = MenuState(frame, kPlayCommand);
        ASSERT_TRUE(play.enabled);
        FindMenuAction(frame.menuBar(), kPlayCommand)->trigger();
        ASSERT_TRUE(doc->Transport().Player().IsPlaying());
        for (std::int64_t t = 0; t <= 1100000; t += 20000) {
            timer.module.RunUntil(timer.clock, t);
            timer.poster.Deliver();
        }
        const std::int32_t tick = karaoke->CurrentTick();
        EXPECT_GE(tick, 192);
        EXPECT_LT(tick, 288);
        ASSERT_EQ(doc->m_KaraokeCursor.size(), 1u);
        const int cursor = doc->m_KaraokeCursor[0];
        ASSERT_EQ(cursor, 2);
        EXPECT_EQ(doc->m_KaraokeLines[0][2].text, "twin-");

        // The syllable being sung is red, its left edge under the ball as
        // far as it has slid.
        const QImage shot = karaoke->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const KaraokeBall ball = karaoke->Ball();
        EXPECT_TRUE(ball.shown);
        const int top = KaraokeRowTop(karaoke->TextHeight(), 0, ball.bounce);
        const auto [left, right] = RedSpan(shot, top, top + karaoke->TextHeight());
        ASSERT_GE(left, 0) << "no red syllable";
        const std::int32_t width = karaoke->SyllableWidths().at(0).at(2);
        const int expectedLeft = KaraokeSyllableLeft(doc->m_KaraokeLines[0][2], width, tick, ball.left);
        EXPECT_GE(left, expectedLeft);
        EXPECT_LE(right, expectedLeft + width);
        EXPECT_LE(left, ball.left);
        EXPECT_GT(right, ball.left - 4);
        // Nothing red but that syllable.
        const auto [aboveLeft, aboveRight] = RedSpan(shot, 0, top);
        EXPECT_EQ(aboveLeft, -1);
        EXPECT_EQ(aboveRight, -1);

        EXPECT_TRUE(MenuState(frame, kStopCommand).enabled);
        FindMenuAction(frame.menuBar(), kStopCommand)->trigger();
        EXPECT_FALSE(doc->Transport().Player().IsPlaying());

        // Realtime > Rewind: back to the start of the song, the first
        // syllable under the ball again.
        ASSERT_TRUE(MenuState(frame, kRewindCommand).enabled);
        FindMenuAction(frame.menuBar(), kRewindCommand)->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(karaoke->CurrentTick(), 0);
        EXPECT_EQ(doc->m_KaraokeCursor[0], 0);
        doc->Transport().OnRealtimeStop();
        EXPECT_TRUE(messages.shown.empty());
    });
}

}  // namespace
}  // namespace lyr::test
