#pragma once
// The truth of a corpus page: its notes from LilyPond's MIDI file (a track
// per staff after the tempo track, tied notes already one note; a track
// without notes, a staff's lyrics, is passed over) read with
// the sequencer's Standard MIDI File reader, and its rests, clefs, keys,
// times and barlines from the page's listing (make_corpus.sh).

#include <filesystem>
#include <string>
#include <string_view>

#include "bench/accuracy/AccuracyTypes.h"

namespace lyr::accuracy {

// The page's truth; an empty page and `error` set when a file cannot be read.
// The lines of a listing ("<staff> <what> <measure> <onset> <value>") added
// to `page`: rests, clefs, keys, times and a measure per barline. False with
// `error` naming the line that is not one (staves 1 to 64, measures up to
// 100,000, onsets and rest values fractions of terms up to a million).
bool ParseListing(std::string_view text, PageContent& page, std::string& error);

PageContent ReadCorpusTruth(const std::filesystem::path& midiFile, const std::filesystem::path& listingFile,
                            std::string& error);

}  // namespace lyr::accuracy
