// Save As with the seven save types, and what opening a score sets up: the
// record ids above the file's, the warning for missing page images.

#include <gtest/gtest.h>

#include "document/MidiLinkHooks.h"
#include "document/ScoreAppFlags.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/records/StaffStream.h"
#include "tests/document/ScoreDocFixture.h"
#include "tests/document/ScoreSourceFakes.h"

namespace lyr {
namespace {

using namespace layout;

// These tests drive Save As and opening through the document, with the file dialog answered by a
// scripted chooser and the exporters replaced by recording fakes. The chosen type decides the
// path: the .vov type saves the document and renames it, while the MIDI, NIFF and FFIN types write
// a copy and leave name and modified state alone. DoSave therefore returns false even after a
// successful export. The opening tests save a score first, then open it in a new document and
// check the id counter and the warnings.
class ScoreSaveTypesTest : public test::ScoreDocFixture {
protected:
    void SetUp() override {
        ScoreDocFixture::SetUp();
        m_savedFlags = AppSettingsFlags();
        // With every setting off, none of the optional questions appears unless a test turns it
        // on.
        SetAppSettingsFlags(0);
    }
    void TearDown() override {
        SetAppSettingsFlags(m_savedFlags);
        ScoreDocFixture::TearDown();
    }

    // The save dialog answers the file in the temporary folder with the type.
    std::unique_ptr<ScopedFileChooser> ChooseType(const std::string& name, int type) {
        // The caller must keep the returned pointer, because the chooser answers only as long as
        // it lives. Name and type are held by value since the function outlives this call. Types
        // count from 1 in the order of the dialog's filters: 1 is .vov (filter 0) and 7 is .fin
        // (filter 6).
        return std::make_unique<ScopedFileChooser>([this, name, type](const FileDialogRequest& request) {
            requests.push_back(request);
            return FileDialogAnswer{true, {(folder / name).string()}, type};
        });
    }

    // Every request the dialog received, in order, for tests that check what was proposed.
    std::vector<FileDialogRequest> requests;
    test::RecordingMidiLink link;
    ScopedHook<MidiLinkHooks> linkGuard{MidiLinkSlot(), &link};
    // As with the other pairs, the fake comes before its guard, so it outlives its place in the
    // slot.
    test::RendererFlags renderer;
    ScopedHook<ScoreMidiHooks> rendererGuard{ScoreMidiSlot(), &renderer};
    test::RecordingNiff niff;
    ScopedHook<NiffExchange> niffGuard{NiffExchangeSlot(), &niff};
    test::RecordingShell shell;
    ScopedHook<DocumentShell> shellGuard{DocumentShellSlot(), &shell};
    test::RecordingTools tools;
    ScopedHook<ScoreToolDialogs> toolsGuard{ScoreToolDialogsSlot(), &tools};

private:
    std::uint32_t m_savedFlags = 0;
};

TEST_F(ScoreSaveTypesTest, TheDialogOffersTheSevenTypesAndProposesTheFileNameWithoutFolderOrExtension) {
    CEMFDoc& doc = NewScoreDoc();
    doc.SetPathName((folder / "waltz.vov").string());
    // The remembered folder must win over the folder of the file itself, which is a different one
    // here.
    AutoSaveConfig().dirSaveEmf = "/remembered/";
    ScopedFileChooser cancel([this](const FileDialogRequest& request) {
        requests.push_back(request);
        // An empty answer is a cancel, so DoSave returns false and the document stays as it was
        // for the second request.
        return FileDialogAnswer{};
    });
    EXPECT_FALSE(doc.DoSave({}));
    // Without a path the proposed name has to come from the title.
    doc.SetPathName({});
    doc.SetTitle("Untitled");
    EXPECT_FALSE(doc.DoSave({}));
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[0].fileName, "waltz");
    EXPECT_EQ(requests[0].initialDir, "/remembered/");
    EXPECT_EQ(requests[1].fileName, "Untitled");
    ASSERT_EQ(requests[0].filters.size(), 7U);
    EXPECT_EQ(requests[0].filters[0].name, "VOV File (*.vov)");
    EXPECT_EQ(requests[0].filters[6].name, "FFIN for Finale File Format (*.fin)");
}

TEST_F(ScoreSaveTypesTest, AVovSaveClearsModifiedDeletesOnlyItsOwnBackupAndNamesTheDocument) {
    DocumentSettings().SetByte(8, 1);
    DocumentSettings().SetWord(2, 0);
    CEMFDoc& doc = NewScoreDoc();
    CEMFDoc& other = NewScoreDoc();
    doc.SetModifiedFlag(true);
    other.SetModifiedFlag(true);
    // Both modified documents have their backup at this point, so a count of 1 after the save
    // shows that just one was removed.
    ASSERT_EQ(Backups().size(), 2U);
    auto chooser = ChooseType("song.vov", 1);
    EXPECT_TRUE(doc.DoSave({}));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), (folder / "song.vov").string());
    EXPECT_EQ(Backups().size(), 1U) << "the other document's backup stays";
    EXPECT_TRUE(other.IsModified());
    // The folder of the chosen file is remembered with a slash at its end, ready for the next
    // dialog.
    EXPECT_EQ(AutoSaveConfig().dirSaveEmf, folder.string() + "/");
    EXPECT_EQ(link.calls.back(), "MatchTrackNames " + (folder / "song.vov").string() + " song.vov");
}

TEST_F(ScoreSaveTypesTest, AMidiSaveKeepsTheDocumentAndReportsAFailedWrite) {
    class FailingLink : public test::RecordingMidiLink {
    public:
        bool WriteSong(ScoreHeader header, ScoreData data, const std::string& path, int mode) override {
            // The base class records the call first, so a write that fails appears in the calls as
            // well.
            RecordingMidiLink::WriteSong(header, data, path, mode);
            return written;
        }
        bool written = true;
    } failing;
    ScopedHook<MidiLinkHooks> failingGuard(MidiLinkSlot(), &failing);
    CEMFDoc& doc = NewScoreDoc();
    doc.SetPathName((folder / "old.vov").string());
    doc.SetModifiedFlag(true);
    for (const bool written : {true, false}) {
        SCOPED_TRACE(written);
        failing.written = written;
        sink.Clear();
        auto chooser = ChooseType("song.mid", 3);
        // False for the successful write too: the document has not been saved in its own format,
        // so its path, title and modified mark must stay.
        EXPECT_FALSE(doc.DoSave({}));
        EXPECT_EQ(failing.calls.back(), "WriteSong " + (folder / "song.mid").string() + " 2");
        EXPECT_EQ(doc.GetPathName(), (folder / "old.vov").string());
        EXPECT_EQ(doc.GetTitle(), "old.vov");
        EXPECT_TRUE(doc.IsModified());
        ASSERT_EQ(sink.Messages().size(), 1U);
        // Success and failure both give one message; the icon tells them apart.
        EXPECT_EQ(sink.Messages()[0].icon, written ? MsgIcon::Information : MsgIcon::Exclamation);
    }
    // The next plain Save writes ".vov" again.
    EXPECT_TRUE(doc.DoSave(doc.GetPathName()));
    // The MIDI export was type 3. If that type stuck, a plain Save would write MIDI data under the
    // .vov name.
    EXPECT_EQ(doc.m_nSaveType, 1);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ScoreSaveTypesTest, TheArticulationQuestionChoosesThePlainRendering) {
    CEMFDoc& doc = NewScoreDoc();
    SetAppSettingsFlags(appsetting::kAskArticulations);
    shell.answer = 0;  // Remove Articulations
    shell.tick = true;
    // Renderings from making the document are dropped, so the log holds those of the save alone.
    renderer.log.clear();
    auto chooser = ChooseType("song.mid", 2);
    doc.DoSave({});
    EXPECT_EQ(shell.asked.size(), 1U);
    // The mode is 1 here, against 2 in the MIDI test where type 3 is chosen and no question is
    // asked.
    EXPECT_EQ(link.calls.back(), "WriteSong " + (folder / "song.mid").string() + " 1");
    EXPECT_EQ(renderer.log, (std::vector<std::string>{"Rebuild 0 0 plain", "Rebuild 0 0"}))
        << "the whole score rendered without articulations for the file, then with them again";
    // The tick cleared the bit that asks, and the answer to remove the articulations leaves no
    // other bit set.
    EXPECT_EQ(AppSettingsFlags(), 0U) << "not asked again, the articulations removed";
}

TEST_F(ScoreSaveTypesTest, NiffOfSeveralScorePartsSaysEachGoesToItsOwnFile) {
    for (const int parts : {1, 3}) {
        SCOPED_TRACE(parts);
        CEMFDoc& doc = NewScoreDoc();
        SetCurrentScore(doc.GetHeader());
        // A new score already has one part, so the loop starts at 1 and adds two more for a total
        // of 3.
        for (int part = 1; part < parts; ++part)
            test::AppendPart(doc.GetHeader(), doc.GetScore()->GetData(), "more", 1, {2});
        sink.Clear();
        auto chooser = ChooseType("song.nif", 6);
        EXPECT_FALSE(doc.DoSave({}));
        std::vector<std::string> texts;
        for (const auto& message : sink.Messages()) texts.push_back(message.text);
        // The note comes before the export's own message, and a score with a single part does not
        // get it.
        if (parts == 3) {
            ASSERT_EQ(texts.size(), 2U);
            EXPECT_EQ(texts[0], "This VOV contains 3 score parts.\nEach one will be saved in a separate file.");
        } else {
            EXPECT_EQ(texts.size(), 1U) << "only the export's outcome";
        }
        EXPECT_EQ(niff.exports.back(), "NIFF " + (folder / "song.nif").string() + " 10");
    }
}

TEST_F(ScoreSaveTypesTest, AnExportFromTheClosePromptKeepsTheDocumentOpenAndModified) {
    CEMFDoc& doc = NewScoreDoc();
    doc.SetModifiedFlag(true);
    for (const int type : {4, 7}) {
        SCOPED_TRACE(type);
        auto chooser = ChooseType(type == 7 ? "song.fin" : "song.nif", type);
        // Yes asks to save, but choosing an export type leaves the changes unsaved. SaveModified
        // must then return false, or closing would lose them.
        sink.Answer(MsgAnswer::Yes);  // save the changes
        EXPECT_FALSE(doc.SaveModified()) << "the document stays open";
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.GetPathName(), "");
    }
    // One export for each type, so both files were written even though the document was kept open.
    EXPECT_EQ(niff.exports.size(), 2U);
    EXPECT_EQ(niff.exports.back(), "FFIN " + (folder / "song.fin").string());
}

TEST_F(ScoreSaveTypesTest, AFailedExportSaysWhyInOneMessage) {
    CEMFDoc& doc = NewScoreDoc();
    // A result other than 0 makes the fake exporter fail, and the cause is the text that must
    // reach the user.
    niff.result = 1;
    niff.failureCause = "The disk is full.";
    for (const int type : {6, 7}) {
        SCOPED_TRACE(type);
        const std::string name = type == 7 ? "song.fin" : "song.nif";
        auto chooser = ChooseType(name, type);
        sink.Clear();
        EXPECT_FALSE(doc.DoSave({}));
        // Path and cause share one message, with no separate outcome message after it.
        ASSERT_EQ(sink.Messages().size(), 1U);
        EXPECT_EQ(sink.Messages()[0].text,
                  "The score could not be exported to\n" + (folder / name).string() + "\n\nThe disk is full.");
    }
    niff.result = 0;
    niff.failureCause.clear();
}

TEST_F(ScoreSaveTypesTest, TheSibeliusAdviceCanStopTheExportOrRunTheErrorCheck) {
    CEMFDoc& doc = NewScoreDoc();
    const struct {
        int answer;
        bool tick;
        std::size_t exports;
        int errorChecks;
        bool adviceStays;
    } cases[] = {{0, true, 1, 0, false}, {1, false, 0, 1, true}, {2, false, 0, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // The first case clears this bit, so it is set again for each one; otherwise the later
        // cases would not be asked.
        SetAppSettingsFlags(appsetting::kSibeliusAdvice);
        niff.exports.clear();
        tools.errorChecks = 0;
        shell.answer = c.answer;
        shell.tick = c.tick;
        auto chooser = ChooseType("song.nif", 5);
        doc.DoSave({});
        EXPECT_EQ(niff.exports.size(), c.exports);
        EXPECT_EQ(tools.errorChecks, c.errorChecks);
        EXPECT_EQ((AppSettingsFlags() & appsetting::kSibeliusAdvice) != 0, c.adviceStays);
    }
}

// Gives the opening tests a name of their own while they share the fixture's fakes and settings.
class ScoreOpenTest : public ScoreSaveTypesTest {};

TEST_F(ScoreOpenTest, TheRecordIdsGoOnAboveTheOpenedScores) {
    CEMFDoc& doc = NewScoreDoc();
    const auto path = folder / "ids.vov";
    // A dynamic whose group id is 5000.
    SetCurrentScore(doc.GetHeader());
    const auto record = test::PutRecord(doc.GetScore()->GetData(), kTypeDyna);
    ASSERT_FALSE(record.empty());
    // The id is written straight into the record, so the counter does not know about it and has to
    // learn it from the file.
    fld::SetU16(record, 16, 5000);
    ASSERT_TRUE(doc.OnSaveDocument(path.string()));
    const std::uint16_t before = EmfCurrentId();
    // The counter is set far below 5000. Ids above 5000 can then come only from what opening found
    // in the file.
    EmfSetCurrentId(3);
    CEMFDoc& opened = NewDoc();
    ASSERT_TRUE(opened.OnOpenDocument(path.string()));
    EXPECT_GT(EmfNextId(), 5000);
    EXPECT_GT(opened.GetScore()->NextGroupId(), 5000);
    // The higher value is kept, so that ids already given out are not given out again in later
    // tests.
    EmfSetCurrentId(std::max<std::uint16_t>(before, EmfCurrentId()));
}

TEST_F(ScoreOpenTest, AMissingImageWarnsAndTheScoreOpensAnyway) {
    for (const bool withImage : {true, false}) {
        SCOPED_TRACE(withImage);
        CEMFDoc& doc = NewScoreDoc();
        const ScoreData data = doc.GetScore()->GetData();
        SetCurrentScore(doc.GetHeader());
        if (withImage) {
            EmfResetCursor(data, 0);
            ASSERT_TRUE(EmfSeekPart(data, 0, 0) && EmfSeekPage(data, 0, 0));
            // The path is stored, but no such file is ever created in the folder.
            StoreFixedText(EmfPageImagePath(data, 0), (folder / "gone.tif").string());
        }
        const auto path = folder / "score.vov";
        ASSERT_TRUE(doc.OnSaveDocument(path.string()));
        // Messages from saving are dropped, and what is counted below comes from opening.
        sink.Clear();
        CEMFDoc& opened = NewDoc();
        ASSERT_TRUE(opened.OnOpenDocument(path.string()));
        // The mark follows the path stored in the score, not the presence of the file, so it is
        // set although the image is missing.
        EXPECT_EQ(opened.m_bHasPageImages, withImage);
        ASSERT_EQ(sink.Messages().size(), withImage ? 1U : 0U);
        if (withImage) {
            EXPECT_EQ(sink.Messages()[0].text,
                      "Invalid image associations.\nChoose \"Associate Image Files\" from \"View\" menu.");
        }
    }
}

}  // namespace
}  // namespace lyr
