#pragma once
// The MIDI documents score playback's link table makes: a linked one for a
// score (owned by the table, reached only through it) or, without a score,
// an ordinary MIDI document of the piano roll's template (New MIDI).

#include "midi/playback/link/LinkedDocFactory.h"

namespace lyr {

class MidDocFactory : public LinkedDocFactory {
public:
    LinkedMidiDoc* Make(ScoreHeader header, ScoreData data) override;
};

// The program's factory (the composition root installs it).
MidDocFactory& ProgramMidDocFactory();

}  // namespace lyr
