// The listing of a recognition accuracy corpus page, its words file and the
// corpus index: any text either is refused with a message or reads as staves
// within the listing's bounds, every rest a fraction of whole notes, as words
// without blanks, and as index entries whose paths stay inside the corpus
// folder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bench/accuracy/CorpusIndex.h"
#include "bench/accuracy/CorpusTruth.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<lyr::accuracy::CorpusEntry> entries;
    std::string indexError;
    if (lyr::accuracy::ParseCorpusIndex(text, entries, indexError)) {
        for (const lyr::accuracy::CorpusEntry& entry : entries) {
            for (const std::string* path : {&entry.page, &entry.truth})
                lyr::fuzz::Check(!path->empty() && path->front() != '/' && path->find("..") == std::string::npos);
            lyr::fuzz::Check(!entry.engraver.empty());
        }
    } else {
        lyr::fuzz::Check(!indexError.empty());
    }
    lyr::accuracy::WordLists words;
    std::string wordsError;
    if (lyr::accuracy::ParseWords(text, words, wordsError)) {
        for (const std::vector<std::string>& kind : words)
            for (const std::string& word : kind)
                lyr::fuzz::Check(!word.empty() && word.find_first_of(" \t\n\r\f\v") == std::string::npos);
    } else {
        lyr::fuzz::Check(!wordsError.empty());
    }
    lyr::accuracy::PageContent page;
    std::string error;
    if (!lyr::accuracy::ParseListing(text, page, error)) {
        lyr::fuzz::Check(!error.empty());
        return 0;
    }
    lyr::fuzz::Check(page.size() <= 64);
    for (const lyr::accuracy::StaffContent& staff : page) {
        for (const lyr::accuracy::Rest& rest : staff.rests) lyr::fuzz::Check(rest.duration.Denominator() >= 1);
        for (const lyr::accuracy::Sign& clef : staff.clefs) lyr::fuzz::Check(clef.measure <= 100000 && clef.value.size() == 1);
    }
    return 0;
}
