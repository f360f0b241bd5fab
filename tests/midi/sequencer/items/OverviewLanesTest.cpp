// The overview's lane headers and title box: one header per track from the
// first lane down (the tempo track only when the view shows it), each with
// its item kept from drawing to drawing, and the document's title cut to 79
// characters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/OverviewItems.h"
#include "platform/gfx/RecordingDC.h"
#include "tests/midi/sequencer/SongDocumentHooks.h"
#include "tests/midi/sequencer/SongTracks.h"
#include "tests/midi/sequencer/items/FakeMidiView.h"

namespace lyr {
namespace {

using test::FakeMidiView;

class TitledHooks : public test::SongDocumentHooks {
public:
    using SongDocumentHooks::SongDocumentHooks;
    std::string DocumentTitle() override { return title; }
    std::string title;
};

// Logical units are device pixels (y down); lanes 20 high under a title
// lane of 20, headers 100 wide.
class OverviewLanesTest : public ::testing::Test {
protected:
    OverviewLanesTest() {
        for (int n = 0; n < 5; ++n) test::AddSongTrack(song, n);
        view.m_overview = true;
        view.KeybWidth = 100;
        view.AxesWidth = 20;
        view.m_LogDY = 20;
        view.WindXExt = view.ViewXExt = view.WindYExt = view.ViewYExt = 1;
        view.SetDrawDC(&dc);
    }
    ~OverviewLanesTest() override {
        view.m_items.RemoveAll();
        song.Clear();
    }

    // The headers' items: (track, top) in list order.
    std::vector<std::pair<int, int>> Headers() const {
        std::vector<std::pair<int, int>> headers;
        for (CMidItem* item = view.m_items.Head(); item; item = item->m_listNext)
            if (auto* header = dynamic_cast<COverTrackItem*>(item))
                headers.emplace_back(header->m_trackNumber, header->m_rect.top);
        return headers;
    }
    void DrawLanes() {
        std::unique_ptr<CCoordMap> map = view.GetViewDC();
        song.DrawOverviewLanes(view, *map, &view.m_items, RECT{0, 0, 400, 300}, RECT{0, 20, 100, 40});
    }

    CMidiSong song;
    TitledHooks hooks{&song};
    ScopedMidiSequencerHooks install{&hooks};
    RecordingDC dc{RECT{0, 0, 400, 300}};
    FakeMidiView view{400, 300};
};

TEST_F(OverviewLanesTest, EachTrackHasAHeaderInItsLaneTheTempoTrackOnlyWhenShown) {
    DrawLanes();
    EXPECT_EQ(Headers(), (std::vector<std::pair<int, int>>{{1, 20}, {2, 40}, {3, 60}, {4, 80}}));
    EXPECT_EQ(dc.CountCalls("ExtTextOut("), 4);
    // Drawn again, the headers keep their items.
    const CMidItem* first = view.m_items.Head();
    DrawLanes();
    EXPECT_EQ(view.m_items.Head(), first);
    EXPECT_EQ(Headers().size(), 4u);

    view.m_items.RemoveAll();
    view.m_showTrackZero = true;
    DrawLanes();
    EXPECT_EQ(Headers(), (std::vector<std::pair<int, int>>{{0, 20}, {1, 40}, {2, 60}, {3, 80}, {4, 100}}));

    // Lanes outside the clip are skipped but keep their place.
    view.m_items.RemoveAll();
    std::unique_ptr<CCoordMap> map = view.GetViewDC();
    song.DrawOverviewLanes(view, *map, &view.m_items, RECT{0, 60, 400, 80}, RECT{0, 20, 100, 40});
    EXPECT_EQ(Headers(), (std::vector<std::pair<int, int>>{{2, 60}}));
}

TEST_F(OverviewLanesTest, TheTitleBoxShowsAtMost79CharactersOfTheTitle) {
    hooks.title = std::string(100, 'T');
    std::string text;
    EXPECT_EQ(GetDocumentTitleText(text), 79);
    EXPECT_EQ(text, std::string(79, 'T'));

    std::unique_ptr<CCoordMap> map = view.GetViewDC();
    song.DrawOverviewTitle(view, *map, &view.m_items, RECT{0, 0, 400, 300}, RECT{0, 0, 100, 20});
    const std::vector<std::string> texts = dc.CallsStartingWith("ExtTextOut(");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("\"" + std::string(79, 'T') + "\""), std::string::npos) << texts[0];
    ASSERT_NE(dynamic_cast<COverTitleItem*>(view.m_items.Head()), nullptr);
    EXPECT_EQ(view.m_items.Count(), 1u);
}

}  // namespace
}  // namespace lyr
