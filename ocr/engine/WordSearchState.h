#pragma once
// The word search's process-wide record of the best reading found so far for
// the word being read: corrections and merges compare against it. Emptied at
// the start of every search.

namespace lyr {

struct WordSearchState {
    double best = 0.0;   // score of the best complete reading so far
    int bestCase = 4;    // its WordCase
    int bestStatus = 2;  // 1 found in the dictionary, 0 unknown, 2 not searched
};

WordSearchState& CurrentWordSearch();

}  // namespace lyr
