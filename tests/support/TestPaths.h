#pragma once
// Where the tests find the source tree's files (test data, docs) and put what
// they make for people to look at. The folders are compiled into one small
// file, so that no other test file's compile line holds a path of the clone
// and a clone in another folder finds every other file in the compiler cache.

#include <filesystem>
#include <string_view>

namespace lyr::test {

// A path below the source root, e.g. SourcePath("tests/data/recognition").
std::filesystem::path SourcePath(std::string_view relative);
// A path below the build folder.
std::filesystem::path BuildPath(std::string_view relative);

}  // namespace lyr::test
