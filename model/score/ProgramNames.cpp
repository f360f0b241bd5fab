/*
 * Turns the names supplied by the installed hook into display text, shortening long ones and
 * putting a number in place of empty ones.
 */
#include "model/score/ProgramNames.h"

namespace lyr {

namespace {

constexpr std::size_t kNameLimit = 64;
constexpr int kFirstDrumNaming = 7;

std::string& DisplayName(std::string& out, std::string name, int number) {
    if (name.size() > kNameLimit) name.resize(kNameLimit);
    // Numbers are shown from 1: an unnamed program 0 gives "- 1 -".
    out = name.empty() ? "- " + std::to_string(number + 1) + " -" : std::move(name);
    return out;
}

}  // namespace

HookSlot<ProgramNameHooks>& ProgramNameSlot() {
    // Static like the slot, because the slot is given its address as the initial hook.
    static ProgramNameHooks noNames;
    static HookSlot<ProgramNameHooks> slot(&noNames);
    return slot;
}

std::string& GetProgramDisplayName(std::string& out, int program, int namingSystem) {
    return DisplayName(out, ProgramNameSlot().Get()->InstrumentName(program, namingSystem), program);
}

std::string& GetDrumDisplayName(std::string& out, int key, int namingSystem) {
    const int system = namingSystem < kFirstDrumNaming ? kFirstDrumNaming : namingSystem;
    return DisplayName(out, ProgramNameSlot().Get()->DrumSoundName(key, system), key);
}

}  // namespace lyr
