// What a piano roll does with the hints of its document, watched through a
// view that notes what it repaints.

#include <gtest/gtest.h>

#include <QScrollBar>

#include <map>

#include "midi/document/MidiDocumentSeams.h"
#include "midi/views/roll/MidiViewHints.h"
#include "tests/midi/views/roll/RollFixture.h"

namespace lyr::test {
namespace {

// The document closes the windows of a removed track's views: it asks
// which track a view shows.
class TrackAnsweringSeams : public MidiDocumentSeams {
public:
    int TrackViewTrack(const CView& view) override {
        const auto* roll = dynamic_cast<const CMidView*>(&view);
        return roll ? roll->m_track : 127;
    }
};

class MidViewHintsTest : public RollFixture {
protected:
    // Two windows on tracks 1 and 2, nothing pending.
    void OpenTwo() {
        ASSERT_NE(OpenRoll(3), nullptr);
        AddNote(1, 0, 96, 60);
        AddNote(2, 0, 96, 64);
        view->ShowTrack(1);
        other = OpenSecondRoll();
        ASSERT_NE(other, nullptr);
        other->ShowTrack(2);
        Settle();
        view->invalidated.clear();
        other->invalidated.clear();
    }
    static MidiHint TrackHint(int track) {
        MidiHint hint;
        hint.track = static_cast<std::uint8_t>(track);
        hint.extents.push_back(RECT{0, 128, 96, 0});
        return hint;
    }

    TrackAnsweringSeams seams;
    ScopedMidiDocumentSeams install{&seams};
    RecordingRoll* other = nullptr;
};

// A hint about another track leaves a single-track view alone, its
// edit-cursor mark too; one about track 127 reaches every view.
TEST_F(MidViewHintsTest, OnlyTheViewsTrackOrAllTracksReachAView) {
    OpenTwo();
    doc->m_nSelStart = 500;
    doc->UpdateViews(nullptr, kHintSelection, TrackHint(2));
    EXPECT_TRUE(view->invalidated.empty());
    EXPECT_EQ(view->MarkedEditCursor(), CMidView::kNoTick);
    EXPECT_FALSE(other->invalidated.empty());
    EXPECT_EQ(other->MarkedEditCursor(), 500);

    doc->UpdateViews(nullptr, kHintSelection, TrackHint(127));
    EXPECT_EQ(view->MarkedEditCursor(), 500);
    // The changed rectangle, 5 pixels wider on every side, and the band of the mark.
    CCoordMap& map = view->GetMappedDC();
    RECT device{};
    map.LPtoDPRect(RECT{0, 128, 96, 0}, &device);
    view->ReleaseMappedDC(map);
    EXPECT_TRUE(view->Repainted(RECT{device.left - 5, device.top - 5, device.right + 5, device.bottom + 5}));
    EXPECT_TRUE(view->Repainted(RECT{X(500) - 5, 0, X(500) + 5, view->GetClientRect().bottom}));
}

// Removing the shown track closes the window before anything paints it.
TEST_F(MidViewHintsTest, ARemovedTracksWindowClosesBeforeAnyPaint) {
    OpenTwo();
    const int paints = view->paints;
    QPointer<QWidget> closing = view;
    MidiHint hint;
    hint.track = 1;
    doc->UpdateViews(nullptr, kHintTrackDeleted, hint);
    EXPECT_TRUE(view->IsDestroyed());
    EXPECT_EQ(view->paints, paints);
    FlushDeletes();
    EXPECT_TRUE(closing.isNull());
    EXPECT_EQ(doc->GetViews().size(), 1u);
}

// A song rebuilt from its score: the views keep their windows while its
// tracks go (31), and on the new track table (14) a view whose track is
// gone closes its window; one whose track is back repaints.
TEST_F(MidViewHintsTest, AfterARebuildAViewWhoseTrackIsGoneCloses) {
    OpenTwo();
    doc->UpdateViews(nullptr, CMidDoc::kHintClosingTrackViews, MidiHint{});
    delete doc->m_Song.m_tracks[2];
    doc->m_Song.m_tracks[2] = nullptr;
    EXPECT_FALSE(other->IsDestroyed());
    doc->UpdateViews(nullptr, CMidDoc::kHintTrackCountShrank, MidiHint{});
    EXPECT_TRUE(other->IsDestroyed());
    EXPECT_FALSE(view->IsDestroyed());
    EXPECT_TRUE(view->Repainted(view->GetClientRect()));
}

// The song's length: with the strip that changed, that strip; without one
// (no record, or an empty strip), the whole window; and the scroll range.
TEST_F(MidViewHintsTest, SongLengthRepaintsItsStripOrEverything) {
    OpenTwo();
    MidiHint strip;
    strip.track = 127;
    strip.tickFrom = 384;
    strip.tickTo = 768;
    doc->UpdateViews(nullptr, kHintSongLength, strip);
    const int bottom = view->GetClientRect().bottom;
    EXPECT_TRUE(view->Repainted(RECT{X(384) - 5, 0, X(768) + 5, bottom}));
    EXPECT_FALSE(view->Repainted(view->GetClientRect()));

    doc->m_nSongLength = 100 * 384;
    doc->UpdateViews(nullptr, kHintSongLength, MidiHint{});
    std::int32_t left = 0, right = 0;
    view->VisibleTicks(left, right);
    EXPECT_TRUE(view->Repainted(view->GetClientRect()));
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), (doc->m_nSongLength - (right - left)) >> view->ScrollShift());
    view->invalidated.clear();
    view->OnUpdate(nullptr, kHintSongLength, nullptr);
    EXPECT_TRUE(view->Repainted(view->GetClientRect()));
}

// A synchronised scroll moves every other view and the lower pane to the
// same ticks at the same scale.
TEST_F(MidViewHintsTest, ASynchronisedScrollMovesTheOtherViewsAndTheirPanes) {
    OpenTwo();
    CMidView lower;
    view->SetLinkedView(&lower);
    other->m_synchronize = true;
    other->SetZoom(4000, other->WindYExt, 0, 0);
    other->OnHScroll(SB_PAGEDOWN, 0);
    EXPECT_EQ(view->WindXOrg, other->WindXOrg);
    EXPECT_EQ(view->WindXExt, 4000);
    EXPECT_EQ(lower.WindXOrg, other->WindXOrg);
    EXPECT_EQ(lower.WindXExt, 4000);
    view->SetLinkedView(nullptr);
}

// An instrument change repaints the roll where it stands.
TEST_F(MidViewHintsTest, AnInstrumentChangeKeepsZoomAndScroll) {
    OpenTwo();
    view->OnHScroll(SB_LINEDOWN, 0);
    view->SetZoom(3000, 1500, view->WindXOrg, 0);
    const TrackViewSettings before = view->CurrentSettings();
    view->invalidated.clear();
    doc->UpdateViews(nullptr, kHintInstrument, TrackHint(1));
    EXPECT_TRUE(view->Repainted(view->GetClientRect()));
    ExpectSameWindow(*view, before);
}

// The play position's hint moves the play cursor.
TEST_F(MidViewHintsTest, ThePlayPositionMovesThePlayCursor) {
    OpenTwo();
    doc->PositionHint(200);
    EXPECT_EQ(view->DrawnPlayCursor(), 200);
    EXPECT_EQ(other->DrawnPlayCursor(), 200);
}

}  // namespace
}  // namespace lyr::test
