/*
 * Follows a document through its life: creation, updates of its views, saving, and the question
 * whether to save when a window, the main frame or a command closes it. The tests work on the kind
 * that SetUp registers, often through OpenEdited, which leaves a modified document whose file
 * still holds the old text. A RecordingMessageSink or ScopedFileChooser answers in the user's
 * place, so it has to be there, with its answers queued, before the step that asks. Outcomes are
 * judged by the file on disk, the recorded messages, the log order and whether the kind still
 * lists the document.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>

#include "platform/core/MessageSink.h"
#include "platform/ui/FileDialog.h"
#include "tests/platform/ui/UiTestKinds.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

class DocumentTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        m_pKind = AddTemplate(kTestDocString);
    }
    // A document opened from a file that says "old text", then edited.
    TestDocument* OpenEdited(const std::string& name) {
        // The file keeps "old text" until something saves the document, so its content later tells
        // whether a save took place. A failed open is passed on as null, without the edit.
        WriteFile(name, "old text");
        auto* doc = static_cast<TestDocument*>(m_pKind->OpenDocumentFile(PathOf(name)));
        if (doc != nullptr) {
            doc->m_text = "new text";
            // Assigning m_text does not mark the document as changed. Without this call a close
            // would ask nothing.
            doc->SetModifiedFlag();
        }
        return doc;
    }
    // The log without the views' activation lines.
    std::vector<std::string> DocumentSteps() const {
        std::vector<std::string> steps;
        for (const std::string& line : m_log.lines) {
            // rfind with position 0 matches only at the start of the line, so it works as a
            // starts-with test. "deactivate" does not start with "activate" and needs its own
            // test.
            if (line.rfind("activate", 0) != 0 && line.rfind("deactivate", 0) != 0) steps.push_back(line);
        }
        return steps;
    }
    // Compares addresses and never reads through doc, so it can be asked about a document that has
    // already been deleted.
    bool IsOpen(const CDocument* doc) const {
        const auto& docs = m_pKind->GetDocuments();
        return std::find(docs.begin(), docs.end(), doc) != docs.end();
    }

    CDocTemplate* m_pKind = nullptr;
};

TEST_F(DocumentTest, UpdateAllViewsCallsTheOtherViewsInOrder) {
    CDocument* doc = m_pKind->OpenDocumentFile({});
    ASSERT_NE(doc, nullptr);
    // Two more windows on the same document.
    m_pMainFrame->OnCommand(ID_WINDOW_NEW);
    m_pMainFrame->OnCommand(ID_WINDOW_NEW);
    ASSERT_EQ(doc->GetViews().size(), 3u);
    std::vector<TestView*> views;
    for (CView* view : doc->GetViews()) {
        views.push_back(static_cast<TestView*>(view));
        // The size is read after the push, so the names run v1, v2, v3 while the indexes run from
        // 0.
        views.back()->m_name = "v" + std::to_string(views.size());
    }
    // Once a document has several windows, their captions carry a colon and the window's number
    // after the title.
    EXPECT_EQ(views[0]->GetParentFrame()->GetWidget()->windowTitle(), "Test1:1");
    EXPECT_EQ(views[2]->GetParentFrame()->GetWidget()->windowTitle(), "Test1:3");

    m_log.lines.clear();
    // The view passed as sender, v2, is left out. The others get the hint value 7 in view order
    // and are told who sent it.
    doc->UpdateAllViews(views[1], 7);
    EXPECT_EQ(m_log.lines, (std::vector<std::string>{"update v1 7", "update v3 7"}));
    EXPECT_EQ(views[0]->m_senders.back(), views[1]);

    // A query hint: each view answers by writing itself into the hint object.
    CollectViewsHint query;
    doc->UpdateAllViews(nullptr, kHintCollect, &query);
    EXPECT_EQ(query.views, (std::vector<CView*>{views[0], views[1], views[2]}));
    // The query object still holds the three views of the first call. This call leaves out v1 and
    // adds two, which makes 5.
    doc->UpdateAllViews(views[0], kHintCollect, &query);
    EXPECT_EQ(query.views.size(), 5u);
}

TEST_F(DocumentTest, NewAndOpenEmptyTheDocumentFirst) {
    ASSERT_NE(m_pKind->OpenDocumentFile({}), nullptr);
    // The view's update comes last, with hint 0, so the view first looks at a document that has
    // its content. The open path below keeps the same order.
    EXPECT_EQ(DocumentSteps(), (std::vector<std::string>{"DeleteContents", "OnNewDocument", "update view 0"}));
    m_log.lines.clear();
    WriteFile("song.tst", "notes");
    CDocument* doc = m_pKind->OpenDocumentFile(PathOf("song.tst"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(DocumentSteps(), (std::vector<std::string>{"DeleteContents", "OnOpenDocument", "update view 0"}));
    EXPECT_FALSE(doc->IsModified());
    m_log.lines.clear();
    // This deletes the document, as "~doc" shows, so doc must not be used after it.
    doc->OnCloseDocument();
    EXPECT_EQ(DocumentSteps(), (std::vector<std::string>{"DeleteContents", "~doc"}));
}

TEST_F(DocumentTest, AFailedNewStepDropsTheDocument) {
    // Put together by hand because the document factory has to set m_bFailNew before OnNewDocument
    // runs; afterwards it would be too late.
    auto pTemplate = std::make_unique<CDocTemplate>(
        129, kTestDocString,
        [this] {
            auto* doc = new TestDocument(m_log);
            doc->m_bFailNew = true;
            return doc;
        },
        [] { return new TestChildFrame; }, [this] { return new TestView(m_log); });
    // The move hands the template over to the application, so from here on the test uses the
    // returned pointer.
    CDocTemplate* failing = m_pApp->AddDocTemplate(std::move(pTemplate));
    EXPECT_EQ(failing->OpenDocumentFile({}), nullptr);
    EXPECT_EQ(failing->GetDocumentCount(), 0);
    EXPECT_TRUE(m_pMainFrame->GetChildFrames().empty());
    EXPECT_EQ(m_log.lines.back(), "~doc");
}

TEST_F(DocumentTest, ClosingAModifiedDocumentAsksFirst) {
    struct Case {
        MsgAnswer answer;
        bool bSaveFails;
        bool bClosed;
        const char* fileAfter;
    };
    const Case cases[] = {
        {MsgAnswer::Yes, false, true, "new text"},   // saves, then closes
        {MsgAnswer::No, false, true, "old text"},    // discards
        {MsgAnswer::Cancel, false, false, "old text"},  // stays open
        {MsgAnswer::Yes, true, false, "old text"},   // the save failed: stays open
    };
    int n = 0;
    for (const Case& c : cases) {
        // A file name of its own for each case, case0.tst to case3.tst, keeps one case from
        // finding the document or the text of another.
        const std::string name = "case" + std::to_string(n++) + ".tst";
        TestDocument* doc = OpenEdited(name);
        ASSERT_NE(doc, nullptr);
        doc->m_bFailSave = c.bSaveFails;
        // The sink lives for one pass of the loop, so the message count below covers this case
        // alone.
        RecordingMessageSink sink;
        sink.Answer(c.answer);
        // The window's close box.
        FirstView(doc)->GetParentFrame()->GetWidget()->close();
        // Objects that Qt is to delete later go only when that deletion is processed, so it is
        // forced before the checks.
        FlushDeletes();
        ASSERT_EQ(sink.Messages().size(), 1u);
        EXPECT_EQ(sink.Messages()[0].caption, "Lyrandelle Test");
        EXPECT_EQ(sink.Messages()[0].text, "Save changes to " + PathOf(name) + "?");
        EXPECT_EQ(sink.Messages()[0].buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(IsOpen(doc), !c.bClosed) << static_cast<int>(c.answer);
        EXPECT_EQ(ReadFile(name), c.fileAfter) << static_cast<int>(c.answer);
        if (!c.bClosed) {
            EXPECT_TRUE(doc->IsModified());
            // The cases that stay open would leave a modified document behind, so it is closed
            // here before the next case begins.
            doc->OnCloseDocument();
        }
    }
}

TEST_F(DocumentTest, FileCloseOnAnUnmodifiedDocumentDoesNotAsk) {
    WriteFile("clean.tst", "text");
    CDocument* doc = m_pKind->OpenDocumentFile(PathOf("clean.tst"));
    ASSERT_NE(doc, nullptr);
    RecordingMessageSink sink;
    m_pMainFrame->OnCommand(ID_FILE_CLOSE);
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_FALSE(IsOpen(doc));
}

TEST_F(DocumentTest, SavingANewDocumentAsksForItsFile) {
    auto* doc = static_cast<TestDocument*>(m_pKind->OpenDocumentFile({}));
    ASSERT_NE(doc, nullptr);
    doc->m_text = "fresh";
    doc->SetModifiedFlag();
    std::vector<FileDialogRequest> requests;
    const std::string chosen = PathOf("chosen");
    // The lambda holds requests and chosen by reference, so both are declared before the chooser
    // and outlive it.
    ScopedFileChooser chooser([&](const FileDialogRequest& request) {
        requests.push_back(request);
        return FileDialogAnswer{true, {chosen}, 1};
    });
    RecordingMessageSink sink;
    // Yes starts a save, and as the document has no path yet, the save has to go through the file
    // dialog.
    sink.Answer(MsgAnswer::Yes);
    m_pMainFrame->OnCommand(ID_FILE_CLOSE);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].bOpen);
    EXPECT_EQ(requests[0].fileName, "Test1.tst");  // the title with the kind's extension
    ASSERT_EQ(requests[0].filters.size(), 2u);
    EXPECT_EQ(requests[0].filters[0].patterns, "*.tst");
    // The default extension completes the chosen name.
    EXPECT_EQ(ReadFile("chosen.tst"), "fresh");
    EXPECT_FALSE(IsOpen(doc));
}

TEST_F(DocumentTest, SaveAsKeepsTheDocumentWhenTheDialogIsCancelled) {
    TestDocument* doc = OpenEdited("keep.tst");
    // A default-constructed answer counts as a cancelled dialog. DoSave with an empty path asks
    // for a name even though the document has one, and its false tells the caller that nothing was
    // saved.
    ScopedFileChooser chooser([](const FileDialogRequest&) { return FileDialogAnswer{}; });
    EXPECT_FALSE(doc->DoSave({}));
    EXPECT_EQ(doc->GetPathName(), PathOf("keep.tst"));
    EXPECT_TRUE(doc->IsModified());

    // Takes over from the cancelling chooser, which is still in scope. After this save the path,
    // the title, the window caption and the modified flag have to follow the new file.
    ScopedFileChooser other([this](const FileDialogRequest&) { return FileDialogAnswer{true, {PathOf("copy.tst")}, 1}; });
    m_pMainFrame->OnCommand(ID_FILE_SAVE_AS);
    EXPECT_EQ(doc->GetPathName(), PathOf("copy.tst"));
    EXPECT_EQ(doc->GetTitle(), "copy.tst");
    EXPECT_EQ(FirstView(doc)->GetParentFrame()->GetWidget()->windowTitle(), "copy.tst");
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(DocumentTest, ClosingTheMainFrameAsksEveryDocumentAndStopsAtCancel) {
    TestDocument* first = OpenEdited("first.tst");
    TestDocument* second = OpenEdited("second.tst");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    RecordingMessageSink sink;
    // Answers are used in the order they are queued: Yes saves first.tst, then Cancel at
    // second.tst stops the whole close. The save already made stays on disk.
    sink.Answer(MsgAnswer::Yes);
    sink.Answer(MsgAnswer::Cancel);
    m_pMainFrame->close();
    FlushDeletes();
    EXPECT_EQ(sink.Messages().size(), 2u);
    EXPECT_EQ(ReadFile("first.tst"), "new text");
    EXPECT_TRUE(IsOpen(first));  // nothing closes when one refuses
    EXPECT_TRUE(IsOpen(second));
    ASSERT_EQ(m_pApp->m_pMainWnd, m_pMainFrame);

    // One answer is enough this time: first.tst was saved above and is no longer modified, so only
    // second.tst has something to ask about.
    sink.Answer(MsgAnswer::No);
    m_pMainFrame->close();
    FlushDeletes();
    EXPECT_EQ(m_pApp->CountOpenDocuments(kAllTemplates), 0);
    EXPECT_EQ(m_pApp->m_pMainWnd, nullptr);  // the main frame is gone
}

TEST_F(DocumentTest, ClosingTheMainWindowWithAModifiedDocumentAsksOnce) {
    TestDocument* doc = OpenEdited("once.tst");
    ASSERT_NE(doc, nullptr);
    RecordingMessageSink sink;
    sink.Answer(MsgAnswer::No);
    // The window system's close request reaches the frame as a close event.
    QCloseEvent request;
    QCoreApplication::sendEvent(m_pMainFrame, &request);
    // The condition never becomes true, so the wait runs its full length and gives events left
    // over from the close time to arrive. A second question raised by one of them would show in
    // the count below.
    WaitUntil([] { return false; }, 30);
    EXPECT_EQ(m_pApp->m_pMainWnd, nullptr);
    EXPECT_EQ(m_pApp->CountOpenDocuments(kAllTemplates), 0);
    // Nothing is open any more, so this further close must not add a message.
    m_pApp->CloseAllDocuments(true);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(ReadFile("once.tst"), "old text");
}

TEST_F(DocumentTest, ADocumentInSeveralWindowsAsksOnlyWhenTheLastOneCloses) {
    TestDocument* doc = OpenEdited("two.tst");
    m_pMainFrame->OnCommand(ID_WINDOW_NEW);
    ASSERT_EQ(doc->GetViews().size(), 2u);
    RecordingMessageSink sink;
    sink.Answer(MsgAnswer::No);
    // Another window still shows the document, so closing this one loses no text and asks nothing.
    doc->GetViews().back()->GetParentFrame()->GetWidget()->close();
    FlushDeletes();
    EXPECT_TRUE(sink.Messages().empty());
    ASSERT_EQ(doc->GetViews().size(), 1u);
    // With one window left, the number disappears from the caption again.
    EXPECT_EQ(doc->GetViews().front()->GetParentFrame()->GetWidget()->windowTitle(), "two.tst");
    doc->GetViews().front()->GetParentFrame()->GetWidget()->close();
    FlushDeletes();
    EXPECT_EQ(sink.Messages().size(), 1u);
    EXPECT_FALSE(IsOpen(doc));
}

}  // namespace
}  // namespace lyr::test
