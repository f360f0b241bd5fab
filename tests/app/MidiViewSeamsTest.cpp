// The program's MIDI views are what the MIDI document gets through its
// seams once the program has installed its hooks: the piano roll for its
// own kind and the overview's, the piano roll's splitting window and plain
// windows for the other kinds, and the track a piano roll shows.

#include <gtest/gtest.h>

#include <memory>

#include "app/CompositionRoot.h"
#include "app/MidiViewSeams.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/views/roll/MidView.h"
#include "midi/views/roll/MidiChildSplitterWnd.h"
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
    };
    for (const Case& c : {Case{1, true, true}, Case{2, false, false}, Case{3, true, false}, Case{4, false, false}}) {
        std::unique_ptr<CView> view(seams.CreateView(c.kind));
        EXPECT_EQ(dynamic_cast<CMidView*>(view.get()) != nullptr, c.view) << c.kind;
        if (view) {
            EXPECT_EQ(seams.ViewKind(*view), 1) << c.kind;
            dynamic_cast<CMidView*>(view.get())->m_track = 3;
            EXPECT_EQ(seams.TrackViewTrack(*view), 3) << c.kind;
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
