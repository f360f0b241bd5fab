#pragma once
// Writing the barlines of the page barline table into the staves of the
// current page: one 'barl' record per barline column and staff, with its
// kind (single, double, final, repeat forms), its MIDI anchor and aligned
// positions; then the table is given a barline at the start of every stave
// for the symbol recognisers that read it later.

#include <span>

#include "recognition/analysis/BarlineTables.h"
#include "recognition/analysis/PageStaveTable.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// The record kind of a barline made of the bars given (one to three, in x
// order, as kind words of the barline table): 129 a single bar, 131, 132,
// 136, 137, 139, 140, 143, 144, 145 for the pairs and the thin-thick-thin
// triple; 131 for close bars of no such pattern, 128 where a bar is neither
// thin nor thick. `thinGap` tells two thin bars of a pair closer than
// u/2 + 4u apart.
int BarlineKindOf(std::span<const int> kinds, bool thinGap);

// The barlines of every system of cursor row 0's page, system by system
// (systems narrower than an eighth of the frame get none). `endings`: the
// bracket marks give the ending numbers. Answers 1.
int RecFillScoreRows(ScoreData data, PageStaveTable& table, BarlineTable& bars, int endings);

// Lines up the current barline records of every staff of the row's system;
// `lastColumn` 1 moves them one pixel further left. 1, or 0 when a staff's
// current record is no barline (nothing changes then).
int AlignSystemBarlines(ScoreData data, int row, int lastColumn);

// Every stave's slot gets a barline at the stave's start (and loses a first
// one that stands just before a second one there).
void AddStaveStartBarlines(ScoreData data, const PageStaveTable& table, BarlineTable& bars);

}  // namespace lyr
