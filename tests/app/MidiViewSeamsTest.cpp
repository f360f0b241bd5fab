// The program's MIDI views are what the MIDI document gets through its
// seams once the program has installed its hooks: the piano roll and the
// overview, the event list and the karaoke view, the piano roll's splitting
// window and plain windows for the other kinds, and the track a piano roll
// or an event list shows (none for the overview and the karaoke view).

#include <gtest/gtest.h>

#include <memory>

#include "app/CompositionRoot.h"
#include "app/MidiViewSeams.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/views/eventlist/ElstView.h"
#include "midi/views/roll/KaraokeView.h"
#include "midi/views/roll/MidView.h"
#include "midi/views/roll/MidiChildSplitterWnd.h"
#include "midi/views/roll/OverView.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

TEST(MidiViewSeamsTest, TheProgramAnswersWithThePianoRollAndItsWindows) {
    QtTestApp qt;
    EXPECT_FALSE(MidiDocumentCalls().HasViews());
    auto hooks = InstallProgramHooks();
    ASSERT_NE(dynamic_cast<ProgramMidiSeams*>(MidiDocumentSeamSlot().Installed()), nullptr);
    MidiDocumentSeams& seams = MidiDocumentCalls();
    EXPECT_TRUE(seams.HasViews());

    struct Case {
        int kind;
        bool view;
        bool splits;
        int track;
    };
    for (const Case& c : {Case{1, true, true, 3}, Case{2, true, false, 3}, Case{3, true, false, 127},
                          Case{4, true, false, 127}}) {
        std::unique_ptr<CView> view(seams.CreateView(c.kind));
        EXPECT_EQ(view != nullptr, c.view) << c.kind;
        EXPECT_EQ(seams.HasView(c.kind), c.view) << c.kind;
        EXPECT_EQ(dynamic_cast<COverView*>(view.get()) != nullptr, c.kind == 3) << c.kind;
        EXPECT_EQ(dynamic_cast<CElstView*>(view.get()) != nullptr, c.kind == 2) << c.kind;
        EXPECT_EQ(dynamic_cast<CKaraokeView*>(view.get()) != nullptr, c.kind == 4) << c.kind;
        if (view) {
            EXPECT_EQ(seams.ViewKind(*view), c.kind) << c.kind;
            if (auto* roll = dynamic_cast<CMidView*>(view.get())) roll->m_track = 3;
            if (auto* list = dynamic_cast<CElstView*>(view.get())) list->SetTrackIndex(3);
            EXPECT_EQ(seams.TrackViewTrack(*view), c.track) << c.kind;
        }
        std::unique_ptr<CFrameWnd> frame(seams.CreateFrame(c.kind));
        EXPECT_NE(dynamic_cast<CMidiChildWnd*>(frame.get()), nullptr) << c.kind;
        EXPECT_EQ(dynamic_cast<CMidiChildSplitterWnd*>(frame.get()) != nullptr, c.splits) << c.kind;
    }
    hooks.reset();
    EXPECT_FALSE(MidiDocumentCalls().HasViews());
}

}  // namespace
}  // namespace lyr::test
