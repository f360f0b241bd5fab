/*
 * Reads one word from its classified shapes. WordOcr may reread it with the italic networks,
 * applies the voted case, then lets BestHypo search recursively: at each depth a shape is kept,
 * split or merged with its neighbours, and CompleteReading scores the finished list against the
 * dictionary. The best score so far, shared in g_search, prunes weaker branches. The italic flag
 * and the hyphen prefix pass from one word to the next, so words must come in reading order, with
 * ResetWordOcr to forget them.
 */
#include "ocr/engine/WordRecognition.h"

#include <algorithm>
#include <string>
#include <utility>

#include "imaging/library/ErrorReport.h"
#include "ocr/engine/CharClassifier.h"
#include "ocr/engine/CharNets.h"
#include "ocr/engine/CharSplitting.h"
#include "ocr/engine/Dictionary.h"
#include "ocr/engine/DictionaryCorrection.h"
#include "ocr/engine/MergeHypotheses.h"
#include "ocr/engine/WordCase.h"
#include "ocr/engine/WordSearchState.h"

namespace lyr {

namespace {

// Best complete reading of the current word: score, case and dictionary status. BestHypo resets it
// at depth 0, and pruning compares against it.
WordSearchState g_search;
bool g_previousItalic = false;

// A shape scoring below this has its splits and merges tried before it is kept as it is.
constexpr double kKeepFloor = 0.25;
constexpr int kMostReadings = 100;
constexpr double kSureReading = 0.95;

// One alternative of a search step: its score and reading.
class Alternative {
public:
    // Holds at most one list and frees it if owned. Copying is forbidden because two holders would
    // free the same list.
    Alternative() = default;
    Alternative(const Alternative&) = delete;
    Alternative& operator=(const Alternative&) = delete;
    ~Alternative() { Drop(); }

    void Take(double score, ShapeList* list, bool owned) {
        Drop();
        m_score = score;
        m_list = list;
        m_owned = owned;
        m_tried = true;
    }
    // Used to keep the better of two splits: the loser ends up in the candidate and is freed with
    // it.
    void SwapWith(Alternative& other) {
        std::swap(m_score, other.m_score);
        std::swap(m_list, other.m_list);
        std::swap(m_owned, other.m_owned);
        std::swap(m_tried, other.m_tried);
    }
    bool Tried() const { return m_tried; }
    double Score() const { return m_tried ? m_score : 0.0; }
    // Hands the reading to the caller.
    void Give(ShapeList** reading, int* changed) {
        *reading = m_list;
        *changed = m_owned ? 1 : 0;
        // Ownership passes to the caller, so the destructor leaves the list alone. The caller must
        // free the reading when changed is 1.
        m_owned = false;
    }

private:
    void Drop() {
        if (m_owned) FreeShapeList(m_list);
        m_owned = false;
    }

    double m_score = 0.0;
    ShapeList* m_list = nullptr;
    bool m_owned = false;
    bool m_tried = false;
};

// Searches a new list (a split or a merge) from depth and keeps its best
// reading in the alternative when it scores higher. The list is the caller's
// to give; answers the search's score.
double SearchNewList(ShapeList* list, int depth, int wordCase, HypoContext& context, Alternative& into) {
    // New shapes can settle a word whose kind was undecided, so the vote is held again on the new
    // list.
    int listCase = wordCase;
    if (listCase == kCaseOther) {
        listCase = VoteWordCase(list);
        if (listCase != kCaseOther) ApplyWordCase(list, static_cast<WordCase>(listCase));
    }
    ShapeList* reading = nullptr;
    int changed = 0;
    const double score = BestHypo(list, &reading, &changed, depth, listCase, context);
    // A changed reading is another list, so the one searched is no longer needed. From here
    // exactly one list is left, and it is either taken or freed below.
    if (changed) FreeShapeList(list);
    // On a zero score or a stop the reading is taken whatever was held before, because the caller
    // then either gives up or hands back this very alternative.
    if (score == 0 || context.stop || !into.Tried() || score > into.Score()) {
        into.Take(score, changed ? reading : list, true);
    } else if (changed) {
        FreeShapeList(reading);
    } else {
        FreeShapeList(list);
    }
    return score;
}

// The corrected reading: the word with the shapes whose character changed
// replaced by copies carrying the new one. Null when a copy fails.
ShapeList* CorrectedReading(const ShapeList* word, const std::string& spelling) {
    // The spelling must have one character per shape. Changed characters go on fresh shape copies,
    // so the uncorrected word keeps its own reading; on a failure the partial copy is freed on
    // return.
    OwnedShapeList copy(CopyShapeList(word));
    if (!copy) {
        ImgReportError("BestHypo", "Out of memory (1)");
        return nullptr;
    }
    for (int k = 0; k < ShapeListCount(word); ++k) {
        const Shapestruct* shape = ShapeListGet(word, k);
        const auto code = static_cast<std::uint8_t>(spelling[static_cast<std::size_t>(k)]);
        if (ShapeChar(shape) == code) continue;
        Shapestruct* changed = CopyShape(shape);
        CharResult* result = changed ? NewShapeResult(changed) : nullptr;
        if (!result) {
            if (changed) FreeShape(changed);
            ImgReportError("BestHypo", "Out of memory (2)");
            return nullptr;
        }
        result->symbol = code;
        result->score = ShapeTableScore(changed, code);
        ShapeListReplace(copy.get(), k, changed);
    }
    return copy.release();
}

// Scores a list whose shapes have all been decided, then tries a dictionary correction if the word
// is unknown. A correction comes back as a new list with changed set to 1.
double CompleteReading(ShapeList* word, ShapeList** reading, int* changed, int wordCase, HypoContext& context) {
    const int n = ShapeListCount(word);
    if (++context.evaluations > kMostReadings) context.stop = true;
    int status = kWordNotSearched;
    double mean = 0.0;
    double minimum = 1.0;
    double score = ProbaWord(word, context.position, wordCase, &status, &mean, &minimum);
    // The longer the dictionary word, the weaker its worst character may be, since a chance match
    // is less likely. A 7-letter word with a minimum of 0.55 scores 1; a 4-letter word with the
    // same minimum keeps its mean.
    if (status == kWordInDictionary && ((n > 9 && minimum >= 0.25) || (n > 5 && minimum >= 0.5) || minimum >= 0.75)) score = 1.0;
    if (score > g_search.best) g_search = {score, wordCase, status};
    // The mean, not the lowered score, must beat the best so far: an unknown word with mean 0.8
    // may have scored just 0.4. A word that may be the second half of a hyphenated one is not
    // corrected, as it need not be a word by itself.
    const bool mayCorrect = status == kWordUnknown && OcrGetLanguage() != kLanguageNone && wordCase != kCaseDigit &&
                            (wordCase != kCaseOther || n < 5) && mean > g_search.best && n > 1 &&
                            !(context.position == kWordFirstOfLine && HyphenPrefixPending());
    if (mayCorrect) {
        std::string spelling = ShapeListText(word);
        double corrected = 0.0;
        const int found = n == 2 ? MatchShortWord(word, &spelling, &corrected) : BestApprox(wordCase, &spelling, word, &corrected);
        if (found && corrected > score) {
            if (ShapeList* copy = CorrectedReading(word, spelling)) {
                // A dictionary's capital is held to the size of the letter too.
                if (wordCase == kCaseMinus && n > 2) SizeWordInitial(copy);
                *reading = copy;
                *changed = 1;
                score = corrected;
                if (score > g_search.best) g_search = {score, wordCase, kWordInDictionary};
            }
        }
    }
    // The flag sits in the shared context, so the levels above see it as their calls return and
    // hand back what they have.
    if (score > kSureReading) context.stop = true;
    return score;
}

bool LowerCase(std::uint8_t code) { return IsSmallLetter(code); }

}  // namespace

WordSearchState& CurrentWordSearch() { return g_search; }

// An empty list answers 1, the starting value.
double MinCharScore(const ShapeList* word) {
    double minimum = 1.0;
    for (const Shapestruct* shape : word->items) minimum = std::min(minimum, ShapeScore(shape));
    return minimum;
}

double MeanCharScore(const ShapeList* word) {
    const int n = ShapeListCount(word);
    if (n == 0) return 0.0;
    double sum = 0.0;
    for (const Shapestruct* shape : word->items) sum += ShapeScore(shape);
    return sum / n;
}

// Scores of 0.25 or less count as zero but still divide: 0.9, 0.9 and 0.2 give 1.8 / 3 = 0.6.
double MeanConfidentScore(const ShapeList* word) {
    const int n = ShapeListCount(word);
    double sum = 0.0;
    for (const Shapestruct* shape : word->items) {
        if (ShapeScore(shape) > 0.25) sum += ShapeScore(shape);
    }
    return n == 0 ? 0.0 : sum / n;
}

// Answers the mean character score, lowered for an unknown word, and reports how the lookup went.
// Status matters to CompleteReading: a word found may be raised to 1, an unknown one may be
// corrected, and one not searched gets neither.
double ProbaWord(const ShapeList* word, int position, int wordCase, int* status, double* mean, double* minimum) {
    *mean = MeanCharScore(word);
    *minimum = MinCharScore(word);
    if (OcrGetLanguage() == kLanguageNone) {
        *status = kWordUnknown;
        return *mean;
    }
    if (wordCase == kCaseOther) {
        *status = kWordNotSearched;
        return *mean * 0.5;
    }
    if (wordCase == kCaseDigit) {
        *status = kWordUnknown;
        return *mean;
    }
    // Spares the lookup for a reading whose mean is already behind the best one.
    if (*mean < g_search.best) {
        *status = kWordNotSearched;
        return *mean;
    }
    const std::string text = ShapeListText(word);
    bool found = IsInDict(text, position == kWordLastOfLine ? 1 : 0) != 0;
    if (!found && position == kWordFirstOfLine && HyphenPrefixPending()) {
        const std::string& prefix = HyphenPrefix();
        found = IsInDict(prefix + text, 0) != 0;
        // The saved prefix ends in its hyphen, so both forms are tried: "recog-" and "nition" are
        // looked up as "recog-nition", then as "recognition".
        if (!found && !prefix.empty() && prefix.back() == '-') found = IsInDict(prefix.substr(0, prefix.size() - 1) + text, 0) != 0;
    }
    if (found) {
        *status = kWordInDictionary;
        return *mean;
    }
    *status = kWordUnknown;
    const std::uint8_t first = ShapeChar(ShapeListGet(word, 0));
    const bool confident = *minimum > 0.5;
    const bool secondSmall = ShapeListCount(word) > 1 && LowerCase(ShapeChar(ShapeListGet(word, 1)));
    double factor = 1.0;
    if (wordCase == kCaseAbbrev) {
        factor = confident ? 0.95 : 0.9;
    } else if (wordCase == kCaseMinus && (!IsCapitalLetter(first) || first == 'I')) {
        factor = confident ? 0.7 : 0.5;
    } else {
        factor = confident ? (secondSmall ? 0.9 : 0.95) : (secondSmall ? 0.75 : 0.8);
    }
    return *mean * factor;
}

// Shapes before depth are decided; this call settles the one at depth and recurses for the rest.
// The reading is word itself unless changed is set, in which case the caller owns a new list. A
// score of 0 ends the whole search.
double BestHypo(ShapeList* word, ShapeList** reading, int* changed, int depth, int wordCase, HypoContext& context) {
    *reading = word;
    *changed = 0;
    const int n = ShapeListCount(word);
    if (depth > kMostWordShapes) return 0.0;
    if (depth == 0) g_search = {};
    // The flag is looked at after a deeper call returns, so the path under way still runs on to a
    // finished or pruned reading.
    if (++context.steps > kMostSearchSteps) context.stop = true;
    if (depth >= n) return CompleteReading(word, reading, changed, wordCase, context);

    // Pruning, once some reading has a score.
    if (g_search.best > 0) {
        double sum = 0.0;
        int hopeless = 0;
        for (int k = 0; k < depth; ++k) {
            const double score = ShapeScore(ShapeListGet(word, k));
            sum += score;
            if (score < 0.02) ++hopeless;
        }
        // A poor start, or two characters near zero, is given up for a quarter of the mean score.
        if ((depth > 4 && sum / depth < 0.25) || hopeless > 1) {
            double all = 0.0;
            for (const Shapestruct* shape : word->items) all += ShapeScore(shape);
            return all / (4.0 * n);
        }
        // Assumes a perfect 1 for each undecided shape. With 6 shapes, 3 decided and summing to
        // 1.5, the bound is 4.5 / 6 = 0.75; if the best is already 0.8, the branch ends.
        const double optimistic = (sum + n - depth) / n;
        if (optimistic < g_search.best) return optimistic;
    }

    const Shapestruct* shape = ShapeListGet(word, depth);
    const double width = ShapeWidth(shape);
    const bool tooWide = context.fixedPitch ? width > 1.5 * context.pitch : width > 3.0 * context.pitch;
    Alternative keep, split, triple, pair;
    const auto keepAsIs = [&]() {
        ShapeList* kept = nullptr;
        int keptChanged = 0;
        const double score = BestHypo(word, &kept, &keptChanged, depth + 1, wordCase, context);
        keep.Take(score, kept, keptChanged != 0);
        return score;
    };
    bool postponed = false;
    if (tooWide) {
        // Too wide for one character: keeping it is not searched and gets a tenth of the mean, so
        // a reasonable split wins.
        keep.Take(MeanCharScore(word) * 0.1, word, false);
    } else if (ShapeScore(shape) >= kKeepFloor) {
        if (keepAsIs() == 0) return 0.0;
        if (context.stop) {
            keep.Give(reading, changed);
            return keep.Score();
        }
    } else {
        postponed = true;
    }

    // An alternative that answers 0 ends the search; a stop flag hands it back at once.
    const auto settle = [&](double score, Alternative& alternative) {
        if (score == 0) return 0;
        if (!context.stop) return 1;
        alternative.Give(reading, changed);
        return 2;
    };

    if (context.pitch < 300 && context.height < 300) {
        int memoryIndex = -1;
        const int count = TestSplit(word, depth, context.pitch, context.height, context.fixedPitch, wordCase, &memoryIndex);
        for (int k = 0; k < count; ++k) {
            ShapeList* pieces = GenereSplit(memoryIndex, word, depth, k);
            if (!pieces) continue;
            // A reading may not grow past the longest word searched.
            if (ShapeListCount(pieces) > kMostWordShapes) {
                FreeShapeList(pieces);
                continue;
            }
            Alternative candidate;
            // Starting at depth + 1 takes the first piece as decided; the later pieces can still
            // be split or merged.
            const double score = SearchNewList(pieces, depth + 1, wordCase, context, candidate);
            const int outcome = settle(score, candidate);
            if (outcome == 0) return 0.0;
            if (outcome == 2) return score;
            if (!split.Tried() || score > split.Score()) split.SwapWith(candidate);
        }
    }
    // Merges with the next two, then the next one.
    const int remaining = n - depth;
    struct MergeStep {
        int shapes;
        Alternative* into;
    };
    const MergeStep merges[] = {{3, &triple}, {2, &pair}};
    for (const MergeStep& step : merges) {
        // A merge needs its full number of shapes from depth on.
        if (remaining < step.shapes) continue;
        ShapeList* merged =
            step.shapes == 3
                ? TestFusion3(word, depth, context.pitch, context.height, context.fixedPitch, wordCase)
                : TestFusion2(word, depth, context.pitch, context.height, context.fixedPitch, wordCase, context.dpi);
        if (!merged) continue;
        const double score = SearchNewList(merged, depth + 1, wordCase, context, *step.into);
        const int outcome = settle(score, *step.into);
        if (outcome == 0) return 0.0;
        if (outcome == 2) return score;
    }
    // The doubtful shape is kept last, when the splits and merges may already have set a best
    // score that prunes it early.
    if (postponed) {
        if (keepAsIs() == 0) return 0.0;
    }

    // The highest; ties go to keeping, then splitting, then the merges.
    Alternative* chosen = &keep;
    for (Alternative* other : {&split, &triple, &pair}) {
        if (other->Tried() && (!chosen->Tried() || other->Score() > chosen->Score())) chosen = other;
    }
    if (!chosen->Tried()) return 0.0;
    // The alternatives not chosen free their lists when they go out of scope.
    chosen->Give(reading, changed);
    return chosen->Score();
}

namespace {

// Empties the split and merge memories when a word is done, however it ends:
// they are keyed by page x, and none may serve the next word.
struct WordMemories {
    WordMemories() = default;
    WordMemories(const WordMemories&) = delete;
    WordMemories& operator=(const WordMemories&) = delete;
    ~WordMemories() {
        ClearSplitCache();
        ClearFusion2Cache();
        ClearFusion3Cache();
    }
};

}  // namespace

double WordOcr(WordOcrRecord record) {
    const WordMemories memories;
    ShapeList* word = record.word;
    const int previousSet = GetClassifierSet();
    int italic = 0;

    // Read again with the italic networks when the word leans.
    const double threshold = g_previousItalic ? 0.8 : MeanConfidentScore(word);
    if ((g_previousItalic || threshold < 0.8) && IsItalic(ShapeListImg(word))) {
        if (ShapeList* clone = CloneShapeList(word)) {
            SetClassifierSet(kItalicSet);
            for (Shapestruct* shape : clone->items) {
                const CharResult* before = ShapeResult(shape);
                // Top and bottom are copied out before the old result is freed. Without a result
                // the shape's own box serves, with ymax + 1 as the bottom.
                double top = before ? before->top : shape->ymin;
                double bottom = before ? before->bottom : shape->ymax + 1;
                FreeShapeResult(shape);
                ClassifyCharacter(shape, &top, &bottom, record.fixedPitch, record.pitch);
            }
            if (MeanConfidentScore(clone) > threshold) {
                // The caller's list takes the italic shapes and the clone is freed with the old
                // ones. The word's image is dropped because it was made from the replaced shapes.
                // The italic set stays selected during the search below.
                std::swap(word->items, clone->items);
                word->image.reset();
                italic = 1;
            } else {
                SetClassifierSet(previousSet);
            }
            FreeShapeList(clone);
        } else {
            ImgReportError("WordOcr", "Out of Memory");
        }
    }
    g_previousItalic = italic != 0;
    if (record.italicOut) *record.italicOut = italic;

    // Voted after the italic rereading, which may have changed the characters.
    const WordCase wordCase = VoteWordCase(word);
    if (wordCase != kCaseOther) ApplyWordCase(word, wordCase);

    double score = 0.0;
    int unknown = 1;
    if (ShapeListCount(word) > kMostWordShapes) {
        score = MeanCharScore(word);
    } else {
        HypoContext context;
        context.pitch = record.pitch;
        context.height = record.height;
        context.fixedPitch = record.fixedPitch;
        context.position = record.position;
        context.gap = record.gap;
        context.dpi = record.dpi;
        ShapeList* reading = nullptr;
        int changed = 0;
        score = BestHypo(word, &reading, &changed, 0, wordCase, context);
        if (score == 0) {
            if (changed) FreeShapeList(reading);
            // The classifier set found on entry is restored on this early exit too, or the next
            // word would start with the italic one.
            SetClassifierSet(previousSet);
            if (record.unknownOut) *record.unknownOut = 1;
            return 0.0;
        }
        if (changed) {
            // The result goes back through the caller's own list object, so its pointer stays
            // valid; the old shapes leave with the reading.
            std::swap(word->items, reading->items);
            word->image.reset();
            FreeShapeList(reading);
        }
        // Numbers and words that were not looked up are not reported as unknown.
        unknown = g_search.bestCase == kCaseDigit || g_search.bestStatus != kWordUnknown ? 0 : 1;
    }
    if (record.unknownOut) *record.unknownOut = unknown;
    SetClassifierSet(previousSet);

    const int n = ShapeListCount(word);
    // A saved prefix waits for the next word read; after that word it is replaced or cleared
    // below.
    if (record.position == kWordLastOfLine && n > 0 && ShapeChar(ShapeListGet(word, n - 1)) == '-') {
        SaveHyphenPrefix(word);
        return score;
    }
    ClearHyphenPrefix();
    return score;
}

// Call before text that does not continue the last word read, so that neither its slant nor its
// hyphen affects the first new word.
void ResetWordOcr() {
    g_previousItalic = false;
    ClearHyphenPrefix();
    g_search = {};
}

}  // namespace lyr
