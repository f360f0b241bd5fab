#pragma once
// Temporary files of the program: a private folder under the system's
// temporary folder, uniquely named files in it, and deletion.

#include <filesystem>
#include <optional>
#include <string_view>

namespace lyr {

// The system's temporary folder ($TMPDIR, else /tmp).
std::filesystem::path SystemTempFolder();

// Our own folder under it (created on first use, readable by this user only).
// Empty when it cannot be made.
std::filesystem::path PrivateTempFolder();

// Creates a new empty file "<prefix><unique><extension>" in `folder` and
// answers its path; nothing when the file cannot be created.
std::optional<std::filesystem::path> CreateUniqueFile(const std::filesystem::path& folder, std::string_view prefix,
                                                      std::string_view extension);

// 1 when the file existed and was removed, else 0.
int DeleteFileIfExists(const std::filesystem::path& path);

}  // namespace lyr
