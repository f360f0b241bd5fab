// The overview over a MIDI document in a shown window (offscreen): its
// bands, the pitch range they share, the vertical bar, its two commands and
// the mapping it gives a track's items.

#include <gtest/gtest.h>

#include <QScrollBar>

#include "midi/document/MidiDocumentSeams.h"
#include "midi/views/roll/OverView.h"
#include "midi/views/roll/RollCommandIds.h"
#include "platform/ui/CmdUI.h"
#include "tests/midi/views/roll/RollFixture.h"

namespace lyr::test {
namespace {

// An overview that counts its whole-window repaints.
class RecordingOverview : public COverView {
public:
    // A null rectangle stands for the whole window, so only such calls are counted; every call
    // still goes on to the base class, so painting behaves as it would without the counter.
    void Invalidate(const RECT* rect, bool erase) override {
        if (!rect) ++wholeRepaints;
        COverView::Invalidate(rect, erase);
    }
    int wholeRepaints = 0;
};

// Each test opens its document through OpenOverview, which sets doc and overview together. The
// other helpers read those two, so they need an open overview first.
class OverViewTest : public RollFixture {
protected:
    void SetUp() override {
        RollFixture::SetUp();
        auto overview = std::make_unique<CDocTemplate>(
            20753, "\nMIDI\nMIDI", [] { return new CMidDoc; }, [] { return new TestChildFrame; },
            [] { return new RecordingOverview; });
        m_pOverview = m_pApp->AddDocTemplate(std::move(overview));
    }

    // A document of `format` with tracks 0 to `last`, its overview's frame
    // `height` pixels high.
    RecordingOverview* OpenOverview(int last, std::uint16_t format = 1, int height = 460) {
        // Replaces doc, so a test that opens several documents closes the earlier one before
        // calling this again.
        doc = dynamic_cast<CMidDoc*>(m_pOverview->OpenDocumentFile({}));
        if (!doc) return nullptr;
        CMidiSong& song = doc->m_Song;
        // The view already exists when the tracks arrive, which is why the size, the settling and
        // the repaint come last.
        for (int t = 0; t <= last; ++t) AddSongTrack(song, t);
        song.m_header.m_wFormat = format;
        doc->m_nSongLength = 16 * 384;
        doc->RebuildMeasures();
        overview = dynamic_cast<RecordingOverview*>(doc->GetViews().front());
        if (!overview) return nullptr;
        overview->GetParentFrame()->GetWidget()->resize(700, height);
        Settle();
        // Paints at once instead of waiting for the event loop, so that Bands() describes this
        // song and this window size on return.
        overview->viewport()->repaint();
        return overview;
    }
    std::vector<int> BandTracks() const {
        std::vector<int> tracks;
        for (const COverView::Band& band : overview->Bands()) tracks.push_back(band.track);
        return tracks;
    }
    bool Enabled(UINT command) const {
        // A command whose enabled state was never set counts as disabled.
        CCmdUI ui(command);
        ui.DoUpdate(overview, true);
        return ui.Enabled().value_or(false);
    }
    void Select(std::initializer_list<int> tracks) {
        for (int n : tracks) doc->m_Song.GetTrack(n)->m_wFlags |= CMidiTrack::kSelected;
    }

    CDocTemplate* m_pOverview = nullptr;
    // Borrowed from the open document's window; not to be used between OnCloseDocument and the
    // next OpenOverview.
    RecordingOverview* overview = nullptr;
};

TEST_F(OverViewTest, AFormatZeroSongShowsItsTrackZero) {
    ASSERT_NE(OpenOverview(0, 0), nullptr);
    EXPECT_EQ(BandTracks(), std::vector<int>{0});
    // Its only track cannot be hidden.
    EXPECT_FALSE(Enabled(kShowTrackZeroCommand));
}

TEST_F(OverViewTest, AFormatOneSongShowsTrackZeroOnlyAfterShowTrackZero) {
    ASSERT_NE(OpenOverview(2, 1), nullptr);
    EXPECT_EQ(BandTracks(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(Enabled(kShowTrackZeroCommand));
    overview->OnCmdMsg(kShowTrackZeroCommand, CmdCode::Command, nullptr);
    // The bands are read as of the last paint, so the command's effect is checked after one.
    overview->viewport()->repaint();
    EXPECT_EQ(BandTracks(), (std::vector<int>{0, 1, 2}));
    CCmdUI ui(kShowTrackZeroCommand);
    ui.DoUpdate(overview, true);
    EXPECT_EQ(ui.Check().value_or(0), 1);
    // Bands are 32 pixels high, stacked under the ruler.
    ASSERT_EQ(overview->Bands().size(), 3u);
    EXPECT_EQ(overview->Bands()[0].top, overview->AxesWidth);
    EXPECT_EQ(overview->Bands()[1].top, overview->AxesWidth + 32);
    EXPECT_EQ(overview->Bands()[2].bottom, overview->AxesWidth + 96);
}

TEST_F(OverViewTest, ANewPitchRangeRepaintsTheWholeWindowOnce) {
    ASSERT_NE(OpenOverview(2), nullptr);
    // Without notes the bands show keys 51 to 68.
    std::int32_t bottom = 0, top = 0;
    // Rows count from key 12, so key 51 is row 39 and key 68 is row 56. The lower edge of the one
    // and the upper edge of the other bound the range; a null pointer skips the edge not wanted.
    MidiView::RowBounds(51 - 12, &bottom, nullptr);
    MidiView::RowBounds(68 - 12, nullptr, &top);
    EXPECT_EQ(overview->LogYMin(), bottom);
    EXPECT_EQ(overview->LogYMax(), top);

    AddNote(2, 0, 96, 90);
    // Reset after the note is added, so that only repaints asked for from here on are counted.
    overview->wholeRepaints = 0;
    // Only a strip is asked for: the new range needs every band.
    const RECT strip{300, 0, 320, 200};
    overview->viewport()->repaint(QRect(strip.left, strip.top, strip.right - strip.left, strip.bottom - strip.top));
    EXPECT_EQ(overview->wholeRepaints, 1);
    MidiView::RowBounds(90 - 12, nullptr, &top);
    EXPECT_EQ(overview->LogYMax(), top);
    // Lets the requested whole repaint run. The second strip then finds the range unchanged and
    // must not ask again, or painting would keep triggering itself.
    Settle();
    overview->viewport()->repaint(QRect(strip.left, strip.top, strip.right - strip.left, strip.bottom - strip.top));
    EXPECT_EQ(overview->wholeRepaints, 1);
}

TEST_F(OverViewTest, TheVerticalBarHidesWhenTheBandsFit) {
    ASSERT_NE(OpenOverview(2), nullptr);
    // The bands of 32 pixels that fit under the ruler.
    const int room = (overview->GetClientRect().bottom - overview->AxesWidth) / 32;
    // This first overview serves only to measure the room at the default height.
    doc->OnCloseDocument();
    ASSERT_GT(room, 2);
    struct Case {
        int lastTrack;
        bool fits;
    };
    // Track 0 is hidden in format 1, so the last track's number equals the number of bands: room
    // fills the window exactly and room + 1 is one band too many.
    for (const Case c : {Case{2, true}, Case{room, true}, Case{room + 1, false}, Case{room + 20, false}}) {
        ASSERT_NE(OpenOverview(c.lastTrack), nullptr);
        const QScrollBar* bar = overview->verticalScrollBar();
        // A range of 0 to 0 leaves nothing to scroll, so the range is tested in place of the bar's
        // visibility.
        EXPECT_EQ(bar->minimum() == 0 && bar->maximum() == 0, c.fits) << c.lastTrack;
        if (!c.fits) {
            // Scrolled to the bottom, the last band ends at the window's bottom.
            overview->OnVScroll(SB_BOTTOM, 0);
            overview->viewport()->repaint();
            EXPECT_NEAR(overview->Bands().back().bottom, overview->GetClientRect().bottom, 1) << c.lastTrack;
            EXPECT_EQ(bar->value(), bar->maximum()) << c.lastTrack;
            overview->OnVScroll(SB_TOP, 0);
            EXPECT_EQ(overview->WindYOrg, 0);
        }
        doc->OnCloseDocument();
    }
}

TEST_F(OverViewTest, DeleteTrackTakesExactlyOneSelectedTrackAfterTrackZero) {
    struct Case {
        std::vector<int> selected;
        bool enabled;
    };
    const Case cases[] = {{{2}, true}, {{}, false}, {{1, 2}, false}, {{0}, false}, {{0, 2}, false}};
    for (const Case& c : cases) {
        // A new song for each case, since a successful delete changes the tracks.
        ASSERT_NE(OpenOverview(3), nullptr);
        for (int n : c.selected) doc->m_Song.GetTrack(n)->m_wFlags |= CMidiTrack::kSelected;
        EXPECT_EQ(Enabled(kDeleteTrackCommand), c.enabled) << c.selected.size();
        // Sent even when the command is disabled: the handler itself must then leave track 2 in
        // place.
        overview->OnCmdMsg(kDeleteTrackCommand, CmdCode::Command, nullptr);
        // A deleted track leaves its slot null, and track 1 keeps its number.
        EXPECT_EQ(doc->m_Song.GetTrack(2) == nullptr, c.enabled) << c.selected.size();
        EXPECT_NE(doc->m_Song.GetTrack(1), nullptr);
        doc->OnCloseDocument();
    }
}

TEST_F(OverViewTest, ATracksItemsMapIntoItsBand) {
    ASSERT_NE(OpenOverview(2), nullptr);
    AddNote(1, 0, 96, 60);
    AddNote(2, 0, 96, 72);
    overview->InvalidateRect(nullptr, true);
    overview->viewport()->repaint();
    ASSERT_EQ(overview->Bands().size(), 2u);
    for (const COverView::Band& band : overview->Bands()) {
        // The mapping lives for one pass of the loop, so it is gone before the view's own mapping
        // is checked below.
        const std::unique_ptr<CCoordMap> map = overview->GetTrackDC(band.track);
        // The shared range fills the band with two pixels to spare.
        EXPECT_EQ(map->MapY(overview->LogYMax()), band.top + 2) << band.track;
        // A band of 32 pixels thus gives 28 to the range, the same range for both tracks although
        // each holds a single, different key.
        EXPECT_EQ(map->MapY(overview->LogYMin()), band.bottom - 2) << band.track;
    }
    // The view's own mapping is back.
    CCoordMap& own = overview->GetMappedDC();
    // With nothing scrolled, logical 0 falls directly below the ruler.
    EXPECT_EQ(own.MapY(0), overview->AxesWidth);
    overview->ReleaseMappedDC(own);
}

}  // namespace
}  // namespace lyr::test
