// What a linked MIDI document gets of its score once the program has
// installed its hooks: the open score document found by its header, whose
// title and path name the MIDI document, and the Refresh MIDI question in
// the program's message box.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <memory>

#include "app/AppMessageBox.h"
#include "app/AppStrings.h"
#include "app/CompositionRoot.h"
#include "document/EMFDoc.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocumentSeams.h"
#include "platform/ui/DocTemplate.h"
#include "tests/platform/ui/UiTestKinds.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

TEST(MidiScoreLinkSeamsTest, ALinkedDocumentTakesItsOpenScoresTitleAndPath) {
    QtTestApp qt;
    auto hooks = InstallProgramHooks();
    auto app = std::make_unique<TestApp>();
    CDocTemplate* scores = app->AddDocTemplate(std::make_unique<CDocTemplate>(
        129, "\nVOV\nVOV\n\n\n\n", [] { return new CEMFDoc; }, [] { return nullptr; }, [] { return nullptr; }));
    auto* score = static_cast<CEMFDoc*>(scores->CreateNewDocument());
    ASSERT_TRUE(score->OnNewDocument());
    score->SetTitle("Quartet.vov");
    score->SetPathName("/scores/Quartet.vov");

    CMidDoc midi;
    midi.TitleFromScore();
    EXPECT_NE(midi.GetTitle(), "Quartet.mid");  // not linked: no score of its own
    midi.m_bLinked = true;
    midi.m_pScoreHeader = score->GetHeader();
    EXPECT_EQ(midi.FindScoreDoc(), score);
    midi.TitleFromScore();
    EXPECT_EQ(midi.GetTitle(), "Quartet.mid");
    EXPECT_EQ(midi.GetPathName(), "/scores/Quartet.mid");

    // Another score's header finds nothing.
    midi.m_pScoreHeader = ScoreHeader{};
    EXPECT_EQ(midi.FindScoreDoc(), nullptr);
    app->CloseAllDocuments(true);
}

TEST(MidiScoreLinkSeamsTest, RefreshMidiAsksWithTheProgramsThreeButtons) {
    QtTestApp qt;
    auto hooks = InstallProgramHooks();
    for (const bool defaultRefresh : {true, false}) {
        std::vector<std::string> captions;
        std::string text;
        int defaultButton = -1;
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto& box = dynamic_cast<CMessageBoxDlg&>(modal);
            for (int b = 0; b < 3; ++b) {
                captions.push_back(box.Button(b)->text().toStdString());
                if (box.Button(b)->isDefault()) defaultButton = b;
            }
            text = box.TextLabel()->text().toStdString();
            box.Button(2)->click();
        });
        EXPECT_EQ(MidiDocumentCalls().AskRefreshMidi(defaultRefresh), IDCANCEL);
        EXPECT_EQ(captions, (std::vector<std::string>{"Save as MIDI", "Refresh and Continue", "Keep MIDI"}));
        EXPECT_EQ(defaultButton, defaultRefresh ? 1 : 0);
        EXPECT_EQ(text.rfind("You are about to refresh MIDI data based on current VOV display.", 0), 0u) << text;
    }
}

}  // namespace
}  // namespace lyr::test
