/*
 * Finds ways to cut a shape that may hold several touching characters, and keeps them for the word
 * being read. TestSplit decides whether a shape is worth cutting, gathers proposals from FindSplit
 * or FindSplitLastChance, has ReadProposals classify and filter them, and records the survivors.
 * It answers how many there are and under which record; GenereSplit then builds the word with one
 * of them in place of the shape. Records and the count of tries are shared by the whole word, so
 * ClearSplitCache must run before another word is begun.
 */
#include "ocr/engine/CharSplitting.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <utility>

#include "imaging/library/ErrorReport.h"
#include "imaging/library/ImageCopy.h"
#include "imaging/library/Projections.h"
#include "ocr/engine/Blobify.h"
#include "ocr/engine/CharClassifier.h"
#include "ocr/engine/WordCase.h"

namespace lyr {

namespace {

// The hypotheses of one shape, found again by its left and right page columns. An empty list is a
// valid record: it says that the shape was tried and nothing came of it.
struct SplitRecord {
    int left = 0;
    int right = 0;
    std::vector<OwnedShapeList> hypotheses;
};

// Records are only appended until the cache is cleared, so an index handed out by TestSplit stays
// good until then.
std::vector<SplitRecord> g_memory;
// The cuts tried for the current word.
int g_splitTries = 0;

// A run of black rows in one column that joins ink on both sides.
struct CutCandidate {
    // Column and rows count from the corner of the shape's own image, not of the page.
    int x = 0;
    int top = 0;
    int length = 0;
};

// Three runs allow three single cuts and three pairs, so a column costs at most six tries.
constexpr int kCandidatesPerColumn = 3;

// The leftmost pixel is the high bit of its byte: x = 10 is mask 0x20 of byte 1. Pixels outside
// the image read as white, which lets callers probe neighbours past the edge.
bool IsBlack(const ImageObject* image, int x, int y) {
    if (x < 0 || y < 0 || x >= ImgGetWidth(image) || y >= ImgGetHeight(image)) return false;
    return (ImgGetRow(image, y)[x / 8] & (0x80 >> (x % 8))) != 0;
}

// Unlike IsBlack this does no range check; the coordinates must lie in the image, as those of a
// candidate run do.
void Whiten(ImageObject* image, int x, int y) {
    std::uint8_t* row = ImgGetRow(image, y);
    row[x / 8] = static_cast<std::uint8_t>(row[x / 8] & ~(0x80 >> (x % 8)));
}

// Diagonal neighbours count as touching, so a run can join ink that lies one row above or below
// it.
bool TouchesColumn(const ImageObject* image, int x, int y) {
    return IsBlack(image, x, y - 1) || IsBlack(image, x, y) || IsBlack(image, x, y + 1);
}

// The joining runs of column x no longer than maxCut, the last three kept.
std::vector<CutCandidate> ColumnCandidates(const ImageObject* image, int x, int maxCut) {
    std::vector<CutCandidate> candidates;
    const int height = ImgGetHeight(image);
    int y = 0;
    while (y < height) {
        if (!IsBlack(image, x, y)) {
            ++y;
            continue;
        }
        const int first = y;
        while (y < height && IsBlack(image, x, y)) ++y;
        const int last = y - 1;
        int leftContacts = 0, rightContacts = 0, leftRow = -1, rightRow = -1;
        for (int row = first; row <= last; ++row) {
            if (TouchesColumn(image, x - 1, row)) {
                ++leftContacts;
                leftRow = row;
            }
            if (TouchesColumn(image, x + 1, row)) {
                ++rightContacts;
                rightRow = row;
            }
        }
        // A run with ink on one side only, or on neither, joins nothing, and clearing it would not
        // part the shape.
        if (leftContacts == 0 || rightContacts == 0) continue;
        CutCandidate candidate{x, first, last - first + 1};
        // A longer run with just one contact row, at its end, meets that side diagonally past the
        // end; ink level with the end would touch two rows. Clearing the end pixel is then enough:
        // for rows 10 to 15 with left ink starting at row 16, the cut is row 15 alone.
        const auto atEnd = [first, last](int row) { return row == first || row == last; };
        if (leftContacts == 1 && candidate.length > 1 && atEnd(leftRow)) {
            candidate = {x, leftRow, 1};
        } else if (rightContacts == 1 && candidate.length > 1 && atEnd(rightRow)) {
            candidate = {x, rightRow, 1};
        }
        // The limit is checked after the shortening, so a long run that hangs on by a corner still
        // qualifies.
        if (candidate.length > maxCut) continue;
        if (static_cast<int>(candidates.size()) == kCandidatesPerColumn) candidates.erase(candidates.begin());
        candidates.push_back(candidate);
    }
    return candidates;
}

// A list of the two halves of the shape cut after page column x; null when
// one would be empty.
ShapeList* CutAt(const Shapestruct* shape, int x) {
    Shapestruct* left = nullptr;
    Shapestruct* right = nullptr;
    if (CutShapeAtX(shape, x, &left, &right) != 0) return nullptr;
    OwnedShapeList pieces(NewShapeList());
    // CutShapeAtX hands over two shapes that belong to this function until the list takes them, so
    // each early exit has to free what the list does not yet hold.
    const bool usable = pieces && !left->points.empty() && !right->points.empty();
    if (!usable || AddShape(pieces.get(), left) != 0) {
        FreeShape(left);
        FreeShape(right);
        return nullptr;
    }
    // The left half is already in the list and goes with it; only the right one is freed by hand.
    if (AddShape(pieces.get(), right) != 0) {
        FreeShape(right);
        return nullptr;
    }
    return pieces.release();
}

// kNone means that the cut left the shape in one piece and another may be tried; kFailed means
// that an image or list could not be made, which ends the scan in FindSplit.
enum class CutOutcome { kPieces, kNone, kFailed };

// The pieces the shape falls into with the candidates' pixels cleared.
CutOutcome TryCut(Shapestruct* shape, const ImageObject* image, const CutCandidate* cuts, int count, OwnedShapeList& pieces) {
    // The pixels are cleared in a copy because the same image serves the next candidates.
    OwnedImage copy(ImgNew());
    if (!copy || ImgCopy(copy.get(), image) != 0) return CutOutcome::kFailed;
    for (int k = 0; k < count; ++k) {
        for (int y = cuts[k].top; y < cuts[k].top + cuts[k].length; ++y) Whiten(copy.get(), cuts[k].x, y);
    }
    const int x = cuts[0].x;
    // When the single cut leaves the whole column white, a straight cut does and the search for
    // connected parts is spared. CutAt wants a page column, hence the added xmin.
    if (count == 1 && IsColumnEmpty(x, copy.get())) {
        pieces.reset(CutAt(shape, shape->xmin + x));
        return pieces ? CutOutcome::kPieces : CutOutcome::kNone;
    }
    OwnedShapeList parts(Blobify(copy.get()));
    if (!parts) {
        ImgReportError("FindSplit", count == 1 ? "Error while blobifying a shape while trying to split it"
                                               : "Error while blobifying a shape while trying to split it (2)");
        return CutOutcome::kFailed;
    }
    // Parts lying above one another, such as a dot and its stem, are joined first, so that what is
    // counted next are pieces standing side by side.
    MergeOverlappingShapes(parts.get());
    if (ShapeListCount(parts.get()) < 2) return CutOutcome::kNone;
    // Readers of a proposal take piece 0 as the leftmost and piece 1 as its right neighbour.
    std::stable_sort(parts->items.begin(), parts->items.end(),
                     [](const Shapestruct* a, const Shapestruct* b) { return a->xmin < b->xmin; });
    // The parts were found in the shape's image; moving them by its corner puts them back in page
    // coordinates.
    TranslateShapeList(parts.get(), shape->xmin, shape->ymin);
    pieces = std::move(parts);
    return CutOutcome::kPieces;
}

// All scores shrink by the same factor, so their order among the symbols is unchanged. A piece
// without a result is left alone, which is why ReadProposals classifies all pieces before scaling.
void ScalePiece(Shapestruct* piece, double factor) {
    CharResult* result = ShapeResult(piece);
    if (!result) return;
    for (double& score : result->scores) score *= factor;
    result->rawScore *= factor;
    result->score *= factor;
}

// Where a proposal's pieces sit in the word, for their case decisions.
struct SplitPlace {
    const ShapeList* word = nullptr;
    int index = 0;
    int wordCase = kCaseOther;
    int fixedPitch = 0;
    int pitch = 0;
    double top = 0;
    double bottom = 0;
};

// Reads the pieces of one proposal. The line estimates start from the place and are handed by
// address to each classification, so the pieces of a proposal share them while another proposal
// starts afresh.
class ProposalReader {
public:
    ProposalReader(const SplitPlace& place, ShapeList* pieces) : m_place(place), m_pieces(pieces) {
        m_top = place.top;
        m_bottom = place.bottom;
    }

    void Classify(int k) {
        Shapestruct* piece = ShapeListGet(m_pieces, k);
        // A piece that already has a result keeps it, so a piece can be asked for twice without
        // being read again.
        if (!ShapeResult(piece)) ClassifyCharacter(piece, &m_top, &m_bottom, m_place.fixedPitch, m_place.pitch);
    }

    void Recase(int k) {
        if (m_place.wordCase == kCaseOther) return;
        const int count = ShapeListCount(m_pieces);
        // The first and last pieces look to the word for their outer neighbour, the others to the
        // pieces beside them. Position and length are those after the split: cutting one of 5
        // shapes in two makes a word of 6.
        const Shapestruct* previous = k == 0 ? ShapeListGet(m_place.word, m_place.index - 1) : ShapeListGet(m_pieces, k - 1);
        const Shapestruct* next = k == count - 1 ? ShapeListGet(m_place.word, m_place.index + 1) : ShapeListGet(m_pieces, k + 1);
        RecaseCharacter(ShapeListGet(m_pieces, k), next, m_place.index + k, previous, static_cast<WordCase>(m_place.wordCase),
                        ShapeListCount(m_place.word) + count - 1);
    }

private:
    const SplitPlace& m_place;
    ShapeList* m_pieces;
    double m_top = 0;
    double m_bottom = 0;
};

bool SameChar(const Shapestruct* a, const Shapestruct* b) { return ShapeChar(a) == ShapeChar(b); }

// Classifies and judges the proposals; appends the ones kept.
void ReadProposals(std::vector<SplitProposal>& proposals, bool lastChance, const SplitPlace& place, const Shapestruct* shape,
                   std::vector<OwnedShapeList>& kept) {
    const double p = place.pitch;
    const double s = ShapeScore(shape);
    for (SplitProposal& proposal : proposals) {
        ShapeList* pieces = proposal.pieces.get();
        const int count = ShapeListCount(pieces);
        if (count < 2) continue;
        ProposalReader reader(place, pieces);
        reader.Classify(0);
        double q = ShapeRawScore(ShapeListGet(pieces, 0));
        const int secondWidth = ShapeWidth(ShapeListGet(pieces, 1));
        // Tells whether the second piece may be a single character; if it is wider, the proposal
        // is judged by its first piece alone. With a pitch of 20 the limit is 25 columns in fixed
        // pitch and 40 otherwise, where the first piece must also score above 0.1.
        const bool narrow = place.fixedPitch ? secondWidth <= 1.25 * p : secondWidth <= 2 * p && q > 0.1;
        if (narrow) {
            for (int k = 1; k < count; ++k) reader.Classify(k);
            for (int k = 0; k < count; ++k) reader.Recase(k);
            const double s2 = ShapeScore(ShapeListGet(pieces, 1));
            // In proportional text a weaker second piece does not lower the score; in fixed pitch
            // it always counts.
            if (place.fixedPitch || s2 >= q) q = (q + s2) / 2;
        } else {
            reader.Recase(0);
        }
        // In proportional text the pieces must nearly match the whole: a shape at 0.5 asks for
        // more than 0.4, and one at 0.2 for more than 0.25, the lower bound. In fixed pitch a
        // last-chance cut is kept whatever its score.
        const bool keep = place.fixedPitch ? q > 0.1 || lastChance : q > 0.8 * s && q > 0.25;
        if (!keep) continue;
        // Each pixel cut through costs a tenth: a cut of 3 gives 0.7, or 0.525 if the shape read
        // as 'm'. The floor of 0.25 keeps the factor positive for cuts of ten pixels and more.
        double factor = 1 - 0.1 * proposal.cut;
        if (ShapeChar(shape) == 'm') factor *= 0.75;
        factor = std::max(factor, 0.25);
        // Pieces after the first are read late when the second is wide, so a rejected proposal
        // costs one classification. All are classified before any is recased, because recasing
        // looks at the next piece.
        if (!narrow) {
            for (int k = 1; k < count; ++k) reader.Classify(k);
            for (int k = 1; k < count; ++k) reader.Recase(k);
        }
        for (Shapestruct* piece : pieces->items) ScalePiece(piece, factor);

        if (!kept.empty()) {
            const ShapeList* previous = kept.back().get();
            const Shapestruct* before0 = ShapeListGet(previous, 0);
            const Shapestruct* before1 = ShapeListGet(previous, 1);
            const Shapestruct* now1 = ShapeListGet(pieces, 1);
            // Nearby columns often give the same reading. Just the last kept proposal is compared,
            // so this relies on the proposals coming in column order. In fixed pitch two overwide
            // second pieces also match, whatever they read as, since they still hold several
            // characters.
            const bool twin = SameChar(before0, ShapeListGet(pieces, 0)) &&
                              (SameChar(before1, now1) ||
                               (place.fixedPitch && ShapeWidth(before1) > 1.5 * p && ShapeWidth(now1) > 1.5 * p));
            if (twin) {
                if (SplitHypoScore(previous, place.pitch, place.fixedPitch) < q) kept.back() = std::move(proposal.pieces);
                continue;
            }
        }
        kept.push_back(std::move(proposal.pieces));
    }
}

double FirstPieceScore(const OwnedShapeList& pieces) { return ShapeScore(ShapeListGet(pieces.get(), 0)); }

// Stores the hypotheses, even an empty list, and answers their number; the index is that of the
// record just added.
int Record(int left, int right, std::vector<OwnedShapeList> hypotheses, int* memoryIndex) {
    const int count = static_cast<int>(hypotheses.size());
    g_memory.push_back({left, right, std::move(hypotheses)});
    *memoryIndex = static_cast<int>(g_memory.size()) - 1;
    return count;
}

}  // namespace

void PruneSplitProposals(std::vector<OwnedShapeList>& kept) {
    std::stable_sort(kept.begin(), kept.end(),
                     [](const OwnedShapeList& a, const OwnedShapeList& b) { return FirstPieceScore(a) > FirstPieceScore(b); });
    // The best four stay however weak they are; beyond them a hypothesis needs a third of the best
    // score. From 0.9, 0.8, 0.5, 0.28, 0.2 and 0.1 the last two go, while 0.28 stays as the fourth
    // although it is below 0.3.
    if (kept.size() < 5) return;
    const double floor = FirstPieceScore(kept.front()) / 3;
    while (kept.size() > 4 && FirstPieceScore(kept.back()) < floor) kept.pop_back();
}

int TestSplit(const ShapeList* word, int index, int pitch, int height, int fixedPitch, int wordCase, int* memoryIndex) {
    (void)height;
    Shapestruct* shape = ShapeListGet(word, index);
    if (!shape || shape->points.empty()) return 0;
    const double p = pitch;
    const int w = ShapeWidth(shape);
    const double s = ShapeScore(shape);
    // The wider the shape, the better it must score to be left whole. For a proportional pitch of
    // 20, a width of 61 is always tried, 45 below a score of 0.95, 25 below 0.8 and 17 below 0.2.
    // Fixed pitch goes by width alone, here from 26.
    const bool tried = fixedPitch ? w > 1.25 * p
                                  : w > 3 * p || (w > 2 * p && s < 0.95) || (w > p && s < 0.8) || (w > 0.8 * p && s < 0.2);
    if (!tried) return 0;
    // A shape with the same columns was met before in this word: its record is used again and no
    // cut is tried. The index is written only here and in Record, so after a plain 0 it may be
    // unset.
    for (std::size_t k = 0; k < g_memory.size(); ++k) {
        if (g_memory[k].left == shape->xmin && g_memory[k].right == shape->xmax) {
            *memoryIndex = static_cast<int>(k);
            return static_cast<int>(g_memory[k].hypotheses.size());
        }
    }
    if (static_cast<int>(g_memory.size()) >= kMostSplitRecords) {
        ImgTrace("TestSplit", kTraceError, "Trop d'hypotheses pour les splitting values...\n");
        return 0;
    }
    const CharResult* result = ShapeResult(shape);
    SplitPlace place;
    place.word = word;
    place.index = index;
    place.wordCase = wordCase;
    place.fixedPitch = fixedPitch;
    place.pitch = pitch;
    // Without a result the shape's own box stands in for the line band; ymax is its last row, so
    // the bottom is one past it.
    place.top = result ? result->top : shape->ymin;
    place.bottom = result ? result->bottom : shape->ymax + 1;
    // A quarter of the band height, kept between 2 and 4 pixels: a band of 14 allows 3, one of 4
    // still allows 2.
    const int maxCut = std::clamp(static_cast<int>(std::floor((place.bottom - place.top) / 4)), 2, 4);
    // A shape that already reads fairly well in proportional text is not put through the cruder
    // last-chance cuts.
    const bool confident = !fixedPitch && s >= 0.5;

    std::vector<OwnedShapeList> kept;
    std::vector<SplitProposal> proposals;
    FindSplit(pitch, shape, maxCut, fixedPitch, proposals);
    bool lastChance = false;
    if (proposals.empty()) {
        if (confident) return Record(shape->xmin, shape->xmax, {}, memoryIndex);
        FindSplitLastChance(pitch, shape, fixedPitch, proposals, {});
        lastChance = true;
    }
    std::vector<int> columns;
    // These columns have had their chance, and a last-chance search after them passes over them.
    for (const SplitProposal& proposal : proposals) columns.push_back(proposal.column);
    ReadProposals(proposals, lastChance, place, shape, kept);
    // Proposals were found but none was good enough, so straight cuts at other columns get a turn.
    if (kept.empty() && !confident && !lastChance) {
        std::vector<SplitProposal> more;
        FindSplitLastChance(pitch, shape, fixedPitch, more, columns);
        ReadProposals(more, true, place, shape, kept);
    }
    PruneSplitProposals(kept);
    return Record(shape->xmin, shape->xmax, std::move(kept), memoryIndex);
}

ShapeList* GenereSplit(int memoryIndex, const ShapeList* word, int index, int k) {
    if (memoryIndex < 0 || memoryIndex >= static_cast<int>(g_memory.size())) return nullptr;
    const std::vector<OwnedShapeList>& hypotheses = g_memory[static_cast<std::size_t>(memoryIndex)].hypotheses;
    if (k < 0 || k >= static_cast<int>(hypotheses.size())) return nullptr;
    const ShapeList* pieces = hypotheses[static_cast<std::size_t>(k)].get();
    // The word itself is left as it is; the caller owns the returned list.
    OwnedShapeList copy(CopyShapeList(word));
    if (!copy) {
        ImgReportError("GenereSplit", "Out of Memory:can't copy %d shapes", ShapeListCount(word));
        return nullptr;
    }
    // The shape goes first and the pieces take its place in order: with index 2 and two pieces
    // they stand at 2 and 3, and the old 3 moves to 4.
    ShapeListRemove(copy.get(), index);
    for (int j = 0; j < ShapeListCount(pieces); ++j) {
        if (ShapeListInsert(copy.get(), index + j, ShapeListGet(pieces, j)) != 0) {
            ImgReportError("GenereSplit", "Out of Memory:can't copy %d shapes", ShapeListCount(word));
            return nullptr;
        }
    }
    return copy.release();
}

int FindSplit(int pitch, Shapestruct* shape, int maxCut, int fixedPitch, std::vector<SplitProposal>& out) {
    const ImageObject* image = GetShapeImg(shape);
    if (!image) return 0;
    const int w = ImgGetWidth(image);
    const int p = pitch;
    int from = 0, to = 0;
    // The fixed range lets both sides of the cut keep about a pitch. With pitch 20 and width 45 it
    // is columns 16 to 23; in proportional text it is 5 to 39.
    if (fixedPitch) {
        from = std::max(1, p - p / 5);
        to = std::min(p + p / 5, w - (p - p / 5));
    } else {
        from = std::max(1, p / 4);
        to = std::min(5 * p / 2, w - std::max(p / 4, 2));
    }
    to = std::min(to, w - 1);
    const std::size_t first = out.size();
    // The limit on proposals is for this shape, the one on tries for the whole word, so early
    // shapes can use up the tries of later ones.
    for (int x = from; x < to && out.size() - first < kMostSplitHypotheses && g_splitTries < kMostSplitTries; ++x) {
        const std::vector<CutCandidate> candidates = ColumnCandidates(image, x, maxCut);
        OwnedShapeList pieces;
        int cut = 0;
        bool failed = false;
        // The first run that parts the shape settles the column; pairs are tried only when no
        // single run did, as with the two strokes of a ring.
        for (const CutCandidate& candidate : candidates) {
            ++g_splitTries;
            const CutOutcome outcome = TryCut(shape, image, &candidate, 1, pieces);
            failed = outcome == CutOutcome::kFailed;
            if (outcome != CutOutcome::kNone) {
                cut = candidate.length;
                break;
            }
        }
        // A pair clears the same pixels in either order: each is tried once.
        for (std::size_t a = 0; !pieces && !failed && candidates.size() >= 2 && a < candidates.size(); ++a) {
            for (std::size_t b = a + 1; !pieces && !failed && b < candidates.size(); ++b) {
                ++g_splitTries;
                const CutCandidate pair[2] = {candidates[a], candidates[b]};
                const CutOutcome outcome = TryCut(shape, image, pair, 2, pieces);
                failed = outcome == CutOutcome::kFailed;
                cut = pair[0].length + pair[1].length;
            }
        }
        // A failure stops the scan, but proposals already found stay in the list.
        if (failed) break;
        if (pieces) out.push_back({std::move(pieces), cut, x});
    }
    return static_cast<int>(out.size() - first);
}

// Cuts straight down through whatever ink a column holds, for shapes with no thin joint to clear.
// The ink count of the column becomes the cut size, so heavier cuts lower the pieces' scores more.
int FindSplitLastChance(int pitch, Shapestruct* shape, int fixedPitch, std::vector<SplitProposal>& out,
                        const std::vector<int>& triedColumns) {
    const ImageObject* image = GetShapeImg(shape);
    if (!image) return 0;
    std::unique_ptr<int, void (*)(int*)> ink(HorzHisto(image), HistoFree);
    if (!ink) return 0;
    const int w = ImgGetWidth(image);
    const int p = pitch;
    int from = 0, to = 0, step = 1;
    if (fixedPitch) {
        from = p - p / 5;
        to = std::min(p + p / 5, w - (p - p / 5));
    } else {
        from = p / 2;
        to = std::min(2 * p, w - p / 4);
        // Spreads about eight columns over the range: with pitch 20 and width 60, every fourth
        // from 10 to 38. The minimum of 1 keeps the loop moving when the range is narrow or empty.
        step = std::max(1, (to - from + 4) / 7);
    }
    from = std::max(from, 0);
    to = std::min(to, w);
    std::vector<int> light;
    int lightest = -1;
    for (int x = from; x < to; x += step) {
        if (std::find(triedColumns.begin(), triedColumns.end(), x) != triedColumns.end()) continue;
        const int count = ink.get()[x];
        if (count <= 4) light.push_back(x);
        if (lightest < 0 || count < ink.get()[lightest]) lightest = x;
    }
    // With no column of 4 pixels or fewer, the lightest one is taken: in fixed pitch at any count,
    // otherwise up to 6.
    if (light.empty() && lightest >= 0 && (fixedPitch || ink.get()[lightest] <= 6)) light.push_back(lightest);
    // No more than a shape's share of proposals: the lightest columns.
    if (static_cast<int>(light.size()) > kMostSplitHypotheses) {
        std::stable_sort(light.begin(), light.end(), [&ink](int a, int b) { return ink.get()[a] < ink.get()[b]; });
        light.resize(kMostSplitHypotheses);
        // Back to column order, which the comparison of neighbouring proposals in ReadProposals
        // depends on.
        std::sort(light.begin(), light.end());
    }
    const std::size_t first = out.size();
    for (const int x : light) {
        OwnedShapeList pieces(CutAt(shape, shape->xmin + x));
        if (pieces) out.push_back({std::move(pieces), ink.get()[x], x});
    }
    return static_cast<int>(out.size() - first);
}

void MergeOverlappingShapes(ShapeList* list) {
    bool merged = true;
    // The search starts over after each merge, since indexes have shifted and the wider shape may
    // now overlap others. Each merge shortens the list by one, so it ends.
    while (merged) {
        merged = false;
        const int count = ShapeListCount(list);
        for (int a = 0; a < count && !merged; ++a) {
            for (int b = a + 1; b < count && !merged; ++b) {
                const Shapestruct* first = ShapeListGet(list, a);
                const Shapestruct* second = ShapeListGet(list, b);
                const int overlap = std::max(0, std::min(first->xmax, second->xmax) - std::max(first->xmin, second->xmin) + 1);
                const int narrower = std::min(ShapeWidth(first), ShapeWidth(second));
                // Shapes merge when they share at least half the columns of the narrower: 10 to 19
                // and 15 to 30 share 5 of 10 and are joined.
                if (2 * overlap < narrower) continue;
                Shapestruct* both = AddShapes(first, second);
                if (!both) return;
                // The later entry is removed second; as b is above a, the merged shape keeps its
                // place.
                ShapeListReplace(list, a, both);
                ShapeListRemove(list, b);
                merged = true;
            }
        }
    }
}

int IsColumnEmpty(int x, const ImageObject* image) {
    for (int y = 0; y < ImgGetHeight(image); ++y) {
        if (IsBlack(image, x, y)) return 0;
    }
    return 1;
}

// Scores a proposal by its first piece, or by the mean of the first two when the second is narrow
// enough and, in proportional text, better. Scores of 0.6 and 0.8 give 0.7; 0.8 and 0.6 give 0.8,
// but 0.7 in fixed pitch.
double SplitHypoScore(const ShapeList* pieces, int pitch, int fixedPitch) {
    const Shapestruct* first = ShapeListGet(pieces, 0);
    const Shapestruct* second = ShapeListGet(pieces, 1);
    const double s1 = ShapeScore(first);
    if (!second) return s1;
    const double s2 = ShapeScore(second);
    const int w = ShapeWidth(second);
    const bool both = fixedPitch ? w <= 1.25 * pitch : w <= 2 * pitch && s1 < s2;
    return both ? (s1 + s2) / 2 : s1;
}

// Frees the recorded pieces and renews the allowance of tries. Indexes from TestSplit mean nothing
// afterwards.
void ClearSplitCache() {
    g_memory.clear();
    g_splitTries = 0;
}

int SplitCacheSize() { return static_cast<int>(g_memory.size()); }

}  // namespace lyr
