// Opening a NIFF file: the header, the setup section, the version and the
// units; the string table; chunk and tag walking over the one buffer.
#include "niff/reader/NiffReader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <new>

#include "platform/core/MessageSink.h"

namespace lyr {

namespace {

// Opens a NIFF file in stages and gives access to its chunks, tags and strings. Open reads the
// header, then as many bytes as it announces, and passes them to OpenBytes, which keeps them in
// m_buffer and lets Load run the setup, version, units, table and geometry steps in that order.
// Chunks, tags and the string table are views into that one buffer, so they hold only while it
// stays unchanged. Tags can be found only once ReadSetup has stored the chunk length table,
// because that table tells where a chunk's tags begin. A negative code from a step stops the
// opening and is turned into a message box.
constexpr std::size_t kHeaderBytes = 13;
constexpr std::size_t kSetupOffset = 12;
constexpr std::size_t kPartEntryBytes16 = 10, kPartEntryBytes32 = 14;
constexpr std::size_t kFontEntryBytes16 = 9, kFontEntryBytes32 = 11;
// The field at byte 12, the MIDI clocks, lies beyond this minimum, so FillFileInfo has to cope
// without it.
constexpr std::size_t kInfoBytes = 12;  // version, program type, units, absolute units
constexpr std::string_view kCreatorText = "CORVANT's TONPILOT";

std::string Replace(std::string text, std::string_view mark, std::string_view value) {
    // Replaces the first occurrence of the mark; a text without it comes back unchanged.
    const std::size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), value);
    return text;
}

// The version field: at most `limit` characters up to its NUL.
std::string VersionText(const NiffChunk& nnfo, std::size_t limit) {
    std::string text;
    for (std::size_t i = 0; i < limit && i < nnfo.data.size() && nnfo.data[i] != 0; ++i) {
        text += static_cast<char>(nnfo.data[i]);
    }
    return text;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first, so std::equal cannot run past the end of b. The casts matter
    // because std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool NiffReportResult(int code, const std::string& path) {
    // A bad version counts as handled here because OpenBytes shows its own box, with the version
    // in it, and returns false itself.
    if (code >= 0 || code == kNiffBadVersion) return true;
    std::string text;
    MsgIcon icon = MsgIcon::None;
    switch (code) {
    case kNiffSizeMismatch: text = "File \"\"%1\"\" has size mismatch !"; break;
    case kNiffNotNiff: text = "\"\"%1\"\" is not a valid NIFF file !"; break;
    case kNiffNoMemory:
        text = "Could not allocate memory for file \"\"%1\"\"  !";
        icon = MsgIcon::Stop;
        break;
    case kNiffBadSetup: text = "Invalid NIFF Setup Section in file \"\"%1\"\" !"; break;
    case kNiffNoGraphics:
        text = "File \"\"%1\"\" has not enough graphical data .";
        icon = MsgIcon::Information;
        break;
    // Reached by kNiffBadData, and by any negative code without a case of its own.
    default: text = "Errors in NIFF Data Section in file\"\"%1\"\" !"; break;
    }
    EngineMessageBox(Replace(text, "%1", path), icon == MsgIcon::Stop ? kCaptionError : kCaptionMessage, icon);
    return false;
}

bool CNiffReader::Open(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes;
    // A file that cannot be opened leaves bytes empty; OpenBytes then finds fewer than 13 bytes
    // and reports that it is not a NIFF file.
    if (file) {
        file.seekg(0, std::ios::end);
        const std::streamoff size = file.tellg();
        file.seekg(0, std::ios::beg);
        std::array<std::uint8_t, kHeaderBytes> head{};
        const std::size_t headSize = static_cast<std::size_t>(std::min<std::streamoff>(size, kHeaderBytes));
        file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(headSize));
        if (!file) return NiffReportResult(m_result = kNiffNotNiff, path);
        // Only the bytes the header announces are read, so a huge file that
        // claims little costs little.
        m_buffer.assign(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(headSize));
        // CheckHeader reads from m_buffer, which holds just the header at this point, so the size
        // of the file on disk is passed separately.
        const int checked = CheckHeader(static_cast<std::size_t>(std::max<std::streamoff>(size, 0)));
        if (checked < 0) return NiffReportResult(m_result = checked, path);
        const std::size_t imageSize = static_cast<std::size_t>(checked);
        // The announced size can be close to 2 GB, so a failed allocation is caught here and
        // reported, and the header bytes are dropped from m_buffer.
        try {
            bytes.resize(imageSize);
        } catch (const std::bad_alloc&) {
            m_buffer.clear();
            EngineMessageBox(Replace("Could not allocate memory for file \"\"%1\"\"  !", "%1", path), kCaptionError,
                             MsgIcon::Stop);
            m_result = kNiffNoMemory;
            return false;
        }
        file.seekg(0, std::ios::beg);
        file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(imageSize));
        if (!file) return NiffReportResult(m_result = kNiffSizeMismatch, path);
    }
    // The header is checked again on the full bytes. An announced length of 0 passes the first
    // check with an image of 8 bytes and fails here, since 8 is less than 13.
    return OpenBytes(std::move(bytes), path);
}

bool CNiffReader::OpenBytes(std::vector<std::uint8_t> bytes, const std::string& path) {
    m_buffer = std::move(bytes);
    const int checked = CheckHeader(m_buffer.size());
    if (checked < 0) return NiffReportResult(m_result = checked, path);
    // Bytes after the announced image stay in the buffer but lie outside the view, so no chunk
    // walk reaches them.
    m_image = NiffBytesView(m_buffer).first(static_cast<std::size_t>(checked));
    m_result = Load(path);
    // Handled apart because NiffReportResult answers true for this code and its messages have no
    // place for the version text.
    if (m_result == kNiffBadVersion) {
        EngineMessageBox(Replace(Replace("File \"\"%1\"\" :\nNIFF version %2 is not supported .", "%1", path), "%2",
                                 m_versionText),
                         kCaptionMessage, MsgIcon::Information);
        return false;
    }
    return NiffReportResult(m_result, path);
}

int CNiffReader::CheckHeader(std::size_t fileSize) const {
    const NiffBytesView head(m_buffer);
    if (head.size() < kHeaderBytes) return kNiffNotNiff;
    if (ReadBE<std::uint32_t>(head, 0) != NiffId("RIFX") || ReadBE<std::uint32_t>(head, 8) != NiffId("NIFF")) {
        return kNiffNotNiff;
    }
    const std::uint64_t length = ReadBE<std::uint32_t>(head, 4).value_or(0);
    // An odd length is followed by a pad byte, and the first 8 bytes are not part of the length:
    // 101 gives 101 + 1 + 8 = 110. The sum is made in 64 bits so that a length near 4 GB cannot
    // wrap.
    const std::uint64_t imageSize = length + (length & 1) + 8;
    // A file longer than the image is accepted; one that is shorter is refused.
    if (fileSize < imageSize) return kNiffSizeMismatch;
    // The cap keeps the size positive as an int, so it cannot be mistaken for a negative result
    // code.
    return static_cast<int>(std::min<std::uint64_t>(imageSize, 0x7FFFFFFF));
}

int CNiffReader::Load(const std::string& /*path*/) {
    try {
        // The order matters: CheckVersion and CheckUnits read the nnfo chunk that ReadSetup finds,
        // the table step looks up tags through the length table, and the geometry step needs the
        // tables.
        int result = ReadSetup();
        if (result < 0) return result;
        result = CheckVersion();
        if (result < 0) return result;
        result = CheckUnits();
        if (result < 0) return result;
        result = BuildTables();
        if (result < 0) return result;
        result = ComputeGeometry();
        if (result < 0) return result;
    } catch (const std::bad_alloc&) {
        return kNiffNoMemory;
    }
    // Needs the system rectangles, so it runs only after the geometry step has succeeded.
    FixPageSizes();
    return 0;
}

int CNiffReader::ReadSetup() {
    const NiffChunk setup = NiffChunkAt(m_image, kSetupOffset, m_image.size());
    if (!setup.IsListOf(NiffId("setp")) || !ListIsWhole(setup)) return kNiffBadSetup;
    bool partsList = false;
    // The children may come in any order. If nnfo, the length table or the string table occurs
    // twice, the last one counts, while parts and fonts from several lists add up.
    for (NiffChunk child = NextChild(setup); child; child = NextChild(setup, child)) {
        if (child.id == NiffId("nnfo")) {
            m_nnfo = child;
        } else if (child.id == NiffId("clt ")) {
            // Cut to whole entries: 20 bytes become 16, which is two entries.
            m_lengthTable = child.data.first(child.data.size() / 8 * 8);
        } else if (child.id == NiffId("stbl")) {
            m_strings = child.data;
            m_hasStrings = true;
        } else if (child.IsList()) {
            if (!ListIsWhole(child)) return kNiffBadSetup;
            const std::uint32_t type = child.ListType();
            // Part and font lists share one path and differ in the entry id wanted and the table
            // filled; children with another id are skipped.
            if (type == NiffId("prts") || type == NiffId("fnts")) {
                const std::uint32_t wanted = type == NiffId("prts") ? NiffId("part") : NiffId("fntd");
                std::vector<NiffChunk>& table = type == NiffId("prts") ? m_parts : m_fonts;
                partsList = partsList || type == NiffId("prts");
                for (NiffChunk entry = NextChild(child); entry; entry = NextChild(child, entry)) {
                    if (entry.id == wanted) table.push_back(entry);
                }
            } else if (type == NiffId("grup")) {
                m_firstGroup = NextChild(child);
                // The count comes from the list's size and not from a walk: 30 data bytes less 4
                // for the list type leave 26, and 26 / 13 = 2.
                m_groupCount = static_cast<int>((child.data.size() - 4) / 13);
            } else if (type == NiffId("INFO")) {
                m_infoList = child;
                for (NiffChunk text = NextChild(child); text; text = NextChild(child, text)) {
                    if (text.id != NiffId("ISFT")) continue;
                    // Compares just the beginning of the text, so anything after the creator's
                    // name is ignored. A match makes ComputeGeometry extend the staves to their
                    // system's right edge.
                    const std::string_view words(reinterpret_cast<const char*>(text.data.data()),
                                                 std::min(text.data.size(), kCreatorText.size()));
                    m_creatorFixUp = m_creatorFixUp || words == kCreatorText;
                }
            }
        }
    }
    // The nnfo chunk, the length table and at least one part are required; strings, fonts, groups
    // and the INFO list may be absent.
    if (!m_nnfo || m_nnfo.data.size() < kInfoBytes || m_lengthTable.empty() || !partsList || m_parts.empty()) {
        return kNiffBadSetup;
    }
    int partSize = -1;
    // Done after the walk, because the length table may follow the parts list. A table without an
    // entry for "part" gives -1 and so 2-byte string offsets.
    FindChunkSize(NiffId("part"), &partSize);
    m_wideOffsets = partSize == 14;
    // Every part and font is read at its fixed fields: one too short for them makes the setup unusable.
    const std::size_t partBytes = m_wideOffsets ? kPartEntryBytes32 : kPartEntryBytes16;
    const std::size_t fontBytes = m_wideOffsets ? kFontEntryBytes32 : kFontEntryBytes16;
    for (const NiffChunk& part : m_parts) {
        if (part.data.size() < partBytes) return kNiffBadSetup;
    }
    for (const NiffChunk& font : m_fonts) {
        if (font.data.size() < fontBytes) return kNiffBadSetup;
    }
    return 0;
}

int CNiffReader::CheckVersion() {
    // The message gets up to 7 characters, while the test below reads up to 8.
    m_versionText = VersionText(m_nnfo, 7);
    const std::string version = VersionText(m_nnfo, 8);
    // The whole text has to match, in either case: "6A" gives index 0, and "6a1" is refused.
    m_version = SameIgnoringCase(version, "6a") ? 0 : SameIgnoringCase(version, "6b") ? 1 : -1;
    return m_version < 0 ? kNiffBadVersion : 0;
}

int CNiffReader::CheckUnits() {
    // A missing byte becomes 0xFF, which the range test below refuses.
    m_standardUnits = m_nnfo.U8(9).value_or(0xFF);
    m_absoluteUnits = m_nnfo.I16(10).value_or(-1);
    if (m_standardUnits > 3 || m_absoluteUnits < 0) return kNiffNoGraphics;
    // A value given by the file is kept, even when the standard unit is 0. Only a zero is replaced
    // by the default of its unit, and unit 0 has none.
    if (m_absoluteUnits != 0) return 0;
    switch (m_standardUnits) {
    case 1: m_absoluteUnits = 300; return 0;
    case 2: m_absoluteUnits = 118; return 0;  // 300 x 0.3937, rounded half up
    case 3: m_absoluteUnits = 1; return 0;
    default: return kNiffNoGraphics;
    }
}

std::string CNiffReader::GetString(std::int32_t offset) const {
    if (!m_hasStrings || offset < 0 || static_cast<std::size_t>(offset) >= m_strings.size()) return {};
    const NiffBytesView rest = m_strings.subspan(static_cast<std::size_t>(offset));
    // Without a NUL the search stops at the table's end, and the string is what remains of the
    // table.
    const auto end = std::find(rest.begin(), rest.end(), std::uint8_t{0});
    return std::string(rest.begin(), end);
}

std::int32_t CNiffReader::StringOffsetAt(const NiffChunk& chunk, std::size_t at) const {
    // Both widths are signed, and a missing offset becomes -1, for which GetString gives an empty
    // string.
    if (m_wideOffsets) return chunk.I32(at).value_or(-1);
    return chunk.I16(at).value_or(-1);
}

// ---- chunks and tags ----

NiffChunk CNiffReader::NextChunk(const NiffChunk& chunk) const {
    // Bounded by the image and not by a parent list, so from a list's last child this can step out
    // of the list. NextChild is the walk that stays inside.
    if (!chunk || chunk.End() >= m_image.size()) return {};
    return NiffChunkAt(m_image, chunk.End(), m_image.size());
}

NiffChunk CNiffReader::NextChild(const NiffChunk& list, const NiffChunk& previous) const {
    if (!list.IsList()) return {};
    // The children start after 12 bytes: id, size and list type. The end is counted from the 8
    // bytes of id and size, because the list type is part of the data.
    const std::size_t first = list.offset + 12;
    const std::size_t end = list.offset + 8 + list.data.size();
    std::size_t next = first;
    if (previous) {
        // A previous chunk from elsewhere would carry the walk out of this list, so it ends the
        // walk instead.
        if (previous.offset < first || previous.offset >= end) return {};
        next = previous.End();
    }
    if (next >= end) return {};
    return NiffChunkAt(m_image, next, end);
}

bool CNiffReader::ListIsWhole(const NiffChunk& list) const {
    if (!list.IsList()) return false;
    const std::size_t end = list.offset + 8 + list.data.size();
    // Follows the end of the last child found. An empty list has 4 data bytes, so its end is
    // offset + 12, equal to this start value, and it counts as whole. If a walk stops early, next
    // stays below end.
    std::size_t next = list.offset + 12;
    for (NiffChunk child = NextChild(list); child; child = NextChild(list, child)) next = child.End();
    return next >= end;
}

NiffChunk CNiffReader::NextChildOfType(const NiffChunk& list, int type, const NiffChunk& previous) const {
    // The previous child need not be of the wanted type; the search goes on from wherever it
    // stands.
    for (NiffChunk child = NextChild(list, previous); child; child = NextChild(list, child)) {
        if (NiffChunkTypeOf(child.id) == type) return child;
    }
    return {};
}

int CNiffReader::FindChunkSize(std::uint32_t id, int* size) const {
    for (std::size_t entry = 0; entry + 8 <= m_lengthTable.size(); entry += 8) {
        // An entry is a 4-byte id followed by a 4-byte size, and the first match wins when an id
        // is listed twice.
        if (ReadBE<std::uint32_t>(m_lengthTable, entry) != id) continue;
        if (size) *size = ReadBE<std::int32_t>(m_lengthTable, entry + 4).value_or(-1);
        return static_cast<int>(entry / 8);
    }
    if (size) *size = -1;
    return -1;
}

NiffTag CNiffReader::NextTag(const NiffChunk& chunk, const NiffTag& previous) const {
    if (!chunk) return {};
    const std::size_t start = chunk.offset + 8;
    const std::size_t end = start + chunk.data.size();
    std::size_t at = 0;
    if (previous) {
        if (previous.offset < start || previous.offset >= end) return {};
        // Steps over the id and size bytes, the data and a pad byte after odd data: a tag at 100
        // with 3 data bytes is followed by one at 100 + 2 + 3 + 1 = 106.
        at = previous.offset + 2 + previous.data.size() + (previous.data.size() & 1);
    } else {
        int fixed = -1;
        // A chunk whose id is not in the length table yields no tags, since the end of its fixed
        // data is unknown.
        if (FindChunkSize(chunk.id, &fixed) < 0 || fixed < 0) return {};
        at = start + static_cast<std::size_t>(fixed);
    }
    if (at + 2 > end) return {};
    const std::size_t size = m_image[at + 1];
    // A tag that claims more than the chunk has left ends the walk and is not shortened. The test
    // above makes sure that this subtraction cannot wrap below zero.
    if (size > end - at - 2) return {};
    NiffTag tag;
    tag.id = m_image[at];
    tag.data = m_image.subspan(at + 2, size);
    tag.offset = at;
    tag.present = true;
    return tag;
}

NiffTag CNiffReader::FindTag(const NiffChunk& chunk, std::uint8_t id, std::size_t need) const {
    for (NiffTag tag = NextTag(chunk); tag; tag = NextTag(chunk, tag)) {
        if (tag.id != id) continue;
        // The first tag with the id decides: if it is too short, a later one with the same id is
        // not tried.
        return tag.data.size() >= need ? tag : NiffTag{};
    }
    return {};
}

// ---- the file summary ----

void CNiffReader::FillFileInfo(NiffFileInfo& info) const {
    constexpr const char* kProgramTypes[] = {"engraving program", "scanning program", "MIDI interpreter",
                                             "sequencer",         "research program", "educational program"};
    constexpr const char* kInfoLabels[] = {"Artist", "Copyright", "Engineer",    "Genre",
                                           "Name",   "Software",  "Source form", "Technician"};
    constexpr const char* kUnknown = "unknown";
    info = NiffFileInfo{};
    info.version = VersionText(m_nnfo, 8);
    const int type = m_nnfo.U8(8).value_or(0);
    // Types 1 to 6 map to entries 0 to 5; a 0 or a higher number is shown as unknown.
    info.programType = type >= 1 && type <= 6 ? kProgramTypes[type - 1] : kUnknown;
    const auto units = static_cast<unsigned>(m_absoluteUnits);
    switch (m_standardUnits) {
    case 1: info.units = std::to_string(units) + " DPI"; break;
    // Shown multiplied by 100: the default of 118 becomes "11800 PPM".
    case 2: info.units = std::to_string(100 * units) + " PPM"; break;
    case 3: info.units = std::to_string(units) + " pixel(s)/point"; break;
    default: info.units = kUnknown; break;
    }
    const int clocks = m_nnfo.I16(12).value_or(0);
    // The -1 is tested first, as the test for zero or less would take it too. A missing field
    // reads as 0 and is shown as unknown.
    info.midiClocks = clocks == -1 ? "no MIDI data" : clocks <= 0 ? kUnknown : std::to_string(clocks) + " per quarter";
    for (NiffChunk text = NextChild(m_infoList); text; text = NextChild(m_infoList, text)) {
        const int index = NiffInfoIndexOf(text.id);
        // Texts without a label are skipped, and once the 8 slots are full the rest are left out.
        // Two texts with the same id take a slot each.
        if (index < 0 || info.infoCount >= static_cast<int>(info.infoTexts.size())) continue;
        const auto end = std::find(text.data.begin(), text.data.end(), std::uint8_t{0});
        info.infoLabels[static_cast<std::size_t>(info.infoCount)] = kInfoLabels[index];
        info.infoTexts[static_cast<std::size_t>(info.infoCount)] = std::string(text.data.begin(), end);
        ++info.infoCount;
    }
    info.pages = std::to_string(m_pages.size());
    info.systems = std::to_string(m_systems.size());
    info.staves = std::to_string(m_staves.size());
}

}  // namespace lyr
