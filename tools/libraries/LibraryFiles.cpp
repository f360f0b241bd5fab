/*
 * Moves whole files between disk and memory for the libraries and knows nothing of their formats.
 * Reading reports failure only through flags, while a failed write also shows the user a message.
 */
#include "tools/libraries/LibraryFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/core/MessageSink.h"
#include "platform/core/ReplacementFile.h"

namespace lyr {

LibraryFileBytes ReadLibraryFileBytes(const std::filesystem::path& path) {
    LibraryFileBytes out;
    // The pointer closes the file on every return and does nothing when the open failed.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return out;
    out.opened = true;
    std::uint8_t block[16384];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) out.bytes.insert(out.bytes.end(), block, block + got);
    // fread gives 0 both at the end and on an error, so only ferror tells them apart.
    out.readError = std::ferror(file.get()) != 0;
    return out;
}

bool WriteLibraryFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string_view what) {
    std::error_code ignored;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
    if (ReplaceFileBytes(path, bytes)) return true;
    // Taken at once, since building the message could change errno.
    const int error = errno;
    EngineMessageBox("The " + std::string(what) + " could not be saved as \"" + path.string() + "\":\n" +
                         std::strerror(error),
                     kCaptionError, MsgIcon::Exclamation);
    return false;
}

}  // namespace lyr
