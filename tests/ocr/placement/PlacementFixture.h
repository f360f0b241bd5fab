#pragma once
// A real score for placement: one page, a system of two staves (each 40
// high, page x 50 to 2400; staff 0 at page y 100, staff 1 at 180), its open
// document score object, and a text context on a blank page of 2500 x 1000
// whose words the tests lay down by hand. Row 0 stands at the page.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "imaging/library/DibHeader.h"
#include "model/elements/ChordElements.h"
#include "model/elements/TaggedElements.h"
#include "model/score/DocumentSettings.h"
#include "notation/layout/TextBlock.h"
#include "ocr/TextRecognitionContext.h"
#include "ocr/placement/LyricPlacement.h"
#include "ocr/placement/ScoreTextPlacement.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/RecognitionOptions.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/analysis/RunImageBuild.h"
#include "recognition/localizer/Localizer.h"
#include "store/blocks/PageScale.h"
#include "store/cursor/ScoreCursor.h"
#include "tests/model/support/HandleFixture.h"
#include "tests/recognition/support/PageSynth.h"

namespace lyr::test {

class PlacementFixture : public HandleFixture {
protected:
    static constexpr int kPageWidth = 2500;
    static constexpr int kPageHeight = 1000;
    static constexpr int kStaff0Top = 100;
    static constexpr int kStaff1Top = 180;
    static constexpr std::size_t kOptionWord = 42;

    void SetUp() override {
        HandleFixture::SetUp();
        if (HasFatalFailure()) return;
        BuildScore();
        if (HasFatalFailure()) return;
        ResetLocalizer();
        m_savedScale = EmfPageScale();
        m_savedPage = AnalysisPageHeader();
        m_savedOptions = DocumentSettings().Word(kOptionWord);
        ASSERT_EQ(TextRecSetPage(BlankPage(), 1, nullptr), 1);
        EmfReleasePage(data, 0);
    }
    void TearDown() override {
        TextRecEnd();
        FreeRunImage(CurrentAnalysisPage().rowRuns);
        FreeRunImage(CurrentAnalysisPage().columnRuns);
        EmfPageScale() = m_savedScale;
        AnalysisPageHeader() = m_savedPage;
        DocumentSettings().SetWord(kOptionWord, m_savedOptions);
        ResetLocalizer();
        HandleFixture::TearDown();
    }
    virtual void BuildScore() {
        Build({2});
        MakeScore(2);
    }

    static std::vector<std::uint8_t> BlankPage() {
        BitmapInfoHeader info;
        info.biWidth = kPageWidth;
        info.biHeight = kPageHeight;
        info.biBitCount = 1;
        info.biXPelsPerMeter = info.biYPelsPerMeter = 11811;
        const std::size_t stride = (kPageWidth + 31) / 32 * 4;
        std::vector<std::uint8_t> dib(BitmapInfoHeader::kSize + 8 + stride * kPageHeight, 0);
        WriteInfoHeader(dib, info);
        const std::uint8_t palette[8] = {255, 255, 255, 0, 0, 0, 0, 0};
        std::memcpy(dib.data() + BitmapInfoHeader::kSize, palette, sizeof palette);
        return dib;
    }

    // A word of the page; its line marks say where its line starts and ends.
    struct Word {
        std::string text;
        RECT box;
        int marks = 0;
        int confidence = 85;
        int size = 12;
        int style = 0;
    };
    static TextWord& Add(const Word& w) {
        TextWord word;
        word.text = w.text;
        word.box = w.box;
        word.lineMarks = static_cast<std::int16_t>(w.marks);
        word.confidence = static_cast<std::int16_t>(w.confidence);
        word.size = static_cast<std::int16_t>(w.size);
        word.style = static_cast<std::int16_t>(w.style);
        word.baseline = static_cast<std::int16_t>(w.box.bottom);
        return TextRecContext()->Words().emplace_back(word);
    }
    // Words of one line, left to right.
    static void AddLine(const std::vector<Word>& words) {
        for (std::size_t i = 0; i < words.size(); ++i) {
            Word w = words[i];
            w.marks = (i == 0 ? kFirstOfLine : 0) | (i + 1 == words.size() ? kLastOfLine : 0);
            Add(w);
        }
    }
    static std::vector<std::string> WordsLeft() {
        std::vector<std::string> texts;
        for (const TextWord& word : TextRecContext()->Words()) texts.push_back(word.text);
        return texts;
    }

    // The page's run images, painted by `paint` (nothing: a blank page).
    template <typename Paint>
    const RlePageImage& Runs(Paint paint) {
        EmfSetPageResolution(300);
        PageSynth page(kPageWidth, kPageHeight);
        paint(page);
        EXPECT_EQ(RebuildRunImages(page.Header(), page.Bits(), CurrentAnalysisPage()), 1);
        return CurrentAnalysisPage().rowRuns;
    }

    int Place() { return Place(CurrentAnalysisPage().rowRuns); }
    int Place(const RlePageImage& rows) {
        EmfReleasePage(data, 0);
        EmfSeekPage(data, 0, 0);
        return RecognizeScoreText(data, 0, rows);
    }

    // The records of a type on a staff of the system.
    std::vector<int> Records(int staff, int type) {
        EXPECT_TRUE(SystemFixture::On(0, 0, staff));
        return OffsetsOf(type);
    }
    // The texts of a staff: the written string without its style run, and the style.
    struct Text {
        std::string text;
        int style;
    };
    std::vector<Text> TextsOn(int staff) {
        std::vector<Text> texts;
        for (const int offset : Records(staff, kTypeText)) {
            CTextElement element(score.get(), 0, offset);
            std::string run = element.GetText() ? element.GetText() : "";
            texts.push_back(Text{run.size() >= 2 && run[0] == kRunMarker ? run.substr(2) : run,
                                 element.GetStyleIndex(false)});
        }
        return texts;
    }
    std::string LyricOf(int chord) {
        const char* lyric = CVrteElement(score.get(), 0, chord).GetLyric();
        return lyric ? lyric : "";
    }
    void SetOption(std::uint16_t bit, bool on) {
        const std::uint16_t word = DocumentSettings().Word(kOptionWord);
        DocumentSettings().SetWord(kOptionWord, on ? word | bit : word & ~bit);
    }

private:
    PageScale m_savedScale;
    PageHeader m_savedPage;
    std::uint16_t m_savedOptions = 0;
};

// A lyric line of syllables: each a marker, a code and the text.
inline std::string Verse(char code, const std::string& text) { return std::string{kRunMarker, code} + text; }

}  // namespace lyr::test
