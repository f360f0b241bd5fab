// The piano roll in a window: what it paints, and how it shows a track.

#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QScrollBar>

#include <cstdlib>
#include <iterator>
#include <vector>

#include "imaging/ui/ImageFrameHooks.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/sequencer/items/MidItem.h"
#include "tests/midi/sequencer/drawing/ImageColours.h"
#include "tests/midi/views/roll/RollFixture.h"

namespace lyr::test {
namespace {

using MidViewTest = RollFixture;

TEST_F(MidViewTest, PaintsTheTracksNotesKeyboardAndRuler) {
    ASSERT_NE(OpenRoll(), nullptr);
    for (int i = 0; i < 8; ++i) AddNote(1, i * 96, i * 96 + 80, static_cast<std::uint8_t>(60 + i));
    AddNote(2, 0, 300, 72);  // another track's note stays out of this roll
    view->ShowTrack(1);
    const QImage shown = Shown();
    if (qEnvironmentVariableIsSet("ROLL_DUMP")) shown.save(qEnvironmentVariable("ROLL_DUMP"));

    // The scale's bars in slot 0's colour, the notes area's background between them.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(shown.pixel(X(i * 96 + 40), RowMiddleY(60 + i)), RgbOf(0x000000)) << i;
    EXPECT_EQ(shown.pixel(X(40), RowMiddleY(62)), RgbOf(CMidView::kBackground));
    // Keys: 61 black at the lane's left, 62 white.
    EXPECT_EQ(shown.pixel(10, RowMiddleY(61)), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(10, RowMiddleY(62)), qRgb(255, 255, 255));
    // The ruler: ink of measure 1's number in the band above the notes.
    int ink = 0;
    for (int x = X(0) + 2; x < X(384) - 2; ++x)
        for (int y = 2; y < view->AxesWidth - 2; ++y) ink += qGray(shown.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(ink, 5);
}

// The lower pane's view follows the roll's scrolling and zoom.
TEST_F(MidViewTest, ALinkedViewFollowsScrollAndZoom) {
    ASSERT_NE(OpenOnOneNote(), nullptr);
    CMidView lower;
    view->SetLinkedView(&lower);

    view->OnHScroll(SB_LINEDOWN, 0);
    EXPECT_EQ(view->WindXOrg, 384);
    EXPECT_EQ(lower.WindXOrg, view->WindXOrg);
    view->SetZoom(view->WindXExt / 2, view->WindYExt, 384, 0);
    EXPECT_EQ(lower.WindXExt, view->WindXExt);
    EXPECT_EQ(lower.WindXOrg, view->WindXOrg);
    EXPECT_EQ(lower.KeybWidth, view->KeybWidth);
    view->SetLinkedView(nullptr);
}

// A track opens on its notes' keys, an octave at least; without notes on
// keys 51 to 68.
TEST_F(MidViewTest, ShowTrackOpensOnTheTracksPitchRange) {
    struct Case {
        std::vector<std::uint8_t> keys;
        int low;
        int high;
    };
    const Case cases[] = {
        {{}, 51, 68},
        {{60, 64}, 56, 68},
        {{60}, 54, 66},
        {{40, 80}, 40, 80},
    };
    ASSERT_NE(OpenRoll(static_cast<int>(std::size(cases))), nullptr);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        for (const std::uint8_t key : cases[i].keys) AddNote(static_cast<int>(i) + 1, 0, 96, key);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        view->ShowTrack(static_cast<int>(i) + 1);
        const std::int32_t bottom = (cases[i].low - 60) * kKeyRowHeight;
        const std::int32_t top = (cases[i].high - 60 + 1) * kKeyRowHeight;
        EXPECT_EQ(view->WindYExt, top - bottom) << i;
        EXPECT_EQ(view->WindYOrg, bottom + (top - bottom) / 2) << i;
        // 20 measures of 4/4 across.
        EXPECT_EQ(view->WindXExt, 20 * 384) << i;
    }
}

// The roll takes the lowest channel its track uses and holds a use of its
// channel on its track; that use goes back to the track it was taken on when
// the slot or the track changes and when the window closes, and touches no
// other track's count. Track 0 of a format-1 song and unknown tracks are
// refused.
TEST_F(MidViewTest, TheViewsChannelUseStaysWithItsTrack) {
    ASSERT_NE(OpenRoll(), nullptr);
    AddNote(1, 0, 96, 60, 4);
    AddNote(1, 96, 192, 62, 2);
    AddNote(2, 0, 96, 60, 1);
    AddNote(2, 96, 192, 62, 2);
    const CMidiTrack& one = *doc->m_Song.GetTrack(1);
    const CMidiTrack& two = *doc->m_Song.GetTrack(2);
    const auto counts = [](const CMidiTrack& track) { return track.m_channelUse.m_anCounts; };
    const auto oneBefore = counts(one), twoBefore = counts(two);

    view->ShowTrack(1);
    EXPECT_EQ(view->GetChannelSlot(), 2);
    EXPECT_EQ(one.m_channelUse.m_anCounts[2], oneBefore[2] + 1);
    view->SetChannelSlot(6);
    EXPECT_EQ(view->GetChannelSlot(), 5);
    EXPECT_EQ(one.m_channelUse.m_anCounts[2], oneBefore[2]);
    EXPECT_EQ(one.m_channelUse.m_anCounts[5], 1u);

    view->ShowTrack(2);
    EXPECT_EQ(view->GetChannelSlot(), 1);
    EXPECT_EQ(counts(one), oneBefore);
    EXPECT_EQ(two.m_channelUse.m_anCounts[1], twoBefore[1] + 1);
    EXPECT_EQ(two.m_channelUse.m_anCounts[2], twoBefore[2]);

    for (const int refused : {0, 127, 9}) {
        view->ShowTrack(refused);
        EXPECT_EQ(view->m_track, 2) << refused;
    }
    // Another window keeps the document open while this one closes.
    ASSERT_NE(OpenSecondRoll(), nullptr);
    frame->DestroyWindow();
    EXPECT_EQ(counts(two), twoBefore);
}

// A track shown again opens as it was left.
TEST_F(MidViewTest, ATrackShownAgainGetsItsLayoutBack) {
    ASSERT_NE(OpenRoll(), nullptr);
    AddNote(1, 0, 96, 60);
    AddNote(2, 0, 96, 40);
    view->ShowTrack(1);
    view->OnHScroll(SB_LINEDOWN, 0);
    view->SetZoom(2048, 1024, view->WindXOrg, 0);
    const TrackViewSettings left = view->CurrentSettings();
    view->ShowTrack(2);
    EXPECT_NE(view->WindYExt, left.WindYExt);
    view->ShowTrack(1);
    ExpectSameWindow(*view, left);
}

// Scroll codes across: line and page steps in measures of measure 0, the
// ends at the song start and the last full screen.
TEST_F(MidViewTest, HorizontalScrollCodes) {
    // In 3/4: a step is a measure of 288 ticks.
    ASSERT_NE(OpenRoll(2, 700, 460, 3), nullptr);
    AddNote(1, 0, 96, 60);
    view->ShowTrack(1);
    constexpr std::int32_t m = 288;
    doc->m_nSongLength = 200 * m;
    view->UpdateHScroll(true);
    std::int32_t left = 0, right = 0;
    view->VisibleTicks(left, right);
    const std::int32_t width = right - left;
    const std::int32_t page = m * (width / m);
    const std::int32_t lastScreen = doc->m_nSongLength - width;
    struct Case {
        UINT code;
        int thumb;
        std::int32_t from;
        std::int32_t to;
    };
    const Case cases[] = {
        {SB_LINEDOWN, 0, 0, m},
        {SB_LINEDOWN, 0, 1000, 1000 + m},
        {SB_LINEUP, 0, m, 0},
        {SB_LINEUP, 0, 100, 0},  // not before the song start
        {SB_PAGEDOWN, 0, 0, page},
        {SB_PAGEUP, 0, page + m, m},
        {SB_TOP, 0, 5000, 0},
        {SB_BOTTOM, 0, 0, lastScreen},
        {SB_LINEDOWN, 0, lastScreen, lastScreen},  // not past the last screen
        // The thumb's position counts in halved ticks; whole measures.
        {SB_THUMBTRACK, 1000, 0, m * ((1000 << view->ScrollShift()) / m)},
    };
    for (const Case& c : cases) {
        view->SetChainWindXOrg(c.from);
        view->UpdateHScroll(true);
        view->OnHScroll(c.code, c.thumb);
        // Whole pixels: within one pixel's ticks of the aim.
        EXPECT_LE(std::abs(view->WindXOrg - c.to), view->WindXExt / view->ViewXExt) << c.code << " from " << c.from;
    }
    // The scroll bar carries ticks halved into 15 bits.
    doc->m_nSongLength = 40'000'000;
    view->UpdateHScroll(true);
    EXPECT_LE(view->horizontalScrollBar()->maximum(), 32767);
    EXPECT_GE(view->horizontalScrollBar()->maximum(), 16384);
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), (doc->m_nSongLength - width) >> view->ScrollShift());
}

// Scrolling moves the items of what stays in sight and lets go of those
// scrolled out of it: scroll after scroll they do not pile up.
TEST_F(MidViewTest, ItemsScrolledOutOfSightAreLetGo) {
    ASSERT_NE(OpenRoll(), nullptr);
    for (int i = 0; i < 800; ++i) AddNote(1, i * 48, i * 48 + 40, static_cast<std::uint8_t>(55 + i % 10));
    doc->m_nSongLength = 800 * 48;
    view->ShowTrack(1);
    Shown();
    const std::size_t painted = view->Items().Count();
    for (int i = 0; i < 40; ++i) {
        view->OnHScroll(SB_LINEDOWN, 0);
        Settle();
    }
    EXPECT_LE(view->Items().Count(), painted + painted / 4);
    // Every item left lies in the window.
    const RECT client = view->GetClientRect();
    for (CMidItem* item = view->Items().Head(); item; item = item->m_listNext) {
        if (item->m_rect.left == item->m_rect.right) continue;  // the lane's item has no place
        EXPECT_TRUE(item->Intersects(client));
    }
}

// A song shorter than the window: nothing to scroll, and the song grows
// to the window's right edge.
TEST_F(MidViewTest, ASongShorterThanTheViewGrowsToItsRightEdge) {
    ASSERT_NE(OpenOnOneNote(), nullptr);
    doc->m_nSongLength = 384;
    view->UpdateHScroll(true);
    std::int32_t left = 0, right = 0;
    view->VisibleTicks(left, right);
    EXPECT_EQ(doc->m_nSongLength, right);
    EXPECT_EQ(view->horizontalScrollBar()->minimum(), 0);
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(doc->m_MeasureTable.SongEnd(), right);
}

// Zoom keeps both window extents within their limits.
TEST_F(MidViewTest, ZoomIsClamped) {
    ASSERT_NE(OpenOnOneNote(), nullptr);
    struct Case {
        std::int32_t x, y, wantX, wantY;
    };
    const Case cases[] = {{1, 1, 128, 128}, {100000, 100000, 32768, 16384}, {4000, 2000, 4000, 2000}};
    for (const Case& c : cases) {
        view->SetZoom(c.x, c.y, 0, 0);
        EXPECT_EQ(view->WindXExt, c.wantX);
        EXPECT_EQ(view->WindYExt, c.wantY);
    }
}

// The vertical bar stays within the key rows; the top end shows the highest row.
TEST_F(MidViewTest, VerticalScrollStaysWithinTheKeyRows) {
    ASSERT_NE(OpenOnOneNote(), nullptr);
    view->OnVScroll(SB_TOP, 0);
    CCoordMap& after = view->GetMappedDC();
    EXPECT_NEAR(after.DPtoLPY(view->AxesWidth), CMidView::kLogYMax, view->WindYExt / -view->ViewYExt + 1);
    view->ReleaseMappedDC(after);
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->minimum());
    const std::int32_t origin = view->WindYOrg;
    view->OnVScroll(SB_LINEUP, 0);
    EXPECT_EQ(view->WindYOrg, origin);
    view->OnVScroll(SB_LINEDOWN, 0);
    EXPECT_NEAR(view->WindYOrg, origin - kKeyRowHeight, view->WindYExt / -view->ViewYExt + 1);
    view->OnVScroll(SB_BOTTOM, 0);
    EXPECT_NEAR(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum(),
                view->WindYExt / -view->ViewYExt + 1);
}

// Playing pages so that the cursor stands at the left edge; shuttling
// keeps it at the right edge.
TEST_F(MidViewTest, ThePlayCursorScrollsTheView) {
    ASSERT_NE(OpenOnOneNote(), nullptr);
    doc->m_nSongLength = 200 * 384;
    view->UpdateHScroll(true);
    std::int32_t left = 0, right = 0;
    view->VisibleTicks(left, right);

    view->SetPlayPosition(right + 1000);
    EXPECT_EQ(view->DrawnPlayCursor(), right + 1000);
    EXPECT_NEAR(X(right + 1000), view->KeybWidth, 1);

    view->SetChainWindXOrg(0);
    doc->Transport().OnShuttle();
    ASSERT_TRUE(doc->Transport().IsShuttleOn());
    view->SetPlayPosition(right + 1000);
    EXPECT_NEAR(X(right + 1000), view->GetClientRect().right, 1);
    doc->Transport().OnShuttle();

    // Within the view the cursor moves without scrolling, as a line in the
    // feedback layer over the paint.
    const std::int32_t origin = view->WindXOrg;
    view->SetPlayPosition(origin + 2000);
    EXPECT_EQ(view->WindXOrg, origin);
    const QImage shown = Shown();
    EXPECT_NE(shown.pixel(X(origin + 2000), view->GetClientRect().bottom - 3),
              RgbOf(CMidView::kBackground));
}

// A recorder that notes when it takes its target track from a view.
struct TargetRecorder : MidiRecording {
    static inline bool recording = false;
    static inline bool paused = false;
    static inline int selections = 0;
    bool IsRecording() const override { return recording; }
    bool IsPaused() const override { return paused; }
    bool SelectTargetTrack() override { return ++selections > 0; }
    static std::unique_ptr<MidiRecording> Make(MidiPlayerHost&, CMidiPlayer&) {
        return std::make_unique<TargetRecorder>();
    }
};

// A roll that gets the focus becomes the recorder's target, but not in the
// middle of a running recording.
TEST_F(MidViewTest, TheFocusedRollIsTheRecordersTargetUnlessRecordingRuns) {
    ScopedHook<MidiRecorderFactory> recorders(MidiRecorderSlot(), &TargetRecorder::Make);
    ASSERT_NE(OpenOnOneNote(), nullptr);
    struct Case {
        bool recording, paused;
        int selections;
    };
    for (const Case& c : {Case{false, false, 1}, Case{true, false, 0}, Case{true, true, 1}}) {
        TargetRecorder::recording = c.recording;
        TargetRecorder::paused = c.paused;
        TargetRecorder::selections = 0;
        QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(view, &focus);
        EXPECT_EQ(TargetRecorder::selections, c.selections) << c.recording << c.paused;
    }
    TargetRecorder::recording = TargetRecorder::paused = false;
}

// Activating the roll tells the main frame that a MIDI view is active.
TEST_F(MidViewTest, ActivationTellsTheMainFrameItsKind) {
    struct Frame : ImageFrameHooks {
        void NotifyMainFrameViewKind(int kind) override { kinds.push_back(kind); }
        std::vector<int> kinds;
    } main;
    ScopedHook<ImageFrameHooks> install(ImageFrameSlot(), &main);
    ASSERT_NE(OpenRoll(), nullptr);
    view->OnActivateView(true, view, nullptr);
    ASSERT_FALSE(main.kinds.empty());
    EXPECT_EQ(main.kinds.back(), 30);
}

}  // namespace
}  // namespace lyr::test
