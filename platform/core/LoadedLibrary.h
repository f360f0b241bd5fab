#pragma once
// A shared library the program loads by name the first time it needs it,
// instead of having the dynamic loader map it, and everything it needs,
// before start-up begins (the synthesizer's). It stays loaded until the
// program ends: its threads and handlers may outlive any one user of it.

#include <string>

namespace lyr {

class LoadedLibrary {
public:
    // `soname` is the name the library is loaded by ("libfluidsynth.so.3");
    // `what` names it in the error ("synthesizer").
    LoadedLibrary(const char* soname, const char* what);

    // Sets `function` to the library's function `name`, or to null; the
    // first one missing goes into Error().
    template <typename Function>
    void Find(Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(Symbol(name));
    }

    // Loaded with every function asked for so far.
    bool IsLoaded() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }

private:
    void* Symbol(const char* name);

    std::string m_soname;
    std::string m_what;
    void* m_handle = nullptr;
    std::string m_error;
};

// A table of a library's functions: a pointer for each, named after the
// function, and why the library is unusable when it is.
//     #define LYR_FLUIDSYNTH_FUNCTIONS(F) F(new_fluid_settings) F(new_fluid_synth) ...
//     struct FluidSynthLibrary : FunctionTable { LYR_FLUIDSYNTH_FUNCTIONS(LYR_FUNCTION_POINTER) };
struct FunctionTable {
    // Empty when every function was found.
    std::string error;
    bool IsLoaded() const { return error.empty(); }
};
#define LYR_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
// Inside LoadFunctionTable's `findAll`, whose arguments are `library` and `table`.
#define LYR_FIND_FUNCTION(name) library.Find(table.name, #name);

// Loads the library and fills the table:
//     LoadFunctionTable<FluidSynthLibrary>("libfluidsynth.so.3", "synthesizer",
//         [](LoadedLibrary& library, FluidSynthLibrary& table) { LYR_FLUIDSYNTH_FUNCTIONS(LYR_FIND_FUNCTION) });
template <typename Table, typename FindAll>
Table LoadFunctionTable(const char* soname, const char* what, FindAll findAll) {
    Table table;
    LoadedLibrary library(soname, what);
    findAll(library, table);
    table.error = library.Error();
    return table;
}

}  // namespace lyr
