/*
 * Fills the function table on the first call; the static local makes other threads arriving
 * meanwhile wait until it is ready.
 */
#include "platform/midi/FluidSynthLibrary.h"

namespace lyr {

const FluidSynthLibrary& FluidSynth() {
    static const FluidSynthLibrary functions = LoadFunctionTable<FluidSynthLibrary>(
        LYR_FLUIDSYNTH_SONAME, "synthesizer",
        [](LoadedLibrary& library, FluidSynthLibrary& table) { LYR_FLUIDSYNTH_FUNCTIONS(LYR_FIND_FUNCTION) });
    return functions;
}

}  // namespace lyr
