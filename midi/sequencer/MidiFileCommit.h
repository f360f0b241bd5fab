#pragma once
// Puts a file's new bytes on disk without risking the old file: the bytes go
// to a new file beside the target, reach the disk, and only then take the
// target's name. A failure at any step leaves the target as it was.

#include <cstdint>
#include <span>
#include <string>

namespace lyr {

bool CommitFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace lyr
