#pragma once
// SANE's functions, taken from its library the first time the scanner
// interface starts. The program does not link it: libsane and what it needs
// (USB, device events, XML) are loaded when scanning is first asked for,
// not by the dynamic loader before start-up begins.

#include <sane/sane.h>

#include "platform/core/LoadedLibrary.h"

namespace lyr {

#define LYR_SANE_FUNCTIONS(F)                                                                             \
    F(sane_init) F(sane_exit) F(sane_get_devices) F(sane_open) F(sane_close) F(sane_get_option_descriptor) \
    F(sane_control_option) F(sane_start) F(sane_get_parameters) F(sane_read) F(sane_cancel)

struct SaneLibrary : FunctionTable {
    LYR_SANE_FUNCTIONS(LYR_FUNCTION_POINTER)
};

// Loaded once, by whichever thread asks first; kept until the program ends.
const SaneLibrary& Sane();

}  // namespace lyr
