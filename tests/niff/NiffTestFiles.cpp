/*
 * Builds NIFF test files from plain structs through CNiffWriter, and finds, reads and overwrites
 * fields in the finished bytes. Write sets up the chunk-length table, the info chunk and the part
 * and font lists first, then writes each page with its systems, handing every staff to WriteStaff.
 * One string table serves the whole file: parts, fonts and raw staff chunks add their strings to
 * it as they are written, so the bytes are taken only after the last page. The file's wide flag
 * has to reach every place that stores a string offset, or the chunks would disagree with the
 * table.
 */
#include "tests/niff/NiffTestFiles.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string_view>

#include "niff/writer/NiffWriter.h"

namespace lyr::nifftest {

namespace {

// A tag the writer's catalogue has no class for (the staff's line count).
class RawTag : public CNiffTag {
public:
    // The size is narrowed to one byte, so it has to stay below 256. The value fills at most the
    // first four data bytes, and a tag of size 0 gets no Put at all.
    RawTag(std::uint8_t id, int bytes, int value) : CNiffTag(id, static_cast<std::uint8_t>(bytes)) {
        if (bytes > 0) Put(0, std::min(bytes, 4), value);
    }
};

// A tag of any id and bytes.
class BytesTag : public CNiffTag {
public:
    // Each int supplies one data byte, in order, so the length of the list is the size of the tag.
    BytesTag(std::uint8_t id, const std::vector<int>& bytes) : CNiffTag(id, static_cast<std::uint8_t>(bytes.size())) {
        for (std::size_t i = 0; i < bytes.size(); ++i) Put(static_cast<int>(i), 1, bytes[i]);
    }
};

// Packs the first four characters with the first one in the highest byte and fills a short id with
// blanks: "ab" becomes 0x61622020.
std::uint32_t Code(const std::string& id) {
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < 4; ++i) code = code << 8 | static_cast<std::uint8_t>(i < id.size() ? id[i] : ' ');
    return code;
}

// A chunk of any id whose fixed part is the bytes given.
class RawChunk : public CNiffTaggedChunk {
public:
    // The fixed part is as long as content.data, and string offsets are written over it
    // afterwards. The data therefore needs placeholder bytes at each text position, two for a
    // narrow file and four for a wide one.
    RawChunk(const Content& content, CNiffStringTable& strings, bool wide)
        : CNiffTaggedChunk(Code(content.id), static_cast<int>(content.data.size())) {
        for (std::size_t i = 0; i < content.data.size(); ++i) Put(static_cast<int>(i), 1, content.data[i]);
        for (const auto& [at, text] : content.texts) Put(at, wide ? 4 : 2, strings.AddString(text, wide));
        for (const auto& [id, bytes] : content.tags) AddTag(std::make_unique<BytesTag>(static_cast<std::uint8_t>(id), bytes));
    }
};

// A template because the 16-bit and 32-bit part chunks come from different writer calls; it relies
// only on both having these setters. The name and abbreviation are offsets the caller already got
// from the string table, not texts.
template <class P>
void FillPart(P* part, const Part& wanted, std::int32_t name, std::int32_t abbreviation) {
    part->SetPartId(wanted.id);
    part->SetName(name);
    part->SetAbbreviation(abbreviation);
    part->SetNumberOfStaves(1);
    part->SetMidiChannel(-1);
    part->SetMidiCable(-1);
    part->SetTranspose(wanted.transpose);
}

template <class F>
void FillFont(F* font, const Font& wanted, std::int32_t name) {
    font->SetFontName(name);
    font->SetSize(wanted.size);
    font->SetStyle(wanted.style);
}

// Appends to the staff's list in a fixed order: header, measure slices, barlines, then raw
// content. Negative values in the description leave out the matching tag, so a test can produce a
// staff without a part ID or ID.
void WriteStaff(CNiffWriter& writer, const Staff& wanted, CNiffStringTable& strings, bool wide) {
    CNiffList* list = writer.OpenStaff();
    CNiffStaffHeader* header = writer.AddStaffHeader(list);
    if (wanted.sized) {
        CNiffAbsPlacementTag* placement = writer.AddAbsPlacementTag(header);
        placement->SetHorizontalOffset(wanted.x);
        placement->SetVerticalOffset(wanted.y);
        writer.AddWidthTag(header)->SetWidth(wanted.width);
        writer.AddHeightTag(header)->SetHeight(wanted.height);
    }
    if (wanted.partId >= 0) writer.AddPartIdTag(header)->SetPartId(wanted.partId);
    if (wanted.id >= 0) writer.AddIdTag(header)->SetObjectId(wanted.id);
    if (wanted.lines >= 0) header->AddTag(std::make_unique<RawTag>(29, 1, wanted.lines));
    for (const auto& [id, size] : wanted.headerTags) header->AddTag(std::make_unique<RawTag>(static_cast<std::uint8_t>(id), size, 0));
    for (const Measure& measure : wanted.measures) {
        CNiffTimeSlice* slice = writer.AddTimeSlice(list);
        slice->SetType(1);
        // Every measure starts at 0/1, so slices of a staff differ only in their placement and
        // ending.
        slice->SetStartTime(0, 1);
        CNiffAbsPlacementTag* placement = writer.AddAbsPlacementTag(slice);
        placement->SetHorizontalOffset(measure.x);
        placement->SetVerticalOffset(measure.y);
        if (measure.ending >= 0) writer.AddAltEndingTag(slice)->SetEndingNumber(measure.ending);
    }
    for (const Barline& barline : wanted.barlines) {
        CNiffBarline* chunk = writer.AddBarline(list);
        chunk->SetType(barline.type);
        chunk->SetExtendsTo(barline.extendsTo);
        chunk->SetNumberOfStaves(barline.staves);
    }
    for (const Content& content : wanted.content) list->AddChild(std::make_unique<RawChunk>(content, strings, wide));
}

}  // namespace

// The y position runs on through the whole page. With two systems of two staves the staves start
// at 200 and 500, then 800 + 200 gives 1000 and 1300: the 500 between systems is counted from the
// last staff of one to the first staff of the next.
Page RegularPage(int systems, int staves) {
    Page page;
    int y = 200;
    for (int s = 0; s < systems; ++s) {
        System system;
        for (int k = 0; k < staves; ++k) {
            Staff staff;
            staff.x = 150;
            staff.y = y;
            staff.height = 101;  // 100 between its top and bottom line, as our export writes it
            staff.partId = k;
            staff.id = k;
            system.staves.push_back(staff);
            y += 300;
        }
        y += 200;
        page.systems.push_back(system);
    }
    return page;
}

// The default part is cleared first, so part ids run from 0 and match the partId that RegularPage
// gives each staff.
File OnePageFile(int systems, int staves) {
    File file;
    file.parts.clear();
    for (int k = 0; k < staves; ++k) file.parts.push_back({k, "Part " + std::to_string(k + 1), "P" + std::to_string(k + 1), 0});
    file.pages.push_back(RegularPage(systems, staves));
    return file;
}

// The string table is created before the parts because each part and font needs its name's offset
// before its setters run.
NiffBytes Write(const File& file) {
    CNiffWriter writer(NiffCode("NIFF"));
    if (file.wide) {
        writer.AddChunkLengthTable32();
    } else {
        writer.AddChunkLengthTable16();
    }
    CNiffNiffInfo* info = writer.AddNiffInfo();
    info->SetVersion(file.version);
    info->SetProgramType(1);
    info->SetStandardUnits(file.standardUnits);
    info->SetAbsoluteUnits(file.absoluteUnits);
    info->SetMidiClocksPerQuarter(-1);
    CNiffList* parts = writer.AddPartsList();
    CNiffStringTable* strings = writer.AddStringTable();
    for (const Part& wanted : file.parts) {
        const std::int32_t name = strings->AddString(wanted.name, file.wide);
        const std::int32_t abbreviation = strings->AddString(wanted.abbreviation, file.wide);
        if (file.wide) {
            FillPart(writer.AddPart32(parts), wanted, name, abbreviation);
        } else {
            FillPart(writer.AddPart16(parts), wanted, name, abbreviation);
        }
    }
    CNiffList* fonts = writer.AddFontsList();
    for (const Font& wanted : file.fonts) {
        const std::int32_t name = strings->AddString(wanted.name, file.wide);
        if (file.wide) {
            FillFont(writer.AddFontDescription32(fonts), wanted, name);
        } else {
            FillFont(writer.AddFontDescription16(fonts), wanted, name);
        }
    }
    // The INFO list is opened only when it will hold at least one text, and an empty text gets no
    // chunk of its own.
    if (!file.title.empty() || !file.artist.empty() || !file.software.empty()) {
        CNiffList* texts = writer.AddInfoList();
        if (!file.title.empty()) writer.AddInfoName(texts)->SetText(file.title);
        if (!file.artist.empty()) writer.AddInfoArtist(texts)->SetText(file.artist);
        if (!file.software.empty()) writer.AddInfoSoftware(texts)->SetText(file.software);
    }
    for (const Page& page : file.pages) {
        CNiffList* pageList = writer.OpenPage();
        CNiffPageHeader* header = writer.AddPageHeader(pageList);
        writer.AddWidthTag(header)->SetWidth(page.width);
        writer.AddHeightTag(header)->SetHeight(page.height);
        for (const System& system : page.systems) {
            CNiffList* systemList = writer.OpenSystem();
            writer.AddSystemHeader(systemList);
            if (!system.groups.empty()) {
                CNiffList* groups = writer.AddGroupList(systemList);
                for (const Group& group : system.groups) {
                    CNiffStaffGrouping* grouping = writer.AddStaffGrouping(groups);
                    grouping->SetGroupingType(group.type);
                    grouping->SetFirstStaff(group.first);
                    grouping->SetLastStaff(group.last);
                }
            }
            for (const Staff& staff : system.staves) WriteStaff(writer, staff, *strings, file.wide);
        }
    }
    return writer.Bytes();
}

std::size_t FindChunk(const NiffBytes& bytes, const char (&id)[5], int n) {
    // The chunk-length table names every id: the search starts after it.
    static constexpr char kTable[] = "clt ";
    auto at = std::search(bytes.begin(), bytes.end(), kTable, kTable + 4);
    if (std::string_view(id, 4) == "clt ") return at == bytes.end() ? std::string::npos : static_cast<std::size_t>(at - bytes.begin());
    // Skips the table's 8 bytes of id and length plus its data: a table at byte 12 with length 328
    // puts the start at 348. Without a table the search covers the whole file.
    at = at == bytes.end() ? bytes.begin() : at + 8 + static_cast<std::ptrdiff_t>(GetU32(bytes, static_cast<std::size_t>(at - bytes.begin()) + 4));
    for (;;) {
        // This compares bytes at every offset and does not walk the tree, so n counts occurrences
        // of the four characters. With n = 1 the first hit only lowers n, and the step of one byte
        // keeps it from being found again.
        at = std::search(at, bytes.end(), id, id + 4);
        if (at == bytes.end()) return std::string::npos;
        if (n-- == 0) return static_cast<std::size_t>(at - bytes.begin());
        ++at;
    }
}

// Writes the highest byte first, so 328 becomes 00 00 01 48. The edit is in place and leaves the
// lengths of enclosing chunks as they are.
void PutU32(NiffBytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

void PutU16(NiffBytes& bytes, std::size_t at, std::uint16_t value) {
    bytes.at(at) = static_cast<std::uint8_t>(value >> 8);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value);
}

std::uint32_t GetU32(const NiffBytes& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
    return value;
}

// Binary mode keeps bytes equal to a newline from being translated on platforms that do so, and
// truncation drops whatever the file held before.
void Save(const std::string& path, const NiffBytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace lyr::nifftest
