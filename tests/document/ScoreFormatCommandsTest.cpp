/*
 * Checks the commands that change the format of a score: unifying signatures, the question asked
 * after recognition, page setup, tempo and a fresh flow of the pages. Dialogs and the question are
 * answered from values the test sets beforehand. Each test then runs the command and looks at the
 * stored data, the undo depth, the reflows and the recorded rendering calls, because doing too
 * much work counts as a failure as well as doing too little.
 */
#include "document/ScoreFormatCommands.h"

#include <gtest/gtest.h>

#include <cstring>

#include "document/UnifyAfterRecognitionDlg.h"
#include "model/score/DocumentSettings.h"
#include "model/score/ViewSettings.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "tests/document/StructureFixture.h"

namespace lyr {
namespace {

// The question hook takes a plain function, which cannot carry state, so answer and observations
// pass through these globals. SetUp resets the count and the preset but not the answer, so a test
// that gets as far as the question must set its own.
int g_questions = 0;
int g_answer = 0;
int g_preset = -1;
int ScriptedQuestion(int flags) {
    ++g_questions;
    g_preset = flags;
    return g_answer;
}

class ScoreFormatCommandsTest : public test::StructureFixture {
protected:
    void SetUp() override {
        StructureFixture::SetUp();
        m_savedApp = AppSettingsBlock();
        m_savedView = ViewSettings();
        g_questions = 0;
        g_preset = -1;
    }
    void TearDown() override {
        AppSettingsBlock() = m_savedApp;
        ViewSettings() = m_savedView;
        StructureFixture::TearDown();
    }
    // Read as a signed 16-bit value straight from the score data, so the sign that marks a hidden
    // tempo is kept.
    static int Tempo(CEMFDoc& doc) {
        return fld::I16(ResolveScoreData(doc.GetScore()->GetData()).Bytes(), layout::data::kTempo);
    }

    test::ScriptedToolDialogs dialogs;
    ScopedHook<UnifyQuestionFunction> question{UnifyQuestionSlot(), &ScriptedQuestion};

private:
    ApplicationSettingsBlock m_savedApp;
    ViewSettingsBlock m_savedView;
};

// With nothing chosen the saved bytes stay the same, yet confirming the dialog still adds an undo
// step and renders once. Only Cancel leaves out both.
TEST_F(ScoreFormatCommandsTest, UnifyWithEveryBoxOffIsStillOneStepAndOneRendering) {
    CEMFDoc& doc = FreshDoc();
    const auto bytes = Bytes(doc);
    dialogs.unify = UnifyChoices{false, false, 1, 0, false};
    UnifySignatures(doc);
    EXPECT_EQ(Bytes(doc), bytes);
    EXPECT_EQ(renderer.Count("Rebuild 1 256"), 1);
    EXPECT_EQ(test::UndoDepth(doc), 1);

    dialogs.ok = false;
    UnifySignatures(doc);
    EXPECT_EQ(renderer.Count("Rebuild 1 256"), 1) << "Cancel does nothing";
}

TEST_F(ScoreFormatCommandsTest, DontShowWithYesUnifiesLaterRecognitionsWithoutAsking) {
    CEMFDoc& doc = FreshDoc();
    AppSettingsBlock().SetDWord(0, kAskUnifyAfterRecognition);
    DocumentSettings().SetWord(42, 0);
    // The answer lacks kUnifyKeepAsking, and that is what clears the ask bit checked below.
    g_answer = kUnifyAnswered | kUnifyYes;  // Yes with "Don't show this window again"
    UnifyAfterRecognition(doc);
    EXPECT_EQ(g_questions, 1);
    EXPECT_EQ(g_preset, 0);
    EXPECT_EQ(AppSettingsBlock().DWord(0) & kAskUnifyAfterRecognition, 0U);
    EXPECT_EQ(test::UndoDepth(doc), 1);

    // The question count stays at 1 while the undo depth reaches 2: the Yes itself was remembered,
    // not just the wish to be left alone.
    UnifyAfterRecognition(doc);
    EXPECT_EQ(g_questions, 1) << "not asked again";
    EXPECT_EQ(test::UndoDepth(doc), 2);
    EXPECT_EQ(renderer.Count("Rebuild 1 256"), 2);
}

TEST_F(ScoreFormatCommandsTest, NoOrAClosedQuestionLeavesTheScore) {
    struct Case {
        const char* what;
        int answer;
        bool askLater;
    };
    // A given No keeps or clears the ask bit according to kUnifyKeepAsking. Closing the window
    // returns 0, which lacks that flag too, but without kUnifyAnswered it is no answer and the ask
    // bit stays set.
    for (const Case& c : {Case{"No, keep asking", kUnifyAnswered | kUnifyKeepAsking, true},
                          Case{"No, don't show", kUnifyAnswered, false}, Case{"closed", 0, true}}) {
        SCOPED_TRACE(c.what);
        // A new document and fresh settings for each case, since the second case clears the ask
        // bit and would keep the third from asking.
        CEMFDoc& doc = NewScoreDoc();
        AppSettingsBlock().SetDWord(0, kAskUnifyAfterRecognition);
        DocumentSettings().SetWord(42, kUnifyAfterRecognitionBit);
        g_answer = c.answer;
        UnifyAfterRecognition(doc);
        EXPECT_EQ(g_preset, kUnifyYes) << "the last answer is preset";
        EXPECT_EQ((AppSettingsBlock().DWord(0) & kAskUnifyAfterRecognition) != 0, c.askLater);
        EXPECT_FALSE(doc.CanUndo());
    }
}

// Notes the application flags while the work copy is flowed onto pages.
class FlagNotingBuilder : public test::PlainScoreBuilder {
public:
    // The flags are taken on entry, before the copying, and the base class still counts the call
    // and does the work.
    int ReflowPagesFrom(CEMFScore& active, CEMFScore& work, PageTopRequest* request) override {
        flags.push_back(AfxGetApp()->m_nAppFlags);
        return PlainScoreBuilder::ReflowPagesFrom(active, work, request);
    }
    std::vector<std::uint32_t> flags;
};

TEST_F(ScoreFormatCommandsTest, PageSetupOfTheWholeScoreSetsTheScoreFrameAndEveryIndent) {
    // The builder reads its flags through AfxGetApp, which needs an application object to exist.
    CWinApp app;
    FlagNotingBuilder noting;
    // Takes the slot over from the fixture's builder for this test, so builder.reflows does not
    // move here; the noted flags count the reflows instead.
    ScopedHook<ScoreBuildHooks> noteFlags(ScoreBuildSlot(), &noting);
    CEMFDoc& doc = NewScoreDoc();
    // Adds a second part with a page, a system and a staff of its own, so the indent can be
    // checked beyond the part the cursor stands in.
    CEMFScore work(doc.GetHeader(), ScoreData{});
    ASSERT_TRUE(doc.BeginWorkCopy(work));
    ASSERT_EQ(work.InsertPart(kSeekNext, "second", ""), 1);
    ASSERT_EQ(work.InsertPage(0), 1);
    const RECT system{100, 300, 2400, 500};
    ASSERT_EQ(work.InsertSystem(0, &system), 1);
    ASSERT_EQ(work.InsertStaff(0, &system), 1);
    ASSERT_TRUE(doc.CommitWorkCopy(work));
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    // Drops what building the two parts recorded, so the checks below see the command alone.
    noting.flags.clear();
    renderer.calls.clear();

    // Even bytes get 40 plus their index and odd bytes 0, so pairs read low byte first give 40,
    // 42, 44 and so on. No two fields are equal, and a mixed-up one would show.
    for (std::size_t i = 0; i < dialogs.pageSetup.frame.size(); ++i)
        dialogs.pageSetup.frame[i] = static_cast<std::uint8_t>(i % 2 == 0 ? 40 + i : 0);
    dialogs.pageSetup.scope = 0;
    dialogs.pageSetup.indent = 3;
    const VovDocumentSettings savedDefaults = DocumentSettings();
    PageSetup(doc);

    // Comparing with a list of one entry proves both that the flag was set during the reflow and
    // that there was a single reflow. The next line checks that it was cleared afterwards.
    EXPECT_EQ(noting.flags, std::vector<std::uint32_t>{appflag::kPageSetupRebuild});
    EXPECT_EQ(app.m_nAppFlags & appflag::kPageSetupRebuild, 0U);
    const auto scoreFrame = ResolveScoreData(doc.GetScore()->GetData()).Bytes().subspan(layout::data::kFrame, 24);
    EXPECT_EQ(0, std::memcmp(scoreFrame.data(), dialogs.pageSetup.frame.data(), 24));
    for (int part = 0; part < 2; ++part) {
        ASSERT_TRUE(test::GoTo(doc, part, 0, 0, 0));
        EXPECT_NEAR(doc.GetScore()->GetFirstSystemIndent(0), 2.0, 0.01) << "part " << part << ": line 3 is 2 inches";
    }
    // The chosen paper is the next new score's.
    EXPECT_EQ(DocumentSettings().Byte(newdocument::kPaperType), dialogs.pageSetup.frame[layout::frame::kKind]);
    EXPECT_EQ(DocumentSettings().Word(newdocument::kPageWidth), fld::U16(dialogs.pageSetup.frame, layout::frame::kWidth));
    DocumentSettings() = savedDefaults;
    EXPECT_EQ(renderer.Count("Rebuild 0 256"), 1);
}

TEST_F(ScoreFormatCommandsTest, AHiddenTempoIsStoredNegativeWithoutAReflow) {
    CEMFDoc& doc = FreshDoc();
    // Taken after the document is made, so only reflows caused by the tempo command are compared.
    const int reflows = builder.reflows;
    dialogs.tempo = TempoChoices{false, 96, 4};
    SetTempo(doc);
    EXPECT_EQ(Tempo(doc), -96);
    EXPECT_EQ(builder.reflows, reflows);
    EXPECT_TRUE(doc.IsModified());

    dialogs.tempo = TempoChoices{true, 132, 4};
    SetTempo(doc);
    EXPECT_EQ(Tempo(doc), 132);
    EXPECT_EQ(builder.reflows, reflows + 1);
    // The stored -96 comes back to the dialog as two values, a hidden mark and a speed of 96, so
    // the sign never reaches the user.
    EXPECT_FALSE(dialogs.openedTempo.markVisible) << "the dialog opened on the hidden mark";
    EXPECT_EQ(dialogs.openedTempo.bpm, 96);
}

TEST_F(ScoreFormatCommandsTest, FormatScoreIsOneWorkCopyWithoutRendering) {
    CEMFDoc& doc = FreshDoc();
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    // Sets the two bits by hand; finding them cleared afterwards shows that the command really
    // handled the part.
    doc.GetScore()->GetRowPartBlock(0)[layout::part::kFlags] |= 0x0C;
    EXPECT_EQ(FormatScore(doc), 1);
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    EXPECT_EQ(doc.GetScore()->GetRowPartBlock(0)[layout::part::kFlags] & 0x0C, 0) << "the part was flowed again";
    EXPECT_EQ(test::UndoDepth(doc), 1);
    EXPECT_EQ(renderer.Count("Rebuild 0 256"), 0);
    // A refused reflow must come back as 0 from the command itself.
    builder.failReflow = true;
    EXPECT_EQ(FormatScore(doc), 0);
}

}  // namespace
}  // namespace lyr
