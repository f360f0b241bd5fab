#pragma once
// The names the structure dialogs show for MIDI programs and drum sounds.
// The names themselves come from score playback through a hook; until it is
// installed every name is empty and the number stands in.

#include <string>

#include "platform/core/HookSlot.h"

namespace lyr {

class ProgramNameHooks {
public:
    virtual ~ProgramNameHooks() = default;
    // The instrument name of a program (0-based) in a naming system.
    virtual std::string InstrumentName(int /*program*/, int /*namingSystem*/) { return {}; }
    // The name of a drum sound (a key number) in a naming system.
    virtual std::string DrumSoundName(int /*key*/, int /*namingSystem*/) { return {}; }
};
HookSlot<ProgramNameHooks>& ProgramNameSlot();

// At most 64 characters of the name; "- n -" with n the program + 1 when it is empty.
std::string& GetProgramDisplayName(std::string& out, int program, int namingSystem);
// The same for a drum key; naming systems below 7 are taken as 7.
std::string& GetDrumDisplayName(std::string& out, int key, int namingSystem);

}  // namespace lyr
