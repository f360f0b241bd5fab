/*
 * Checks how a score window's frame splits into an image pane above and a notation pane below, and
 * how it joins again. A score is opened through the fixture and given a page image. The split is
 * then asked for by a direct call, by a drag of the split box, by a message to the splitter or by
 * loading a saved file. The tests follow the view object the user started with, which has to
 * survive as the notation pane whichever row is closed.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

#include "tests/document/view/ScoreWindowFixture.h"

namespace lyr {
namespace {

class ScoreFrameTest : public test::ScoreWindowFixture {};

// The MIDI document of the score plays: frames are not split.
class PlayingMidi : public test::RecordingMidiLink {
public:
    // The splitter is refused a second row while this answers false, so setting playing blocks a
    // split without any real playback.
    bool CanPlay(ScoreHeader, ScoreData) override { return !playing; }
    bool playing = false;
};

TEST_F(ScoreFrameTest, TheFirstWindowOpensMaximisedWhenTheOptionSaysSo) {
    ViewSettings().SetWord(vovviewblock::kFlags, vovviewblock::kMaximizeWindows);
    CEMFView* first = OpenNewScore();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(FrameOf(first)->IsZoomed());
    EXPECT_EQ(SplitterOf(first)->GetRowCount(), 1);
    EXPECT_EQ(first->GetPaneKind(), 1);
    EXPECT_EQ(first->CursorRow(), 1);

    // Closing the documents makes the next score a first window again, so the second half tests
    // the same case with the option off.
    app->CloseAllDocuments(true);
    ViewSettings().SetWord(vovviewblock::kFlags, 0);
    CEMFView* plain = OpenNewScore();
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(FrameOf(plain)->IsZoomed());
}

TEST_F(ScoreFrameTest, SplitPanesShareTheHeightEvenly) {
    // Both results fit taking 17 and a further 10 off the height and then shifting right by one:
    // 273 gives 136, and -7 gives -4 where a division would give -3.
    EXPECT_EQ(CEMFFrame::SplitRowHeight(300, 17), 136);
    EXPECT_EQ(CEMFFrame::SplitRowHeight(20, 17), -4);  // shifted: a negative height rounds down
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    GiveImage(view);
    ASSERT_TRUE(SplitterOf(view)->SplitRow(80));
    ASSERT_EQ(SplitterOf(view)->GetRowCount(), 2);
    FrameOf(view)->GetSubWindow()->resize(600, 500);
    // The new sizes arrive through events, hence the wait. An upper pane above 80 shows that the
    // height asked for at the split was replaced, not merely kept.
    ASSERT_TRUE(test::WaitFor([&] {
        int upper = 0, lower = 0, min = 0;
        SplitterOf(view)->GetRowInfo(0, upper, min);
        SplitterOf(view)->GetRowInfo(1, lower, min);
        return upper > 80 && std::abs(upper - lower) < 40;
    }));
}

TEST_F(ScoreFrameTest, ASplitKeepsTheUsersViewInTheNotationPane) {
    PlayingMidi midi;
    ScopedHook<MidiLinkHooks> midiGuard{MidiLinkSlot(), &midi};
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    CEMFSplitter* splitter = SplitterOf(view);
    view->SetContentSize(SIZE{2500, 3300});
    view->SetScaledScrollSizes(2500, 3300);
    view->ScrollToPixel(0, 120);
    const POINT scrolled = view->GetPixelScrollPos();
    // A position of 0 would make the later comparison of scroll positions pass even if the split
    // had reset the view.
    ASSERT_GT(scrolled.y, 0);

    // No image for the page: refused without a word.
    EXPECT_TRUE(splitter->SplitRow(100));
    // SplitRow returns true for a refused split as well, so the row count is what tells the two
    // outcomes apart.
    EXPECT_EQ(splitter->GetRowCount(), 1);
    GiveImage(view);
    // The score's MIDI document plays: refused too.
    midi.playing = true;
    EXPECT_TRUE(splitter->SplitRow(100));
    EXPECT_EQ(splitter->GetRowCount(), 1);
    midi.playing = false;

    ASSERT_TRUE(splitter->SplitRow(100));
    ASSERT_EQ(splitter->GetRowCount(), 2);
    // The new view takes row 0 and the existing one moves down to row 1, so the pane indexes
    // change although the user's object does not.
    auto* upper = dynamic_cast<CEMFView*>(splitter->GetPane(0, 0));
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(upper, view);
    EXPECT_EQ(splitter->GetPane(1, 0), view);  // the same object, with its zoom and place
    EXPECT_EQ(view->GetPixelScrollPos().y, scrolled.y);
    EXPECT_EQ(view->PaneIndex(), 1);
    EXPECT_EQ(view->GetPaneKind(), 1);
    EXPECT_EQ(upper->PaneIndex(), 0);
    EXPECT_EQ(upper->PaneCount(), 2);
    EXPECT_EQ(upper->GetPaneKind(), 0);
    EXPECT_EQ(upper->ZoomIndex(), view->ZoomIndex());
    EXPECT_EQ(upper->CursorRow(), view->CursorRow());
    EXPECT_EQ(midi.follow, view);  // the notation pane follows playback
    EXPECT_FALSE(upper->PageButtons()->isVisibleTo(upper));
    EXPECT_TRUE(view->PageButtons()->isVisibleTo(view));
    EXPECT_EQ(view->GetOtherPane(), upper);
    EXPECT_EQ(upper->GetOtherPane(), view);

    // Closing the image pane leaves the user's view, now pane 0 of 1: notation.
    splitter->DeleteRow(0);
    ASSERT_EQ(splitter->GetRowCount(), 1);
    EXPECT_EQ(splitter->GetPane(0, 0), view);
    EXPECT_EQ(view->PaneIndex(), 0);
    EXPECT_EQ(view->PaneCount(), 1);
    EXPECT_EQ(view->GetPaneKind(), 1);

    // Closing the notation pane of a split also keeps the user's view object.
    ASSERT_TRUE(splitter->SplitRow(100));
    // Row 1 holds the user's view at this point, yet that object must move to row 0 and the other
    // one go.
    splitter->DeleteRow(1);
    EXPECT_EQ(splitter->GetPane(0, 0), view);
    EXPECT_EQ(view->GetPaneKind(), 1);
}

TEST_F(ScoreFrameTest, AScoreWithPageImagesOpensWithTheImagePaneAbove) {
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    GiveImage(view);
    const std::string path = (folder / "scanned.vov").string();
    ASSERT_TRUE(view->ScoreDocument()->OnSaveDocument(path));
    // The document is closed first so that opening the path has to build the score and its panes
    // from the saved file.
    app->CloseAllDocuments(true);

    auto* doc = dynamic_cast<CEMFDoc*>(score->OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    auto* opened = dynamic_cast<CEMFView*>(doc->GetViews().front());
    // The image pane is added some time after the document has opened, so the row count is waited
    // for.
    ASSERT_TRUE(test::WaitFor([&] { return SplitterOf(opened)->GetRowCount() == 2; }));
    EXPECT_EQ(SplitterOf(opened)->GetPane(1, 0), opened);
    // Split at 64 pixels; the pane may not be smaller than its scroll bar allows.
    int upper = 0, lower = 0, min = 0;
    SplitterOf(opened)->GetRowInfo(0, upper, min);
    SplitterOf(opened)->GetRowInfo(1, lower, min);
    EXPECT_GE(upper, 64);
    EXPECT_LT(upper, lower);
    EXPECT_EQ(doc->GetViews().size(), 2u);
}

TEST_F(ScoreFrameTest, TheSplitBoxAndTheViewsMessageSplitTheFrame) {
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    CEMFSplitter* splitter = SplitterOf(view);
    GiveImage(view);
    QWidget* box = splitter->GetSplitBox();
    ASSERT_TRUE(box->isVisible());
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(4, 3));
    // Mouse positions are relative to the box. A release at 150 plus the box's height gives an
    // upper row of 150; the 3 pixels of the press do not enter into it.
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(4, 150 + box->height()));
    ASSERT_EQ(splitter->GetRowCount(), 2);
    int upper = 0, min = 0;
    splitter->GetRowInfo(0, upper, min);
    EXPECT_EQ(upper, 150);
    EXPECT_FALSE(box->isVisible());

    splitter->DeleteRow(0);
    // The box is there only to make a split: it hides while two rows exist and has to return once
    // one is deleted.
    EXPECT_TRUE(box->isVisible());
    splitter->SendMessage(kSplitAtHeight, 120, 0);
    EXPECT_EQ(splitter->GetRowCount(), 2);
}

}  // namespace
}  // namespace lyr
