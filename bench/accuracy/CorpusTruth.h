#pragma once
// The truth of a corpus page: its notes from LilyPond's MIDI file (a track
// per staff after the tempo track, tied notes already one note; a track
// without notes, a staff's lyrics, is passed over) read with
// the sequencer's Standard MIDI File reader, and its rests, clefs, keys,
// times and barlines from the page's listing (make_corpus.sh).

#include <filesystem>
#include <string>

#include "bench/accuracy/AccuracyTypes.h"

namespace lyr::accuracy {

// The page's truth; an empty page and `error` set when a file cannot be read.
PageContent ReadCorpusTruth(const std::filesystem::path& midiFile, const std::filesystem::path& listingFile,
                            std::string& error);

}  // namespace lyr::accuracy
