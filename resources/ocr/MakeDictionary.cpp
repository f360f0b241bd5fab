// Makes a text-recognition dictionary (".wdc") from UTF-8 word lists, one word
// a line: make_dictionary <english|french|dutch> <output> <list>...
// Prints how many words went in, in how many records, and how many of each
// length had to be left out to stay within the format's record limit.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ocr/engine/Dictionary.h"
#include "ocr/engine/DictionaryBuilder.h"

namespace {

// The match is exact and case-sensitive; kLanguageNone stands for an unknown name, which main
// turns into the usage message.
int LanguageNamed(const std::string& name) {
    if (name == "english") return lyr::kLanguageEnglish;
    if (name == "french") return lyr::kLanguageFrench;
    if (name == "dutch") return lyr::kLanguageDutch;
    return lyr::kLanguageNone;
}

}  // namespace

int main(int argc, char** argv) {
    // The count is checked first, so argv[1] is read only when it exists. Exit code 2 means wrong
    // usage, 1 a file that could not be read or written.
    if (argc < 4 || LanguageNamed(argv[1]) == lyr::kLanguageNone) {
        std::fprintf(stderr, "usage: %s english|french|dutch <output.wdc> <word list>...\n", argv[0]);
        return 2;
    }
    const int language = LanguageNamed(argv[1]);
    std::vector<std::string> words;
    std::size_t unreadable = 0;
    // Words from all the lists go into one pool before the dictionary is built.
    for (int k = 3; k < argc; ++k) {
        std::ifstream list(argv[k]);
        if (!list) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[k]);
            return 1;
        }
        for (std::string line; std::getline(list, line);) {
            // getline removes only the line feed, so a list with CRLF line ends would otherwise
            // keep a carriage return in each word.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty()) continue;
            if (auto word = lyr::DictionaryWordFromUtf8(line, language)) {
                words.push_back(std::move(*word));
            } else {
                ++unreadable;
            }
        }
    }
    const lyr::FittedDictionary fitted = lyr::FitWordGraph(std::move(words), lyr::kMaxDictionaryRecords);
    const std::vector<std::uint8_t> bytes = lyr::EncodeWordGraph(fitted.records);
    // Opened only after every list has been read, so an unreadable list leaves an existing output
    // file as it was.
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so the test below also catches a write that fails only
    // at the end, such as on a full disk.
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    // The printed record number is one less than the records encoded.
    std::printf("%s: %zu words in %zu records; %zu list words left out (a character the engine cannot read, or a possessive)\n",
                argv[2], fitted.words, fitted.records.size() - 1, unreadable);
    if (!fitted.droppedByLength.empty()) {
        std::printf("%s: left out to fit %d records:", argv[2], lyr::kMaxDictionaryRecords);
        // A space before the first entry and a comma before later ones, as in " 3 words of 12
        // letters, 5 words of 13 letters".
        const char* separator = " ";
        for (const auto& [length, count] : fitted.droppedByLength) {
            std::printf("%s%zu words of %zu letters", separator, count, length);
            separator = ", ";
        }
        std::printf("\n");
    }
    return 0;
}
