#pragma once
// The program and drum names the structure dialogs show, from the MIDI
// sequencer's naming systems, and the custom names loaded at start-up.

#include "model/score/ProgramNames.h"

namespace lyr {

class NamingSystemNames : public ProgramNameHooks {
public:
    std::string InstrumentName(int program, int namingSystem) override;
    std::string DrumSoundName(int key, int namingSystem) override;
};

// The custom instrument and drum names of the profile's names file, or the
// built-in names when it gives none.
void LoadCustomNamesAtStartup();

}  // namespace lyr
