/*
 * Exercises document templates through the application and main frame of UiFixture: how a template
 * is found by mask or by file extension, how its string splits into parts, and what opening and
 * closing documents does to the child windows. Templates are registered first, since a mask
 * follows from the place in the registration order. Documents are then opened on a template, where
 * an empty path makes a new one, or on the application, which picks the template itself. Results
 * are read back from document counts, the main frame's child frames and the log that the test
 * documents write.
 */
#include <gtest/gtest.h>

#include <QMdiArea>

#include "tests/platform/ui/UiTestKinds.h"

namespace lyr::test {
namespace {

class DocTemplateTest : public UiFixture {
protected:
    // Six kinds registered in order: their masks are 1, 2, 4, 8, 16, 32.
    void AddSixTemplates() {
        // The string has seven fields parted by newlines, and it starts with a newline, so the
        // first one is empty. The fifth is the extension, .k0 to .k5, so no two kinds claim the
        // same files.
        for (int i = 0; i < 6; ++i) {
            const std::string ext = ".k" + std::to_string(i);
            m_templates.push_back(AddTemplate("\nKind" + std::to_string(i) + "\nKind\nKind Files\n" + ext + "\nKind.Id\nKind"));
        }
    }
    // Position i holds the template with mask 1 << i; the tests rely on that to get from a mask to
    // the expected pointer.
    std::vector<CDocTemplate*> m_templates;
};

TEST_F(DocTemplateTest, MasksFollowTheRegistrationOrder) {
    AddSixTemplates();
    struct Case {
        std::uint32_t mask;
        int expected;  // template index, -1 none
    };
    // A mask with several bits gives the template of its lowest set bit: 30 is 2 + 4 + 8 + 16, so
    // index 1, and 48 is 16 + 32, so index 4. 64 lies past the six registered kinds and 0 has no
    // bit set, so both give null.
    const Case cases[] = {{1, 0}, {2, 1}, {4, 2}, {8, 3}, {16, 4}, {32, 5}, {30, 1}, {33, 0}, {48, 4}, {64, -1}, {0, -1}};
    for (const Case& c : cases) {
        CDocTemplate* expected = c.expected < 0 ? nullptr : m_templates[static_cast<std::size_t>(c.expected)];
        EXPECT_EQ(m_pApp->GetDocTemplate(c.mask), expected) << c.mask;
    }
    for (std::size_t i = 0; i < m_templates.size(); ++i) {
        EXPECT_EQ(m_pApp->GetTemplateMask(m_templates[i]), 1u << i);
    }
}

TEST_F(DocTemplateTest, CountsAndClosesDocumentsByMask) {
    AddSixTemplates();
    // Two documents of kind 0, one of kind 1, one of kind 5.
    for (int kind : {0, 0, 1, 5}) ASSERT_NE(m_templates[static_cast<std::size_t>(kind)]->OpenDocumentFile({}), nullptr);
    // A mask adds up the documents of the kinds it names. 30 covers kinds 1 to 4 and finds one
    // document, 33 covers kinds 0 and 5 and finds 2 + 1 = 3, and 63 covers all six kinds and finds
    // 4.
    EXPECT_EQ(m_pApp->CountOpenDocuments(1), 2);
    EXPECT_EQ(m_pApp->CountOpenDocuments(30), 1);
    EXPECT_EQ(m_pApp->CountOpenDocuments(33), 3);
    EXPECT_EQ(m_pApp->CountOpenDocuments(63), 4);
    EXPECT_EQ(m_pMainFrame->GetChildFrames().size(), 4u);

    // Closing kinds 2..16 leaves the score-like kind 1 and the image-like kind 32.
    m_pApp->CloseAllDocuments(false, 30);
    EXPECT_EQ(m_pApp->CountOpenDocuments(2), 0);
    EXPECT_EQ(m_pApp->CountOpenDocuments(33), 3);
    // Mask 1 takes both documents of kind 0, so of the four only the one of kind 5 is left, with
    // mask 32.
    m_pApp->CloseAllDocuments(false, 1);
    EXPECT_EQ(m_pApp->CountOpenDocuments(63), 1);
    EXPECT_EQ(m_pApp->GetOpenDocuments(32).size(), 1u);
    EXPECT_EQ(m_pMainFrame->GetChildFrames().size(), 1u);  // the frames went with their documents
}

TEST_F(DocTemplateTest, DocumentStringsSplitIntoTheirParts) {
    // The extension field can hold several patterns. ".mid;*.rmi" is split at the semicolon and
    // stripped of star and dot, which gives mid and rmi; the first of them is the default
    // extension.
    CDocTemplate* midi = AddTemplate("\nMid\nMid Document\nMIDI (*.mid;*.rmi)\n.mid;*.rmi\nMid.Document\nMid Document");
    EXPECT_EQ(midi->GetDocString(CDocTemplate::windowTitle), "");
    EXPECT_EQ(midi->GetDocString(CDocTemplate::docName), "Mid");
    EXPECT_EQ(midi->GetDocString(CDocTemplate::filterName), "MIDI (*.mid;*.rmi)");
    EXPECT_EQ(midi->GetDocString(CDocTemplate::filterExt), ".mid;*.rmi");
    EXPECT_EQ(midi->GetDocString(CDocTemplate::regFileTypeId), "Mid.Document");
    EXPECT_EQ(midi->GetDocString(CDocTemplate::regFileTypeName), "Mid Document");
    EXPECT_EQ(midi->GetExtensions(), (std::vector<std::string>{"mid", "rmi"}));
    EXPECT_EQ(midi->GetDefaultExtension(), "mid");
    // A template without a usable string has empty parts.
    CDocTemplate* none = AddTemplate("");
    EXPECT_EQ(none->GetDocString(CDocTemplate::filterExt), "");
    EXPECT_TRUE(none->GetExtensions().empty());
}

TEST_F(DocTemplateTest, NewDocumentsGetNumberedTitlesAndAFrameWithTheirView) {
    CDocTemplate* kind = AddTemplate(kTestDocString);
    CDocument* first = kind->OpenDocumentFile({});
    CDocument* second = kind->OpenDocumentFile({});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetTitle(), "Test1");
    EXPECT_EQ(second->GetTitle(), "Test2");
    TestView* view = FirstView(second);
    ASSERT_NE(view, nullptr);
    // The view has had its initial update by the time OpenDocumentFile returns, and had it once,
    // not again when its window was activated.
    EXPECT_EQ(view->m_nInitialUpdates, 1);
    EXPECT_EQ(view->GetDocument(), second);
    // The newest window is the active one, with its view active.
    EXPECT_EQ(m_pMainFrame->GetActiveFrame(), view->GetParentFrame());
    EXPECT_EQ(m_pMainFrame->GetActiveDocument(), second);
    EXPECT_EQ(view->GetParentFrame()->GetActiveView(), view);
    EXPECT_EQ(view->GetParentFrame()->GetWidget()->windowTitle(), "Test2");
}

TEST_F(DocTemplateTest, AFailedOpenLeavesNoDocumentAndNoWindow) {
    CDocTemplate* kind = AddTemplate(kTestDocString);
    // missing.tst is never written, so the document's own open step fails. By then the document
    // exists, and it has to be destroyed again, as the closing "~doc" in the log shows.
    EXPECT_EQ(kind->OpenDocumentFile(PathOf("missing.tst")), nullptr);
    EXPECT_EQ(kind->GetDocumentCount(), 0);
    EXPECT_TRUE(m_pMainFrame->GetChildFrames().empty());
    // The document was emptied before the open and tidied after it failed.
    EXPECT_EQ(m_log.lines, (std::vector<std::string>{"DeleteContents", "OnOpenDocument", "DeleteContents", "~doc"}));
}

TEST_F(DocTemplateTest, OpenChoosesTheTemplateByExtensionAndActivatesAnOpenDocument) {
    CDocTemplate* test = AddTemplate(kTestDocString);
    CDocTemplate* other = AddTemplate("\nOther\nOther\nOther Files\n.oth\nOther.Id\nOther");
    WriteFile("a.oth", "alpha");
    WriteFile("b.tst", "beta");
    // The application goes by the extension: .oth belongs to the kind registered second, so always
    // taking the first template would fail here.
    CDocument* a = m_pApp->OpenDocumentFile(PathOf("a.oth"));
    CDocument* b = m_pApp->OpenDocumentFile(PathOf("b.tst"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetDocTemplate(), other);
    EXPECT_EQ(b->GetDocTemplate(), test);
    EXPECT_EQ(static_cast<TestDocument*>(a)->m_text, "alpha");
    EXPECT_EQ(a->GetPathName(), PathOf("a.oth"));
    EXPECT_EQ(a->GetTitle(), "a.oth");
    EXPECT_EQ(m_pMainFrame->GetActiveDocument(), b);

    // Opening it again brings its window forward instead of a second copy.
    EXPECT_EQ(m_pApp->OpenDocumentFile(PathOf("a.oth")), a);
    // Mask 3 is 1 + 2 and covers both kinds, so a second copy of a.oth would make this 3.
    EXPECT_EQ(m_pApp->CountOpenDocuments(3), 2);
    EXPECT_EQ(m_pMainFrame->GetActiveDocument(), a);
}

TEST_F(DocTemplateTest, DeletingTheMainFrameOutrightClosesItsDocuments) {
    CDocTemplate* kind = AddTemplate(kTestDocString, true);
    ASSERT_NE(kind->OpenDocumentFile({}), nullptr);
    ASSERT_NE(kind->OpenDocumentFile({}), nullptr);
    delete m_pMainFrame;  // not destroyed first: its windows still leave their documents
    // Destroying the frame has to clear the application's pointer to it, or the application would
    // keep the address of a deleted window.
    EXPECT_EQ(m_pApp->m_pMainWnd, nullptr);
    EXPECT_EQ(kind->GetDocumentCount(), 0);
}

TEST_F(DocTemplateTest, ADocumentWindowOpensAtThreeQuartersOfTheFrameUnlessItsKindSizedIt) {
    CDocTemplate* kind = AddTemplate(kTestDocString);
    auto* frame = dynamic_cast<CMDIChildWnd*>(FirstView(kind->OpenDocumentFile({}))->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    const QSize client = m_pMainFrame->GetMdiArea()->viewport()->size();
    // QSize divides in floating point and rounds each side to the nearest integer: a width of 801
    // gives 2403 / 4 = 600.75, so 601. Plain integer division would give 600.
    EXPECT_EQ(frame->GetSubWindow()->size(), client * 3 / 4);

    // A size the kind gave before the window showed stays.
    auto* sized = new CMDIChildWnd;
    CCreateContext context;
    ASSERT_TRUE(sized->Create(0, m_pMainFrame, &context));
    sized->GetSubWindow()->resize(300, 200);
    sized->ActivateFrame();
    EXPECT_EQ(sized->GetSubWindow()->size(), QSize(300, 200));
    // No document was opened for this frame, so no closing document takes it away and the test
    // destroys it itself.
    sized->DestroyWindow();
}

TEST_F(DocTemplateTest, TheFirstWindowOpensMaximisedWhenTheFrameAsks) {
    CDocTemplate* kind = AddTemplate(kTestDocString);
    // Set before the first open, because the window takes its state while it opens.
    m_pMainFrame->SetMaximizeFirstChild(true);
    CDocument* first = kind->OpenDocumentFile({});
    auto* frame = dynamic_cast<CMDIChildWnd*>(FirstView(first)->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsZoomed());
    // Not the rule for later windows: the first one was restored meanwhile.
    frame->MDIRestore();
    CDocument* second = kind->OpenDocumentFile({});
    EXPECT_FALSE(dynamic_cast<CMDIChildWnd*>(FirstView(second)->GetParentFrame())->IsZoomed());
}

}  // namespace
}  // namespace lyr::test
