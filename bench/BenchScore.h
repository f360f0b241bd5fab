#pragma once
// The score the store and file benchmarks work on, built through the public
// store routines as recognition and note input build one: score parts of
// pages of 4 systems of 4 staves, each staff of 8 measures of 4 quarter notes,
// added page by page (a clef opening each staff, seven barline columns
// inserted per system, then the notes staff by staff).

#include <cstdint>
#include <memory>
#include <vector>

#include "model/score/EMFScore.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr::bench {

inline constexpr int kSystemsPerPage = 4;
inline constexpr int kStavesPerSystem = 4;
inline constexpr int kMeasuresPerStaff = 8;
inline constexpr int kChordsPerMeasure = 4;

// One open document: a score header with its score object.
class BenchScore {
public:
    BenchScore();
    ~BenchScore();
    BenchScore(const BenchScore&) = delete;
    BenchScore& operator=(const BenchScore&) = delete;

    // Staves a system and systems a page of the pages added from now on
    // (the systems' spacing grows with their staves).
    int stavesPerSystem = kStavesPerSystem;
    int systemsPerPage = kSystemsPerPage;

    // Appends a score part of `pages` structure-only pages (no barline, no note).
    void AddEmptyPart(int pages);
    // Appends a score part of `pages` full pages.
    void AddPart(int pages);
    // Row 0 on a staff of the given score part.
    bool On(int part, int page, int system, int staff);
    // The page point at staff-relative x, y of row 0's staff (y 20: the middle line).
    std::int32_t StaffPoint(int x, int y = 20) const;
    // Seven barline columns into the system row 0 stands on.
    void FillBarlines();
    // The notes of every measure of row 0's staff; false when one was refused.
    bool FillNotes();

    // Staff s of every system of every score part carries part s, as in a
    // score of one part a staff (the level inserts leave the staff tables empty,
    // so that every staff plays part 0).
    void NumberStaves();

    std::vector<std::uint8_t> Save();
    // Reads `bytes` into this document (replacing what it held); 1 or 0.
    int Load(const std::vector<std::uint8_t>& bytes);
    // Closes the document: the score object and every block of the header.
    void Close();

    ScoreHeader header;
    ScoreData data;
    std::unique_ptr<CEMFScore> score;

private:
    void SetUpTables();
    void AddPartPages(int pages, bool fill);
};

// The 100-page score of the benchmarks: 2 score parts of `pagesPerPart` pages
// (50 gives 51,200 chords).
std::unique_ptr<BenchScore> BuildBenchScore(int pagesPerPart);

// Staff-relative x of barline `n` (1..7) and of chord `k` of measure `m`.
int BarlineX(int n);
int ChordX(int measure, int k);

}  // namespace lyr::bench
