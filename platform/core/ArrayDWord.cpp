/*
 * Turns an array of 32-bit values into bytes and back: a count word, then one word for each value,
 * low byte first whatever the machine's order, so three values take 16 bytes. Loading fills a
 * separate array and moves it in at the end, so that refused input leaves the caller's array as it
 * was.
 */
#include "platform/core/ArrayDWord.h"

namespace lyr {

namespace {
void PutWord(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}
std::uint32_t WordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}
}  // namespace

std::vector<std::uint8_t> CArrayDWord::Store() const {
    std::vector<std::uint8_t> out;
    out.reserve(4 + 4 * static_cast<std::size_t>(GetSize()));
    PutWord(out, static_cast<std::uint32_t>(GetSize()));
    for (std::uint32_t value : Items()) PutWord(out, value);
    return out;
}

bool CArrayDWord::Load(std::span<const std::uint8_t> bytes, std::size_t& used, std::string& error) {
    if (bytes.size() < 4) {
        error = "The value list ends before its count.";
        return false;
    }
    // With 10 bytes and a count of 2, (10 - 4) / 4 gives 1 and the list is refused. Dividing the
    // bytes instead of multiplying the count cannot overflow, and the second limit keeps the count
    // within SetSize's int.
    const std::uint32_t count = WordAt(bytes, 0);
    // The count is checked against the bytes left before any room is taken.
    if (count > (bytes.size() - 4) / 4 || count > 0x7FFFFFFFu) {
        error = "The value list announces " + std::to_string(count) + " values but holds only " +
                std::to_string((bytes.size() - 4) / 4) + ".";
        return false;
    }
    CArrayDWord loaded;
    loaded.SetSize(static_cast<int>(count));
    for (std::uint32_t i = 0; i < count; ++i) loaded[static_cast<int>(i)] = WordAt(bytes, 4 + 4 * std::size_t{i});
    *this = std::move(loaded);
    used = 4 + 4 * std::size_t{count};
    return true;
}

}  // namespace lyr
