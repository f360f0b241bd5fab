#pragma once
// FluidSynth's functions, taken from its library the first time a
// synthesizer opens. The program does not link it: the library and the
// forty-odd it needs (audio servers, sound file formats, SDL) are loaded
// then, on the thread that opens the synthesizer, instead of by the dynamic
// loader before start-up begins.

#include <fluidsynth.h>

#include "platform/core/LoadedLibrary.h"

namespace lyr {

#define LYR_FLUIDSYNTH_FUNCTIONS(F)                                                                        \
    F(fluid_set_log_function) F(new_fluid_settings) F(delete_fluid_settings) F(fluid_settings_setnum)     \
    F(fluid_settings_setint) F(new_fluid_synth) F(delete_fluid_synth) F(fluid_synth_sfload)              \
    F(new_fluid_audio_driver) F(delete_fluid_audio_driver) F(fluid_synth_write_float) F(fluid_synth_noteon) \
    F(fluid_synth_noteoff) F(fluid_synth_key_pressure) F(fluid_synth_cc) F(fluid_synth_program_change)    \
    F(fluid_synth_channel_pressure) F(fluid_synth_pitch_bend) F(fluid_synth_get_gain) F(fluid_synth_set_gain)

struct FluidSynthLibrary : FunctionTable {
    LYR_FLUIDSYNTH_FUNCTIONS(LYR_FUNCTION_POINTER)
};

// Loaded once, by whichever thread asks first; kept until the program ends.
const FluidSynthLibrary& FluidSynth();

}  // namespace lyr
