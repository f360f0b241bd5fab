// The MIDI channels as the user meets them, in the program (offscreen) with
// a timer module on a virtual clock and a recording output: File > Open of a
// song with a drum track names the drum track's keys after the General MIDI
// drum set, and playing from the middle of the song sends the program in
// force there, not a later passage's.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MainFrame.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiTimerMessages.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/items/CoordMap.h"
#include "midi/views/roll/MidView.h"
#include "platform/core/MessageSink.h"
#include "platform/gfx/RecordingDC.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerEntries.h"
#include "platform/midi/TimerModule.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinApp.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/midi/sequencer/SmfBytes.h"

namespace lyr::test {
namespace {

using MidiChannelsUserTest = SongProgramTest;

// 96 ticks a quarter. Track 1: program 5 at 0 and 7 at 960 on channel 1,
// a note every quarter for 16 quarters; track 2: drums on channel 10, keys
// 35 and 38.
Bytes SongWithDrums() {
    Bytes melody = {0x00, 0xC0, 5};
    for (int i = 0; i < 16; ++i) {
        const Bytes note = {0x00, 0x90, 60, 0x50, 0x60, 0x80, 60, 0x40};
        melody.insert(melody.end(), note.begin(), note.end());
        if (i == 9) melody.insert(melody.end(), {0x00, 0xC0, 7});  // at tick 960
    }
    melody.insert(melody.end(), {0x00, 0xFF, 0x2F, 0x00});
    return Join({Header(1, 3, 96), Track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00}),
                 Track(melody),
                 Track({0x00, 0x99, 35, 0x60, 0x60, 0x89, 35, 0x40, 0x00, 0x99, 38, 0x60, 0x60, 0x89, 38, 0x40, 0x00,
                        0xFF, 0x2F, 0x00})});
}

TEST_F(MidiChannelsUserTest, DrumKeysAreNamedAndPlayingFromMidSongSendsTheProgramThere) {
    const std::string song = SongFile("drums.mid", SongWithDrums());
    VirtualClock& clock = timer.clock;
    TimerModule& module = timer.module;
    const std::shared_ptr<RecordingOutput>& output = timer.output;
    CollectingPoster& poster = timer.poster;

    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        CMidDoc* doc = OpenSongFromFileMenu(frame, song);
        ASSERT_NE(doc, nullptr);

        // 1. The drum track's keyboard column names key 35.
        ASSERT_TRUE(doc->OpenView(1, 2));
        auto* drums = dynamic_cast<CMidView*>(doc->FindView(1, 2));
        ASSERT_NE(drums, nullptr);
        EXPECT_EQ(drums->m_channelSlot, 10);
        RecordingDC labels(RECT{0, 0, 4000, 40000});
        CCoordMap map(&labels);
        drums->ApplyMapping(map);
        const RECT everything{-100000, -100000, 100000, 100000};
        doc->m_Song.DrawTrackKeyboard(2, *drums, map, nullptr, everything, doc->m_rcExtent);
        const auto texts = labels.CallsStartingWith("TextOut");
        // A name too wide for the column is drawn from its beginning, cut with "...".
        const auto named = [&](const std::string& name) {
            return std::count_if(texts.begin(), texts.end(), [&](const std::string& call) {
                const std::size_t open = call.find('"');
                const std::size_t close = call.rfind('"');
                if (open == std::string::npos || close <= open) return false;
                std::string drawn = call.substr(open + 1, close - open - 1);
                if (drawn == name) return true;
                if (drawn.size() <= 3 || drawn.compare(drawn.size() - 3, 3, "...") != 0) return false;
                drawn.resize(drawn.size() - 3);
                return name.rfind(drawn, 0) == 0 && drawn.size() >= 4;
            });
        };
        EXPECT_GE(named("Acoustic Bass Drum"), 1);
        EXPECT_GE(named("Acoustic Snare"), 1);

        // 4. Played from tick 1000 and then from tick 500: each time the
        // program in force there goes out before the notes.
        const auto run = [&](std::int64_t until) {
            for (std::int64_t t = 0; t <= until; t += 20000) {
                module.RunUntil(clock, clock.Now() + 20000);
                poster.Deliver();
            }
        };
        const auto programs = [&] {
            std::vector<std::uint32_t> sent;
            for (const auto& message : output->Messages())
                if ((message.word & 0xFF) == 0xC0) sent.push_back(message.word >> 8 & 0x7F);
            output->Clear();
            return sent;
        };
        programs();
        for (const std::int32_t from : {1000, 500}) {
            SCOPED_TRACE(from);
            doc->SetCurTime(from);
            doc->Transport().OnPlay();
            ASSERT_TRUE(doc->Transport().Player().IsPlaying());
            run(200000);
            doc->Transport().StopPlayer();
            const std::vector<std::uint32_t> sent = programs();
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent.front(), from == 1000 ? 7u : 5u);
        }
        EXPECT_TRUE(messages.shown.empty());
    });
}

// A drum name wider than the keyboard column loses its end, not its
// beginning: every name the drum track's keyboard draws starts inside the
// column, and Crash Cymbal 1 reads from its first letter.
TEST_F(MidiChannelsUserTest, DrumKeyNamesFitTheKeyboardColumnOrLoseTheirEnd) {
    const std::string song = SongFile("drums.mid", SongWithDrums());
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        CMidDoc* doc = OpenSongFromFileMenu(frame, song);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->OpenView(1, 2));
        auto* drums = dynamic_cast<CMidView*>(doc->FindView(1, 2));
        ASSERT_NE(drums, nullptr);
        RecordingDC labels(RECT{0, 0, 4000, 40000});
        CCoordMap map(&labels);
        drums->ApplyMapping(map);
        const RECT everything{-100000, -100000, 100000, 100000};
        doc->m_Song.DrawTrackKeyboard(2, *drums, map, nullptr, everything, doc->m_rcExtent);
        int names = 0;
        bool crash = false;
        for (const RecordingDC::Call& call : labels.Log()) {
            if (call.text.rfind("TextOut", 0) != 0) continue;
            ++names;
            EXPECT_GE(call.touched.left, 0) << call.text << " starts left of the keyboard column";
            EXPECT_LE(call.touched.right, drums->KeybWidth) << call.text;
            crash = crash || call.text.find("\"Crash") != std::string::npos;
        }
        EXPECT_GT(names, 40);
        EXPECT_TRUE(crash) << "Crash Cymbal 1 is named from its first letter";
    });
}

}  // namespace
}  // namespace lyr::test
