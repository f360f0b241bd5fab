/*
 * Scores a shape against the OCR alphabet and stores the best symbol in the shape's result.
 * ClassifyCharacter takes raw scores from the installed scorer or, without one, from EvalSet,
 * which builds the inputs and runs the network for the shape's aspect class; Correct then weighs
 * them by size and place in the band, and the highest wins. A confident win feeds back through
 * AdaptLines into the caller's top and bottom, so the order in which shapes are classified affects
 * later results. The chosen set and the scorer are global and stay in force until changed.
 */
#include "ocr/engine/CharClassifier.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "ocr/engine/CharFeatures.h"
#include "ocr/engine/CharNets.h"
#include "ocr/engine/Dictionary.h"
#include "ocr/engine/OcrAlphabet.h"

namespace lyr {

namespace {

int g_set = kUprightSet;
CharScorer* g_scorer = nullptr;

constexpr int kFirstAccented = 83;
constexpr double kConfident = 0.95;

// The cast keeps codes from 0x80 up positive where char is signed.
int Index(char symbol) { return OcrSymbolIndex(static_cast<std::uint8_t>(symbol)); }

bool IsUpper(std::uint8_t code) { return code >= 'A' && code <= 'Z'; }
bool IsDigit(std::uint8_t code) { return code >= '0' && code <= '9'; }
bool IsLower(std::uint8_t code) { return code >= 'a' && code <= 'z'; }

template <class Keep>
void DampAllBut(CharScores& scores, double factor, Keep keep) {
    const std::string_view alphabet = OcrAlphabet();
    for (int k = 0; k < kOcrSymbolCount; ++k) {
        if (!keep(static_cast<std::uint8_t>(alphabet[static_cast<std::size_t>(k)]))) scores[static_cast<std::size_t>(k)] *= factor;
    }
}

template <class Pick>
void DampOnly(CharScores& scores, double factor, Pick pick) {
    // DampAllBut multiplies what its predicate rejects, so the choice is negated to reach the
    // picked symbols.
    DampAllBut(scores, factor, [&pick](std::uint8_t code) { return !pick(code); });
}

double& ScoreOf(CharScores& scores, char symbol) { return scores[static_cast<std::size_t>(Index(symbol))]; }

bool IsMark(std::uint8_t code) { return code == '\'' || code == ',' || code == '.'; }

int EvalSet(int set, Shapestruct* shape, double top, double bottom, CharScores& scores) {
    // Cleared first: the network fills in just the symbols it outputs, and a failure below must
    // leave zeros.
    scores.fill(0.0);
    std::array<std::int32_t, kMostCharInputs> inputs{};
    const int aspectClass = CharInputs(shape, top, bottom, inputs);
    if (aspectClass < 0) return -1;
    const CharNetShape& net = CharNetShapeOf(set, aspectClass);
    // Sets the limit for net.hidden: a network with more than 64 hidden units would not fit.
    std::array<std::int32_t, 64> hidden{};
    std::array<std::int32_t, kOcrSymbolCount> outputs{};
    EvalCharNet(CharNetData(set, aspectClass), net.hidden, net.outputs, inputs.data(), hidden.data(), outputs.data());
    for (int k = 0; k < net.outputs; ++k) {
        // Outputs come in per mille and in the network's own symbol order, so they are placed by
        // symbol: 870 becomes 0.87.
        scores[static_cast<std::size_t>(Index(net.symbols[static_cast<std::size_t>(k)]))] = outputs[static_cast<std::size_t>(k)] / 1000.0;
    }
    return 0;
}

// The rule-based corrections by the shape's size and place in the band.
void Correct(CharScores& scores, const Shapestruct* shape, double top, double bottom, int fixedPitch, double pitch) {
    const double w = ShapeWidth(shape);
    const double h = ShapeHeight(shape);
    const double band = bottom - top;
    if (OcrGetLanguage() == kLanguageEnglish) {
        for (int k = kFirstAccented; k < kOcrSymbolCount; ++k) scores[static_cast<std::size_t>(k)] /= 3.0;
    }
    // A dash keeps its score if it is more than four times wider than high and at most a quarter
    // of the band high: 30 × 6 in a band of 40 passes.
    if (w <= 4 * h || 4 * h > band) ScoreOf(scores, '-') *= 0.1;
    // The shape starts more than a quarter of the band below its top, which speaks against tall
    // symbols.
    if ((shape->ymin - top) * 4 > band) {
        DampOnly(scores, 0.8, [](std::uint8_t c) { return IsUpper(c) || IsDigit(c) || c == 'l'; });
    }
    const bool tiny = h <= 4 && w <= 4;
    const bool narrowEnough = fixedPitch ? pitch >= 3 * w : pitch >= 2.5 * w;
    // Small shapes are settled here as marks and skip the later rules. In a band of 42 a shape may
    // be 14 high; with a pitch of 20 it may be 6 wide at fixed pitch and 8 otherwise. At most 4 ×
    // 4 pixels qualifies regardless of band and pitch.
    if ((3 * h <= band && narrowEnough) || tiny) {
        const bool nearerTop = std::fabs(shape->ymin - bottom) > std::fabs(shape->ymin - top);
        DampAllBut(scores, 0.1, IsMark);
        if (nearerTop) {
            // (s + 2) / 3 pulls a score towards 1 and lifts even 0 to 0.67, enough to beat the
            // symbols just damped.
            ScoreOf(scores, '\'') = (ScoreOf(scores, '\'') + 2) / 3;
        } else {
            ScoreOf(scores, ',') = (ScoreOf(scores, ',') + 2) / 3;
            double& period = ScoreOf(scores, '.');
            // A tiny shape favours the period over the comma: from 0 they reach 0.8 and 0.67.
            period = tiny ? (period + 4) / 5 : (period + 2) / 3;
        }
        return;
    }
    if (2 * h <= band) {
        if (static_cast<int>(5 * h / 2) <= band && 3 * w <= band && ScoreOf(scores, ',') > 0.8) {
            ScoreOf(scores, ',') = (ScoreOf(scores, ',') + 2) / 3;
        }
        // At most a quarter of the band high and too wide for a mark above: most likely a dash, so
        // 0.7 becomes 0.9.
        if (4 * h <= band) {
            ScoreOf(scores, '-') = (ScoreOf(scores, '-') + 2) / 3;
            DampAllBut(scores, 0.1, [](std::uint8_t c) { return c == '-' || IsMark(c); });
        } else {
            DampOnly(scores, 0.5, [](std::uint8_t c) { return IsUpper(c) || IsDigit(c) || c == 'f' || c == 'l' || c == 't'; });
        }
        return;
    }
    DampOnly(scores, 0.1, IsMark);
    // Too wide for one character. The factor hits all symbols alike, so the best one stays the
    // same, but its score drops and can no longer pass as confident. At a mean width of 10, a
    // shape 40 wide keeps 1/16.
    double factor = 1.0;
    if (fixedPitch && pitch > 0 && w > 1.25 * pitch) {
        const double excess = (w - pitch) * 20;
        factor = 1.0 / (excess * excess);
    } else if (!fixedPitch && pitch > 0 && w > 3 * pitch) {
        factor = 1.0 / ((w / pitch) * (w / pitch));
    } else if (w / h > 3) {
        factor = 1.0 / (w / h - 2);
    }
    if (factor != 1.0) {
        for (double& score : scores) score *= factor;
    }
}

// Moves the band towards a confidently read symbol: a full-height one sets
// both lines, one standing on the base line only the bottom (the band keeps
// its height); descenders and other signs say nothing.
void AdaptLines(std::uint8_t code, const Shapestruct* shape, double* top, double* bottom) {
    constexpr std::string_view kFullHeight = "123467AEFHIKLMNRTfhkl";
    constexpr std::string_view kDescending = "Pgjpqy";
    constexpr std::string_view kAccented = "\x9C\xE0\xE2\xE6\xE7\xE8\xE9\xEA\xEB\xEE\xEF\xF4\xF6\xF9\xFB\xFC";
    const char symbol = static_cast<char>(code);
    // The lines move a quarter of the way to the shape's edges: top 100 and ymin 96 give 99.
    if (kFullHeight.find(symbol) != std::string_view::npos) {
        *top = (3 * *top + shape->ymin) / 4;
        *bottom = (3 * *bottom + shape->ymax) / 4;
        return;
    }
    const bool standing = IsDigit(code) || IsUpper(code) || IsLower(code) || kAccented.find(symbol) != std::string_view::npos;
    if (!standing || kDescending.find(symbol) != std::string_view::npos) return;
    // Taken before the bottom moves, so that the top can follow it: band 100 to 140 with ymax 144
    // becomes 101 to 141.
    const double band = *bottom - *top;
    *bottom = (3 * *bottom + shape->ymax) / 4;
    *top = *bottom - band;
}

}  // namespace

// A value other than kItalicSet selects the upright set.
void SetClassifierSet(int set) { g_set = set == kItalicSet ? kItalicSet : kUprightSet; }

int GetClassifierSet() { return g_set; }

int EvalCharNetsUpright(Shapestruct* shape, double top, double bottom, CharScores& scores) {
    return EvalSet(kUprightSet, shape, top, bottom, scores);
}

int EvalCharNetsItalic(Shapestruct* shape, double top, double bottom, CharScores& scores) {
    return EvalSet(kItalicSet, shape, top, bottom, scores);
}

// Handing back the previous scorer lets a caller restore it afterwards.
CharScorer* SetCharScorer(CharScorer* scorer) { return std::exchange(g_scorer, scorer); }

void ClassifyCharacter(Shapestruct* shape, double* top, double* bottom, int fixedPitch, double pitch) {
    CharResult* result = NewShapeResult(shape);
    if (!result) return;
    CharScores scores{};
    const int failed = g_scorer ? g_scorer(shape, *top, *bottom, scores) : EvalSet(g_set, shape, *top, *bottom, scores);
    // The band this shape was judged in, stored before AdaptLines can change it.
    result->top = *top;
    result->bottom = *bottom;
    if (failed != 0) {
        // Nothing read: every score 0, so later steps pass the shape over.
        result->scores.fill(0.0);
        result->symbol = static_cast<std::uint8_t>(OcrAlphabet()[0]);
        result->rawScore = result->score = 0.0;
        return;
    }
    Correct(scores, shape, *top, *bottom, fixedPitch, pitch);
    int best = 0;
    // On a tie the symbol earlier in the alphabet wins.
    for (int k = 1; k < kOcrSymbolCount; ++k) {
        if (scores[static_cast<std::size_t>(k)] > scores[static_cast<std::size_t>(best)]) best = k;
    }
    result->symbol = static_cast<std::uint8_t>(OcrAlphabet()[static_cast<std::size_t>(best)]);
    result->scores = scores;
    result->rawScore = result->score = scores[static_cast<std::size_t>(best)];
    if (result->score > kConfident) AdaptLines(result->symbol, shape, top, bottom);
}

}  // namespace lyr
