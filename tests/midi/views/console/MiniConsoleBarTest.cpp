// The Mini Console over a MIDI document in the framework (offscreen), with
// the timer module on a virtual clock: its buttons on the document's
// transport, the states they show, the spring-loaded tempo slider's speed
// and the layout the dock offers.

#include <gtest/gtest.h>

#include <QMainWindow>

#include <vector>

#include "app/console/MCButton.h"
#include "app/console/MCScrollBar.h"
#include "midi/document/MidiTransport.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/views/console/MiniConsoleBar.h"
#include "midi/views/roll/RollCommandIds.h"
#include "platform/midi/TimerEntries.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/app/console/ConsoleTestKit.h"
#include "tests/midi/document/VirtualTimerModule.h"
#include "tests/midi/views/roll/RollFixture.h"

namespace lyr::test {
namespace {

// The document's drum kit as the seams answer it: on or off, and the keys it took.
class DrumKitSeams : public RollSeams {
public:
    bool IsDrumKeyMapActive(const CMidDoc&) override { return active; }
    bool HandleDrumKeyMessage(CMidDoc&, const KeyMsg& msg) override {
        taken.push_back(msg.nChar);
        return true;
    }
    bool active = false;
    std::vector<UINT> taken;
};

class MiniConsoleBarTest : public RollFixture {
protected:
    void SetUp() override {
        RollFixture::SetUp();
        InstallTimerModule(&timer.module);
        bar = new CMiniConsoleBar;
        ASSERT_TRUE(bar->Create(m_pMainFrame));
        bar->EnableAll(true);
        Settle();
    }
    void TearDown() override {
        if (doc) doc->Transport().Player().Stop(false);
        InstallTimerModule(nullptr);
        RollFixture::TearDown();
    }
    void ClickButton(UINT nID) {
        CMCButton* button = bar->Button(nID);
        ASSERT_NE(button, nullptr);
        Click(button, QPoint(10, 10));
    }
    int StateOf(UINT nID) const { return bar->Button(nID)->GetState(); }
    // The thumb's middle at a slider position, in the slider's pixels.
    QPoint ThumbAt(int position) const {
        CMCScrollBar* slider = bar->TempoSlider();
        slider->SetScrollPos(position);
        const RECT thumb = slider->ThumbRect();
        return QPoint((thumb.left + thumb.right) / 2, 10);
    }
    TimerModule::Speed Speed() const { return timer.module.PlaySpeed(); }

    VirtualTimerModule timer;
    DrumKitSeams seams;
    ScopedMidiDocumentSeams installSeams{&seams};
    CMiniConsoleBar* bar = nullptr;  // the main frame's child
};

TEST_F(MiniConsoleBarTest, TheSliderSpeedsPlaybackWhileHeldAndSpringsBackToTheCentre) {
    CMCScrollBar* slider = bar->TempoSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetScrollPos(), kTempoSliderCentre);
    const QPoint centre = ThumbAt(kTempoSliderCentre);

    // No document is needed: the speed is the timer module's.
    Press(slider, centre);
    Drag(slider, QPoint(-50, 10));
    EXPECT_EQ(slider->GetScrollPos(), 0);
    EXPECT_EQ(Speed(), (TimerModule::Speed{100, 300}));
    Drag(slider, QPoint(300, 10));
    EXPECT_EQ(slider->GetScrollPos(), 100);
    EXPECT_EQ(Speed(), (TimerModule::Speed{300, 100}));
    Release(slider, QPoint(300, 10));
    EXPECT_EQ(slider->GetScrollPos(), kTempoSliderCentre);
    EXPECT_EQ(slider->ThumbRect().left + slider->ThumbRect().right, 2 * centre.x()) << "the thumb is back";
    EXPECT_EQ(Speed(), (TimerModule::Speed{100, 100}));
}

TEST_F(MiniConsoleBarTest, LineAndPageClicksOnTheTrackSendNothing) {
    CMCScrollBar* slider = bar->TempoSlider();
    MidiMessage(0x9D0C8064u, 0xFFFFFFFFu);  // 200:100, as a held slider left it
    for (const int x : {8, 80}) Click(slider, QPoint(x, 10));
    EXPECT_EQ(slider->GetScrollPos(), kTempoSliderCentre);
    EXPECT_EQ(Speed(), (TimerModule::Speed{200, 100}));
}

TEST_F(MiniConsoleBarTest, WithoutADocumentTheButtonsAreInertAndTheSliderStillWorks) {
    ASSERT_EQ(CMidDoc::GetCurrent(), nullptr);
    m_pMainFrame->OnIdleUpdateCmdUI();
    for (const UINT nID : {kMiniRewindId, kMiniStopId, kMiniPlayPauseId, kMiniRecordId}) {
        EXPECT_FALSE(bar->Button(nID)->isEnabled()) << nID;
        // Even run as commands they do nothing.
        EXPECT_TRUE(m_pMainFrame->OnCommand(nID));
    }
    bar->UpdateButtons(12);
    EXPECT_EQ(StateOf(kMiniPlayPauseId), 0);
    EXPECT_TRUE(bar->TempoSlider()->isEnabled());

    // A disabled bar: the slider too.
    bar->EnableAll(false);
    EXPECT_FALSE(bar->TempoSlider()->isEnabled());
}

TEST_F(MiniConsoleBarTest, TheButtonsRunTheTransportAndShowItsState) {
    ASSERT_NE(OpenOnOneNote(), nullptr);
    MidiTransport& transport = doc->Transport();
    m_pMainFrame->OnIdleUpdateCmdUI();
    ASSERT_TRUE(bar->Button(kMiniPlayPauseId)->isEnabled());

    struct Step {
        UINT button;
        bool playing, paused;
        int stop, playPause;
    };
    const Step steps[] = {
        {kMiniPlayPauseId, true, false, 1, 2},  // plays
        {kMiniPlayPauseId, true, true, 1, 1},   // pauses
        {kMiniPlayPauseId, true, false, 1, 2},  // goes on
        {kMiniStopId, false, false, 0, 0},
        {kMiniRewindId, true, true, 1, 1},  // cued at the start, paused
    };
    for (const Step& step : steps) {
        ClickButton(step.button);
        bar->UpdateButtons(12);
        EXPECT_EQ(transport.Player().IsPlaying(), step.playing) << step.button;
        EXPECT_EQ(transport.Player().IsPaused(), step.paused) << step.button;
        EXPECT_EQ(StateOf(kMiniStopId), step.stop) << step.button;
        EXPECT_EQ(StateOf(kMiniPlayPauseId), step.playPause) << step.button;
    }
    // Other notifications leave the buttons as they are.
    transport.OnRealtimeStop();
    bar->UpdateButtons(17);
    EXPECT_EQ(StateOf(kMiniPlayPauseId), 1);
    bar->UpdateButtons(12);
    EXPECT_EQ(StateOf(kMiniPlayPauseId), 0);
    // Record arms and disarms.
    for (const bool armed : {true, false}) {
        ClickButton(kMiniRecordId);
        bar->UpdateButtons(12);
        EXPECT_EQ(transport.IsRecordArmed(), armed);
        EXPECT_EQ(StateOf(kMiniRecordId), armed ? 1 : 0);
    }
}

// With a piano roll active Play is the roll's own: with Solo on it plays
// the roll's track alone, the roll following.
TEST_F(MiniConsoleBarTest, PlayFromTheBarIsTheActiveRollsPlay) {
    ASSERT_NE(OpenOnOneNote(), nullptr);
    ASSERT_EQ(CMidDoc::GetActiveMidiView(), view);
    MidiTransport& transport = doc->Transport();
    transport.ToggleSolo();
    ClickButton(kMiniPlayPauseId);
    ASSERT_TRUE(transport.Player().IsPlaying());
    EXPECT_EQ(transport.SoloView(), static_cast<MidiView*>(view));
    EXPECT_EQ(doc->SoloTrack(), 1);
}

TEST_F(MiniConsoleBarTest, KeysGoToTheDrumKitOnlyWhileItIsOn) {
    ASSERT_NE(OpenOnOneNote(), nullptr);
    const KeyMsg key{WM_KEYDOWN, 'C'};
    EXPECT_FALSE(bar->PreTranslateMessage(key));
    seams.active = true;
    EXPECT_TRUE(bar->PreTranslateMessage(key));
    EXPECT_EQ(seams.taken, std::vector<UINT>{'C'});
}

TEST_F(MiniConsoleBarTest, ADockDownASideOrATallOrNarrowFloatingPlaceMakesItCompact) {
    QWidget* face = bar->Face();
    CMCScrollBar* slider = bar->TempoSlider();
    EXPECT_EQ(face->size(), QSize(219, 32));
    EXPECT_EQ(slider->geometry(), QRect(129, 6, 87, 20));

    m_pMainFrame->addToolBar(Qt::LeftToolBarArea, bar);
    Settle();
    EXPECT_EQ(bar->Layout(), MiniLayout::Compact);
    EXPECT_EQ(face->size(), QSize(132, 55));
    EXPECT_EQ(slider->geometry(), QRect(22, 31, 87, 20)) << "under the buttons";

    m_pMainFrame->addToolBar(Qt::TopToolBarArea, bar);
    Settle();
    EXPECT_EQ(bar->Layout(), MiniLayout::Wide);
    EXPECT_EQ(face->size(), QSize(219, 32));

    // Floating, a taller window turns it compact and a wider one wide again.
    m_pMainFrame->removeToolBar(bar);
    bar->setWindowFlags(Qt::Tool);
    bar->show();
    Settle();
    ASSERT_TRUE(bar->isFloating());
    EXPECT_EQ(bar->Layout(), MiniLayout::Wide);
    bar->resize(bar->width(), bar->height() + 20);
    Settle();
    EXPECT_EQ(bar->Layout(), MiniLayout::Compact);
    EXPECT_EQ(face->size(), QSize(132, 55));
    bar->resize(bar->width() + 100, bar->height());
    Settle();
    EXPECT_EQ(bar->Layout(), MiniLayout::Wide);
    EXPECT_EQ(face->size(), QSize(219, 32));
    // A floating window keeps the wide layout's width at least; a narrower
    // place offered by the size query still turns it compact.
    EXPECT_EQ(bar->CalcDynamicLayout(131, 0), (SIZE{132, 55}));
    EXPECT_EQ(face->size(), QSize(132, 55));
    m_pMainFrame->addToolBar(Qt::TopToolBarArea, bar);
}

}  // namespace
}  // namespace lyr::test
