// The MIDI windows (offscreen): the piano roll's window splits three to one
// with its lower pane linked and keeps the ratio the user set as it is
// sized, minimised and restored; closing one of a document's windows asks
// nothing and keeps it modified, closing its last asks; captions stay the
// document's.

#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QSplitter>

#include "midi/document/MidDoc.h"
#include "midi/views/roll/MidiChildSplitterWnd.h"
#include "tests/platform/ui/UiTestKinds.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

class MidiChildFramesTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        m_saved = MidiLowerPaneFactory();
        MidiLowerPaneFactory() = MidiLowerPane{[this] { return new TestView(m_log); },
                                               [this](CView& upper, CView& lower) { m_links.emplace_back(&upper, &lower); }};
        auto split = std::make_unique<CDocTemplate>(
            20483, "\nMIDI\nMIDI", [] { return new CMidDoc; }, [] { return new CMidiChildSplitterWnd; },
            [this] { return new TestView(m_log); });
        m_pSplit = m_pApp->AddDocTemplate(std::move(split));
        auto plain = std::make_unique<CDocTemplate>(
            20752, "\nMIDI\nMIDI", [] { return new CMidDoc; }, [] { return new CMidiChildWnd; },
            [this] { return new TestView(m_log); });
        m_pPlain = m_pApp->AddDocTemplate(std::move(plain));
    }
    void TearDown() override {
        UiFixture::TearDown();
        MidiLowerPaneFactory() = m_saved;
    }
    // The heights of the two panes.
    static std::pair<int, int> Panes(const CMidiChildSplitterWnd& frame) {
        int top = 0;
        int bottom = 0;
        int cyMin = 0;
        frame.GetSplitter()->GetRowInfo(0, top, cyMin);
        frame.GetSplitter()->GetRowInfo(1, bottom, cyMin);
        return {top, bottom};
    }
    // Sizes the window so that its client area is `height` pixels high.
    static void SetClientHeight(CMidiChildSplitterWnd& frame, int height) {
        QMdiSubWindow* sub = frame.GetSubWindow();
        sub->resize(sub->width(), sub->height() + height - frame.height());
        WaitUntil([&] { return frame.height() == height; }, 500);
    }

    MidiLowerPane m_saved;
    std::vector<std::pair<CView*, CView*>> m_links;
    RecordingMessageSink messages;
    CDocTemplate* m_pSplit = nullptr;
    CDocTemplate* m_pPlain = nullptr;
};

TEST_F(MidiChildFramesTest, ThePianoRollWindowSplitsThreeToOneAndKeepsTheRatioTheUserSet) {
    CDocument* doc = m_pSplit->OpenDocumentFile({});
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetViews().size(), 2u);
    auto* frame = dynamic_cast<CMidiChildSplitterWnd*>(doc->GetViews()[0]->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsCreated());
    EXPECT_TRUE(frame->GetSplitter()->IsStatic());
    CSplitterWnd& splitter = *frame->GetSplitter();
    ASSERT_EQ(splitter.GetRowCount(), 2);
    ASSERT_EQ(m_links.size(), 1u);
    EXPECT_EQ(m_links[0].first, splitter.GetPane(0, 0));
    EXPECT_EQ(m_links[0].second, splitter.GetPane(1, 0));
    EXPECT_FALSE(splitter.SplitRow(50));  // no more rows, none fewer
    splitter.DeleteRow(1);
    EXPECT_EQ(splitter.GetRowCount(), 2);

    const int handle = splitter.findChild<QSplitter*>()->handleWidth();
    SetClientHeight(*frame, 400);
    EXPECT_EQ(Panes(*frame), std::make_pair(300, 100 - handle));

    // The user drags the bar to 200; the window grows and shrinks, is
    // minimised and restored: the ratio stays.
    auto* bar = splitter.findChild<QSplitter*>();
    bar->setSizes({200, 400 - handle - 200});
    Q_EMIT bar->splitterMoved(200, 1);
    SetClientHeight(*frame, 600);
    auto [top, bottom] = Panes(*frame);
    EXPECT_EQ(top + bottom + handle, 600);
    EXPECT_NEAR(static_cast<double>(top) / bottom, 200.0 / (200 - handle), 0.02);
    const auto before = Panes(*frame);
    frame->GetSubWindow()->showMinimized();
    WaitUntil([&] { return frame->IsIconic(); }, 500);
    frame->GetSubWindow()->showNormal();
    WaitUntil([&] { return frame->height() == 600; }, 500);
    EXPECT_EQ(Panes(*frame), before);
}

TEST_F(MidiChildFramesTest, TheBottomShareFollowsThePanesRatio) {
    struct Case {
        int total, top, bottom, share;
    };
    for (const Case& c : {Case{400, 300, 100, 100}, Case{600, 200, 195, 296}, Case{401, 300, 100, 100},
                          Case{600, 300, 0, 0}, Case{0, 300, 100, 0}}) {
        EXPECT_EQ(CMidiChildSplitterWnd::BottomShare(c.total, c.top, c.bottom), c.share)
            << c.total << " " << c.top << " " << c.bottom;
    }
}

// Closing one of two windows asks nothing and leaves the document modified;
// closing the last one asks to save it.
TEST_F(MidiChildFramesTest, ClosingOneOfTwoWindowsAsksNothing) {
    CDocument* doc = m_pPlain->OpenDocumentFile({});
    ASSERT_NE(doc, nullptr);
    m_pMainFrame->OnCommand(ID_WINDOW_NEW);
    ASSERT_EQ(doc->GetViews().size(), 2u);
    doc->SetModifiedFlag(true);
    messages.Answer(MsgAnswer::No);

    doc->GetViews()[1]->GetParentFrame()->SendMessage(WM_CLOSE);
    FlushDeletes();
    EXPECT_TRUE(messages.Messages().empty());
    ASSERT_EQ(doc->GetViews().size(), 1u);
    EXPECT_TRUE(doc->IsModified());

    doc->GetViews()[0]->GetParentFrame()->SendMessage(WM_CLOSE);
    FlushDeletes();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find("Save changes"), std::string::npos);
    EXPECT_TRUE(m_pPlain->GetDocuments().empty());
}

// The document titles its windows; the framework's title update leaves the
// caption alone.
TEST_F(MidiChildFramesTest, CaptionsAreTheDocumentsOwn) {
    auto* doc = dynamic_cast<CMidDoc*>(m_pPlain->OpenDocumentFile({}));
    ASSERT_NE(doc, nullptr);
    CFrameWnd* frame = doc->GetViews()[0]->GetParentFrame();
    doc->SetFrameTitle(*frame, "Track 1");
    doc->SetTitle("other.mid");
    frame->OnUpdateFrameTitle(true);
    EXPECT_EQ(frame->GetWidget()->windowTitle().toStdString(), "MIDI1: Track 1");
}

}  // namespace
}  // namespace lyr::test
