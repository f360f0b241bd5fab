// What the overview's items ask of the current MIDI document: its song, and
// a piano roll of a track from the piano-roll template.

#include <gtest/gtest.h>

#include "midi/sequencer/MidiSequencerHooks.h"
#include "tests/midi/document/GeneratedSongFixture.h"

namespace lyr::test {
namespace {

using MidDocItemCallsTest = GeneratedSongFixture;

TEST_F(MidDocItemCallsTest, TheCurrentDocumentAnswersItsSongAndOpensPianoRollsOfItsTracks) {
    CMidDoc* doc = OpenWithLyrics(1, {});
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(MidiCalls().Song(), &doc->m_Song);

    // The piano-roll template is the third (template mask 4).
    auto viewNamed = [this](const char* name) {
        return [this, name] {
            auto* view = new TestView(m_log);
            view->m_name = name;
            return view;
        };
    };
    m_pApp->AddDocTemplate(std::make_unique<CDocTemplate>(131, "\nList\nList\n\n\n\n", [] { return new CMidDoc; },
                                                          [] { return new TestChildFrame; }, viewNamed("list")));
    m_pApp->AddDocTemplate(std::make_unique<CDocTemplate>(132, "\nRoll\nRoll\n\n\n\n", [] { return new CMidDoc; },
                                                          [] { return new TestChildFrame; }, viewNamed("roll")));
    const std::size_t views = doc->GetViews().size();
    EXPECT_FALSE(MidiCalls().OpenTrackView(9));  // no such track
    EXPECT_EQ(doc->GetViews().size(), views);
    EXPECT_TRUE(MidiCalls().OpenTrackView(1));
    ASSERT_EQ(doc->GetViews().size(), views + 1);
    auto* roll = dynamic_cast<TestView*>(doc->GetViews().back());
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(roll->m_name, "roll");
}

}  // namespace
}  // namespace lyr::test
