// The program's keyboard hook: which of the drum key map, the main frame's
// accelerators, step recording's target, the current MIDI document's
// transport and the active score view takes a key message; and a key pressed
// in a console control reaching it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/CompositionRoot.h"
#include "app/ProgramKeyboardHook.h"
#include "app/console/MCButton.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiRecording.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerEntries.h"
#include "platform/midi/TimerModule.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/AppKeyboardHook.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/document/view/ScoreWindowFixture.h"

namespace lyr::test {
namespace {

// Sends key messages through the program's key handling and reads back, from fakes and live
// objects, where each one ended up. The fixture installs a drum map fake, a recorder factory and a
// timer module before any MIDI document is built, because the document picks up its recorder while
// it is being made. Effect passes a message to AppPreTranslateMessage, turns the traces left
// behind into one string and then wipes them, so calls can follow one another in a single test.
// The last test sends real Qt key clicks instead, so that the installed hook itself is exercised.
constexpr UINT kAcceleratorCommand = 40001;

// The drum key map, active when the test says so; it takes every message.
class DrumMapSeams : public MidiDocumentSeams {
public:
    bool IsDrumKeyMapActive(const CMidDoc&) override { return active; }
    // Doesn't look at `active`: the hook has to ask IsDrumKeyMapActive first. If it skipped that
    // question, "drum" would turn up in cases where the map is off.
    bool HandleDrumKeyMessage(CMidDoc&, const KeyMsg& msg) override {
        taken.push_back(msg.nChar);
        return true;
    }
    bool active = false;
    std::vector<UINT> taken;
};

// A recorder in step-time recording with a target window when the test says
// so; it keeps what was sent to the target.
class StepRecorder : public MidiRecording {
public:
    // One flag answers all three questions, so a case is either fully in step recording with a
    // target or not recording at all.
    bool IsRecording() const override { return stepRecording; }
    bool IsStepMode() const override { return stepRecording; }
    bool HasStepTarget() const override { return stepRecording; }
    void SendToStepTarget(std::uint32_t message, std::uint32_t code) override {
        // Kept as decimal text, message first: WM_KEYDOWN (256) with VK_NUMPAD0 (96) becomes "256
        // 96", which Effect reports as "step 256 96".
        sent.push_back(std::to_string(message) + " " + std::to_string(code));
    }
    bool stepRecording = false;
    std::vector<std::string> sent;
};

// Does not own the recorder. It is valid only while the document whose building made the recorder
// lives, so it must be replaced or nulled whenever that document goes.
StepRecorder* g_recorder = nullptr;

std::unique_ptr<MidiRecording> MakeStepRecorder(MidiPlayerHost&, CMidiPlayer&) {
    auto recorder = std::make_unique<StepRecorder>();
    // The raw pointer is taken before the return hands ownership to the caller; afterwards it is
    // the test's only way to reach the fake.
    g_recorder = recorder.get();
    return recorder;
}

// For WM_COMMAND the code is the command's id, for the key messages a virtual key, and for WM_CHAR
// a character code.
KeyMsg Key(UINT message, UINT code, bool control = false) {
    KeyMsg msg;
    msg.message = message;
    msg.nChar = code;
    msg.bControl = control;
    return msg;
}

// A current MIDI document whose song has a note to play.
std::unique_ptr<CMidDoc> MidiDocumentWithANote() {
    auto document = std::make_unique<CMidDoc>();
    document->MakeCurrent();
    CMidiSong& song = document->m_Song;
    song.m_tracks.resize(2);
    for (int n = 0; n < 2; ++n) {
        song.m_tracks[static_cast<std::size_t>(n)] = new CMidiTrack();
        // Each track's number matches its index in the song.
        song.m_tracks[static_cast<std::size_t>(n)]->m_nNumber = static_cast<std::int8_t>(n);
    }
    document->m_MeasureTable.SetAt(CMeasureEvent(0, 384, 192, 4, 2));
    document->m_MeasureTable.ExtendToCount(4);
    CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
    note.m_nOffset = 0;
    note.m_byPitch = 60;
    note.m_byVelocity = 100;
    // The note goes into track 1; track 0 stays without notes.
    note.InsertNote(*song.m_tracks[1], true, false, kEndNode, 1000, false, false);
    return document;
}

class ProgramKeyboardHookTest : public ScoreWindowFixture {
protected:
    void SetUp() override {
        ScoreWindowFixture::SetUp();
        module.SetOutputs({std::make_shared<RecordingOutput>()});
        InstallTimerModule(&module);
        // Ctrl+K only: the same letter without `control` set in Key does not match this entry.
        mainFrame->SetDefaultMenu({}, {ACCEL{FVIRTKEY | FCONTROL, 'K', kAcceleratorCommand}});
        app->MapCommand(kAcceleratorCommand, [this] { ++accelerated; });
    }
    void TearDown() override {
        // The document goes first, while the application and the timer module it may still use are
        // in place; only then is the recorder pointer dropped.
        document.reset();
        g_recorder = nullptr;
        ScoreWindowFixture::TearDown();
        InstallTimerModule(nullptr);
    }

    // What a message did: "drum", "accelerator", "step <message> <code>",
    // "rewound" (paused at the start), "playing", "view" (the score view
    // scrolled to the end), or nothing.
    std::string Effect(const KeyMsg& msg, bool& consumed) {
        // The counter is never reset, so a message's effect is the difference across the call, not
        // the total.
        const int acceleratedBefore = accelerated;
        consumed = AppPreTranslateMessage(msg);
        // Effects are appended rather than chosen, so a message that reached two places gives, for
        // example, "drumaccelerator" and fails the comparison instead of hiding the second.
        std::string effect;
        if (!seams.taken.empty()) effect += "drum";
        if (accelerated != acceleratedBefore) effect += "accelerator";
        if (g_recorder != nullptr && !g_recorder->sent.empty()) effect += "step " + g_recorder->sent.front();
        if (document) {
            CMidiPlayer& player = document->Transport().Player();
            // A paused player still counts as playing, so the pause is what tells a rewind from a
            // start.
            if (player.IsPlaying()) effect += player.IsPaused() ? "rewound" : "playing";
            // Leaves the player stopped, or the next message sent to the same document would seem
            // to have started it.
            player.Stop(false);
        }
        if (view != nullptr && view->GetScrollPosition().y > 0) effect += "view";
        seams.taken.clear();
        if (g_recorder != nullptr) g_recorder->sent.clear();
        // Back to the top, since the check above takes any positive offset as this message's
        // doing.
        if (view != nullptr) view->ScrollToPosition(POINT{0, 0});
        return effect;
    }

    VirtualClock clock;
    // Declaration order matters here: the module refers to the clock, and the installers below
    // refer to `seams` and the recorder slot, so the document, declared after them, is destroyed
    // before them.
    TimerModule module{clock};
    DrumMapSeams seams;
    ScopedMidiDocumentSeams installSeams{&seams};
    ScopedHook<MidiRecorderFactory> installRecorder{MidiRecorderSlot(), &MakeStepRecorder};
    std::unique_ptr<CMidDoc> document;
    CEMFView* view = nullptr;
    int accelerated = 0;
};

// Walks a table in which each row sets up its own document, drum map and recording state, then
// checks both the effect and whether the message was consumed. The two differ: space without a
// MIDI document is consumed yet leaves no trace. Rows at 309, 310, 327 and 328 pin both ends of
// the step command range, 310 to 327 inclusive.
TEST_F(ProgramKeyboardHookTest, EachKeyGoesWhereItsStepSays) {
    struct Case {
        const char* name;
        bool midiDocument;
        bool drumMap;
        bool stepRecording;
        KeyMsg msg;
        bool consumed;
        const char* effect;
    };
    const Case cases[] = {
        {"drum map takes a key-down", true, true, false, Key(WM_KEYDOWN, 'Q'), true, "drum"},
        {"drum map takes a key-up", true, true, false, Key(WM_KEYUP, 'Q'), true, "drum"},
        {"drum map before the accelerators", true, true, false, Key(WM_KEYDOWN, 'K', true), true, "drum"},
        {"accelerator", true, false, false, Key(WM_KEYDOWN, 'K', true), true, "accelerator"},
        {"accelerator without a MIDI document", false, false, false, Key(WM_KEYDOWN, 'K', true), true, "accelerator"},
        {"keypad 0 step", true, false, true, Key(WM_KEYDOWN, VK_NUMPAD0), true, "step 256 96"},
        {"divide key-up step", true, false, true, Key(WM_KEYUP, VK_DIVIDE), true, "step 257 111"},
        {"keypad char step", true, false, true, Key(WM_CHAR, VK_ADD), true, "step 258 107"},
        {"enter step", true, false, true, Key(WM_KEYDOWN, VK_RETURN), true, "step 256 13"},
        {"left step", true, false, true, Key(WM_KEYDOWN, VK_LEFT), true, "step 256 37"},
        {"right step", true, false, true, Key(WM_KEYUP, VK_RIGHT), true, "step 257 39"},
        {"delete step", true, false, true, Key(WM_KEYDOWN, VK_DELETE), true, "step 256 46"},
        {"first step command", true, false, true, Key(WM_COMMAND, 310), true, "step 273 310"},
        {"last step command", true, false, true, Key(WM_COMMAND, 327), true, "step 273 327"},
        {"command past the step keyboard", true, false, true, Key(WM_COMMAND, 328), false, ""},
        {"command before the step keyboard", true, false, true, Key(WM_COMMAND, 309), false, ""},
        {"up is no step input", true, false, true, Key(WM_KEYUP, VK_UP), false, ""},
        {"keypad key-up without step recording", true, false, false, Key(WM_KEYUP, VK_NUMPAD0 + 5), false, ""},
        {"step command without step recording", true, false, false, Key(WM_COMMAND, 315), false, ""},
        {"comma rewinds", true, false, false, Key(WM_CHAR, ','), true, "rewound"},
        {"space plays", true, false, false, Key(WM_KEYDOWN, VK_SPACE), true, "playing"},
        {"comma without a MIDI document", false, false, false, Key(WM_CHAR, ','), false, ""},
        {"space key-up", true, false, false, Key(WM_KEYUP, VK_SPACE), false, ""},
        {"space without a MIDI document goes to the view", false, false, false, Key(WM_KEYDOWN, VK_SPACE), true,
         ""},
        {"another key-down goes to the view", true, false, false, Key(WM_KEYDOWN, VK_END), true, "view"},
        {"another key-up", true, false, false, Key(WM_KEYUP, VK_END), false, ""},
        {"another character", true, false, false, Key(WM_CHAR, 'a'), false, ""},
    };
    // One score view serves all the rows, so it also stands ready as a wrong destination in rows
    // that expect another.
    view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetScrollPosition().y, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.midiDocument) {
            // The old document is destroyed before the new one makes itself current; plain
            // assignment would destroy it afterwards.
            document.reset();
            document = MidiDocumentWithANote();
            ASSERT_NE(g_recorder, nullptr);
            // Set after building, because every new document brings a fresh recorder with the flag
            // off.
            g_recorder->stepRecording = c.stepRecording;
        } else {
            document.reset();
            g_recorder = nullptr;
        }
        seams.active = c.drumMap;
        bool consumed = false;
        EXPECT_EQ(Effect(c.msg, consumed), c.effect);
        EXPECT_EQ(consumed, c.consumed);
    }
}

// No score is opened, so `view` stays null and Effect skips its scroll checks. `consumed` starts
// true so that the false expected after the first key must come from the hook.
TEST_F(ProgramKeyboardHookTest, WithoutAScoreViewAnotherKeyDownIsLeft) {
    document = MidiDocumentWithANote();
    bool consumed = true;
    EXPECT_EQ(Effect(Key(WM_KEYDOWN, VK_END), consumed), "");
    EXPECT_FALSE(consumed);
    // The transport's keys still work.
    EXPECT_EQ(Effect(Key(WM_KEYDOWN, VK_SPACE), consumed), "playing");
    EXPECT_TRUE(consumed);
}

TEST_F(ProgramKeyboardHookTest, SpacePressedInAConsoleControlPlaysTheCurrentMidiDocument) {
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(AppKeyboardHookSlot().Installed(), &AppPreTranslateMessage);
    // The console and its button (a modeless window of its own).
    CWndOn<QWidget> console;
    console.resize(200, 100);
    auto* play = new CMCButton;
    ASSERT_TRUE(play->Create("Play", WS_VISIBLE, RECT{10, 10, 60, 40}, &console, 1001));
    console.show();
    console.activateWindow();
    play->setFocus();
    document = MidiDocumentWithANote();

    // A click is a press and a release; the press starts playback, and the release of space does
    // nothing, as the table above shows.
    QTest::keyClick(play, Qt::Key_Space);
    EXPECT_TRUE(document->Transport().Player().IsPlaying());
    EXPECT_FALSE(document->Transport().Player().IsPaused());
    // Stopped here so that the final check can only see playback started by the second click.
    document->Transport().Player().Stop(false);

    // Without the program's hook the console keeps its keys.
    hooks.reset();
    // Same button, same current document: the removed hook is the only thing that has changed
    // since the first click.
    QTest::keyClick(play, Qt::Key_Space);
    EXPECT_FALSE(document->Transport().Player().IsPlaying());
}

}  // namespace
}  // namespace lyr::test
