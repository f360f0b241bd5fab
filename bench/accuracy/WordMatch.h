#pragma once
// The words a page prints against the words recognition wrote, kind by kind:
// a word is right when the recognised sequence holds it with exactly its
// text, in the order of the truth (the longest common subsequence of the two
// word sequences). The title, composer and tempo words are each looked for
// in the words of the score's texts and tempo words, the lyrics in the words
// of its lyrics; a word read but not printed costs nothing.

#include <string>
#include <utility>
#include <vector>

#include "bench/accuracy/AccuracyMatch.h"
#include "bench/accuracy/AccuracyTypes.h"

namespace lyr::accuracy {

const char* WordKindName(WordKind kind);

struct WordAlignment {
    int matched = 0;
    // Each truth word left unmatched, with the read word it was most likely
    // read as: the nearest in spelling among the unmatched read words between
    // the same matched neighbours, "" when none of them is near.
    std::vector<std::pair<std::string, std::string>> misread;
};

WordAlignment AlignWords(const std::vector<std::string>& truth, const std::vector<std::string>& read);

// The page's words tallied into `scores` (its words by kind, one page measured).
void CompareWords(const WordLists& truth, const ReadWords& read, PageScores& scores);

// The words not read, a line each: "lyrics: \"river\" read \"rlver\"", or
// "... not read", for reading a page's faults.
std::vector<std::string> WordDifferences(const WordLists& truth, const ReadWords& read);

}  // namespace lyr::accuracy
