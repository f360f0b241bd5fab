// File > Recognize with Text (English) and Lyrics Under Last Staff of Systems
// over the engraved text page and the corpus song, as a user runs it: the new
// score holds each page's title, composer, tempo word, "D.C. al Fine" and its
// verses under their notes, and its window draws them where the page has them.

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenuBar>
#include <QRect>

#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "document/EMFDoc.h"
#include "document/ScoreCommandIds.h"
#include "document/view/EMFView.h"
#include "document/recognition/RecognitionDialogs.h"
#include "model/elements/ChordElements.h"
#include "model/elements/TaggedElements.h"
#include "model/score/DocumentSettings.h"
#include "model/score/EditScore.h"
#include "model/score/ViewSettings.h"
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
#include "tests/app/ScoreWindowUser.h"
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

// Where score_texts.tif has the top left corner of its first staff; the
// score lays the page out on its own paper, so the drawn page is the
// engraved one moved by the margins.
constexpr POINT kEngravedFirstStaff{376, 277};
constexpr SIZE kEngravedPage{2126, 1772};

// The first page of the view's score as Edit > Copy draws it with nothing
// selected: the score alone, without the scanned image, black and white, in
// page units, cut to the engraved page so that its pixels are the page's.
QImage DrawnPage(CEMFView& view) {
    constexpr std::uint16_t kCopyScaled = 0x8000;  // view option: Copy at the view's zoom
    constexpr int kFullSize = 9;                     // zoom 100 %
    CEMFEditScore& score = *view.ScoreDocument()->GetScore();
    const ScoreData data = score.GetData();
    EmfResetCursor(data, kScratchRow);
    RECT staff{};
    if (EmfSeekPart(data, kScratchRow, 0) == 0 || EmfSeekPage(data, kScratchRow, 0) == 0 ||
        !score.SeekSystem(kScratchRow, 0) || !score.SeekStaff(kScratchRow, 0)) {
        return {};
    }
    score.GetStaffRect(kScratchRow, &staff);
    EmfResetCursor(data, kScratchRow);
    const POINT shift{staff.left - kEngravedFirstStaff.x, staff.top - kEngravedFirstStaff.y};

    ViewSettingsBlock& settings = ViewSettings();
    const std::uint16_t flags = settings.Word(vovviewblock::kFlags);
    settings.SetWord(vovviewblock::kFlags, static_cast<std::uint16_t>(flags & ~kCopyScaled));
    view.SetZoom(kFullSize, nullptr, nullptr);
    view.Tracker().rect = RECT{shift.x, shift.y, shift.x + kEngravedPage.cx, shift.y + kEngravedPage.cy};
    const QImage page = view.CopyPicture().convertToFormat(QImage::Format_RGB32);
    view.Tracker().rect = RECT{};
    settings.SetWord(vovviewblock::kFlags, flags);
    return page;
}

int InkIn(const QImage& page, const QRect& area) {
    int ink = 0;
    const QRect inside = area.intersected(page.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) ink += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    }
    return ink;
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
    QImage drawn;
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
            ScoreWindowUser user{frame};
            if (user.TakeActiveView()) drawn = DrawnPage(*user.view);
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

    // The window's first page: ink where score_texts.tif prints each word
    // (its box there, widened a little for the drawing's own fonts), none
    // where the page is blank. A text item stands on the baseline the page
    // gives it: nothing is drawn in the gap under the title.
    ASSERT_EQ(drawn.size(), QSize(kEngravedPage.cx, kEngravedPage.cy));
    struct Probe {
        const char* what;
        QRect area;
        bool ink;
    };
    const Probe probes[] = {
        {"the title", QRect(QPoint(805, 81), QPoint(1322, 149)), true},
        {"the tempo word", QRect(QPoint(484, 226), QPoint(682, 261)), true},
        {"D.C. al Fine", QRect(QPoint(1675, 728), QPoint(1994, 771)), true},
        {"the syllable \"sun\"", QRect(QPoint(666, 405), QPoint(747, 431)), true},
        {"the syllable \"stars\"", QRect(QPoint(650, 454), QPoint(763, 489)), true},
        {"the composer", QRect(QPoint(1780, 172), QPoint(2008, 215)), true},
        {"above the title", QRect(QPoint(200, 0), QPoint(2100, 40)), false},
        {"left of the title", QRect(QPoint(200, 60), QPoint(740, 170)), false},
        {"under the title", QRect(QPoint(805, 178), QPoint(1322, 200)), false},
        {"between the title and the composer", QRect(QPoint(1400, 20), QPoint(1740, 150)), false},
        {"under the last system", QRect(QPoint(60, 1260), QPoint(2060, 1740)), false},
    };
    for (const Probe& probe : probes) {
        const int ink = InkIn(drawn, probe.area.adjusted(-20, -10, 20, 10));
        if (probe.ink) EXPECT_GE(ink, 100) << probe.what;
        else EXPECT_EQ(ink, 0) << probe.what;
    }
}

}  // namespace
}  // namespace lyr::test
