/*
 * Builds a score file in one growing buffer, in the layout of a chosen version. The field writers
 * append and return the file so that calls can be chained; the section writers are made of them
 * and branch on the version. Sections must be written in file order: styles, score data, part
 * head, page head, system head, then the staves, as OneSystemFile does. Records and text pools are
 * prepared apart as byte images, and Staff joins them and derives the stored counts. Marks collect
 * offsets on the way, so that a count can be overwritten later.
 */
#include "tests/model/vov/VovTestFile.h"

#include <stdexcept>

namespace lyr::test {

// Offsets count back from the end of the pool, so the size before the insert is the new entry's
// offset, and earlier offsets stay valid. Adding "abc" and then "de" gives lengths 8 and 7,
// offsets 4 and 12 and a pool of 19 bytes; 19 - 4 = 15 and 19 - 12 = 7 are the indexes of the two
// length words.
int PoolImage::Add(std::string_view text, int style) {
    const int offset = Size();
    const int length = static_cast<int>(text.size()) + 5;
    std::vector<std::uint8_t> next(m_bytes.begin(), m_bytes.begin() + 4);  // the closing head stays lowest
    next.insert(next.end(), text.begin(), text.end());
    next.push_back(0);
    // Low byte first, unlike the fields VovTestFile writes. The length covers the text, its NUL
    // and these four bytes.
    next.push_back(static_cast<std::uint8_t>(length & 0xFF));
    next.push_back(static_cast<std::uint8_t>(length >> 8));
    next.push_back(static_cast<std::uint8_t>(style & 0xFF));
    next.push_back(static_cast<std::uint8_t>(style >> 8));
    next.insert(next.end(), m_bytes.begin() + 4, m_bytes.end());
    m_bytes = std::move(next);
    return offset;
}

VovTestFile::VovTestFile(int version, std::string_view magic) : m_version(version) {
    m_bytes.assign(magic.begin(), magic.end());
    Word(version);
}

// Keeps the low eight bits, so a wider or negative value wraps instead of failing: -1 becomes
// 0xFF. Word relies on this to split its value without masking.
VovTestFile& VovTestFile::Byte(int v) {
    m_bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
    return *this;
}

VovTestFile& VovTestFile::Word(int v) { return Byte(v >> 8).Byte(v); }

VovTestFile& VovTestFile::Dword(std::uint32_t v) {
    return Word(static_cast<int>(v >> 16)).Word(static_cast<int>(v & 0xFFFF));
}

VovTestFile& VovTestFile::Raw(std::span<const std::uint8_t> bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

VovTestFile& VovTestFile::Zeros(std::size_t count) {
    m_bytes.insert(m_bytes.end(), count, 0);
    return *this;
}

// The length word counts the NUL: "Pno" is stored as 0, 4, the three letters and 0. An empty text
// still takes three bytes.
VovTestFile& VovTestFile::Text(std::string_view text) {
    Word(static_cast<int>(text.size()) + 1);
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    return Byte(0);
}

VovTestFile& VovTestFile::Mark(const std::string& name) {
    // An offset, not a pointer, so the mark survives when the buffer grows and moves.
    m_marks[name] = m_bytes.size();
    return *this;
}

std::size_t VovTestFile::At(const std::string& name) const {
    const auto found = m_marks.find(name);
    // Falling back to 0 would let a misspelled name patch the magic at the start of the file.
    if (found == m_marks.end()) throw std::out_of_range("no mark " + name);
    return found->second;
}

// Overwrites in place, so the marks behind it stay right. at() throws beyond the end; if only the
// second byte lies outside, the first is already changed.
void VovTestFile::PatchWordAt(std::size_t at, int v) {
    m_bytes.at(at) = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    m_bytes.at(at + 1) = static_cast<std::uint8_t>(v & 0xFF);
}

void VovTestFile::Styles(int count) {
    Mark("styles").Word(count);
    for (int i = 0; i < count; ++i) {
        std::vector<std::uint8_t> style(132, 0);
        const std::string name = "Style " + std::to_string(i);
        std::copy(name.begin(), name.end(), style.begin());
        style[64] = static_cast<std::uint8_t>(0xF0 - i);  // a height, to tell them apart
        Raw(style);
    }
}

// An entry takes 15 bytes before version 273 and 11 from then on. The count lies four bytes after
// the "table" mark.
void VovTestFile::StaffTable(int entries) {
    Mark("table").Word(0).Word(0).Word(entries);
    for (int i = 0; i < entries; ++i) {
        Byte(i).Byte(i).Byte(0);
        Zeros(m_version < 273 ? 8 : 4);
        Word(100).Word(0);
    }
}

void VovTestFile::ScoreData(int parts, const std::vector<std::string>& plan, int controller) {
    Mark("types").Word(1).Word(5).Word(100);
    Mark("instruments").Word(1).Word(0);
    Word(0).Text("Piano").Text("Pno").Word(0);
    if (m_version < 276) Word(0).Word(0);
    Word(0).Dword(0x00112233);
    if (m_version >= 292) {
        Mark("plan");
        // From 296 the plan is a list of ranges, the last one open-ended: two entries cover 0 to 7
        // and 8 to 0x7FFFFFFF. The strings have a length but no NUL, so Text does not fit here.
        if (m_version >= 296) {
            Word(static_cast<int>(plan.size()));
            for (std::size_t i = 0; i < plan.size(); ++i) {
                Dword(static_cast<std::uint32_t>(8 * i));
                Dword(i + 1 == plan.size() ? 0x7FFFFFFFu : static_cast<std::uint32_t>(8 * i + 7));
                Word(static_cast<int>(plan[i].size()));
                Raw(std::span(reinterpret_cast<const std::uint8_t*>(plan[i].data()), plan[i].size()));
            }
        } else {
            // Versions 292 to 295 hold a single string, so plan entries after the first are
            // dropped.
            const std::string style = plan.empty() ? std::string() : plan.front();
            Word(static_cast<int>(style.size()));
            Raw(std::span(reinterpret_cast<const std::uint8_t*>(style.data()), style.size()));
        }
    }
    // Frame words 1..11: kind, -, -, resolution, -, width, height, margins.
    for (int w : {1, 0, 0, 300, 0, 2400, 3300, 0, 0, 100, 0}) Word(w);
    if (m_version < 276) StaffTable(1);
    Mark("parts").Word(parts);
    Mark("title").Text("Title").Text("Sub");
    if (m_version >= 286) Word(0);
    Word(120);
    if (m_version >= 265) Word(4);
    if (m_version >= 271) {
        Mark("controller").Word(controller);
        for (int i = 0; i < controller; ++i) Byte(i);
    }
    if (m_version >= 276) {
        Byte(0).Byte(0).Word(0).Byte(255).Byte(255);
        Zeros(512);
    }
    if (m_version >= 287) {
        for (int i = 0; i < 32; ++i) Byte(0x50);
        Byte(0);
    }
}

void VovTestFile::PartHead(int entries, int pages, std::string_view name) {
    Zeros(4);
    for (int i = 0; i < 11; ++i) Word(0);
    // Before 276 a part head has two staff tables, and the "table" mark ends up on the second.
    if (m_version < 276) StaffTable(entries);
    StaffTable(entries);
    for (int i = 0; i < entries; ++i) {
        if (m_version >= 276) Word(0xFFFF);
        Text("Voice " + std::to_string(i)).Text("V");
    }
    if (m_version >= 288) {
        Zeros(1440);
    } else if (m_version >= 276) {
        Zeros(1280);
    }
    if (m_version >= 282) Word(0).Byte(0);
    if (m_version >= 283) Byte(0);
    Text(name).Text("P");
    Mark("pages").Word(pages);
}

void VovTestFile::PageHead(int systems) {
    Zeros(2);
    for (int i = 0; i < 11; ++i) Word(0);
    Text("").Word(0);
    Mark("systems").Word(systems);
}

void VovTestFile::SystemHead(int staves, int entries) {
    Zeros(2);
    StaffTable(entries);
    Word(50).Word(100).Word(2400).Word(350);
    Mark("staves").Word(staves);
}

// The deltas change only the stored numbers; records and pool are written whole, which makes a
// file that contradicts itself. The sums use each record's length byte, not the size of its bytes.
void VovTestFile::Staff(const std::vector<FileRecord>& records, const PoolImage& pool, const StaffOptions& options) {
    int used = 0;
    int send = 0;
    for (const FileRecord& r : records) {
        // Ends as the offset of the last record: three records of 18 give send 36 and used 54.
        // Without records both stay 0.
        send = used;
        used += r.stored;
    }
    const int poolSize = m_version >= 266 ? pool.Size() : 4;
    // With the defaults, 54 used bytes and an empty pool of 4, this is 1024 - 44 - 54 - 4 = 922; a
    // version before 266 stores 926.
    const int free = options.allocated - 44 - used - poolSize + options.freeDelta;
    Mark("staff").Zeros(2);
    Word(50).Word(100).Word(2400).Word(140);
    if (m_version >= 279) Word(0);
    Word(1).Word(1);
    Mark("allocated").Word(options.allocated);
    // Files before 266 count no pool in their free bytes.
    Mark("free").Word(m_version >= 266 ? free : free + 4);
    Mark("used").Word(used + options.usedDelta);
    Mark("send").Word(send + options.sendDelta);
    if (m_version == 271 || m_version == 272) Word(3).Byte(1).Byte(2).Byte(3);
    if (m_version >= 266) Mark("pool").Word(poolSize + options.poolSizeDelta);
    Mark("records");
    for (const FileRecord& r : records) Raw(r.bytes);
    if (m_version >= 266) Mark("poolBytes").Raw(pool.Bytes());
}

FileRecord VovTestFile::Record(std::string_view tag, int memorySize, std::vector<std::uint8_t> payload,
                               int storedLength) const {
    FileRecord r;
    // A negative storedLength means that the record's memory size is stored.
    const int lengthByte = storedLength < 0 ? memorySize : storedLength;
    r.bytes.assign(tag.begin(), tag.end());
    if (m_version >= 285) {
        r.stored = lengthByte;
        r.bytes.insert(r.bytes.end(), {static_cast<std::uint8_t>(lengthByte), 0, 0, 0});
    } else {
        // Seven bits of length (the eighth is not part of it) and a one-byte anchor.
        r.stored = lengthByte & 0x7F;
        r.bytes.insert(r.bytes.end(), {static_cast<std::uint8_t>(lengthByte), 0});
    }
    // The first letter goes into the lowest byte, so "sbeg" becomes 0x67656273. The tag must have
    // at least four characters.
    const std::uint32_t tagValue = static_cast<std::uint32_t>(static_cast<std::uint8_t>(tag[0])) |
                                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(tag[1])) << 8 |
                                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(tag[2])) << 16 |
                                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(tag[3])) << 24;
    if (HasBox(tagValue)) r.bytes.insert(r.bytes.end(), {0, 10, 0, 0, 0, 20, 0, 40});
    r.bytes.insert(r.bytes.end(), payload.begin(), payload.end());
    return r;
}

FileRecord VovTestFile::Sbeg() const { return Record("sbeg", 18, {}); }
FileRecord VovTestFile::Send() const { return Record("send", 18, {}); }
FileRecord VovTestFile::Clef(int shape) const { return Record("clef", 18, {static_cast<std::uint8_t>(shape), 0}); }

// poolOffset is the number PoolImage::Add returned for the text.
FileRecord VovTestFile::Text(int poolOffset, int word18) const {
    return Record("text", 20,
                  {static_cast<std::uint8_t>(poolOffset >> 8), static_cast<std::uint8_t>(poolOffset),
                   static_cast<std::uint8_t>(word18 >> 8), static_cast<std::uint8_t>(word18)});
}

FileRecord VovTestFile::Vrte(int lyricOffset) const {
    std::vector<std::uint8_t> payload = {0, 1, 0, 2, 1, 0};  // 18: dword, 16, 17
    // Older versions have no pool, so lyricOffset is ignored there and the payload is two bytes
    // shorter.
    if (m_version >= 266) {
        payload.push_back(static_cast<std::uint8_t>(lyricOffset >> 8));
        payload.push_back(static_cast<std::uint8_t>(lyricOffset));
    }
    return Record("vrte", 24, payload);
}

FileRecord VovTestFile::Rept(int id) const {
    return Record("rept", 20, {static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id), 1});
}

// Expects a newly constructed file, since everything is appended. The result is a copy: after
// patching through the marks left in `file`, take file.Bytes() again.
std::vector<std::uint8_t> OneSystemFile(VovTestFile& file, const std::vector<std::vector<FileRecord>>& staves,
                                        const std::vector<PoolImage>& pools, const StaffOptions& options) {
    const int count = static_cast<int>(staves.size());
    if (file.Version() >= 267) file.Styles(file.Version() >= 298 ? 5 : 2);
    file.ScoreData(1);
    file.PartHead(count, 1);
    file.PageHead(1);
    file.SystemHead(count, count);
    for (std::size_t i = 0; i < staves.size(); ++i) {
        // A staff without a pool of its own gets an empty one, just the four-byte closing head.
        // The same options apply to each staff.
        file.Staff(staves[i], i < pools.size() ? pools[i] : PoolImage{}, options);
    }
    return file.Bytes();
}

}  // namespace lyr::test
