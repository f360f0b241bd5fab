#include "platform/midi/FluidSynthLibrary.h"

#include <dlfcn.h>

namespace lyr {
namespace {

FluidSynthLibrary LoadFluidSynth() {
    FluidSynthLibrary library;
    // Never closed: its audio drivers and thread pools live to the end.
    void* handle = dlopen(LYR_FLUIDSYNTH_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        library.error = std::string("The synthesizer library ") + LYR_FLUIDSYNTH_SONAME + " could not be loaded" +
                        (why ? std::string(": ") + why : std::string()) + ".";
        return library;
    }
#define LYR_FLUIDSYNTH_FIND(name)                                                                         \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name));                      \
    if (!library.name && library.error.empty())                                                          \
        library.error = std::string("The synthesizer library ") + LYR_FLUIDSYNTH_SONAME + " has no " #name ".";
    LYR_FLUIDSYNTH_FUNCTIONS(LYR_FLUIDSYNTH_FIND)
#undef LYR_FLUIDSYNTH_FIND
    return library;
}

}  // namespace

const FluidSynthLibrary& FluidSynth() {
    static const FluidSynthLibrary library = LoadFluidSynth();
    return library;
}

}  // namespace lyr
