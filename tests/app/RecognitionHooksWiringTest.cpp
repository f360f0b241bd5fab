// After start-up symbol recognition switches the palette manager's tool
// class, inserts hairpins, triplets and barline endings through notation
// editing, and the tidy-up after a recognition gives every slur the voice of
// the stems along it; with Text on the page entry reaches the text driver and
// symbol recognition's questions about words are answered from its page.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "app/CompositionRoot.h"
#include "document/SlurStems.h"
#include "document/palettes/PaletteManager.h"
#include "model/score/DocumentSettings.h"
#include "model/score/EditModeBits.h"
#include "model/elements/ChordElements.h"
#include "model/elements/TaggedElements.h"
#include "model/score/EditScore.h"
#include "ocr/TextRecognitionContext.h"
#include "ocr/engine/Dictionary.h"
#include "platform/core/HookSlot.h"
#include "platform/core/MessageSink.h"
#include "recognition/RecognitionSteps.h"
#include "recognition/analysis/PageAnalysisEntry.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageRecognitionHooks.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "recognition/localizer/CurveFinder.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/MeasureColumnPass.h"
#include "recognition/localizer/RecognitionHooks.h"
#include "recognition/localizer/RecognitionOptions.h"
#include "recognition/notes/ChordMarks.h"
#include "recognition/notes/ShortLists.h"
#include "recognition/notes/StemStore.h"
#include "tests/recognition/localizer/LevelStave.h"
#include "tests/recognition/support/RecognitionHarness.h"
#include "tests/store/edits/SystemFixture.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

TEST(RecognitionHooksWiringTest, TheCurveWriterSwitchesThePaletteManagersToolClass) {
    CPaletteManager& palettes = PaletteManager();
    const std::uint32_t before = palettes.State();
    EXPECT_EQ(RecognitionCalls().SetToolBits(editmode::kClassMask, editmode::kInsert), 0u) << "no palettes headless";
    EXPECT_EQ(palettes.State(), before);
    {
        auto hooks = InstallProgramHooks();
        EXPECT_EQ(RecognitionCalls().SetToolBits(0, 0), before);
        const std::uint32_t now = RecognitionCalls().SetToolBits(editmode::kClassMask, editmode::kInsert);
        EXPECT_EQ(now & editmode::kClassMask, editmode::kInsert);
        EXPECT_EQ(palettes.State(), now);
        RecognitionCalls().SetToolBits(editmode::kClassMask, before & editmode::kClassMask);
    }
    EXPECT_EQ(palettes.State(), before);
}

class SlurVoiceWiringTest : public SystemFixture {
protected:
    void SetUp() override {
        SystemFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({1});
    }
};

TEST_F(SlurVoiceWiringTest, TheTidyUpsSlurCallGivesSlursTheVoiceOfTheirStems) {
    const int slur = Put(kTypeSlur, 90, 330);
    Set(slur, rec::curve::kLinkId, 7);
    Set(slur, rec::curve::kVoice, -1);
    PutChord(100, 120, 1, 2);
    PutChord(300, 320, 1, 2);
    const int end = Put(kTypeSluEnd, 90, 330);
    Set(end, rec::curve::kLinkId, 7);
    CEMFEditScore score(header, data);

    SlurStems().AttachSlursToStems(data);
    EXPECT_EQ(Field(slur, rec::curve::kVoice), -1) << "headless, slurs stay as recognition wrote them";

    auto hooks = InstallProgramHooks();
    SlurStems().AttachSlursToStems(data);
    EXPECT_EQ(Field(slur, rec::curve::kVoice), 2);
    EXPECT_EQ(Field(end, rec::curve::kVoice), 2);
}

// The curve writer's editing calls reach notation editing: a hairpin pair
// over selected chords, a triplet over three chords, the ending codes of the
// ending tools' table and an ending written into a barline.
TEST_F(SlurVoiceWiringTest, TheCurveWritersEditingCallsReachNotationEditing) {
    std::vector<int> chords;
    for (const int x : {100, 200, 300}) chords.push_back(PutChord(x, x + 12));
    const int bar = PutBarline(400);
    Set(bar, rec::barl::kKey.field, 400);
    CEMFEditScore score(header, data);
    const int top = StaffRect().top;
    const RECT span{kLeft + 95, top - 30, kLeft + 320, top + 5};  // down into the stems

    EXPECT_EQ(RecognitionCalls().EndingCode(16468), 0) << "headless, nothing";
    EXPECT_EQ(RecognitionCalls().TupletToolClick(score, tool::kTriplet, span), 0);

    auto hooks = InstallProgramHooks();
    RecognitionHooks& calls = RecognitionCalls();
    const std::uint32_t before = calls.SetToolBits(editmode::kClassMask, editmode::kInsert);
    EXPECT_EQ(calls.EndingCode(tool::kEndingStart), 15);
    EXPECT_EQ(calls.EndingCode(tool::kEndingEnd), 240);
    EXPECT_EQ(calls.EndingCode(tool::kTriplet), 0);

    for (const int chord : chords) Set(chord, rec::hdr::kFlags, rec::hdr::kRecordSelected);
    EXPECT_GT(calls.InsertHairpin(score, tool::kCrescendo, RECT{kLeft + 95, top + 60, kLeft + 320, top + 50}), 0);
    EXPECT_EQ(OffsetsOf(kTypeDyna).size(), 1u);

    EXPECT_GT(calls.TupletToolClick(score, tool::kTriplet, span), 0);
    EXPECT_EQ(OffsetsOf(kTypeTupl).size(), 1u);

    EXPECT_GE(calls.SetBarlineEndings(score, 400, 15, 1), 0);
    const int marked = OffsetsOf(kTypeBarl)[0];
    EXPECT_EQ(Field(marked, rec::barl::kEndings), 15);
    EXPECT_GT(calls.SetBarlineKind(score, 400, 15), 0);
    EXPECT_EQ(Field(marked, rec::barl::kKind), 129);
    calls.SetToolBits(editmode::kClassMask, before & editmode::kClassMask);
}


// Text recognition after start-up: the page entry reaches the driver only for
// a job with Text on, and symbol recognition's questions about words are
// answered from the page the driver read.
class TextRecognitionWiringTest : public SystemFixture {
protected:
    void SetUp() override {
        SystemFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({1});
        m_page = LoadEngravedPage("score_texts.tif");
        ASSERT_TRUE(m_page.m_pBits);
    }
    void TearDown() override {
        ImgFreeData(&m_page);
        OcrLoadDictionary(0, nullptr);
        SystemFixture::TearDown();
    }
    std::span<const std::uint8_t> Dib() const { return ImgGetDib(&m_page).Bytes(); }

    ImageObject m_page{};
};

// The program's hooks with an English page read by the driver, as the page
// entry leaves it before symbol recognition; the page's text ends with it.
class PageReadByDriver {
public:
    explicit PageReadByDriver(std::span<const std::uint8_t> dib) : m_driver(*TextRecognitionSlot().Get()) {
        m_read = m_driver.Prepare(dib, 1) != 0;
        if (m_read) m_driver.FindTextZones();
    }
    ~PageReadByDriver() { m_driver.End(); }
    PageReadByDriver(const PageReadByDriver&) = delete;
    PageReadByDriver& operator=(const PageReadByDriver&) = delete;
    bool Read() const { return m_read; }

private:
    std::unique_ptr<ProgramHooks> m_hooks = InstallProgramHooks();
    // The engine asks the progress sink whether to go on: a job's dialog says yes.
    RecordingProgress m_progress;
    ScopedHook<ProgressSink> m_running{ProgressSinkSlot(), &m_progress};
    TextRecognitionHooks& m_driver;
    bool m_read = false;
};

TEST_F(TextRecognitionWiringTest, AJobWithTextReachesTheDriverAndOneWithoutNeverDoes) {
    auto hooks = InstallProgramHooks();
    RecordingMessageSink messages;
    // The text pass's dictionary load shows that the driver was reached.
    const std::vector<std::uint8_t> bytes(Dib().begin(), Dib().end());
    for (const auto& [textOn, language, reached] : {std::tuple{0, 2, 0}, std::tuple{1, 2, 2}, std::tuple{1, 3, 3}}) {
        OcrLoadDictionary(0, nullptr);
        RecognitionJob job;
        job.pageDib = bytes;
        job.imagePath = "page.tif";
        job.textOn = textOn;
        job.language = language;
        RecognizePageImage(header, data, job);
        EXPECT_EQ(OcrGetLanguage(), reached) << "text " << textOn << ", language " << language;
        EXPECT_EQ(TextRecIsActive(), 0) << "the page's text context ends with the page";
    }
}

TEST_F(TextRecognitionWiringTest, SymbolRecognitionsWordQuestionsAreAnsweredFromThePageRead) {
    const RECT title{800, 75, 1330, 155};  // "Evening Song"
    RECT box{};
    char text[32] = "";
    {
        const PageReadByDriver page(Dib());
        ASSERT_TRUE(page.Read());
        EXPECT_TRUE(RecognitionCalls().TextWordInRect(title, box, text, sizeof text));
        EXPECT_EQ(std::string(text), "Evening");
        EXPECT_NEAR(box.left, 805, 3);
        EXPECT_NEAR(box.bottom, 149, 3);
        EXPECT_FALSE(RecognitionCalls().TextWordInRect(RECT{0, 0, 50, 50}, box, text, sizeof text));

        const std::vector<RecognizedChar> chars = RecognitionCalls().RecognizeTextInRect(title);
        std::string read;
        for (const RecognizedChar& c : chars) {
            if ((c.m_nFlags & kWordStart) != 0 && !read.empty()) read += ' ';
            read += c.m_cChar;
        }
        EXPECT_EQ(read, "Evening Song");
        ASSERT_FALSE(chars.empty());
        EXPECT_NEAR(chars.front().m_rcBox.left, 805, 3) << "boxes on the page, not the crop";
        EXPECT_NEAR(chars.back().m_rcBox.right, 1322, 3);
        EXPECT_EQ(chars.back().m_nFlags & kWordEnd, kWordEnd);
    }
    EXPECT_FALSE(RecognitionCalls().TextWordInRect(title, box, text, sizeof text)) << "no words headless";
    EXPECT_TRUE(RecognitionCalls().RecognizeTextInRect(title).empty());
}

// The page's words placed through the program's hooks: with Text on the
// title becomes a text item, the tempo word a tempo mark and the verses the
// melody's lyrics in the score the page was recognised into; with Text off
// nothing is placed.
TEST_F(TextRecognitionWiringTest, ARecognisedPagesWordsArePlacedOnlyWithText) {
    auto hooks = InstallProgramHooks();
    RecordingMessageSink messages;
    RecordingProgress progress;
    ScopedHook<ProgressSink> running{ProgressSinkSlot(), &progress};
    CEMFEditScore score(header, data);
    const std::vector<std::uint8_t> bytes(Dib().begin(), Dib().end());
    // Every text and tempo mark of the score part, page by page.
    auto placed = [&] {
        std::vector<std::string> texts;
        std::vector<std::string> lyrics;
        int tempos = 0;
        for (int page = 0; page < EmfPageCount(data, kScratchRow) || page == 0; ++page) {
            for (int system = 0; SeekTo(kScratchRow, 0, page, system) != 0; ++system) {
                for (int staff = 0; SeekTo(kScratchRow, 0, page, system, staff) == layout::kDepthStaff; ++staff) {
                    const StaffStreamView view(EmfCurrentStaffBlock(data, kScratchRow));
                    for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
                        if (view.TagAt(at) == tag::kTemp) ++tempos;
                        if (view.TagAt(at) == tag::kVrte) {
                            const char* lyric = CVrteElement(&score, kScratchRow, at).GetLyric();
                            if (lyric != nullptr && lyric[0] != 0) lyrics.emplace_back(lyric);
                        }
                        if (view.TagAt(at) != tag::kText) continue;
                        const char* text = CTextElement(&score, kScratchRow, at).GetText();
                        texts.emplace_back(text != nullptr ? text : "");
                    }
                }
            }
        }
        return std::tuple{texts, tempos, lyrics};
    };
    for (const int textOn : {0, 1}) {
        SCOPED_TRACE(textOn ? "text on" : "text off");
        const auto [textsBefore, temposBefore, lyricsBefore] = placed();
        RecognitionJob job;
        job.pageDib = bytes;
        job.imagePath = "page.tif";
        job.textOn = textOn;
        job.language = 1;
        RecognizePageImage(header, data, job);
        const auto [texts, tempos, lyrics] = placed();
        if (!textOn) {
            EXPECT_EQ(texts.size(), textsBefore.size());
            EXPECT_EQ(tempos, temposBefore);
            EXPECT_EQ(lyrics.size(), lyricsBefore.size());
            continue;
        }
        // Both verses under the melody's 18 notes.
        ASSERT_EQ(lyrics.size(), lyricsBefore.size() + 18);
        EXPECT_EQ(lyrics[lyricsBefore.size()], "\x04\x0DThe\x04\x0DThe");
        EXPECT_EQ(lyrics.back(), "\x04\x0Dnight\x04\x0Drest");
        EXPECT_EQ(tempos, temposBefore + 1) << "Andante";
        bool title = false;
        for (const std::string& text : texts) title = title || text.find("Evening Song") != std::string::npos;
        EXPECT_TRUE(title);
    }
}

// The sign stage asks the program whether a chord mark's box lies on a
// printed word: the tempo mark over the stave is a word, the space to its
// right is none.
TEST_F(TextRecognitionWiringTest, TheSignStageDropsAnUpBowOnAPrintedWordAndKeepsOneBesideIt) {
    const std::uint16_t savedOptions = DocumentSettings().Word(42);
    DocumentSettings().SetWord(42, static_cast<std::uint16_t>(savedOptions | kOptionText));
    CLocalizer& localizer = TheLocalizer();
    {
        const PageReadByDriver page(Dib());
        EXPECT_TRUE(page.Read());
        localizer.SetStaveParams(0, LevelStave(180, 2300, 290, 20, 10, 3), MakePageHeader(2480, 3508, kSetBitWhite),
                                 23, 25);
        // "Andante" spans 481..681 across rows 226..260.
        struct Mark {
            int stemX;
            RECT upBow;
            bool kept;
        };
        const Mark marks[] = {{560, RECT{560, 235, 572, 250}, false}, {760, RECT{755, 235, 767, 250}, true}};
        std::vector<CLocStem*> stems;
        for (const Mark& mark : marks) {
            CLocStem& stem = localizer.GetStaffStems(0).AddStem();
            stem.Reset();
            stem.SetStemAndChord(RECT{mark.stemX, 270, mark.stemX + 3, 350});
            stem.m_rcChord = RECT{mark.stemX - 20, 270, mark.stemX + 3, 350};
            stem.m_dwMarks = kMarkUpBow;
            stem.m_rcMarks[0] = mark.upBow;
            stems.push_back(&stem);
        }
        localizer.CheckChordMarks();
        for (std::size_t i = 0; i < stems.size(); ++i)
            EXPECT_EQ(stems[i]->m_dwMarks, marks[i].kept ? kMarkUpBow : 0u) << "up-bow at x " << marks[i].upBow.left;
    }
    ResetLocalizer();
    DocumentSettings().SetWord(42, savedOptions);
}

// The measure pass reads the text of a rectangle afresh: over the first
// lyric line, one box per printed word, where the page has it.
TEST_F(TextRecognitionWiringTest, CollectWordBoxesOverAPrintedLineGivesOneBoxPerWord) {
    const PageReadByDriver page(Dib());
    EXPECT_TRUE(page.Read());
    const RECT printed[] = {{525, 392, 613, 430}, {666, 405, 746, 430}, {806, 405, 904, 439},
                            {953, 392, 1074, 430}, {1175, 405, 1228, 430}};  // The sun goes down on
    CShortRect line{};
    line.Set(500, 386, 1260, 446);
    std::vector<std::uint16_t> list(kShortListWords, 0);
    list[0] = list[1] = kListHeaderWords;
    CollectWordBoxes(line, list.data(), kShortListWords);
    EXPECT_EQ(ListEntries(list.data()), 5);
    for (int i = 0; i < std::min(ListEntries(list.data()), 5); ++i) {
        const CShortRect& box = ListRect(list.data(), i);
        const RECT& word = printed[i];
        EXPECT_NEAR(box.left, word.left, 3) << "word " << i;
        EXPECT_NEAR(box.top, word.top, 3) << "word " << i;
        EXPECT_NEAR(box.right, word.right, 3) << "word " << i;
        EXPECT_NEAR(box.bottom, word.bottom, 3) << "word " << i;
    }
}

// A word that ends in a full stop still gives its box: the stop ends the
// word although it is no letter of it.
TEST_F(TextRecognitionWiringTest, CollectWordBoxesKeepsAWordEndingInAFullStop) {
    const PageReadByDriver page(Dib());
    EXPECT_TRUE(page.Read());
    CShortRect around{};
    around.Set(1660, 715, 1800, 785);  // "D.C." spans 1675..1785 across rows 728..770
    std::vector<std::uint16_t> list(kShortListWords, 0);
    list[0] = list[1] = kListHeaderWords;
    CollectWordBoxes(around, list.data(), kShortListWords);
    EXPECT_EQ(ListEntries(list.data()), 1);
    if (ListEntries(list.data()) == 1) {
        const CShortRect& box = ListRect(list.data(), 0);
        EXPECT_NEAR(box.left, 1675, 3);
        EXPECT_NEAR(box.top, 728, 3);
        EXPECT_GT(box.right, 1740) << "the C is in it";
        EXPECT_LE(box.right, 1788);
    }
}

}  // namespace
}  // namespace lyr::test
