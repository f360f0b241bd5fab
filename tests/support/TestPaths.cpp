/*
 * Joins a path given relative to the source or build folder onto that root, which the build
 * defines as a macro.
 */
#include "tests/support/TestPaths.h"

namespace lyr::test {

std::filesystem::path SourcePath(std::string_view relative) { return std::filesystem::path(LYR_SOURCE_DIR) / relative; }

std::filesystem::path BuildPath(std::string_view relative) { return std::filesystem::path(LYR_BUILD_DIR) / relative; }

}  // namespace lyr::test
