// The karaoke lines of a MIDI document: lines broken at the measures the
// notes end in, fillers for lines without lyrics, the syllables' dashes and
// underlines, the blank trailers, and the cursors that follow the position.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/midi/document/GeneratedSongFixture.h"

namespace lyr::test {
namespace {

using KaraokeLinesTest = GeneratedSongFixture;

std::string Texts(const KaraokeLine& line) {
    std::string all;
    for (const KaraokeEntry& entry : line) all += "[" + entry.text + "]";
    return all;
}

// A bar with notes but no lyric gets an empty filler at its start, so the
// line breaks there; the entry before it ends at its own bar's end. Two
// blank trailers follow the last syllable, and only the last entry keeps
// end 0. The view is told with its hint.
TEST_F(KaraokeLinesTest, LinesBreakAtBarsAndBarsWithoutLyricsGetFillers) {
    CMidDoc* doc = OpenWithLyrics(3, {Lyric(0, "a"), Lyric(768, "b")});
    ASSERT_NE(doc, nullptr);
    doc->BuildKaraokeLines();
    EXPECT_TRUE(doc->m_bKaraokeBuilt);
    ASSERT_EQ(doc->m_KaraokeLines.size(), 1u);
    const KaraokeLine& line = doc->m_KaraokeLines[0];
    const std::vector<KaraokeEntry> expected = {
        {0, 384, "a"}, {384, 768, ""}, {768, 1536, "b"}, {1536, 3072, "     "}, {3072, 0, "     "}};
    ASSERT_EQ(line.size(), expected.size()) << Texts(line);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(line[i].tick, expected[i].tick) << i;
        EXPECT_EQ(line[i].end, expected[i].end) << i;
        EXPECT_EQ(line[i].text, expected[i].text) << i;
    }
    EXPECT_EQ(doc->m_KaraokeCursor, std::vector<std::int32_t>{0});

    auto* view = dynamic_cast<TestView*>(doc->GetViews().front());
    ASSERT_NE(view, nullptr);
    EXPECT_NE(std::find(view->m_updates.begin(), view->m_updates.end(), CMidDoc::kHintKaraokeLines),
              view->m_updates.end());
}

// What a syllable shows, with the dashes and underlines option off and on.
TEST_F(KaraokeLinesTest, SyllablesShowDashesAndUnderlinesOnlyWithTheOption) {
    struct Case {
        std::string lyric;
        bool dashes;
        std::string shown;  // empty: the syllable is dropped
    };
    const std::string longLyric(300, 'x');
    const Case cases[] = {
        {"_", false, ""},         {"_", true, "_"},          {"lo", false, "lo"},
        {"lo", true, "lo-"},      {"lo ", true, "lo "},      {"lo_", true, "lo_"},
        {longLyric, false, std::string(253, 'x')},
    };
    for (const Case& c : cases) {
        CMidDoc* doc = OpenWithLyrics(1, {Lyric(0, c.lyric), Lyric(96, "end")});
        ASSERT_NE(doc, nullptr);
        doc->m_bKaraokeDashes = c.dashes;
        doc->BuildKaraokeLines();
        ASSERT_EQ(doc->m_KaraokeLines.size(), 1u);
        const KaraokeLine& line = doc->m_KaraokeLines[0];
        const std::string expected = c.shown.empty() ? "" : "[" + c.shown + "]";
        EXPECT_EQ(Texts(line), expected + "[end][     ][     ]") << c.lyric.substr(0, 10) << " dashes " << c.dashes;
        doc->OnCloseDocument();
    }
}

// A hyphen joins a syllable only to the next syllable of its word: not to
// one that starts a word of its own (a leading blank, or the line and
// paragraph marks "/" and "\\"), and not after the song's last syllable; an
// extender between two syllables of a word is passed over.
TEST_F(KaraokeLinesTest, HyphensJoinOnlySyllablesOfOneWord) {
    const std::vector<std::string> sung = {"Twin", "kle", " twin", "kle ", "lit", "_", "tle", "/star", "\\How"};
    std::vector<TimedRecord> lyrics;
    for (std::size_t i = 0; i < sung.size(); ++i) lyrics.push_back(Lyric(static_cast<std::int32_t>(i) * 24, sung[i]));
    CMidDoc* doc = OpenWithLyrics(1, lyrics);
    ASSERT_NE(doc, nullptr);
    doc->m_bKaraokeDashes = true;
    doc->BuildKaraokeLines();
    ASSERT_EQ(doc->m_KaraokeLines.size(), 1u);
    EXPECT_EQ(Texts(doc->m_KaraokeLines[0]),
              "[Twin-][kle][ twin-][kle ][lit-][_][tle][/star][\\How][     ][     ]");
}

// A song without lyrics has no lines; a track's lyrics alone make one.
TEST_F(KaraokeLinesTest, OnlyTracksWithLyricsGetLines) {
    CMidDoc* doc = OpenWithLyrics(2, {});
    ASSERT_NE(doc, nullptr);
    doc->BuildKaraokeLines();
    EXPECT_TRUE(doc->m_KaraokeLines.empty());
    EXPECT_EQ(doc->ResetKaraokeCursors(), 0);
    doc->AdvanceKaraokeCursors(1000);  // nothing to move
}

// A linked document is parted from its score's rendering by a rebuild of
// its lines, except while the rendering itself runs.
TEST_F(KaraokeLinesTest, BuildingTheLinesOfALinkedDocumentClearsItsSync) {
    CMidDoc* doc = OpenWithLyrics(1, {Lyric(0, "a")});
    ASSERT_NE(doc, nullptr);
    struct Case {
        bool linked;
        int renderDepth;
        bool inSync;
    };
    for (const Case c : {Case{false, 0, true}, Case{true, 1, true}, Case{true, 0, false}}) {
        doc->m_bLinked = c.linked;
        doc->m_nRenderDepth = c.renderDepth;
        doc->m_bInSync = true;
        doc->BuildKaraokeLines();
        EXPECT_EQ(doc->m_bInSync, c.inSync) << c.linked << " " << c.renderDepth;
    }
    doc->m_bLinked = false;
    doc->m_nRenderDepth = 0;
}

// Each call moves a cursor at most one entry; behind a repeat the lyrics
// start over at an earlier tick and the cursor moves on while the position
// lies before its entry. An empty line array stops the walk for the arrays
// after it; a cursor out of range starts over.
TEST_F(KaraokeLinesTest, CursorsMoveOneEntryPerCallAndAcrossARepeat) {
    CMidDoc* doc = OpenWithLyrics(1, {});
    ASSERT_NE(doc, nullptr);
    const KaraokeLine repeated = {{0, 0, "a"}, {384, 0, "b"}, {0, 0, "a2"}, {384, 0, "b2"}};
    doc->m_KaraokeLines = {repeated};
    doc->m_KaraokeCursor = {0};
    struct Step {
        std::int32_t tick;
        std::int32_t cursor;
    };
    // A jump to 1000 takes one call per entry; the repeat goes back to 0.
    for (const Step step : {Step{100, 0}, Step{1000, 1}, Step{1000, 1}, Step{10, 2}, Step{10, 2}, Step{400, 3},
                            Step{5000, 3}}) {
        doc->AdvanceKaraokeCursors(step.tick);
        EXPECT_EQ(doc->m_KaraokeCursor[0], step.cursor) << step.tick;
    }

    const KaraokeLine straight = {{0, 0, "a"}, {100, 0, "b"}, {200, 0, "c"}};
    doc->m_KaraokeLines = {straight, {}, straight};
    doc->m_KaraokeCursor = {7, 3, 0};
    doc->AdvanceKaraokeCursors(1000);
    EXPECT_EQ(doc->m_KaraokeCursor, (std::vector<std::int32_t>{1, 0, 0}));
    doc->AdvanceKaraokeCursors(1000);
    EXPECT_EQ(doc->m_KaraokeCursor, (std::vector<std::int32_t>{2, 0, 0}));
    EXPECT_EQ(doc->ResetKaraokeCursors(), 3);
    EXPECT_EQ(doc->m_KaraokeCursor, (std::vector<std::int32_t>{0, 0, 0}));
}

}  // namespace
}  // namespace lyr::test
