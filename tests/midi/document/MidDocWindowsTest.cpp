// The MIDI document's side of its views (offscreen): the measures from the
// song's meter and tempo, hints that name their sending view, the track a
// view shows, the per-track view states, the shared track brushes and pens,
// finding views and titling and closing their frames, and the first windows
// of an opened song.

#include <gtest/gtest.h>

#include <QMdiSubWindow>

#include <fstream>
#include <map>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/MidItemList.h"
#include "platform/core/KeyState.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/MDIChildWnd.h"
#include "tests/midi/sequencer/SmfBytes.h"
#include "tests/platform/ui/UiTestKinds.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

// A view of the framework that is also a MIDI view port.
class PortView : public TestView, public MidiView {
public:
    using TestView::TestView;
    std::unique_ptr<CCoordMap> GetViewDC() override { return nullptr; }
    std::unique_ptr<DeviceContext> CreateFeedbackDC() override { return nullptr; }
    CMidItemList& Items() override { return m_items; }
    CMidItemList m_items;
};

// Every view is a piano roll showing the track the document gives it.
class ViewSeams : public MidiDocumentSeams {
public:
    int ViewKind(const CView& view) override {
        const auto found = kinds.find(&view);
        return found == kinds.end() ? 1 : found->second;
    }
    int TrackViewTrack(const CView& view) override {
        const auto found = tracks.find(&view);
        return found == tracks.end() ? 127 : found->second;
    }
    void ShowTrack(CView& view, int track, std::int32_t ticks) override {
        tracks[&view] = track;
        shown.emplace_back(track, ticks);
    }
    std::map<const CView*, int> kinds;
    std::map<const CView*, int> tracks;
    std::vector<std::pair<int, std::int32_t>> shown;
};

// The MIDI views' frames: the document sets their captions.
class OwnCaptionFrame : public CMDIChildWnd {
public:
    void OnUpdateFrameTitle(bool) override {}
};

int HeldShiftAndCtrl(int key) { return key == kVkShiftKey || key == kVkControlKey ? kKeyDownBit : 0; }

// Tempo 500,000, 4/4, then 3/4 at tick 384 (96 ticks a quarter); a note of
// track 1 and of track 2.
const Bytes kThreeTracks = Join(
    {Header(1, 3, 96),
     Track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // tempo 500,000
            0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8,      // 4/4
            0x83, 0x00, 0xFF, 0x58, 0x04, 3, 2, 24, 8,  // 3/4 at 384
            0x00, 0xFF, 0x2F, 0x00}),
     Track({0x00, 0xFF, 0x03, 0x05, 'P', 'i', 'a', 'n', 'o', 0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40, 0x00,
            0xFF, 0x2F, 0x00}),
     Track({0x00, 0x91, 0x40, 0x40, 0x87, 0x00, 0x81, 0x40, 0x40, 0x00, 0xFF, 0x2F, 0x00})});

class MidDocWindowsTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto pTemplate = std::make_unique<CDocTemplate>(
            130, "\nMIDI\nMIDI\nMIDI Files (*.mid)\n.mid;*.rmi\nMidi.Document\nMIDI Document",
            [] { return new CMidDoc; }, [] { return new OwnCaptionFrame; },
            [this]() -> CView* { return m_bViewsFail ? nullptr : new PortView(m_log); });
        m_pMidi = m_pApp->AddDocTemplate(std::move(pTemplate));
    }
    CMidDoc* Open(const std::string& name, const Bytes& bytes) {
        std::ofstream out(PathOf(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        return dynamic_cast<CMidDoc*>(m_pMidi->OpenDocumentFile(PathOf(name)));
    }
    static std::string Caption(const CView* view) {
        return view->GetParentFrame()->GetWidget()->windowTitle().toStdString();
    }
    bool IsOpen(const CDocument* doc) const {
        const auto& docs = m_pMidi->GetDocuments();
        return std::find(docs.begin(), docs.end(), doc) != docs.end();
    }

    ViewSeams seams;
    ScopedMidiDocumentSeams install{&seams};
    RecordingMessageSink messages;
    CDocTemplate* m_pMidi = nullptr;
    bool m_bViewsFail = false;
};

// 4/4 then 3/4 gives measures of 384 and 288 ticks; an edited time
// signature rebuilds them and repaints every view; taking back a tempo
// change brings its timer rate back.
TEST_F(MidDocWindowsTest, TheMeasuresFollowTheSongsMeterAndTempo) {
    CMidDoc* doc = Open("three.mid", kThreeTracks);
    ASSERT_NE(doc, nullptr);
    CMeasureTable& measures = doc->m_MeasureTable;
    ASSERT_GE(measures.GetCount(), 3);
    EXPECT_EQ(measures.GetMeasureLength(0), 384);
    EXPECT_EQ(measures.GetMeasureLength(1), 288);
    EXPECT_EQ(measures.GetMeasureLength(2), 288);
    EXPECT_EQ(doc->m_nSongEnd, measures.SongEnd());

    // The 3/4 becomes 2/4 in place.
    CMidiTrack& conductor = *doc->m_Song.GetTrack(0);
    CMetaEvent* meter = nullptr;
    MidiNode pos = conductor.m_objects.Head();
    while (CMidiEvent* event = conductor.StepEvent(pos, true)) {
        if (auto* meta = dynamic_cast<CMetaEvent*>(event); meta && meta->m_byMetaType == CMetaEvent::kTimeSignature &&
                                                           meta->GetAbsTime() == 384)
            meter = meta;
    }
    ASSERT_NE(meter, nullptr);
    auto* view = dynamic_cast<PortView*>(doc->GetViews().front());
    view->m_updates.clear();
    meter->SetColumnValue(5, 2);
    EXPECT_EQ(measures.GetMeasureLength(1), 192);
    EXPECT_EQ(view->m_updates, (std::vector<LPARAM>{kHintSongLength}));

    const std::uint16_t rate = measures.GetMeasure(0).m_wTimerRate;
    BeginMidiUndoGroup(nullptr, kUndoRebuildsMeasures);
    doc->m_Song.SetTempoAt(250000, 0, true, true, kNoNode, false, 100);
    EndMidiUndoGroup(nullptr, kUndoRebuildsMeasures);
    EXPECT_EQ(measures.GetMeasure(0).m_wTimerRate, 2 * rate);
    ASSERT_TRUE(doc->m_Song.m_undoList.UndoLastGroup(&doc->m_Song.m_redoList));
    EXPECT_EQ(measures.GetMeasure(0).m_wTimerRate, rate);
}

// The sequencer's hints name their view, which is left out; the track a
// view shows is none for an overview or a busy view.
TEST_F(MidDocWindowsTest, HintsNameTheirSenderAndViewsAnswerTheirTrack) {
    CMidDoc* doc = Open("three.mid", kThreeTracks);
    ASSERT_NE(doc, nullptr);
    m_pMainFrame->OnCommand(ID_WINDOW_NEW);
    ASSERT_EQ(doc->GetViews().size(), 2u);
    auto* sender = dynamic_cast<PortView*>(doc->GetViews()[0]);
    auto* other = dynamic_cast<PortView*>(doc->GetViews()[1]);
    sender->m_updates.clear();
    other->m_updates.clear();
    MidiHint hint;
    hint.track = 1;
    MidiCalls().UpdateViews(kHintSelection, sender, hint);
    EXPECT_TRUE(sender->m_updates.empty());
    ASSERT_EQ(other->m_updates, (std::vector<LPARAM>{kHintSelection}));
    EXPECT_EQ(other->m_senders.back(), sender);

    sender->m_track = 2;
    EXPECT_EQ(MidiCalls().ViewTrack(sender), 2);
    sender->m_busy = true;
    EXPECT_EQ(MidiCalls().ViewTrack(sender), 127);
    sender->m_busy = false;
    sender->m_overview = true;
    EXPECT_EQ(MidiCalls().ViewTrack(sender), 127);
    EXPECT_EQ(MidiCalls().ViewTrack(nullptr), 127);
}

TEST_F(MidDocWindowsTest, ViewStatesAreKeptPerTrackAndShiftCtrlForgetsThemAll) {
    CMidDoc* doc = Open("three.mid", kThreeTracks);
    ASSERT_NE(doc, nullptr);
    TrackViewSettings state;
    EXPECT_FALSE(doc->GetViewState(1, state));

    TrackViewSettings one;
    one.WindXOrg = 10;
    TrackViewSettings two;
    two.KeybWidth = 5;
    doc->SetViewState(1, &one);
    doc->SetViewState(2, &two);
    ASSERT_TRUE(doc->GetViewState(1, state));
    EXPECT_EQ(state.WindXOrg, 10);
    doc->SetViewState(1, nullptr);
    EXPECT_FALSE(doc->GetViewState(1, state));
    EXPECT_TRUE(doc->GetViewState(2, state));

    doc->SetViewState(1, &one);
    ScopedHook<KeyStateFunction> keys(KeyStateSlot(), &HeldShiftAndCtrl);
    doc->SetViewState(5, nullptr);
    EXPECT_FALSE(doc->GetViewState(1, state));
    EXPECT_FALSE(doc->GetViewState(2, state));
}

// The views share one set of brushes and pens: made for the first use,
// freed with the last; sixteen table colours unlinked, four linked.
TEST_F(MidDocWindowsTest, TrackBrushesAndPensAreSharedByTheViews) {
    CMidDoc* doc = Open("three.mid", kThreeTracks);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetColorMode(), 3);
    EXPECT_EQ(doc->AcquireTrackGdi(false), 0);
    EXPECT_EQ(doc->AcquireTrackGdi(true), 1);  // the pens stay the first view's
    const TrackGdi& gdi = doc->TrackPens();
    ASSERT_EQ(gdi.BrushCount(), 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(gdi.Brush(i).colour, TrackTableColor(i)) << i;
    EXPECT_EQ(gdi.Brush(16).colour, TrackTableColor(0));
    EXPECT_EQ(gdi.Pen(ViewPen::Selection), (PenDesc{gdi::PS_SOLID, 1, 0xFFFFFF}));
    EXPECT_EQ(gdi.Pen(ViewPen::Cursor), (PenDesc{gdi::PS_SOLID, 3, 0x0000FF}));
    EXPECT_EQ(doc->ReleaseTrackGdi(), 1);
    EXPECT_EQ(gdi.BrushCount(), 16);
    EXPECT_EQ(doc->ReleaseTrackGdi(), 0);
    EXPECT_EQ(gdi.BrushCount(), 0);
    EXPECT_EQ(doc->ReleaseTrackGdi(), 0);

    doc->m_bLinked = true;
    EXPECT_EQ(doc->AcquireTrackGdi(true), 0);
    EXPECT_EQ(gdi.BrushCount(), 4);
    EXPECT_EQ(gdi.Pen(ViewPen::Selection).style, gdi::PS_NULL);
    EXPECT_EQ(gdi.Pen(ViewPen::Cursor), (PenDesc{gdi::PS_SOLID, 2, 0x0000FF}));
    doc->ReleaseTrackGdi();
    doc->m_bLinked = false;
}

// Opened, a format-1 song's first window shows track 1 (the first after
// the conductor track with notes), 20 first measures wide, titled with the
// track's label; the conductor track is marked.
TEST_F(MidDocWindowsTest, AnOpenedSongShowsItsFirstTrackWithNotes) {
    CMidDoc* doc = Open("three.mid", kThreeTracks);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(seams.shown.size(), 1u);
    EXPECT_EQ(seams.shown[0], std::make_pair(1, 20 * 384));
    EXPECT_EQ(Caption(doc->GetViews().front()), "three.mid: " + doc->TrackLabel(1));
    EXPECT_NE(doc->TrackLabel(1).find("Piano"), std::string::npos);
    EXPECT_TRUE(doc->m_Song.GetTrack(0)->m_wFlags & CMidiTrack::kTempoTrack);

    // A format-0 song shows its one track.
    seams.shown.clear();
    CMidDoc* single = Open("one.mid", Join({Header(0, 1, 96), Track({0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40,
                                                                     0x00, 0xFF, 0x2F, 0x00})}));
    ASSERT_NE(single, nullptr);
    ASSERT_EQ(seams.shown.size(), 1u);
    EXPECT_EQ(seams.shown[0].first, 0);
}

// OpenView opens a window of a track; a missing track or a view that
// cannot be made opens none. FindView finds it by kind and track; captions
// follow a new title; CloseAllFrames closes every window, and the document.
TEST_F(MidDocWindowsTest, ViewsOpenFindAndCloseByKindAndTrack) {
    CMidDoc* doc = Open("three.mid", kThreeTracks);
    ASSERT_NE(doc, nullptr);
    CView* first = doc->GetViews().front();
    EXPECT_TRUE(doc->OpenView(1, 2, m_pMidi));
    ASSERT_EQ(doc->GetViews().size(), 2u);
    CView* second = doc->GetViews()[1];
    EXPECT_EQ(seams.shown.back(), std::make_pair(2, 20 * 384));
    EXPECT_EQ(Caption(second), "three.mid: " + doc->TrackLabel(2));

    EXPECT_FALSE(doc->OpenView(1, 9, m_pMidi));
    m_bViewsFail = true;
    EXPECT_FALSE(doc->OpenView(1, 2, m_pMidi));
    m_bViewsFail = false;
    FlushDeletes();
    EXPECT_EQ(doc->GetViews().size(), 2u);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "ERROR");
    EXPECT_EQ(messages.Messages()[0].text, "Can't create view\nthree.mid");

    EXPECT_EQ(doc->FindView(1, 2), second);
    EXPECT_EQ(doc->FindView(1, 1), first);
    EXPECT_EQ(doc->FindView(2, 1), nullptr);
    EXPECT_EQ(doc->FindView(5, 1), nullptr);
    seams.kinds[second] = 3;
    EXPECT_EQ(doc->FindView(3, 2), second);

    doc->SetTitle("renamed.mid");
    doc->RefreshFrameTitles();
    EXPECT_EQ(Caption(first), "renamed.mid: " + doc->TrackLabel(1));
    EXPECT_EQ(Caption(second), "renamed.mid: " + doc->TrackLabel(2));

    doc->CloseAllFrames();
    FlushDeletes();
    EXPECT_FALSE(IsOpen(doc));
}

TEST_F(MidDocWindowsTest, TheActiveMidiViewIsTheCurrentDocumentsInTheActiveWindow) {
    EXPECT_EQ(CMidDoc::GetActiveMidiView(), nullptr);
    CMidDoc* doc = Open("three.mid", kThreeTracks);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(CMidDoc::GetActiveMidiView(), doc->GetViews().front());
    CMidDoc* other = Open("one.mid", kThreeTracks);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(CMidDoc::GetActiveMidiView(), other->GetViews().front());
    doc->MakeCurrent();  // the active window shows another document
    EXPECT_EQ(CMidDoc::GetActiveMidiView(), nullptr);
}

}  // namespace
}  // namespace lyr::test
