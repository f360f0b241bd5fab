// The MIDI document's four templates (offscreen): they take no file while no
// MIDI view is built; with the views' factory the overview's kind opens
// ".mid" and ".rmi" files into a `CMidDoc` whose view hears the document's
// hints.

#include <gtest/gtest.h>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocTemplates.h"
#include "midi/document/MidiDocumentSeams.h"
#include "tests/midi/sequencer/SmfBytes.h"
#include "tests/platform/ui/UiTestKinds.h"

namespace lyr::test {
namespace {

// The MIDI views to come: a recording view of each kind asked for.
class FakeMidiViews : public MidiDocumentSeams {
public:
    explicit FakeMidiViews(EventLog& log) : m_log(log) {}
    bool HasViews() override { return true; }
    CView* CreateView(int kind) override {
        // The kind is noted before the view is built, so a test can check which view the opened
        // template asked for.
        kinds.push_back(kind);
        return new TestView(m_log);
    }
    std::vector<int> kinds;

private:
    EventLog& m_log;
};

class MidiDocTemplatesTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The order is fixed: the tests index `templates` by it, 0 being the overview, 1 the piano
        // roll and 3 karaoke.
        for (const MidiViewKind kind :
             {MidiViewKind::Overview, MidiViewKind::PianoRoll, MidiViewKind::EventList, MidiViewKind::Karaoke})
            templates.push_back(m_pApp->AddDocTemplate(MakeMidiDocTemplate(kind)));
    }
    // Asks the templates one by one, so the answer at an index belongs to the template at that
    // index. The already open document that a match may report is not looked at.
    std::vector<CDocTemplate::Confidence> Matches(const std::string& path) const {
        std::vector<CDocTemplate::Confidence> matches;
        CDocument* open = nullptr;
        for (const CDocTemplate* pTemplate : templates) matches.push_back(pTemplate->MatchDocType(path, open));
        return matches;
    }

    std::vector<CDocTemplate*> templates;
};

TEST_F(MidiDocTemplatesTest, WithoutMidiViewsNoKindTakesAFile) {
    using C = CDocTemplate::Confidence;
    // No seams are installed here, so even the overview, which takes this extension in the next
    // test, must decline.
    EXPECT_EQ(Matches(PathOf("a.mid")), (std::vector<C>{C::noAttempt, C::noAttempt, C::noAttempt, C::noAttempt}));
    EXPECT_EQ(templates[0]->GetResourceID(), 20753u);
    EXPECT_EQ(templates[3]->GetResourceID(), 266u);
}

TEST_F(MidiDocTemplatesTest, TheOverviewOpensMidiFilesAndItsViewHearsTheHints) {
    FakeMidiViews views(m_log);
    // Declared after `views`, so it is destroyed first and the fake is never left installed after
    // its own end.
    ScopedMidiDocumentSeams install(&views);
    using C = CDocTemplate::Confidence;
    // The capitals check that the extension is compared without regard to case.
    EXPECT_EQ(Matches(PathOf("a.RMI"))[0], C::yesAttemptNative);
    // The piano roll has to answer lower than the overview, or the application could choose it for
    // the same file.
    EXPECT_LT(Matches(PathOf("a.mid"))[1], C::yesAttemptNative);

    const Bytes smf = Join({Header(0, 1, 96), Track({0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00})});
    {
        // The inner block closes the stream, so the bytes are on disk before the application opens
        // the file.
        std::ofstream out(PathOf("a.mid"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(smf.data()), static_cast<std::streamsize>(smf.size()));
    }
    // Opened through the application, not through a template, so the choice among the four
    // templates is tested too.
    auto* doc = dynamic_cast<CMidDoc*>(m_pApp->OpenDocumentFile(PathOf("a.mid")));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(views.kinds, (std::vector<int>{3}));
    auto* view = dynamic_cast<TestView*>(doc->GetViews().front());
    ASSERT_NE(view, nullptr);
    MidiHint hint;
    hint.track = 0;
    doc->UpdateViews(nullptr, kHintEventChanged, hint);
    // Only the last update is compared, so updates that opening the document may have sent do not
    // matter.
    EXPECT_EQ(view->m_updates.back(), kHintEventChanged);
}

}  // namespace
}  // namespace lyr::test
