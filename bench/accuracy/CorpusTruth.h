#pragma once
// The truth of a corpus page: its notes from the engraver's MIDI file (a
// track per staff, tied notes already one note; a track without notes, a
// tempo track or a staff's lyrics, is passed over) read with the sequencer's
// Standard MIDI File reader, and its rests, clefs, keys, times and barlines
// from the page's listing (make_corpus.sh and the make_pages.sh scripts);
// the words it prints from its .words file, when it has one.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "bench/accuracy/AccuracyTypes.h"

namespace lyr::accuracy {

// The page's truth; an empty page and `error` set when a file cannot be read.
// The lines of a listing ("<staff> <what> <measure> <onset> <value>") added
// to `page`: rests, clefs, keys, times, metronome marks ("tempo", valued
// "1/4=132") and a measure per barline. False with
// `error` naming the line that is not one (staves 1 to 64, measures up to
// 100,000, onsets and rest values fractions of terms up to a million).
bool ParseListing(std::string_view text, PageContent& page, std::string& error);

// A MIDI tick on the grid of a 384th of a whole note (`division` ticks to
// the quarter), the nearest: MuseScore ends every note a tick early and
// abc2midi starts every note a tick late.
std::int64_t SnapTick(std::int64_t tick, std::int64_t division);

// The words of a page's .words file ("<kind> <words...>" a line, the kinds
// title, composer, tempo and lyrics; a kind's lines add up) added to `words`.
// False with `error` naming a line of another kind; empty lines are passed
// over.
bool ParseWords(std::string_view text, WordLists& words, std::string& error);

// The page's words when its .words file is there: false (and `error` set)
// only for a file that is there and cannot be read or is not one; `found`
// tells whether there was one (pages made elsewhere have none, and their
// words are then not measured).
bool ReadCorpusWords(const std::filesystem::path& file, WordLists& words, bool& found, std::string& error);

PageContent ReadCorpusTruth(const std::filesystem::path& midiFile, const std::filesystem::path& listingFile,
                            std::string& error);

}  // namespace lyr::accuracy
