/*
 * Packs a list of paths into one flat byte message and unpacks it again. Both directions share the
 * magic bytes, the number format and the limits, so a change to one needs the same change in the
 * other. The writer skips a path it cannot carry, while the reader refuses the whole message at
 * the first mismatch.
 */
#include "app/program/HandOverMessage.h"

#include <algorithm>

namespace lyr {
namespace {

constexpr std::uint8_t kMagic[4] = {'L', 'Y', 'H', 'O'};

// Lowest byte first: 258 goes out as 2, 1, 0, 0.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// `at` must not exceed the size, or the unsigned subtraction would wrap; DecodeHandOver advances
// it only over bytes already checked.
bool GetU32(std::span<const std::uint8_t> bytes, std::size_t& at, std::uint32_t& value) {
    if (bytes.size() - at < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    at += 4;
    return true;
}

}  // namespace

// 8 + 1024 * (4 + 4096) = 4198408 bytes.
std::size_t HandOverMaxBytes() { return 8 + kHandOverMaxFiles * (4 + kHandOverMaxPath); }

std::vector<std::uint8_t> EncodeHandOver(const std::vector<std::string>& files) {
    std::vector<const std::string*> kept;
    for (const std::string& file : files) {
        if (kept.size() == kHandOverMaxFiles) break;
        if (!file.empty() && file.size() <= kHandOverMaxPath && file.find('\0') == std::string::npos) kept.push_back(&file);
    }
    std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
    PutU32(out, static_cast<std::uint32_t>(kept.size()));
    // The single path "/a.vov" gives 4 + 4 + 4 + 6 = 18 bytes.
    for (const std::string* file : kept) {
        PutU32(out, static_cast<std::uint32_t>(file->size()));
        out.insert(out.end(), file->begin(), file->end());
    }
    return out;
}

std::optional<std::vector<std::string>> DecodeHandOver(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 8 || bytes.size() > HandOverMaxBytes() || !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()))
        return std::nullopt;
    std::size_t at = 4;
    std::uint32_t count = 0;
    if (!GetU32(bytes, at, count) || count > kHandOverMaxFiles) return std::nullopt;
    std::vector<std::string> files;
    files.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t length = 0;
        if (!GetU32(bytes, at, length) || length == 0 || length > kHandOverMaxPath || bytes.size() - at < length)
            return std::nullopt;
        std::string file(reinterpret_cast<const char*>(bytes.data() + at), length);
        if (file.find('\0') != std::string::npos) return std::nullopt;
        files.push_back(std::move(file));
        at += length;
    }
    // Bytes left over spoil the message; a count of 0 with nothing after it is a valid empty list.
    if (at != bytes.size()) return std::nullopt;
    return files;
}

}  // namespace lyr
