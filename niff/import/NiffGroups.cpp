// The part groups of an import: the staff groupings after each system header
// (brackets and braces) and the barlines drawn across staves (barline
// groups) marked in the score part's staff table, made consistent, and
// carried onto every system.
#include "model/score/EMFScore.h"
#include "model/score/StaffTable.h"
#include "model/score/VoiceTable.h"
#include "niff/import/NiffImporter.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "tools/groups/GroupFlags.h"
#include "tools/groups/RebuildGroups.h"

namespace lyr {

namespace {

// Each kind of group owns one hex digit of the flags: the member bit, the start bit one place
// above it and the end bit two above. A bracket uses 0x010, 0x020 and 0x040, so the kinds can
// overlap on a part without touching each other's bits.
constexpr std::uint16_t kBraceMember = 0x100;
constexpr std::uint16_t kBracketMember = 0x010;
constexpr std::uint16_t kBarlineMember = 0x001;
constexpr int kBarlineToNextStaff = 2;

}  // namespace

// The groups of every system visited are merged into the one staff table of the score part. The
// flags are normalized and the groups rebuilt only after the last system, when all marks are in.
// Without a cursor the import goes on with no groups.
void CNiffImporter::ImportGroups() {
    const int cursor = m_reader.NewCursor();
    if (cursor < 0) return;
    m_score.ReleaseLevel(kEditRow, layout::kDepthPart);
    const int pages = std::min(m_reader.GetPageCount(), m_score.GetPageCount(kEditRow));
    for (int page = 0; page < pages && m_score.SeekPage(kEditRow, page); ++page) {
        m_reader.SeekPage(cursor, page);
        const int systems = std::min(m_reader.CursorSystemCount(cursor), m_score.GetSystemCount(kEditRow));
        for (int system = 0; system < systems && m_score.SeekSystem(kEditRow, system); ++system) {
            m_reader.SeekSystem(cursor, system);
            ImportStaffGroups(cursor);
            ImportBarlineGroups(cursor);
        }
    }
    m_reader.FreeCursor(cursor);
    m_score.ReleaseLevel(kEditRow, layout::kDepthPart);
    NormalizeGroupFlags(CVoiceTable(m_score.GetRowVoiceTable(kEditRow)).Staves());
    RebuildGroups(m_score, kEditRow);
}

// Marks parts first to last, both included, as one run, joining it to runs of the same kind that
// it overlaps. Marking 0 to 2 and then 2 to 4 clears the end on part 2 and sets one on part 4,
// leaving a single run from 0 to 4. Marking the same range again changes nothing, so systems may
// repeat their groups.
void CNiffImporter::MarkGroup(int first, int last, std::uint16_t member) {
    const CStaffTable parts = CVoiceTable(m_score.GetRowVoiceTable(kEditRow)).Staves();
    const auto start = static_cast<std::uint16_t>(member << 1);
    const auto end = static_cast<std::uint16_t>(member << 2);
    for (int part = first; part <= last; ++part) {
        std::uint16_t flags = parts.GroupFlags(part);
        if ((flags & member) != 0) {
            // Already in a group of this kind: the runs join.
            if (part != first) flags = static_cast<std::uint16_t>(flags & ~start);
            if (part != last) flags = static_cast<std::uint16_t>(flags & ~end);
        } else {
            flags |= member;
            if (part == first) flags |= start;
            if (part == last) flags |= end;
        }
        parts.SetGroupFlags(part, flags);
    }
}

void CNiffImporter::ImportStaffGroups(int cursor) {
    const NiffSystemEntry* system = m_reader.CursorSystemEntry(cursor);
    if (!system) return;
    // The groupings are looked for only in the second child, right after the system header; a
    // system with anything else there has none.
    const NiffChunk groups = m_reader.NextChild(system->list, m_reader.NextChild(system->list));
    if (!groups.IsListOf(NiffId("grup"))) return;
    for (NiffChunk group = m_reader.NextChild(groups); group; group = m_reader.NextChild(groups, group)) {
        const auto type = group.U8(0);
        const auto firstStaff = group.I16(1);
        const auto lastStaff = group.I16(3);
        if (!type || !firstStaff || !lastStaff) continue;
        // The file counts staves within the system, while the flags belong to parts. The two
        // differ when a system leaves a part out, so each staff number is translated first.
        const int first = m_score.GetVoiceEntryByte(kEditRow, *firstStaff);
        const int last = m_score.GetVoiceEntryByte(kEditRow, *lastStaff);
        // A grouping that names a staff the system does not have is passed over.
        if (first < 0 || last < 0) continue;
        // Type 2 is a brace and type 3 a bracket; other types mark nothing.
        if (*type == 2) MarkGroup(first, last, kBraceMember);
        if (*type == 3) MarkGroup(first, last, kBracketMember);
    }
}

// Every barline chunk of a staff marks its own span, and repeated ones leave the flags as they
// are. A chunk too short to give its span is passed over.
void CNiffImporter::ImportBarlineGroups(int cursor) {
    const int staves = m_reader.CursorStaffCount(cursor);
    for (int staff = 0; staff < staves; ++staff) {
        m_reader.SeekStaff(cursor, staff);
        const NiffStaffEntry* entry = m_reader.CursorStaffEntry(cursor);
        if (!entry) continue;
        for (NiffChunk barline = m_reader.NextChildOfType(entry->list, niffchunk::kBarline); barline;
             barline = m_reader.NextChildOfType(entry->list, niffchunk::kBarline, barline)) {
            const auto extendsTo = barline.U8(1);
            const auto count = barline.I16(2);
            if (!extendsTo || !count) continue;
            // The count includes the barline's own staff: from staff 1 with a count of 2 it ends
            // at staff 2. One drawn on to the next staff ends at 3 instead, or back at 2 if the
            // system has only 3 staves.
            int last = staff + *count - 1;
            if (*extendsTo == kBarlineToNextStaff) {
                last = staff + *count;
                if (last >= staves) --last;
            }
            const int firstPart = m_score.GetVoiceEntryByte(kEditRow, staff);
            const int lastPart = m_score.GetVoiceEntryByte(kEditRow, last);
            if (firstPart < 0 || lastPart < 0) continue;
            MarkGroup(firstPart, lastPart, kBarlineMember);
        }
    }
}

}  // namespace lyr
