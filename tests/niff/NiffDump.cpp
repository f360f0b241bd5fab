/*
 * Checks a NIFF file's chunk structure and turns it into indented text, collecting errors instead
 * of throwing. The reader descends through nested lists by recursion, and each level is bounded by
 * the end of the list around it. The clt table must come before the chunks it describes: it gives
 * the size of their fixed parts, after which the tags begin, and it decides which tag sizes are
 * expected. After an error the walk goes on where the next position is still known; otherwise it
 * leaves the current list or chunk.
 */
#include "tests/niff/NiffDump.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace lyr {

namespace {

// The data size of each tag id, for 16-bit and 32-bit string offsets.
struct TagSize {
    int id, narrow, wide;
};
// Only tag 161 depends on the offset width. A size of 0 is a valid entry, a tag without data.
constexpr TagSize kTagSizes[] = {
    {1, 4, 4},   {2, 1, 1},   {3, 4, 4},   {5, 4, 4},   {6, 4, 4},   {13, 2, 2},  {14, 4, 4},  {17, 2, 2},
    {18, 2, 2},  {19, 0, 0},  {22, 3, 3},  {23, 3, 3},  {25, 0, 0},  {26, 0, 0},  {27, 1, 1},  {28, 2, 2},
    {32, 2, 2},  {33, 4, 4},  {35, 2, 2},  {37, 0, 0},  {38, 0, 0},  {41, 0, 0},  {43, 2, 2},  {44, 1, 1},
    {45, 10, 10}, {47, 2, 2}, {48, 2, 2},  {160, 2, 2}, {161, 4, 6},
};

const std::set<std::string> kListTypes = {"setp", "data", "page", "syst", "staf", "prts", "fnts", "INFO", "grup"};
const std::set<std::string> kInfoTexts = {"IART", "ICOP", "IENG", "INAM", "ISFT"};

// Good for one Run, which moves the dump out. It holds a view of the bytes, so they must outlive
// it.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    NiffDump Run() {
        // The root header is read without further bounds checks, so a shorter input has to stop
        // here.
        if (m_bytes.size() < 12) {
            Fail("shorter than a RIFX header");
            return std::move(m_dump);
        }
        if (Code(0) != "RIFX") Fail("the file does not start with RIFX");
        const std::uint32_t length = U32(4);
        // An odd length is followed by a pad byte it does not count: length 101 needs a file of 8
        // + 101 + 1 = 110 bytes.
        const std::size_t padded = 8 + std::size_t{length} + (length & 1U);
        if (padded != m_bytes.size()) {
            Fail("root length " + std::to_string(length) + " does not match the file size " +
                 std::to_string(m_bytes.size()));
        }
        if ((length & 1U) != 0) Fail("the root's length is odd");
        const std::string form = Code(8);
        if (form != "NIFF" && form != "FFIN") Fail("unknown form " + form);
        Line(0, "RIFX " + form + " " + std::to_string(length));
        // Clipped to the real size, so a root length that is too large cannot lead the walk past
        // the buffer. The checks below rely on `end` lying within it.
        const std::size_t end = std::min<std::size_t>(8 + std::size_t{length}, m_bytes.size());
        ReadChildren(12, end, 1, "RIFX");
        return std::move(m_dump);
    }

private:
    void ReadChildren(std::size_t at, std::size_t end, int depth, const std::string& listType) {
        int index = 0;
        while (at < end) {
            // `at` is below `end` here, so the subtraction cannot wrap.
            if (end - at < 8) {
                Fail("a chunk header runs past its list at " + std::to_string(at));
                return;
            }
            const std::string tag = Code(at);
            const std::uint32_t length = U32(at + 4);
            const std::size_t data = at + 8;
            // Compared with the room left rather than by adding to `data`, which could overflow.
            // Without a usable length the next chunk cannot be found, so the rest of the list is
            // given up.
            if (std::size_t{length} > end - data) {
                Fail(tag + " at " + std::to_string(at) + ": length " + std::to_string(length) + " runs past its list");
                return;
            }
            CheckPlace(tag, data, listType, index);
            ReadChunk(tag, data, length, depth);
            at = data + length;
            if ((length & 1U) != 0) {
                // Testing `at` first keeps the read inside the list. A chunk with 5 data bytes
                // takes 8 + 5 + 1 = 14 in all.
                if (at >= end || m_bytes[at] != 0) Fail(tag + ": odd length without its zero pad byte");
                ++at;
            }
            ++index;
        }
    }

    void CheckPlace(const std::string& tag, std::size_t data, const std::string& listType, int index) {
        if (listType == "RIFX") {
            // From the third child on the expected code is empty, which no four-character code
            // equals, so any further child is an error.
            const std::string expected = index == 0 ? "setp" : index == 1 ? "data" : "";
            if (tag != "LIST" || data + 4 > m_bytes.size() || Code(data) != expected) {
                Fail("the root holds setp and data lists only, in that order");
            }
        }
        if (tag == "LIST") return;
        if (listType == "data" || listType == "RIFX") Fail(tag + " directly in the " + listType + " list");
    }

    void ReadChunk(const std::string& tag, std::size_t data, std::uint32_t length, int depth) {
        const std::size_t end = data + length;
        if (tag == "LIST") {
            if (length < 4) {
                Fail("a LIST without its type");
                return;
            }
            if ((length & 1U) != 0) Fail("LIST " + Code(data) + " has an odd length");
            const std::string type = Code(data);
            // An unknown type is reported, but its children are still read.
            if (!kListTypes.count(type)) Fail("unknown list type " + type);
            Line(depth, "LIST " + type + " " + std::to_string(length));
            ReadChildren(data + 4, end, depth + 1, type);
            return;
        }
        if (tag == "clt ") {
            ReadLengthTable(data, length, depth);
            return;
        }
        if (tag == "stbl" || kInfoTexts.count(tag)) {
            ReadStrings(tag, data, length, depth);
            return;
        }
        const auto size = m_dump.chunkSizes.find(tag);
        // Without the fixed size there is no telling where the tags start, so the chunk is
        // skipped; its siblings are still read.
        if (size == m_dump.chunkSizes.end()) {
            Fail(tag + " is not in the clt table (or comes before it)");
            return;
        }
        // The sign is tested first, because a negative size would turn into a huge unsigned
        // number.
        if (size->second < 0 || std::size_t(size->second) > length) {
            Fail(tag + ": length " + std::to_string(length) + " below its fixed part " + std::to_string(size->second));
            return;
        }
        Line(depth, tag + " " + std::to_string(length) + " " + Hex(data, std::size_t(size->second)));
        std::size_t at = data + std::size_t(size->second);
        // Each tag is an id byte, a size byte and the data, padded to an even length. With a chunk
        // length of 20 and a fixed part of 14, the 6 bytes left hold one tag of size 3: 2 + 3 + 1.
        while (at < end) {
            if (end - at < 2) {
                Fail(tag + ": a tag header runs past the chunk");
                return;
            }
            const int id = m_bytes[at];
            const int tagSize = m_bytes[at + 1];
            const int expected = TagSizeOf(id);
            if (expected < 0) Fail(tag + ": unknown tag " + std::to_string(id));
            else if (expected != tagSize) {
                Fail(tag + ": tag " + std::to_string(id) + " of size " + std::to_string(tagSize) + ", expected " +
                     std::to_string(expected));
            }
            // Steps by the size in the file, not the expected one, so a tag of the wrong size does
            // not put the following ones out of step.
            const std::size_t padded = std::size_t(tagSize) + (tagSize & 1);
            if (padded > end - at - 2) {
                Fail(tag + ": tag " + std::to_string(id) + " runs past the chunk");
                return;
            }
            if ((tagSize & 1) != 0 && m_bytes[at + 2 + std::size_t(tagSize)] != 0) {
                Fail(tag + ": tag " + std::to_string(id) + " with a non-zero pad");
            }
            Line(depth + 1, "#" + std::to_string(id) + (tagSize ? " " + Hex(at + 2, std::size_t(tagSize)) : ""));
            at += 2 + padded;
        }
    }

    void ReadLengthTable(std::size_t data, std::uint32_t length, int depth) {
        if (length % 8 != 0) Fail("clt : length not a multiple of 8");
        // Each entry is a four-character code and a 32-bit size. Bytes left after the last full
        // entry are ignored, and a repeated code keeps its last size.
        for (std::size_t at = data; at + 8 <= data + length; at += 8) {
            m_dump.chunkSizes[Code(at)] = static_cast<std::int32_t>(U32(at + 4));
        }
        const auto part = m_dump.chunkSizes.find("part");
        // The width is read off the size of the "part" chunk: exactly 14 means 32-bit offsets, and
        // any other size or no entry means 16-bit.
        m_wide = part != m_dump.chunkSizes.end() && part->second == 14;
        Line(depth, "clt  " + std::to_string(length) + " offsets=" + (m_wide ? "32" : "16"));
    }

    void ReadStrings(const std::string& tag, std::size_t data, std::uint32_t length, int depth) {
        std::string line = tag + " " + std::to_string(length);
        // The empty case is tested first, as there is no last byte to look at.
        if (length == 0 || m_bytes[data + length - 1] != 0) Fail(tag + ": not ended by a zero byte");
        std::string current;
        for (std::size_t at = data; at < data + length; ++at) {
            // A text is printed when its zero byte is reached, so characters after the last zero
            // do not appear in the line.
            if (m_bytes[at] == 0) {
                line += " \"" + current + "\"";
                current.clear();
            } else {
                current += static_cast<char>(m_bytes[at]);
            }
        }
        // An info chunk must hold exactly one zero byte, while a string table can hold many.
        if (kInfoTexts.count(tag) && std::count(m_bytes.begin() + std::ptrdiff_t(data),
                                                m_bytes.begin() + std::ptrdiff_t(data + length), std::uint8_t{0}) != 1) {
            Fail(tag + ": more than one text");
        }
        Line(depth, line);
    }

    int TagSizeOf(int id) const {
        for (const TagSize& size : kTagSizes) {
            if (size.id == id) return m_wide ? size.wide : size.narrow;
        }
        // Not 0, which is a real size in the table.
        return -1;
    }

    std::string Code(std::size_t at) const {
        // The placeholder lets callers compare or print a code near the end of the file without a
        // check of their own.
        if (at + 4 > m_bytes.size()) return "????";
        return std::string(reinterpret_cast<const char*>(m_bytes.data() + at), 4);
    }
    // High byte first and without a bounds check: callers make sure that four bytes are there.
    std::uint32_t U32(std::size_t at) const {
        return std::uint32_t{m_bytes[at]} << 24 | std::uint32_t{m_bytes[at + 1]} << 16 |
               std::uint32_t{m_bytes[at + 2]} << 8 | std::uint32_t{m_bytes[at + 3]};
    }
    std::string Hex(std::size_t at, std::size_t count) const {
        std::string out;
        char pair[3];
        for (std::size_t i = 0; i < count; ++i) {
            std::snprintf(pair, sizeof pair, "%02x", m_bytes[at + i]);
            out += pair;
        }
        return out;
    }
    void Line(int depth, const std::string& text) { m_dump.text += std::string(std::size_t(depth) * 2, ' ') + text + '\n'; }
    // Only records the error; the caller decides whether to go on.
    void Fail(const std::string& what) { m_dump.errors.push_back(what); }

    std::span<const std::uint8_t> m_bytes;
    NiffDump m_dump;
    bool m_wide = false;
};

}  // namespace

NiffDump DumpNiff(std::span<const std::uint8_t> bytes) { return Reader(bytes).Run(); }

// Moves on by one character, so overlapping matches count: "aa" is found twice in "aaa". An empty
// `what` gives the text's length plus one.
std::size_t CountIn(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

}  // namespace lyr
