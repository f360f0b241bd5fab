#include "ocr/engine/MergeHypotheses.h"

#include <algorithm>
#include <string>
#include <vector>

#include "imaging/library/ErrorReport.h"
#include "ocr/engine/CharClassifier.h"
#include "ocr/engine/WordCase.h"

namespace lyr {

namespace {

struct FusionRecord {
    int left = 0;
    int right = 0;
    bool accepted = false;
    Shapestruct* merged = nullptr;  // one reference held while accepted
};

// A piece read below this is no character: line reading counts it weak.
constexpr double kNoCharacter = 0.1;
// A union read at least this surely may stand in a reading, as a shape the
// word search keeps as it is.
constexpr double kUnionKept = 0.25;

std::vector<FusionRecord> g_pairs;
std::vector<FusionRecord> g_triples;

void ReleaseUnion(Shapestruct* shape) {
    if (--shape->refs <= 0) FreeShape(shape);
}

void Clear(std::vector<FusionRecord>& memory) {
    for (FusionRecord& record : memory) {
        if (record.merged) ReleaseUnion(record.merged);
    }
    memory.clear();
}

const FusionRecord* Find(const std::vector<FusionRecord>& memory, int left, int right) {
    for (const FusionRecord& record : memory) {
        if (record.left == left && record.right == right) return &record;
    }
    return nullptr;
}

// The word with `count` shapes from index replaced by merged; null after a report.
ShapeList* Replaced(const ShapeList* word, int index, int count, Shapestruct* merged, const char* function) {
    ShapeList* copy = CopyShapeList(word);
    if (!copy) {
        ImgReportError(function, "Out of Memory");
        return nullptr;
    }
    for (int k = 1; k < count; ++k) ShapeListRemove(copy, index + 1);
    ShapeListReplace(copy, index, merged);
    return copy;
}

void Divide(Shapestruct* shape, double divisor) {
    CharResult* result = ShapeResult(shape);
    if (!result) return;
    for (double& score : result->scores) score /= divisor;
    result->rawScore /= divisor;
    result->score /= divisor;
}

bool ReadsAsPair(const Shapestruct* p, const Shapestruct* q, const char* pair) {
    return ShapeChar(p) == static_cast<std::uint8_t>(pair[0]) && ShapeChar(q) == static_cast<std::uint8_t>(pair[1]);
}

bool ReadsAsStem(const Shapestruct* p) {
    const std::uint8_t c = ShapeChar(p);
    return c == 'l' || c == 'I' || c == '1' || c == '|';
}

// One of the pair reads as no character. A letter broken in two often keeps
// one piece that reads surely on its own (the stem of an h read 'l', the
// right stroke of a u read 'l') beside a piece that reads as nothing; the
// mean of the two is then half the stem's score and says nothing of the
// letter, and the union, read below it, would never be offered to the word.
bool BrokenOffPiece(const Shapestruct* p, const Shapestruct* q) {
    return std::min(ShapeRawScore(p), ShapeRawScore(q)) < kNoCharacter;
}

struct MergeRule {
    std::vector<FusionRecord>* memory;
    const char* function;
    const char* fullText;
};

// Classifies the union of the `count` shapes from index, decides its case,
// and remembers the outcome. Null when refused.
ShapeList* Merge(const ShapeList* word, int index, int count, int fixedPitch, int pitch, int wordCase, int gap,
                 double partsMean, const MergeRule& rule) {
    const Shapestruct* first = ShapeListGet(word, index);
    const Shapestruct* last = ShapeListGet(word, index + count - 1);
    const int left = first->xmin;
    const int right = last->xmax;
    if (const FusionRecord* known = Find(*rule.memory, left, right)) {
        return known->accepted ? Replaced(word, index, count, known->merged, rule.function) : nullptr;
    }
    Shapestruct* merged = AddShapes(first, ShapeListGet(word, index + 1));
    if (merged && count == 3) {
        Shapestruct* three = AddShapes(merged, last);
        FreeShape(merged);
        merged = three;
    }
    if (!merged) return nullptr;
    const CharResult* firstResult = ShapeResult(first);
    double top = firstResult ? firstResult->top : first->ymin;
    double bottom = firstResult ? firstResult->bottom : first->ymax + 1;
    ClassifyCharacter(merged, &top, &bottom, fixedPitch, pitch);
    const int n = ShapeListCount(word);
    if (wordCase != kCaseOther) {
        RecaseCharacter(merged, ShapeListGet(word, index + count), index, ShapeListGet(word, index - 1),
                        static_cast<WordCase>(wordCase), n - (count - 1));
    }
    const double t = ShapeScore(merged);
    bool accepted;
    if (fixedPitch) {
        accepted = t > 0.25;
    } else {
        accepted = t > partsMean || t >= 0.75 || (count == 2 && gap <= 0 && t >= 0.5) ||
                   (count == 2 && BrokenOffPiece(first, last) && t >= kUnionKept);
        if (accepted && gap > 0) Divide(merged, 1 + 0.1 * gap);
    }
    if (static_cast<int>(rule.memory->size()) >= kMostMergeRecords) {
        ImgTrace(rule.function, kTraceError, "%s", rule.fullText);
    } else {
        rule.memory->push_back({left, right, accepted, accepted ? merged : nullptr});
        if (accepted) ++merged->refs;
    }
    if (!accepted) {
        FreeShape(merged);
        return nullptr;
    }
    ShapeList* result = Replaced(word, index, count, merged, rule.function);
    if (merged->refs == 0) FreeShape(merged);
    return result;
}

int Gap(const Shapestruct* p, const Shapestruct* q) { return q->xmin - p->xmax - 1; }

// The widest gap between two pieces of one letter on a line of letters
// `height` tall. Below 300 dpi a serif face's hairlines fall away, and a
// bowl's two sides (an o's, an n's stems) stand apart by the counter, a
// quarter of the height; each side is then at most two thirds as wide as
// the line is tall, which keeps most whole letters from joining a
// neighbour's broken side (an o's right side and an n read as m).
// A stem is never the piece of one letter with the bowl side beyond it that
// is turned away from it: "l(" or ")l" is a "1" beside a light face's zero
// whose hairlines fell away ("1()"), while a "d" and a "b" keep their bowls
// turned to the stem ("(l", "l)").
int WidestPieceGap(const Shapestruct* p, const Shapestruct* q, int height, int dpi) {
    const int joined = std::min(height / 10, 2);
    const bool sides = 3 * ShapeWidth(p) <= 2 * height && 3 * ShapeWidth(q) <= 2 * height;
    const bool sideTurnedAway = (ReadsAsStem(p) && ShapeChar(q) == '(') || (ShapeChar(p) == ')' && ReadsAsStem(q));
    return dpi < 300 && sides && !sideTurnedAway ? std::max(joined, height / 4) : joined;
}

}  // namespace

int UnionWidth(const Shapestruct* a, const Shapestruct* b) { return std::max(a->xmax, b->xmax) - std::min(a->xmin, b->xmin) + 1; }

ShapeList* TestFusion2(const ShapeList* word, int index, int pitch, int height, int fixedPitch, int wordCase, int dpi) {
    const Shapestruct* p = ShapeListGet(word, index);
    const Shapestruct* q = ShapeListGet(word, index + 1);
    if (!p || !q) return nullptr;
    const int gap = Gap(p, q);
    const int width = UnionWidth(p, q);
    const double mean = (ShapeScore(p) + ShapeScore(q)) / 2;
    if (fixedPitch) {
        if (width > 1.5 * pitch) return nullptr;
    } else {
        // "()" is a bowl whose hairlines fell away.
        const bool bowl = ReadsAsPair(p, q, "()");
        const bool brokenLetter =
            ReadsAsPair(p, q, "cl") || ReadsAsPair(p, q, "li") || ReadsAsPair(p, q, "rn") || bowl || gap <= 0;
        if (mean >= 0.8 && !brokenLetter) return nullptr;
        // A bowl is no wider than it is tall. The pitch does not bound it:
        // on a word of such pieces the pitch is half a letter's, and the
        // second zero of "100" stayed "()" beside the first read "0".
        const int unionHeight = std::max(p->ymax, q->ymax) - std::min(p->ymin, q->ymin) + 1;
        const bool tooWide = bowl ? width > unionHeight : width >= 2.5 * pitch;
        if (gap > WidestPieceGap(p, q, height, dpi) || tooWide) return nullptr;
    }
    static const MergeRule rule{&g_pairs, "TestFusion2", "Trop d'hypothese pour la fusion (2) ...\n"};
    return Merge(word, index, 2, fixedPitch, pitch, wordCase, gap, mean, rule);
}

ShapeList* TestFusion3(const ShapeList* word, int index, int pitch, int height, int fixedPitch, int wordCase) {
    const Shapestruct* p = ShapeListGet(word, index);
    const Shapestruct* q = ShapeListGet(word, index + 1);
    const Shapestruct* r = ShapeListGet(word, index + 2);
    if (!p || !q || !r) return nullptr;
    const int gap1 = Gap(p, q);
    const int gap2 = Gap(q, r);
    const int width = std::max({p->xmax, q->xmax, r->xmax}) - std::min({p->xmin, q->xmin, r->xmin}) + 1;
    const double mean = (ShapeScore(p) + ShapeScore(q) + ShapeScore(r)) / 3;
    if (fixedPitch) {
        if (width > 1.5 * pitch) return nullptr;
    } else {
        const int most = std::min(height / 10, 2);
        if (mean >= 0.8 || gap1 > most || gap2 > most || width >= 2.5 * pitch) return nullptr;
    }
    static const MergeRule rule{&g_triples, "TestFusion3", "Trop d'hypothese pour la fusion (3) ...\n"};
    return Merge(word, index, 3, fixedPitch, pitch, wordCase, std::max((gap1 + gap2) / 2, 0), mean, rule);
}

void ClearFusion2Cache() { Clear(g_pairs); }
void ClearFusion3Cache() { Clear(g_triples); }
int Fusion2CacheSize() { return static_cast<int>(g_pairs.size()); }
int Fusion3CacheSize() { return static_cast<int>(g_triples.size()); }

}  // namespace lyr
