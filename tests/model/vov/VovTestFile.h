#pragma once
// A test-only writer of ".vov" files of any version the reader accepts, built
// field by field from the file layout (independently of the real writer).
// It makes the older versions the program no longer writes and the damaged
// files of the failure tests: every section can be marked and patched.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/records/RecordLayouts.h"

namespace lyr::test {

// One record as a file of some version stores it.
struct FileRecord {
    std::vector<std::uint8_t> bytes;
    int stored = 0;  // the length byte
};

// The text pool of a staff as it lies at the block end: a closing head, then
// the entries, the first one added highest. Offsets: 4, then each entry's
// offset plus its length.
class PoolImage {
public:
    // Adds an entry and answers its offset.
    int Add(std::string_view text, int style = 0);
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    int Size() const { return static_cast<int>(m_bytes.size()); }

private:
    std::vector<std::uint8_t> m_bytes = std::vector<std::uint8_t>(4, 0);
};

struct StaffOptions {
    int allocated = 1024;
    int freeDelta = 0;       // added to the free bytes the records leave
    int usedDelta = 0;       // added to the used bytes stored
    int sendDelta = 0;       // added to the stored offset of the last record
    int poolSizeDelta = 0;   // added to the stored pool size (not to the bytes)
};

class VovTestFile {
public:
    explicit VovTestFile(int version, std::string_view magic = "VOV ");

    int Version() const { return m_version; }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::size_t Size() const { return m_bytes.size(); }

    // Fields, high byte first.
    VovTestFile& Byte(int v);
    VovTestFile& Word(int v);
    VovTestFile& Dword(std::uint32_t v);
    VovTestFile& Raw(std::span<const std::uint8_t> bytes);
    VovTestFile& Zeros(std::size_t count);
    VovTestFile& Text(std::string_view text);  // with its NUL

    // Remembers where the next field starts; Patch* overwrite a marked field.
    VovTestFile& Mark(const std::string& name);
    std::size_t At(const std::string& name) const;
    void PatchWord(const std::string& name, int v) { PatchWordAt(At(name), v); }
    void PatchWordAt(std::size_t at, int v);
    int WordAt(std::size_t at) const { return m_bytes.at(at) << 8 | m_bytes.at(at + 1); }

    // Sections of a small score in the layout of the file's version. Marks:
    // "styles", "types", "instruments", "plan", "parts", "title",
    // "controller", and per level the last one written: "pages", "systems",
    // "staves", "table", "staff", "allocated", "free", "used", "send",
    // "pool", "records", "poolBytes".
    void Styles(int count);
    // Score data up to the score parts: one staff type (5 lines, size 100),
    // one instrument ("Piano"), the plan `plan` (versions from 292), titles,
    // tempo 120, `controller` bytes of controller data (from 271).
    void ScoreData(int parts, const std::vector<std::string>& plan = {}, int controller = 0);
    // A staff table of `entries` entries (part i, entry i, type 0).
    void StaffTable(int entries);
    void PartHead(int entries, int pages, std::string_view name = "Part");
    void PageHead(int systems);
    void SystemHead(int staves, int entries);
    void Staff(const std::vector<FileRecord>& records, const PoolImage& pool, const StaffOptions& options = {});

    // Records in this version's form. `payload` follows the header (and box).
    FileRecord Record(std::string_view tag, int memorySize, std::vector<std::uint8_t> payload,
                      int storedLength = -1) const;
    FileRecord Sbeg() const;
    FileRecord Send() const;
    FileRecord Clef(int shape = 1) const;
    FileRecord Text(int poolOffset, int word18 = 0) const;
    FileRecord Vrte(int lyricOffset) const;
    FileRecord Rept(int id) const;

private:
    int m_version;
    std::vector<std::uint8_t> m_bytes;
    std::map<std::string, std::size_t> m_marks;
};

// A whole file of one score part, one page, one system and the given staves.
std::vector<std::uint8_t> OneSystemFile(VovTestFile& file, const std::vector<std::vector<FileRecord>>& staves,
                                        const std::vector<PoolImage>& pools, const StaffOptions& options = {});

}  // namespace lyr::test
