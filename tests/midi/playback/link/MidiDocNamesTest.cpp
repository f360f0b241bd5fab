// The linked MIDI document's names after its score: the same from the link
// table and from the document's own title, never another score's name.

#include <gtest/gtest.h>

#include <string>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/playback/link/MidiDocNames.h"
#include "tests/midi/playback/LinkedDocFixture.h"

namespace lyr::test {
namespace {

// The score side names the score as the test says.
class NamedScore : public MidiDocumentSeams {
public:
    bool LinkedScore(const CMidDoc&, std::string& title, std::string& path) override {
        title = scoreTitle;
        path = scorePath;
        return true;
    }
    std::string scoreTitle;
    std::string scorePath;
};

TEST(MidiDocNamesTest, TheScoresLastExtensionBecomesTheMidiOneWhateverItsCase) {
    struct Case {
        const char* score;
        const char* midi;
    };
    const Case cases[] = {
        {"/a.vov.d/Opus.vov", "/a.vov.d/Opus.mid"},  // a folder's ".vov" stays
        {"Sonata No.5.vov", "Sonata No.5.mid"},       // not cut at the first '.'
        {"Sonata No.7.vov", "Sonata No.7.mid"},
        {"Opus.v2.vov", "Opus.v2.mid"},
        {"OPUS.VOV", "OPUS.mid"},  // case kept, the extension matched without it
        {"/scans/Page.TIF", "/scans/Page.mid"},
        {"/a.b/Opus", "/a.b/Opus.mid"},
        {"Notes.txt", "Notes.txt.mid"},  // never the score's own name
        {"/home/.vov", "/home/.vov.mid"},
    };
    NamedScore names;
    ScopedMidiDocumentSeams install(&names);
    LinkedDocFixture linked;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        EXPECT_EQ(MidiNameForScore(c.score), c.midi);
        EXPECT_EQ(CMidDoc::MidiNameFromScore(c.score), c.midi);

        EXPECT_EQ(MidiLink_SetDocNames(linked.header, linked.data, c.score, c.score), 1);
        EXPECT_EQ(linked.Doc().GetTitle(), c.midi);
        EXPECT_EQ(linked.Doc().GetPathName(), c.midi);

        names.scoreTitle = names.scorePath = c.score;
        linked.Doc().SetNames({}, {});
        linked.Doc().TitleFromScore();
        EXPECT_EQ(linked.Doc().GetTitle(), c.midi);
        EXPECT_EQ(linked.Doc().GetPathName(), c.midi);
    }
    EXPECT_EQ(MidiLink_SetDocNames(ScoreHeader{}, linked.data, "a.vov", "a.vov"), 0);
}

TEST(MidiDocNamesTest, TheScoresNamesComeBackFromTheCurrentDocument) {
    LinkedDocFixture linked;
    linked.Doc().SetNames("/w/Opus.v2.MID", "Opus.v2.MID");
    std::string path;
    std::string title;
    ASSERT_EQ(GetScoreNamesFromMidi(path, title), 1);
    EXPECT_EQ(path, "/w/Opus.v2.vov");
    EXPECT_EQ(title, "Opus.v2.vov");
}

}  // namespace
}  // namespace lyr::test
