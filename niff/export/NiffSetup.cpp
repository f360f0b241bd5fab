// The setup section of an exported file: chunk-length table, NIFF
// information, the parts (one per instrument, or per instrument staff), the
// fonts of the score's text styles and the creator texts; and the count of
// instrument staves behind the parts of the "part per instrument staff" option.
#include <algorithm>
#include <new>

#include "model/score/EMFScore.h"
#include "model/score/FrameWords.h"
#include "model/score/VoiceTable.h"
#include "niff/export/NiffExporter.h"
#include "niff/export/RecordReading.h"
#include "platform/core/ByteFields.h"
#include "platform/core/MessageSink.h"
#include "store/parts/PartNames.h"
#include "store/blocks/BlockLayouts.h"

namespace lyr {

namespace {

// The creator texts, ours.
constexpr const char* kCopyrightNiff = "NIFF conversion: CORVANT, Lyrandelle project";
constexpr const char* kCopyrightFfin = "FFIN conversion: CORVANT, Lyrandelle project";
constexpr const char* kEngineer = "Lyrandelle developers, Corvant";
constexpr const char* kSoftware = "CORVANT's LYRANDELLE 2.0";

// The stored count is held within 0 and kMaxEntries, so a damaged count can't send the loop past
// the table's entries. A table too short to hold the count gives 0, which makes WriteParts turn to
// the staves.
int InstrumentCount(std::span<const std::uint8_t> table) {
    return std::clamp<int>(ReadLE<std::uint16_t>(table, layout::instruments::kCount).value_or(0), 0,
                           layout::instruments::kMaxEntries);
}

}  // namespace

// The id in the part's name record comes first; a negative or absent one falls back to the staff's
// entry in the voice table. The result is -1 when the staff is out of range or the table ends too
// soon.
int CNiffExporter::StaffInstrument(int row, int staff, int part) const {
    const CVoiceTable parts(m_score->GetRowVoiceTable(row));
    const auto record = parts.NameRecord(part);
    const int id = record.empty() ? -1 : ReadLE<std::int16_t>(record, 0).value_or(-1);
    if (id >= 0) return id;
    // A part with its own name: the instrument of the staff's first voice.
    const auto table = m_score->GetVoiceTable(row);
    const std::size_t at = layout::stafftable::Entry(staff) + layout::stafftable::kInstruments;
    return staff >= 0 && staff < layout::kMaxStaves && at < table.size() ? table[at] : -1;
}

// Walks every page, system and staff of one score part and keeps, for each instrument, the most
// staves it has in any one system. MapPartId and WritePart number the parts from these figures. A
// score part that can't be reached leaves both lists empty and still succeeds; running out of
// memory returns false.
bool CNiffExporter::CountInstrumentStaves(int row, int scorePart) {
    m_instrumentStaves.clear();
    m_instrumentOfPart.clear();
    try {
        m_score->ReleaseLevel(row, layout::kDepthScore);
        if (!m_score->SeekPart(row, scorePart)) return true;
        const CVoiceTable parts(m_score->GetRowVoiceTable(row));
        // A negative count is raised to 0 before the cast, which would otherwise turn it into a
        // huge size. Entries still at -1 afterwards belong to parts that no staff named.
        m_instrumentOfPart.assign(static_cast<std::size_t>(std::max(parts.Count(), 0)), -1);
        const int pages = m_score->GetPageCount(row);
        for (int page = 0; page < pages && m_score->SeekPage(row, page); ++page) {
            const int systems = m_score->GetSystemCount(row);
            for (int system = 0; system < systems && m_score->SeekSystem(row, system); ++system) {
                // The count starts again in each system; without this the staves of all systems
                // would add up.
                for (InstrumentStaves& entry : m_instrumentStaves) entry.inSystem = 0;
                const int staves = std::min(m_score->GetStaffCount(row), layout::kMaxStaves);
                for (int staff = 0; staff < staves; ++staff) {
                    const int part = m_score->GetVoiceEntryByte(row, staff);
                    const int id = StaffInstrument(row, staff, part);
                    if (part >= 0 && part < static_cast<int>(m_instrumentOfPart.size())) {
                        // When several staves name the same part, the last one visited decides its
                        // instrument.
                        m_instrumentOfPart[static_cast<std::size_t>(part)] = id;
                    }
                    auto at = std::lower_bound(m_instrumentStaves.begin(), m_instrumentStaves.end(), id,
                                               [](const InstrumentStaves& entry, int key) { return entry.id < key; });
                    // Inserting at the lower bound keeps the list sorted by id and free of
                    // duplicates. The search above needs that order, and so does the running sum
                    // in MapPartId.
                    if (at == m_instrumentStaves.end() || at->id != id) at = m_instrumentStaves.insert(at, {id, 1, 0});
                    ++at->inSystem;
                }
                // An instrument with 1, 2 and 1 staves in three systems ends with 2.
                for (InstrumentStaves& entry : m_instrumentStaves) entry.mostStaves = std::max(entry.mostStaves, entry.inSystem);
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    const bool split = std::any_of(m_instrumentStaves.begin(), m_instrumentStaves.end(),
                                   [](const InstrumentStaves& entry) { return entry.mostStaves > 1; });
    // The message only informs: the export goes on after it.
    if (split) {
        EngineMessageBox("Some of your instruments have more than one stave per system and they will be converted to "
                         "different instuments with the same name.",
                         kCaptionMessage, MsgIcon::None);
    }
    return true;
}

// Turns an instrument id into the part number written to the file. With a part per staff it
// depends on the calls made so far; otherwise it is the position in m_staffPartIds, or the id
// itself while that list is empty.
int CNiffExporter::MapPartId(int instrumentId) {
    if (!m_options.partPerInstrumentStaff && !m_staffPartIds.empty()) {
        // The binary search relies on StaffParts having returned its parts in ascending id order.
        // An id not in the list gives -1.
        const auto at = std::lower_bound(m_staffPartIds.begin(), m_staffPartIds.end(), instrumentId);
        return at != m_staffPartIds.end() && *at == instrumentId ? static_cast<int>(at - m_staffPartIds.begin()) : -1;
    }
    if (!m_options.partPerInstrumentStaff) return instrumentId;
    int before = 0;
    for (InstrumentStaves& entry : m_instrumentStaves) {
        // Each call for the same instrument takes its next staff. If ids 2, 5 and 7 have at most
        // 2, 1 and 3 staves, the calls for 7 give 3, 4 and 5. The counter inSystem must therefore
        // be set back to 0 before a new round of numbering.
        if (entry.id == instrumentId) return before + entry.inSystem++;
        if (entry.id < instrumentId) before += entry.mostStaves;
    }
    return -1;
}

// Puts the text in the string table and hands back its offset. Before WriteSetup has created the
// table there is nowhere to put it, and the call fails as it does for lack of memory. Either
// failure is reported here through Fail, so callers just return false.
bool CNiffExporter::AddString(const std::string& text, std::int32_t& offset) {
    const bool wide = m_options.version6b;
    offset = m_strings ? m_strings->AddString(text, wide) : -1;
    if (offset < 0) {
        Fail(kNiffNotBuilt, "There was not enough memory to build the file.");
        return false;
    }
    // Offset 32767 still passes, 32768 does not. The wide format skips this test.
    if (!wide && offset > 0x7FFF) {
        // A 16-bit field would point at the wrong text.
        Fail(kNiffNotBuilt, "The score holds more text than this file type can address. Save it as \"NIFF (*.nif)\", "
                            "which holds such scores.");
        return false;
    }
    return true;
}

// Builds the setup section from the top down; a negative scorePart means the whole score. The
// first chunk that can't be added ends the work with false.
bool CNiffExporter::WriteSetup(int row, const std::string& version, int scorePart) {
    const bool allScoreParts = scorePart < 0;
    CNiffWriter& writer = *m_writer;
    const bool wide = m_options.version6b;
    // Each branch is compared with nullptr on its own because the two table types have no common
    // pointer type to choose between.
    const bool table = wide ? writer.AddChunkLengthTable32() != nullptr : writer.AddChunkLengthTable16() != nullptr;
    CNiffNiffInfo* info = table ? writer.AddNiffInfo() : nullptr;
    if (!info) return false;
    info->SetVersion(version);
    info->SetProgramType(2);
    const auto data = m_score->GetData().Bytes();
    const auto frame = data.subspan(layout::data::kFrame, layout::frame::kSize);
    const int units = FrameWord(frame, 6);
    const int resolution = FrameWord(frame, layout::frame::kResolution);
    info->SetStandardUnits(units == 1 || units == 2 ? 2 : 1);  // centimetres, else inches
    // Unit 1 has its resolution multiplied by 10 to suit the centimetre unit set above, so 12
    // becomes 120. For other units it passes unchanged.
    info->SetAbsoluteUnits(units == 1 ? resolution * 10 : resolution);
    info->SetMidiClocksPerQuarter(-1);
    const int scoreParts = ReadLE<std::uint16_t>(data, layout::data::kPartCount).value_or(0);
    // The count is written only when the export covers the whole score and there is more than one
    // score part.
    if (allScoreParts && scoreParts > 1) {
        CNiffScorePartCountTag* count = writer.AddScorePartCountTag(info);
        if (!count) return false;
        count->SetNumberOfScoreParts(scoreParts);
    }
    CNiffList* parts = writer.AddPartsList();
    // The string table must exist before WriteParts and WriteFonts run, since both store their
    // texts through AddString. It stays null when the parts list failed, so the test below covers
    // both.
    m_strings = parts ? writer.AddStringTable() : nullptr;
    return m_strings && WriteParts(parts, row, scorePart) && WriteFonts() && WriteInfo();
}

// Writes a part for each instrument of the table and falls back to the instruments named by the
// staves if that produced no chunk at all. The counter written, raised by WritePart, tells the two
// cases apart.
bool CNiffExporter::WriteParts(CNiffList* parts, int row, int scorePart) {
    const auto table = m_score->GetInstrumentTable();
    const int instruments = InstrumentCount(table);
    int written = 0;
    for (int i = 0; i < instruments; ++i) {
        const auto entry = table.subspan(layout::instruments::Entry(i), layout::instruments::kEntrySize);
        ExportedPart part;
        // The id is the index stored in the entry, which need not equal i.
        part.id = ReadLE<std::int16_t>(entry, layout::instruments::kOwnIndex).value_or(0);
        part.name = FieldText(entry.subspan(layout::instruments::kName, layout::instruments::kNameSize));
        part.abbreviation = FieldText(entry.subspan(layout::instruments::kAbbreviation, layout::instruments::kAbbreviationSize));
        // The byte is signed: 0xFE means -2.
        part.transposition = static_cast<std::int8_t>(entry[layout::instruments::kTransposition]);
        if (!WritePart(parts, part, scorePart < 0, written)) return false;
    }
    if (written > 0) return true;
    // Staves that play no instrument of the table (a score without
    // instruments): a reader needs at least one part, and every staff's part
    // id must name one, so the instruments the staves name become the parts,
    // numbered from 0 as a reader's instrument table places them.
    const std::vector<ExportedPart> named = StaffParts(row, scorePart);
    // The ids must be listed before the first WritePart, because MapPartId returns the bare id
    // while the list is empty. Ids 4 and 9 thus become parts 0 and 1.
    for (const ExportedPart& part : named) m_staffPartIds.push_back(part.id);
    for (const ExportedPart& part : named) {
        if (!WritePart(parts, part, scorePart < 0, written)) return false;
    }
    return true;
}

// Writes one instrument as one or more part chunks and adds their number to written. Returning
// true does not mean that a chunk was written.
bool CNiffExporter::WritePart(CNiffList* parts, const ExportedPart& part, bool allScoreParts, int& written) {
    CNiffWriter& writer = *m_writer;
    int chunks = 1;
    int staves = 1;
    if (m_options.partPerInstrumentStaff) {
        const auto found = std::find_if(m_instrumentStaves.begin(), m_instrumentStaves.end(),
                                        [&part](const InstrumentStaves& staff) { return staff.id == part.id; });
        // With a part per staff, an instrument that no staff plays is left out, and that counts as
        // success.
        if (found == m_instrumentStaves.end()) return true;
        // MapPartId counts this up in the loop below, so it has to start from 0 here. It is left
        // raised afterwards.
        found->inSystem = 0;
        // An instrument with 2 staves becomes two chunks of one staff each when systems are
        // uniform, else one chunk of two staves.
        if (found->mostStaves > 1) (m_options.uniformSystems ? chunks : staves) = found->mostStaves;
    }
    std::int32_t name = -1, abbreviation = -1;
    // Both texts are stored once and shared by all chunks of the instrument. With m_ffin set they
    // are empty.
    if (!AddString(m_ffin ? "" : part.name, name) || !AddString(m_ffin ? "" : part.abbreviation, abbreviation)) return false;
    for (int chunk = 0; chunk < chunks; ++chunk) {
        auto fill = [&](auto* chunkOfPart) {
            if (!chunkOfPart) return false;
            // Called once per chunk on purpose, as a second call could take the next staff's
            // number.
            chunkOfPart->SetPartId(MapPartId(part.id));
            chunkOfPart->SetName(name);
            chunkOfPart->SetAbbreviation(abbreviation);
            chunkOfPart->SetNumberOfStaves(staves);
            chunkOfPart->SetMidiChannel(-1);
            chunkOfPart->SetMidiCable(-1);
            chunkOfPart->SetTranspose(part.transposition);
            // Verses 1 to 4 get the offsets 0, 10, 20 and 30. They are left out when the whole
            // score is exported.
            for (int verse = 1; verse <= 4 && !allScoreParts; ++verse) {
                CNiffLyricVerseOffsetTag* offset = writer.AddLyricVerseOffsetTag(chunkOfPart);
                if (!offset) return false;
                offset->SetVerseNumber(verse);
                offset->SetOffset(10 * (verse - 1));
            }
            return true;
        };
        if (!(m_options.version6b ? fill(writer.AddPart32(parts)) : fill(writer.AddPart16(parts)))) return false;
        ++written;
    }
    return true;
}

// Gathers the instruments named by the staves, each id once and in ascending order, which
// MapPartId's search needs. The result is never empty.
std::vector<CNiffExporter::ExportedPart> CNiffExporter::StaffParts(int row, int scorePart) {
    std::vector<ExportedPart> found;
    m_score->ReleaseLevel(row, layout::kDepthScore);
    const int scoreParts = m_score->GetPartCount(row);
    // A negative scorePart runs over all score parts; 3 visits index 3 alone.
    for (int index = std::max(scorePart, 0); index < (scorePart < 0 ? scoreParts : scorePart + 1); ++index) {
        if (!m_score->SeekPart(row, index)) break;
        const int pages = m_score->GetPageCount(row);
        for (int page = 0; page < pages && m_score->SeekPage(row, page); ++page) {
            const int systems = m_score->GetSystemCount(row);
            for (int system = 0; system < systems && m_score->SeekSystem(row, system); ++system) {
                const int staves = std::min(m_score->GetStaffCount(row), layout::kMaxStaves);
                for (int staff = 0; staff < staves; ++staff) {
                    const int part = m_score->GetVoiceEntryByte(row, staff);
                    const int id = StaffInstrument(row, staff, part);
                    const auto at = std::lower_bound(found.begin(), found.end(), id,
                                                     [](const ExportedPart& entry, int key) { return entry.id < key; });
                    // Staves without an instrument are passed over, and so is an id already
                    // listed, so the first part met gives the name.
                    if (id < 0 || (at != found.end() && at->id == id)) continue;
                    // Called after the first part that plays it.
                    std::span<std::uint8_t> name, abbreviation;
                    EmfPartNameOf(m_score->GetRowVoiceTable(row), m_score->GetInstrumentTable(), part, &name, &abbreviation);
                    // The position at is still valid because found has not changed since the
                    // search.
                    found.insert(at, ExportedPart{id, FieldText(name), FieldText(abbreviation), 0});
                }
            }
        }
        m_score->ReleaseLevel(row, layout::kDepthScore);
    }
    m_score->ReleaseLevel(row, layout::kDepthScore);
    // A score without staves still needs its one part.
    if (found.empty()) found.push_back(ExportedPart{});
    return found;
}

// Writes one font chunk per text style in the order of the style library, so a font's place in the
// list equals its style's index.
bool CNiffExporter::WriteFonts() {
    CNiffWriter& writer = *m_writer;
    CNiffList* fonts = writer.AddFontsList();
    if (!fonts) return false;
    const CTextStyleLib& styles = m_score->TextStyles();
    for (int i = 0; i < styles.GetSize(); ++i) {
        const TextStyle& style = styles.GetAt(i);
        std::int32_t face = -1;
        if (!AddString(std::string(style.FaceName()), face)) return false;
        // The bits add up: bold and underlined gives 5. Only a weight of exactly 700 counts as
        // bold.
        const int bits = (style.Weight() == 700 ? 1 : 0) | (style.Italic() ? 2 : 0) |
                         (style.bytes[TextStyle::kUnderline] != 0 ? 4 : 0);
        auto fill = [&](auto* font) {
            if (!font) return false;
            font->SetFontName(face);
            // A stored height of -12 becomes 240.
            font->SetSize(style.Height() * -20);  // heights are stored negative; twentieths of a point
            font->SetSpaceHeight(0);
            font->SetWhere(-1);
            font->SetStyle(bits);
            return true;
        };
        if (!(m_options.version6b ? fill(writer.AddFontDescription32(fonts)) : fill(writer.AddFontDescription16(fonts)))) {
            return false;
        }
    }
    return true;
}

// Writes the creator texts and, where the score has them, its subtitle and title. These go
// straight into their chunks and not through AddString, so the 16-bit offset limit does not touch
// them.
bool CNiffExporter::WriteInfo() {
    CNiffWriter& writer = *m_writer;
    CNiffList* info = writer.AddInfoList();
    if (!info) return false;
    auto text = [&](CNiffInfoText* chunk, const std::string& value) {
        if (!chunk) return false;
        chunk->SetText(value);
        return true;
    };
    if (!text(writer.AddInfoCopyright(info), m_ffin ? kCopyrightFfin : kCopyrightNiff) ||
        !text(writer.AddInfoEngineer(info), kEngineer) || !text(writer.AddInfoSoftware(info), kSoftware)) {
        return false;
    }
    const std::string subtitle = m_score->GetSubtitle();
    // The subtitle goes into the artist chunk, and an empty one writes no chunk.
    if (!subtitle.empty() && !text(writer.AddInfoArtist(info), subtitle)) return false;
    const std::string title = m_score->GetTitle();
    // An empty title ends in success without adding a chunk.
    return title.empty() || text(writer.AddInfoName(info), title);
}

}  // namespace lyr
