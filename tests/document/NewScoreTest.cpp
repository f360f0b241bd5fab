// A new score document from the New Document dialog: the defaults it
// answers without the score tools, what a confirmed dialog hands over, the
// MIDI link made with it, and the sources that are not built yet.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/ScoreToolDialogs.h"
#include "model/setup/NewScoreSettings.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "tests/document/ScoreDocFixture.h"

namespace lyr {
namespace {

using namespace layout;

// The New Document dialog as a test answers it: it keeps what it was given,
// then applies `change` and answers `ok`.
class ScriptedNewScore : public ScoreToolDialogs {
public:
    bool NewScore(NewScoreMode mode, const CEMFScore* score, NewScoreSettings& settings) override {
        // The settings are copied before `change` touches them, so `given` shows what the document
        // proposed and not what the test made of it.
        given.push_back(settings);
        modes.push_back(mode);
        scores.push_back(score);
        // An empty std::function throws when it is called, so a test that sets no `change` simply
        // answers with the proposed settings.
        if (change) change(settings);
        return ok;
    }
    std::vector<NewScoreSettings> given;
    std::vector<NewScoreMode> modes;
    std::vector<const CEMFScore*> scores;
    std::function<void(NewScoreSettings&)> change;
    bool ok = true;
};

// The renderer's calls: synchronisation switched and whole renderings.
class RenderLog : public ScoreMidiHooks {
public:
    int EnableSync(int on) override {
        log.push_back("EnableSync " + std::to_string(on));
        // The earlier state is returned, so a caller can put back what it found instead of
        // assuming that synchronisation was on.
        const int was = sync;
        sync = on;
        return was;
    }
    void Rebuild(ScoreData, int row, int scope) override {
        log.push_back("Rebuild " + std::to_string(row) + " " + std::to_string(scope));
    }
    std::vector<std::string> log;
    int sync = 1;
};

// Notes whether the completing step ran, and on what.
class CompletingBuilder : public test::PlainScoreBuilder {
public:
    void CompleteNewScore(CEMFScore& score, const NewScoreSettings& settings) override {
        // The value tells three cases apart: 0 means that the step never ran, -1 that it ran on a
        // score without exactly one part, and otherwise it is the number of staves per system.
        completed = score.GetPartCount(0) == 1 ? settings.stavesPerSystem : -1;
    }
    int completed = 0;
};

class NewScoreTest : public test::ScoreDocFixture {
protected:
    std::string Text(const CEMFDoc& doc, std::size_t at) const {
        // The title is a field of fixed size. The string is built from a plain character pointer,
        // so it ends at the first zero byte and the padding behind it is left out; the field has
        // to contain such a byte.
        const auto bytes = doc.GetScore()->GetData().Bytes().subspan(at, data::kTitleSize);
        return std::string(reinterpret_cast<const char*>(bytes.data()));
    }
    // The link is declared before its guard, so the guard is destroyed first and the slot does not
    // point at a link that is gone.
    test::RecordingMidiLink link;
    ScopedHook<MidiLinkHooks> linkGuard{MidiLinkSlot(), &link};
};

TEST_F(NewScoreTest, TheDefaultDialogGivesAPageOfPianoSystemsAndNothingToUndo) {
    CEMFDoc& doc = NewScoreDoc();
    ASSERT_NE(doc.GetScore(), nullptr);
    const ScoreData data = doc.GetScore()->GetData();
    EmfResetCursor(data, 0);
    EXPECT_EQ(EmfPartCount(data, 0), 1);
    ASSERT_TRUE(EmfSeekPart(data, 0, 0));
    EXPECT_EQ(EmfPageCount(data, 0), 1);
    ASSERT_TRUE(EmfSeekPage(data, 0, 0));
    ASSERT_EQ(EmfSystemCount(data, 0), 5);
    for (int system = 0; system < 5; ++system) {
        ASSERT_TRUE(EmfSeekSystem(data, 0, system));
        EXPECT_EQ(EmfStaffCount(data, 0), 2) << system;
    }
    EXPECT_EQ(Text(doc, data::kTitle), "Untitled");
    EXPECT_EQ(fld::I16(data.Bytes(), data::kTempo), 120);
    // The cast turns the document's address into that of its EditScoreDocLink base, which is the
    // pointer the score keeps; the two addresses can differ within one object.
    EXPECT_EQ(doc.GetScore()->m_pDocLink, static_cast<EditScoreDocLink*>(&doc)) << "the score reaches the tempo store";
    const auto frameBytes = data.Bytes().subspan(data::kFrame, frame::kSize);
    EXPECT_EQ(fld::U16(frameBytes, frame::kWidth), 2550);
    EXPECT_EQ(fld::U16(frameBytes, frame::kHeight), 3300);
    // Building the score takes several changes to its data, but none of them may be left as a
    // step, or undo could take a new score apart.
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.m_bHasPageImages);
    EXPECT_TRUE(sink.Messages().empty());
}

TEST_F(NewScoreTest, TheConfirmedDialogsValuesMakeTheScoreAndCancelMakesNone) {
    ScriptedNewScore dialog;
    ScopedHook<ScoreToolDialogs> dialogGuard(ScoreToolDialogsSlot(), &dialog);
    dialog.change = [](NewScoreSettings& s) {
        s.title = "Sonatina";
        s.systems = 3;
        s.firstSystemIndent = 3;  // 2 inches
    };
    CEMFDoc& doc = NewScoreDoc();
    ASSERT_EQ(dialog.given.size(), 1u);
    EXPECT_EQ(dialog.given[0].tempo, 120) << "the dialog opens with tempo 120";
    EXPECT_EQ(dialog.given[0].title, "Untitled");
    EXPECT_EQ(dialog.modes[0], NewScoreMode::kNewScore);
    EXPECT_EQ(dialog.scores[0], nullptr);
    EXPECT_EQ(Text(doc, data::kTitle), "Sonatina");
    const ScoreData data = doc.GetScore()->GetData();
    EmfResetCursor(data, 0);
    ASSERT_TRUE(EmfSeekPart(data, 0, 0));
    ASSERT_TRUE(EmfSeekPage(data, 0, 0));
    EXPECT_EQ(EmfSystemCount(data, 0), 3);
    ASSERT_TRUE(EmfSeekSystem(data, 0, 0));
    // The setting is a choice and not a length: the 3 given above has to come back as about 2.0,
    // and the tolerance leaves room for rounding.
    EXPECT_NEAR(doc.GetScore()->GetFirstSystemIndent(0), 2.0, 0.01);
    EXPECT_FALSE(doc.CanUndo()) << "the indent belongs to the new score";

    // `change` is still in place, so the dialog alters the settings and then answers Cancel; no
    // score may come of them.
    dialog.ok = false;
    CEMFDoc& cancelled = NewDoc();
    EXPECT_FALSE(cancelled.OnNewDocument());
    EXPECT_EQ(cancelled.GetScore(), nullptr);
    EXPECT_FALSE(cancelled.GetHeader());
}

TEST_F(NewScoreTest, TheScoreIsBuiltWithSynchronisationOffThenRenderedIntoItsNewMidiLink) {
    RenderLog renderer;
    ScopedHook<ScoreMidiHooks> renderGuard(ScoreMidiSlot(), &renderer);
    CompletingBuilder completing;
    ScopedHook<ScoreBuildHooks> completingGuard(ScoreBuildSlot(), &completing);
    CEMFDoc& doc = NewScoreDoc();
    // The 2 is the default number of staves per system, so the step saw both the settings and a
    // score that already had its part.
    EXPECT_EQ(completing.completed, 2) << "the completing step ran on the set-up score";
    // An earlier link is closed before the new one is created. The document has no path or title
    // yet, so the two empty arguments of MatchTrackNames leave only the spaces between them.
    EXPECT_EQ(link.calls, (std::vector<std::string>{"CloseScore", "Create", "MatchTrackNames  ", "Update",
                                                     "SetModifiedFlag 0"}));
    EXPECT_EQ(link.linked, doc.GetScore()->GetData());
    // Three entries are required first, because the checks below index from the end and expect
    // three different calls.
    ASSERT_GE(renderer.log.size(), 3u);
    EXPECT_EQ(renderer.log.front(), "EnableSync 0");
    // Synchronisation comes back on just before the one whole rendering at the end, so the score
    // is rendered when it is complete.
    EXPECT_EQ(renderer.log[renderer.log.size() - 2], "EnableSync 1");
    EXPECT_EQ(renderer.log.back(), "Rebuild 1 256");
}

TEST_F(NewScoreTest, SourcesWhoseBuildersAreAbsentMakeNoDocumentAndAreCleared) {
    CWinApp app;
    ScriptedNewScore dialog;
    ScopedHook<ScoreToolDialogs> dialogGuard(ScoreToolDialogsSlot(), &dialog);
    for (const std::uint32_t source : {appflag::kFromRecognition, appflag::kFromMidi, appflag::kFromSystemTemplate,
                                       appflag::kFromScoreStructure, appflag::kFromNiff}) {
        SCOPED_TRACE(source);
        // A flag that names no source is set as well, to show that the clearing takes the source
        // bits alone and leaves this one.
        app.m_nAppFlags = source | appflag::kCdConversion;
        CEMFDoc& doc = NewDoc();
        EXPECT_FALSE(doc.OnNewDocument());
        EXPECT_EQ(doc.GetScore(), nullptr);
        EXPECT_EQ(app.m_nAppFlags, appflag::kCdConversion) << "the source bits are cleared, the others kept";
    }
    // These sources are turned down before the dialog is asked, so it has received no settings in
    // any round.
    EXPECT_TRUE(dialog.given.empty());
}

}  // namespace
}  // namespace lyr
