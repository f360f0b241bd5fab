#pragma once
// Words for the word-reading tests: shapes whose classifier result is set by
// hand, and a scorer that scripts what each shape (found by its page x range)
// reads as, so that merges and splits classify the unions and pieces they make.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ocr/engine/CharClassifier.h"
#include "ocr/engine/Dictionary.h"
#include "ocr/engine/DictionaryBuilder.h"
#include "ocr/engine/OcrAlphabet.h"
#include "ocr/engine/WordCase.h"
#include "ocr/engine/WordRecognition.h"
#include "tests/ocr/engine/OcrTestSupport.h"

namespace lyr::test {

// Every line of these tests: rows 0 to 19, the band's top 0 and bottom 20.
inline constexpr int kBandRows = 20;

using ScoreList = std::vector<std::pair<char, double>>;

inline double& TableOf(CharResult& result, char symbol) {
    return result.scores[static_cast<std::size_t>(OcrSymbolIndex(static_cast<std::uint8_t>(symbol)))];
}

// Sets the shape's result: it reads `symbol` at `score` (its raw score too),
// and the table holds the other scores given.
inline void SetReading(Shapestruct* shape, char symbol, double score, const ScoreList& others = {}) {
    CharResult* result = NewShapeResult(shape);
    result->scores.fill(0.0);
    result->symbol = static_cast<std::uint8_t>(symbol);
    result->rawScore = result->score = score;
    result->top = 0;
    result->bottom = kBandRows;
    TableOf(*result, symbol) = score;
    for (const auto& [other, value] : others) TableOf(*result, other) = value;
}

// A full-band box of the given width at x that reads as the symbol.
inline Shapestruct* ReadShape(int left, int width, char symbol, double score, const ScoreList& others = {}) {
    Shapestruct* shape = BoxShape(left, 0, width, kBandRows);
    SetReading(shape, symbol, score, others);
    return shape;
}

// A word of boxes 8 pixels wide, 2 apart, reading the text at the scores given
// (the last score repeats).
inline ShapeList* WordReading(std::string_view text, std::vector<double> scores) {
    ShapeList* word = NewShapeList();
    for (std::size_t k = 0; k < text.size(); ++k) {
        const double score = scores[std::min(k, scores.size() - 1)];
        AddShape(word, ReadShape(static_cast<int>(k) * 10, 8, text[k], score));
    }
    return word;
}

// A shape of the '#' pixels of the rows, the first row at `top`.
inline Shapestruct* ShapeFromRows(int left, int top, const std::vector<std::string>& rows) {
    Shapestruct* shape = NewShape();
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            if (rows[y][x] == '#') AddPoint(shape, left + static_cast<int>(x), top + static_cast<int>(y));
        }
    }
    return shape;
}

// What shapes read as when classified, by their x range; every other shape
// reads nothing (all scores 0). Installed for its lifetime.
class ScriptedScorer {
public:
    ScriptedScorer() { m_previous = SetCharScorer(&Score); Current() = this; }
    ~ScriptedScorer() {
        SetCharScorer(m_previous);
        Current() = nullptr;
    }
    ScriptedScorer(const ScriptedScorer&) = delete;
    ScriptedScorer& operator=(const ScriptedScorer&) = delete;

    void Reads(int xmin, int xmax, const ScoreList& scores) {
        CharScores& table = m_tables[{xmin, xmax}];
        table.fill(0.0);
        for (const auto& [symbol, value] : scores) table[static_cast<std::size_t>(OcrSymbolIndex(static_cast<std::uint8_t>(symbol)))] = value;
    }
    int Calls() const { return m_calls; }

private:
    static ScriptedScorer*& Current() {
        static ScriptedScorer* current = nullptr;
        return current;
    }
    static int Score(Shapestruct* shape, double, double, CharScores& scores) {
        ScriptedScorer* self = Current();
        ++self->m_calls;
        const auto found = self->m_tables.find({shape->xmin, shape->xmax});
        if (found == self->m_tables.end()) return -1;
        scores = found->second;
        return 0;
    }

    CharScorer* m_previous = nullptr;
    std::map<std::pair<int, int>, CharScores> m_tables;
    int m_calls = 0;
};

// The test's dictionary of the language, from UTF-8 words, written into the
// folder and loaded.
inline void UseDictionary(const std::filesystem::path& folder, int language, const std::vector<std::string>& utf8) {
    std::vector<std::string> words;
    for (const std::string& w : utf8) {
        auto word = DictionaryWordFromUtf8(w, language);
        ASSERT_TRUE(word) << w;
        words.push_back(*word);
    }
    WriteBytes(folder / DictionaryFileName(language), EncodeWordGraph(BuildWordGraph(words)));
    OcrLoadDictionary(kLanguageNone, nullptr);
    ASSERT_EQ(OcrLoadDictionary(language, folder.string().c_str()), 0);
}

// The base of the word-reading tests: the networks, the language and what
// carries from word to word are put back after each.
class WordTest : public ImagingTest {
protected:
    void TearDown() override {
        ResetWordOcr();
        SetClassifierSet(kUprightSet);
        OcrLoadDictionary(kLanguageNone, nullptr);
        ImagingTest::TearDown();
    }
};

}  // namespace lyr::test
