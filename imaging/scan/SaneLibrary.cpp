/*
 * Fills one shared table of SANE function pointers on the first call and returns it afterwards.
 */
#include "imaging/scan/SaneLibrary.h"

namespace lyr {

const SaneLibrary& Sane() {
    static const SaneLibrary functions = LoadFunctionTable<SaneLibrary>(
        LYR_SANE_SONAME, "scanner",
        [](LoadedLibrary& library, SaneLibrary& table) { LYR_SANE_FUNCTIONS(LYR_FIND_FUNCTION) });
    return functions;
}

}  // namespace lyr
