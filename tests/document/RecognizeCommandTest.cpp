// File > Recognize in the framework (offscreen): the score template makes a
// new document with the recognition source set; the recognition dialogs are
// stand-ins, the job recognises a page of engraved music, the application's
// own shell posts to the main window.

#include <gtest/gtest.h>

#include "document/DocumentShell.h"
#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/ScoreFormatCommands.h"
#include "model/score/DocumentSettings.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MDIFrameWnd.h"
#include "tests/document/ScoreSourceFakes.h"
#include "tests/support/TestPaths.h"
#include "tests/platform/ui/UiTestKinds.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

// The commands that reach the main window.
class CommandLogFrame : public CMDIFrameWnd {
public:
    bool OnCmdMsg(UINT nID, CmdCode code, CCmdUI* pCmdUI) override {
        if (code == CmdCode::Command) commands.push_back(nID);
        return CMDIFrameWnd::OnCmdMsg(nID, code, pCmdUI);
    }
    std::vector<UINT> commands;
};

class RecognizeCommandTest : public UiFixture {
protected:
    void SetUp() override {
        // The fixture's application with a main frame that notes commands.
        m_pApp = std::make_unique<TestApp>();
        m_pFrame = new CommandLogFrame;
        m_pMainFrame = m_pFrame;
        m_pApp->m_pMainWnd = m_pFrame;
        m_pFrame->resize(800, 600);
        m_pFrame->show();
        WaitUntil([this] { return m_pFrame->windowHandle() != nullptr && m_pFrame->windowHandle()->isExposed(); },
                  1000);
        m_pScores = m_pApp->AddDocTemplate(std::make_unique<CDocTemplate>(
            129, "\nScore\nScore\nVOV Files (*.vov)\n.vov\nLyrandelle.Score\nScore", [] { return new CEMFDoc; },
            [] { return new TestChildFrame; }, [this] { return new TestView(m_log); }));
        m_savedSettings = DocumentSettings();
        DocumentSettings().SetByte(40, 4);
    }
    void TearDown() override {
        UiFixture::TearDown();
        DocumentSettings() = m_savedSettings;
        SetCurrentScore({});
    }

    CommandLogFrame* m_pFrame = nullptr;
    CDocTemplate* m_pScores = nullptr;
    RecordingMessageSink sink;
    ScriptedRecognitionDialogs dialogs;
    ScopedHook<RecognitionDialogs> dialogsGuard{RecognitionDialogsSlot(), &dialogs};

private:
    VovDocumentSettings m_savedSettings;
};

TEST_F(RecognizeCommandTest, ANewScoreIsNamedAfterItsFirstGroupAndTheFollowingCommandsArePosted) {
    dialogs.fill = [](RecognitionPageList& list) {
        list.AddGroup("Sonata");
        list.AddPage(SourcePath("tests/data/recognition/single_staff-200.tif").string(), 1);
        list.AddGroup("Rondo");
    };
    m_pApp->m_nAppFlags = appflag::kFromRecognition;
    auto* doc = dynamic_cast<CEMFDoc*>(m_pScores->OpenDocumentFile({}));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "Sonata");
    EXPECT_EQ(doc->GetPathName(), "");
    EXPECT_EQ(m_pApp->m_nAppFlags, 0U);
    // The System Report (without its dialog) offers the new score for saving.
    ScopedFileChooser cancelled([](const FileDialogRequest&) { return FileDialogAnswer{}; });
    const std::vector<UINT> expected{cmd::kUnifyAfterRecognition, postcmd::kSystemReport, postcmd::kZoom25,
                                     ID_FILE_SAVE_AS};
    EXPECT_TRUE(WaitUntil([&] { return m_pFrame->commands.size() >= expected.size(); }));
    EXPECT_EQ(m_pFrame->commands, expected);
}

TEST_F(RecognizeCommandTest, ACancelledRecognitionLeavesNoDocumentOrWindow) {
    dialogs.beginOk = false;
    m_pApp->m_nAppFlags = appflag::kFromRecognition;
    EXPECT_EQ(m_pScores->OpenDocumentFile({}), nullptr);
    EXPECT_EQ(m_pApp->CountOpenDocuments(kAllTemplates), 0);
    EXPECT_EQ(m_pApp->m_nAppFlags, 0U);
}

}  // namespace
}  // namespace lyr::test
