// File > Recognize with Text (English) and Lyrics Under Last Staff of Systems
// over the engraved text page and the corpus song, as a user runs it: the new
// score holds each page's title, composer, tempo word, "D.C. al Fine" and its
// verses under their notes.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>

#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "document/EMFDoc.h"
#include "document/ScoreCommandIds.h"
#include "document/recognition/RecognitionDialogs.h"
#include "model/elements/ChordElements.h"
#include "model/elements/TaggedElements.h"
#include "model/score/DocumentSettings.h"
#include "model/score/EditScore.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "recognition/analysis/RecognitionOptions.h"
#include "recognition/analysis/RecognitionPageList.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/RecordingMessageSink.h"
#include "tests/support/TestPaths.h"

namespace lyr::test {
namespace {

constexpr std::size_t kLanguageAt = 41;
constexpr std::size_t kOptionWordAt = 42;
constexpr std::uint16_t kTextOption = 0x10;

// The options the Options tab of Begin Recognition stores: Text with English
// and Lyrics Under Last Staff of Systems.
void ChooseTextOptions() {
    VovDocumentSettings& settings = DocumentSettings();
    settings.SetByte(kLanguageAt, 1);
    settings.SetWord(kOptionWordAt, settings.Word(kOptionWordAt) | kTextOption | kRecognizeLyrics);
}

// Begin Recognition: the two pages, each file a score part of its own, with
// the text options chosen.
class TextPageDialogs : public RecognitionDialogs {
public:
    bool RecognitionOptions() override {
        ChooseTextOptions();
        return true;
    }
    bool BeginRecognition(RecognitionPageList& list) override {
        ChooseTextOptions();
        for (const char* file : {"tests/data/recognition/score_texts.tif", "tests/data/recognition/corpus/song.tif"}) {
            list.AddGroup(file);
            list.AddPage(SourcePath(file).string(), 1);
        }
        return true;
    }
};

// What one score part of the score holds.
struct PartTexts {
    std::vector<std::string> texts;
    int tempos = 0;
    std::vector<int> repeats;
    std::vector<std::string> firstVerse;  // the first staff of each system, chord by chord
};

std::vector<PartTexts> ReadScore(CEMFEditScore& score) {
    const ScoreData data = score.GetData();
    constexpr int row = kScratchRow;
    std::vector<PartTexts> parts;
    EmfResetCursor(data, row);
    for (int part = 0; EmfSeekPart(data, row, part == 0 ? 0 : kSeekNext) > 0; ++part) {
        PartTexts& placed = parts.emplace_back();
        for (int page = 0; EmfSeekPage(data, row, page == 0 ? 0 : kSeekNext) > 0; ++page) {
            for (int system = 0; EmfSeekSystem(data, row, system == 0 ? 0 : kSeekNext) > 0; ++system) {
                for (int staff = 0; staff < EmfStaffCount(data, row) && EmfSeekStaff(data, row, staff) > 0; ++staff) {
                    const StaffStreamView view(EmfCurrentStaffBlock(data, row));
                    for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
                        const std::uint32_t tag = view.TagAt(at);
                        const auto record = view.Stream().subspan(static_cast<std::size_t>(at));
                        if (tag == tag::kTemp) ++placed.tempos;
                        if (tag == tag::kRepe) placed.repeats.push_back(GetField(record, rec::repe::kKind));
                        if (tag == tag::kText) {
                            const char* text = CTextElement(&score, row, at).GetText();
                            placed.texts.emplace_back(text != nullptr && text[0] == 4 ? text + 2 : "");
                        }
                        if (tag != tag::kVrte || staff != 0) continue;
                        const char* lyric = CVrteElement(&score, row, at).GetLyric();
                        std::string line = lyric != nullptr && lyric[0] == 4 ? lyric + 2 : "";
                        placed.firstVerse.push_back(line.substr(0, line.find('\x04')));
                    }
                }
                EmfReleaseStaff(data, row);
            }
            EmfReleaseSystem(data, row);
        }
        EmfReleasePage(data, row);
    }
    EmfResetCursor(data, row);
    return parts;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : " ") + (word.empty() ? "_" : word);
    return out;
}

TEST(ScoreTextUserTest, RecognisedPagesBringTheirTitlesTempoRepeatAndVersesIntoTheScore) {
    ScopedXdgFolders folders;
    RecordingMessageSink messages;
    TextPageDialogs dialogs;
    const std::uint16_t options = DocumentSettings().Word(kOptionWordAt);
    std::vector<PartTexts> parts;
    int scores = 0;
    RunProgram(
        [&](CWinApp& app, CMainFrame& frame) {
            QAction* recognize = FindMenuAction(frame.menuBar(), scorecmd::kRecognize);
            EXPECT_NE(recognize, nullptr);
            if (recognize == nullptr) return;
            recognize->trigger();
            const std::vector<CDocument*> open = app.GetOpenDocuments(kMaskScore);
            scores = static_cast<int>(open.size());
            auto* doc = open.size() == 1 ? dynamic_cast<CEMFDoc*>(open.front()) : nullptr;
            if (doc != nullptr && doc->GetScore() != nullptr) parts = ReadScore(*doc->GetScore());
        },
        [&] {
            SetMessageSink(&messages);
            RecognitionDialogsSlot().Set(&dialogs);
        });
    DocumentSettings().SetWord(kOptionWordAt, options);
    EXPECT_EQ(scores, 1);
    ASSERT_EQ(parts.size(), 2u);
    const PartTexts& song = parts[0];
    EXPECT_EQ(song.texts, (std::vector<std::string>{"Evening Song", "Anna Berg"}));
    EXPECT_EQ(song.tempos, 1);
    EXPECT_EQ(song.repeats, std::vector<int>{3});
    EXPECT_EQ(Joined(song.firstVerse),
              "The sun goes down on hill and tree the birds are still and so are we good night");
    const PartTexts& corpus = parts[1];
    EXPECT_TRUE(corpus.texts.empty());
    EXPECT_EQ(Joined(corpus.firstVerse), "Sing a song of morning _ light up on _ the hill, sing it soft and low and sweet");
}

}  // namespace
}  // namespace lyr::test
