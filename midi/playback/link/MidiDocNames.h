#pragma once
// The names a score's MIDI document carries: the score's path and title
// with the MIDI extension, and back.

#include <initializer_list>
#include <string>
#include <string_view>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// `name` with the last extension of its file name (what follows the folder)
// replaced by `replacement` when it is one of `extensions` (compared
// without regard to case); a file name without one of them gets
// `replacement` added. The rest keeps its case.
std::string ReplaceDocExtension(std::string_view name, std::initializer_list<std::string_view> extensions,
                                std::string_view replacement);
// The MIDI document's name for a score's or page image's path or title
// (".vov" or ".tif" become ".mid").
std::string MidiNameForScore(std::string_view name);
// The score's name for a MIDI document's (".mid" or ".tif" become ".vov").
std::string ScoreNameForMidi(std::string_view name);

// The linked document takes the score's path (not as a recent file) and
// title with the MIDI extension; its frames' captions follow. 1 when linked.
int MidiLink_SetDocNames(ScoreHeader header, ScoreData data, const std::string& path, const std::string& title);
// The current MIDI document's path and title as a score's; 0 without one.
int GetScoreNamesFromMidi(std::string& path, std::string& title);

}  // namespace lyr
