/*
 * Copies a chord's lyric text out of the score and adds it to the part track, with the chord's
 * offset passed along.
 */
#include "midi/playback/render/MeasureLyrics.h"

#include <memory>
#include <string>

#include "midi/playback/render/ScoreSpans.h"
#include "model/elements/ChordElements.h"

namespace lyr {

int ScoreMidi_EmitLyric(ScoreHeader header, ScoreData data, int row, int scorePart, int part, std::uint16_t anchor,
                        int chordOffset, std::int32_t tick) {
    // The copy is freed on return; null means there is nothing to add.
    const std::unique_ptr<char[]> text = CopyLyricTextAt(data, row, chordOffset);
    if (!text) return 0;
    return ScoreMidi_AddLyric(header, data, scorePart, part, anchor, static_cast<std::uint16_t>(chordOffset), false,
                              tick, std::string(text.get()));
}

}  // namespace lyr
