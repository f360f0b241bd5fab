/*
 * Aligns the words a page prints with the words read from the score, for both a tally and a
 * readable list of differences. AlignWords builds a table of common subsequence lengths, walks it
 * from the front, and hands each stretch between matches to PairGap, which pairs leftovers by
 * spelling. CompareWords keeps just the matched count, while WordDifferences prints the leftovers.
 * Both run one alignment per word kind and share no state.
 */
#include "bench/accuracy/WordMatch.h"

#include <algorithm>
#include <cstddef>

namespace lyr::accuracy {
namespace {

// Letters to change, insert or delete to make one word the other.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    // One row of the edit table is enough: before step i, row[j] is the distance from a's first i
    // - 1 letters to b's first j, and `diagonal` saves the entry about to be overwritten. "river"
    // against "rlver" ends at 1.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// For each truth word of a gap between matched words, the nearest read word
// of the same gap not taken yet, when it is near: no more than half of the
// longer word's letters to change, fewer than half.
void PairGap(const std::vector<std::string>& truth, std::size_t truthFrom, std::size_t truthTo,
             const std::vector<std::string>& read, std::size_t readFrom, std::size_t readTo, WordAlignment& out) {
    std::vector<bool> taken(readTo - readFrom);
    for (std::size_t t = truthFrom; t < truthTo; ++t) {
        // The size of `taken` stands for "none found", also when the gap holds no read words.
        std::size_t best = taken.size();
        std::size_t bestDistance = 0;
        for (std::size_t r = readFrom; r < readTo; ++r) {
            if (taken[r - readFrom]) continue;
            const std::size_t distance = EditDistance(truth[t], read[r]);
            // One wrong letter in five passes (2 < 5), one in two does not (2 >= 2). An empty read
            // word never passes, so "" in `misread` can only mean no near word.
            if (distance * 2 >= std::max(truth[t].size(), read[r].size())) continue;
            // On equal distances the earlier read word stays.
            if (best == taken.size() || distance < bestDistance) {
                best = r - readFrom;
                bestDistance = distance;
            }
        }
        if (best < taken.size()) taken[best] = true;
        out.misread.emplace_back(truth[t], best < taken.size() ? read[readFrom + best] : std::string());
    }
}

}  // namespace

const char* WordKindName(WordKind kind) {
    switch (kind) {
        case WordKind::Title: return "title";
        case WordKind::Composer: return "composer";
        case WordKind::Tempo: return "tempo";
        case WordKind::Lyrics: return "lyrics";
    }
    return "";
}

WordAlignment AlignWords(const std::vector<std::string>& truth, const std::vector<std::string>& read) {
    // common[i][j]: the longest common subsequence of truth[i..] and read[j..].
    const std::size_t n = truth.size();
    const std::size_t m = read.size();
    // The extra row and column of zeros let the i + 1 and j + 1 lookups run past the last word,
    // and make empty lists give 0.
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            common[i][j] = truth[i] == read[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    WordAlignment out;
    out.matched = common[0][0];
    std::size_t i = 0;
    std::size_t j = 0;
    std::size_t gapTruth = 0;
    std::size_t gapRead = 0;
    while (i < n && j < m) {
        if (truth[i] == read[j] && common[i][j] == common[i + 1][j + 1] + 1) {
            // Called before i and j advance, so the matched pair stays out of the gap.
            PairGap(truth, gapTruth, i, read, gapRead, j, out);
            gapTruth = ++i;
            gapRead = ++j;
        } else if (common[i + 1][j] >= common[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    // Runs to n and m, not i and j, so truth words left after the walk are still reported.
    PairGap(truth, gapTruth, n, read, gapRead, m, out);
    return out;
}

namespace {

const std::vector<std::string>& ReadOfKind(const ReadWords& read, WordKind kind) {
    return kind == WordKind::Lyrics ? read.lyrics : read.text;
}

}  // namespace

// Tallies are assigned, not added, so `scores` must belong to one page.
void CompareWords(const WordLists& truth, const ReadWords& read, PageScores& scores) {
    for (int k = 0; k < kWordKinds; ++k) {
        const auto kind = static_cast<WordKind>(k);
        const std::vector<std::string>& words = truth[static_cast<std::size_t>(k)];
        Tally& tally = scores.words[static_cast<std::size_t>(k)];
        tally.truth = static_cast<int>(words.size());
        tally.matched = AlignWords(words, ReadOfKind(read, kind)).matched;
    }
    scores.wordPages = 1;
}

std::vector<std::string> WordDifferences(const WordLists& truth, const ReadWords& read) {
    std::vector<std::string> lines;
    for (int k = 0; k < kWordKinds; ++k) {
        const auto kind = static_cast<WordKind>(k);
        // The loop's reference to `misread` keeps the whole temporary alignment alive.
        for (const auto& [printed, readAs] : AlignWords(truth[static_cast<std::size_t>(k)], ReadOfKind(read, kind)).misread)
            lines.push_back(std::string(WordKindName(kind)) + ": \"" + printed + "\"" +
                            (readAs.empty() ? " not read" : " read \"" + readAs + "\""));
    }
    return lines;
}

}  // namespace lyr::accuracy
