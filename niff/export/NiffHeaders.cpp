// The walk of a score part and the headers it writes: a page list with its
// header per page, a system list with its header (and its staff groupings)
// per system, a staff list with its header, its name and, on the score
// part's first staff, the score's initial tempo.
#include <algorithm>

#include "model/elements/TaggedElements.h"
#include "model/score/EMFScore.h"
#include "model/score/FrameWords.h"
#include "model/score/StaffTable.h"
#include "model/score/VoiceTable.h"
#include "niff/export/NiffExporter.h"
#include "niff/export/RecordReading.h"
#include "platform/core/ByteFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/parts/PartNames.h"

namespace lyr {

namespace {

// Group marks of the staff table exported as staff groupings: (start, end, grouping type).
struct GroupKind {
    // Bits of a staff's group flags that open and close a group of this kind.
    std::uint16_t start, end;
    int type;
};
constexpr GroupKind kExportedGroups[] = {{0x20, 0x40, 3}, {0x200, 0x400, 2}};
// Wider than the four bits in the table, which add up to 0x660: 0x10 and 0x100 count as marks too.
// A system with only those gets a group list without groupings in it.
constexpr std::uint16_t kExportedGroupMarks = 0x770;

}  // namespace

// Moves the row down level by level, part, page, system, staff; the counts and rectangles read at
// one level depend on the seek made just before. ExportFfin reaches this once per score part with
// the same writer, so the tempo flag and time states are reset here as well as in Reset.
bool CNiffExporter::WriteScorePart(int row, int scorePart, bool severalScoreParts) {
    m_score->ReleaseLevel(row, layout::kDepthScore);
    if (!m_score->SeekPart(row, scorePart)) return false;
    m_systemHeight = 0;
    m_tempoWritten = false;
    m_times.fill(NiffTimeState{});
    const int pages = m_score->GetPageCount(row);
    for (int page = 0; page < pages; ++page) {
        if (!m_score->SeekPage(row, page)) return false;
        // The shift is used twice per page. What UniformSystemHeights leaves in it is added to the
        // page height by WritePageHeader; then it goes back to 0 and grows again as staves are
        // inserted. Without uniform systems it is 0 for the header.
        m_verticalShift = 0;
        const std::vector<int> heights = m_options.uniformSystems ? UniformSystemHeights(row) : std::vector<int>{};
        // Only the first page of a score part names it, and only when the file holds several; -1
        // leaves the tag out.
        if (!WritePageHeader(row, page == 0 && severalScoreParts ? scorePart : -1)) return false;
        m_verticalShift = 0;
        const int systems = m_score->GetSystemCount(row);
        for (int system = 0; system < systems; ++system) {
            if (!m_score->SeekSystem(row, system)) return false;
            // The running staff counts belong to one system, so they restart with it.
            for (InstrumentStaves& entry : m_instrumentStaves) entry.inSystem = 0;
            if (m_options.uniformSystems) {
                m_systemHeight = system < static_cast<int>(heights.size()) ? heights[static_cast<std::size_t>(system)] : 0;
            }
            if (!WriteSystemHeader(row)) return false;
            const int staves = std::min(m_score->GetStaffCount(row), layout::kMaxStaves);
            int expected = 0;  // the next part index a uniform system shows
            for (int staff = 0; staff < staves; ++staff) {
                if (!m_score->SeekStaff(row, staff)) return false;
                const int part = m_score->GetVoiceEntryByte(row, staff);
                // Staves inserted ahead of this one get the same flag, so it can be true more than
                // once; m_tempoWritten keeps the initial tempo to a single chunk.
                const bool first = page == 0 && system == 0 && staff == 0;
                if (m_options.uniformSystems) {
                    // Fills the gap up to this staff's part. With staves for parts 0 and 2, part 0
                    // sets expected to 1, then part 2 first inserts part 1 and sets expected to 3.
                    // Parts after the last staff are left to WriteMissingLastParts.
                    for (; expected < part; ++expected) {
                        if (!WriteInsertedStaff(row, expected, first)) return false;
                        // Later staves and systems on the page add this shift to their top. Two
                        // inserted staves of height 40 and spacing 20 move what follows down by
                        // 120.
                        m_verticalShift += StaffHeight(row) + StaffSpacing(row, staff);
                    }
                    expected = part + 1;
                }
                // The time state goes with the part, not with the staff's position in the system,
                // and must be chosen before the staff's records are walked.
                SelectTimeState(part);
                if (!WriteStaffHeader(row, staff, first)) return false;
                if (!WriteStaffContent(row, false)) return false;
            }
            if (m_options.uniformSystems && !WriteMissingLastParts(row, staves, expected)) return false;
        }
    }
    return true;
}

// Expects the row to stand on the page. A negative scorePartIndex writes the size alone.
bool CNiffExporter::WritePageHeader(int row, int scorePartIndex) {
    CNiffWriter& writer = *m_writer;
    CNiffList* page = writer.OpenPage();
    CNiffPageHeader* header = page ? writer.AddPageHeader(page) : nullptr;
    if (!header) return false;
    const auto frame = m_score->GetFrameInfo(row);
    CNiffWidthTag* width = writer.AddWidthTag(header);
    // Each step runs only if the one before gave an object, so the single test of the last pointer
    // covers them all. The other headers use the same chain.
    CNiffHeightTag* height = width ? writer.AddHeightTag(header) : nullptr;
    if (!height) return false;
    width->SetWidth(FrameWord(frame, layout::frame::kWidth));
    height->SetHeight(FrameWord(frame, layout::frame::kHeight) + m_verticalShift);
    if (scorePartIndex < 0) return true;
    // Stays -1 when the score part has no name; the tag is still written with its index.
    std::int32_t name = -1;
    if (m_score->HasPartName(row) && !AddString(FieldText(EmfPartName(m_score->GetData(), row)), name)) return false;
    // The 16-bit and 32-bit tags are separate types with the same setters, hence the generic
    // lambda; it also turns a failed allocation into false.
    auto fill = [&](auto* tag) {
        if (!tag) return false;
        tag->SetScorePartIndex(scorePartIndex);
        tag->SetScorePartName(name);
        return true;
    };
    return m_options.version6b ? fill(writer.AddScorePartTag32(header)) : fill(writer.AddScorePartTag16(header));
}

bool CNiffExporter::WriteSystemHeader(int row) {
    CNiffWriter& writer = *m_writer;
    CNiffList* system = writer.OpenSystem();
    CNiffSystemHeader* header = system ? writer.AddSystemHeader(system) : nullptr;
    if (!header) return false;
    RECT rect{};
    m_score->GetSystemRect(row, &rect);
    CNiffAbsPlacementTag* placement = writer.AddAbsPlacementTag(header);
    CNiffWidthTag* width = placement ? writer.AddWidthTag(header) : nullptr;
    CNiffHeightTag* height = width ? writer.AddHeightTag(header) : nullptr;
    if (!height) return false;
    placement->SetHorizontalOffset(rect.left);
    placement->SetVerticalOffset(rect.top + m_verticalShift);
    width->SetWidth(rect.right - rect.left);
    // A uniform system also holds inserted staves that its own rectangle does not count, so its
    // height comes from the list worked out for the page.
    height->SetHeight(m_options.uniformSystems ? m_systemHeight : rect.bottom - rect.top);
    // Groupings refer to staves by their index in the staff table. Inserted staves would put those
    // indexes out of step, so uniform systems go without groupings.
    return m_options.uniformSystems || WriteStaffGroups(row, system);
}

// Looks through the flags twice: first to see whether a group list is needed at all, then to pair
// starts with ends. Flags 0x20, 0, 0x40 on three staves give one grouping of type 3 from staff 0
// to 2. The two kinds are tracked apart, so their groups may nest or overlap.
bool CNiffExporter::WriteStaffGroups(int row, CNiffList* system) {
    const CStaffTable table(m_score->GetVoiceTable(row));
    const int count = table.Count();
    bool marked = false;
    for (int staff = 0; staff < count; ++staff) marked = marked || (table.GroupFlags(staff) & kExportedGroupMarks) != 0;
    if (!marked) return true;
    CNiffWriter& writer = *m_writer;
    CNiffList* groups = writer.AddGroupList(system);
    if (!groups) return false;
    // First staff of the open group per kind, -1 for none. A further kind needs its own -1 here,
    // because a missing initializer becomes 0 and would read as a group opened at staff 0.
    int open[std::size(kExportedGroups)] = {-1, -1};
    for (int staff = 0; staff < count; ++staff) {
        const std::uint16_t flags = table.GroupFlags(staff);
        for (std::size_t kind = 0; kind < std::size(kExportedGroups); ++kind) {
            // The start is tested before the end, so a staff carrying both marks forms a group of
            // one. A second start replaces an open one, an end without a start is skipped, and a
            // group still open after the last staff is not written.
            if ((flags & kExportedGroups[kind].start) != 0) open[kind] = staff;
            if ((flags & kExportedGroups[kind].end) == 0 || open[kind] < 0) continue;
            CNiffStaffGrouping* grouping = writer.AddStaffGrouping(groups);
            if (!grouping) return false;
            grouping->SetGroupingType(kExportedGroups[kind].type);
            grouping->SetFirstStaff(open[kind]);
            grouping->SetLastStaff(staff);
            open[kind] = -1;
        }
    }
    return true;
}

bool CNiffExporter::WriteStaffHeader(int row, int staff, bool firstStaffOfScorePart) {
    const int part = m_score->GetVoiceEntryByte(row, staff);
    return WriteStaffHeaderOf(row, part, StaffInstrument(row, staff, part), true, firstStaffOfScorePart);
}

// Expects the row to stand on a staff, whose rectangle it takes; part and instrument come from the
// caller and need not be that staff's own. With `named` false the name text is left out, but the
// initial tempo is still written if due.
bool CNiffExporter::WriteStaffHeaderOf(int row, int part, int instrument, bool named, bool firstStaffOfScorePart) {
    CNiffWriter& writer = *m_writer;
    CNiffList* list = writer.OpenStaff();
    CNiffStaffHeader* header = list ? writer.AddStaffHeader(list) : nullptr;
    if (!header) return false;
    RECT rect{};
    m_score->GetStaffRect(row, &rect);
    CNiffAnchorOverrideTag* anchor = writer.AddAnchorOverrideTag(header);
    CNiffAbsPlacementTag* placement = anchor ? writer.AddAbsPlacementTag(header) : nullptr;
    CNiffWidthTag* width = placement ? writer.AddWidthTag(header) : nullptr;
    CNiffHeightTag* height = width ? writer.AddHeightTag(header) : nullptr;
    CNiffPartIdTag* partId = height ? writer.AddPartIdTag(header) : nullptr;
    CNiffIdTag* id = partId ? writer.AddIdTag(header) : nullptr;
    if (!id) return false;
    // Makes the placement count from the page header, so the offsets below are page positions and
    // need the page's vertical shift.
    anchor->SetChunkTag(NiffCode("pghd"));
    placement->SetHorizontalOffset(rect.left);
    placement->SetVerticalOffset(rect.top + m_verticalShift);
    width->SetWidth(rect.right - rect.left);
    height->SetHeight(rect.bottom - rect.top);
    partId->SetPartId(MapPartId(instrument));
    // The part index serves as id, not a number from NewObjectId, so a part keeps the same id from
    // system to system.
    id->SetObjectId(part);
    if (!named) return !firstStaffOfScorePart || WriteInitialTempo(row);

    // The staff's name: a text marked as the staff's name.
    std::span<std::uint8_t> nameField;
    EmfPartNameOf(m_score->GetRowVoiceTable(row), m_score->GetInstrumentTable(), part, &nameField, nullptr);
    std::int32_t name = -1;
    if (!AddString(FieldText(nameField), name)) return false;
    auto fill = [&](auto* text) {
        // The tag is what makes this text chunk the staff's name.
        if (!text || !writer.AddStaffNameTag(text)) return false;
        text->SetText(name);
        return true;
    };
    if (!(m_options.version6b ? fill(writer.AddText32(list)) : fill(writer.AddText16(list)))) return false;
    return !firstStaffOfScorePart || WriteInitialTempo(row);
}

bool CNiffExporter::WriteInitialTempo(int row) {
    const auto data = m_score->GetData().Bytes();
    // A score data block too short for the field gives -1, which writes no tempo and is no
    // failure. A stored 0 passes the test and is written.
    const int tempo = ReadLE<std::int16_t>(data, layout::data::kTempo).value_or(-1);
    if (tempo < 0 || m_tempoWritten) return true;
    // The score's quarter-note tempo in its beat unit, through a tempo mark of our own.
    CTempoMarkElement mark;
    // These values stand if the tempo mark cannot be created: a stored tempo of 120 then goes out
    // as 120 beats of 1/4.
    int numerator = 1, denominator = 4;
    int bpm = tempo;
    if (mark.CreatePrivate()) {
        bpm = mark.SetBeat(tempo, ReadLE<std::uint16_t>(data, layout::data::kTempoUnit).value_or(0));
        mark.GetBeatFraction(&numerator, &denominator);
    }
    CNiffWriter& writer = *m_writer;
    auto fill = [&](auto* marking) {
        if (!marking) return false;
        // -1 stands for no text, as with an absent score part name.
        marking->SetText(-1);
        marking->SetBeatUnit(numerator, denominator);
        marking->SetBeatsPerMinute(bpm);
        return true;
    };
    static_cast<void>(row);
    m_tempoWritten = true;
    return m_options.version6b ? fill(writer.AddTempoMarking32(nullptr)) : fill(writer.AddTempoMarking16(nullptr));
}

}  // namespace lyr
