#pragma once
// A number that names the build of the running program: the linker's build
// id of the executable, so that data laid out in memory order (the score
// clipboard) is only taken by the very build that wrote it.

#include <cstdint>

namespace lyr {

// The first eight bytes of the executable's GNU build id, little-endian;
// without one, a value made from the compiler and the data model (so two
// builds of one compiler for one machine cannot be told apart then).
std::uint64_t ProgramBuildId();

}  // namespace lyr
