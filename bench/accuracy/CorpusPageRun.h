#pragma once
// A corpus page recognised as the program recognises a new score's page:
// the recognition job over a page list of one group and one page, with its
// retry of a skewed page turned level, into a fresh score held by a score
// document's score object (new slurs without legato); then the tidy-up's
// slur voices, the walk of what was written and the notes of its rendering
// without articulations. The caller installs the program's hooks first.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/accuracy/AccuracyTypes.h"

namespace lyr::accuracy {

struct CorpusPageRun {
    int pages = 0;              // the job's answer: 1 when the page was recognised
    int retries = 0;            // turns of a skewed page
    int localizerStaves = 0;    // stem arrays the localizer kept after the job
    double analysisSeconds = 0; // the job and page analysis, loading the file apart
    double symbolSeconds = 0;   // symbol recognition (the page driver)
    double cpuSeconds = 0;      // the analysis and symbol recognition's seconds of processor time (the job runs on one thread)
    double textSeconds = 0;     // the text pass of the page's last run (part of the analysis)
    std::vector<std::pair<std::string, double>> steps;  // the rows of the step table the page's last run went through, with their seconds
    std::vector<std::string> messages;  // what the job told the user
    bool rendered = false;      // the score was linked and rendered for its notes
    PageContent content;
    ReadWords words;  // the words of the score's texts, tempo words and lyrics
};

// Recognises the page of `tiff`. `triplets` and `endings` are the
// recognition options of the same names; `text` reads the page for English
// text first (the job's Text and language, and the Text bit of the options
// with lyrics under the systems' last staves).
// `saved`, when given, receives the score as recognised in the program's file
// format (before the walk and rendering), so that a change to recognition can
// be checked to read the same score.
CorpusPageRun RecognizeCorpusPage(const std::filesystem::path& tiff, bool triplets = true, bool endings = true,
                                  bool text = false, std::vector<std::uint8_t>* saved = nullptr);

// A scanned copy of a clean page file, written to `copy` as a G4 TIFF: turned
// by `degrees` by the imaging library's rotation (as the image documents turn
// a page) and speckled (one pixel in a thousand flipped, the same specks for
// the same seed). False when a step failed.
bool MakeNoisyTurnedCopy(const std::filesystem::path& clean, double degrees, unsigned seed,
                         const std::filesystem::path& copy);

// The corpus' turned copy of a page: MakeNoisyTurnedCopy with the specks the
// accuracy tool and its tests use for that turn.
bool MakeCorpusTurnedCopy(const std::filesystem::path& clean, double degrees, const std::filesystem::path& copy);

}  // namespace lyr::accuracy
