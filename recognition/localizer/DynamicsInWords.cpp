/*
 * Removes marks from the nine dynamics lists when their centre falls in a word that is not itself
 * a dynamic marking. For each entry the text hook supplies the word's box and text. The box is
 * checked against the mark's centre and the text against the table of markings, and an entry
 * failing both excuses leaves its list at once.
 */
#include "recognition/localizer/DynamicsInWords.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "recognition/localizer/DynamicsLists.h"
#include "recognition/localizer/RecognitionHooks.h"

namespace lyr {
namespace {

// The dynamic markings text placement turns into dynamics, with the fp the
// mark lists recognise.
constexpr std::array<std::string_view, 15> kDynamicWords = {
    "pppp", "ppp", "pp", "p", "mp", "mf", "f", "ff", "fff", "ffff", "fp", "sf", "sfp", "sfz", "fz"};

constexpr int kWordInRectBuffer = 32;

// Edges count as inside. The halves are integers, so a box from 10 to 15 has its centre at 12.
bool MarkCentredInWord(const RECT& box, const RECT& word) {
    const long x = (box.left + box.right) / 2;
    const long y = (box.top + box.bottom) / 2;
    return x >= word.left && x <= word.right && y >= word.top && y <= word.bottom;
}

}  // namespace

// Trims to the span from first to last letter, so "(mf)," becomes "mf", while punctuation between
// letters stays and prevents a match.
bool ReadsAsDynamic(std::string_view word) {
    const auto isLetter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    const auto first = std::find_if(word.begin(), word.end(), isLetter);
    const auto last = std::find_if(word.rbegin(), word.rend(), isLetter).base();
    // Without a letter the forward search ends at the end and the backward one at the beginning,
    // so digits, bare punctuation and empty text leave here.
    if (first >= last) return false;
    std::string letters(first, last);
    std::transform(letters.begin(), letters.end(), letters.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return std::find(kDynamicWords.begin(), kDynamicWords.end(), letters) != kDynamicWords.end();
}

int DropDynamicsInWords(DynamicsMarkLists& marks) {
    RecognitionHooks& calls = RecognitionCalls();
    int dropped = 0;
    for (int order = 0; order < kDynamicMarkLists; ++order) {
        CDynamicsRecognizer& list = *marks.All()[static_cast<std::size_t>(order)];
        // Runs from the last entry down, so a removal does not shift the entries still to be
        // visited.
        for (int i = list.GetCount() - 1; i >= 0; --i) {
            const RECT mark = list.GetEntry(i).m_rcBox;
            RECT word{};
            char text[kWordInRectBuffer] = {};
            if (!calls.TextWordInRect(mark, word, text, kWordInRectBuffer)) continue;
            if (!MarkCentredInWord(mark, word) || ReadsAsDynamic(text)) continue;
            list.RemoveEntryAt(i);
            ++dropped;
        }
    }
    return dropped;
}

}  // namespace lyr
