#pragma once
// The Ghostscript interpreter library (libgs), which turns PDF files into
// TIFF pages. The program ships no interpreter: the library is looked for at
// run time, the first time it is needed, and kept loaded from then on.

#include <string>
#include <vector>

namespace lyr {

struct GhostscriptApi;

// The loaded library, or null with the reason in *error (may be null).
const GhostscriptApi* LoadGhostscript(std::string* error);

// The folder the library was loaded from.
std::string GhostscriptFolder(const GhostscriptApi* api);

// Runs one interpreter instance on the arguments (the first is the program
// name) with UTF-8 arguments; its output goes to the library trace
// ("Ghostscript": standard output at level 3, standard error at level 2).
// Answers the interpreter's code: 0 or −101 (its normal quit) for success.
int RunGhostscript(const GhostscriptApi* api, const std::vector<std::string>& arguments);

// The library names tried, in order: "libgs.so.10", then "libgs.so". Setting
// other names (an empty list restores these) forgets the library found so
// far, without unloading it; tests use it to make the library missing.
void SetGhostscriptLibraryNames(std::vector<std::string> names);

// The interpreter's normal quit, which is no failure.
inline constexpr int kGhostscriptQuit = -101;

}  // namespace lyr
