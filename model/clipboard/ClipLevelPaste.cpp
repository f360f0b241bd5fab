// Pasting whole levels: a score part (kind 5), systems (kind 3) and the
// staves inside them.

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/clipboard/ClipFormat.h"
#include "model/clipboard/ClipPaste.h"
#include "model/clipboard/ClipScoreTables.h"
#include "model/clipboard/ClipStyles.h"
#include "model/clipboard/LevelImages.h"
#include "model/elements/ChordElements.h"
#include "model/elements/TaggedElements.h"
#include "model/score/DocumentSettings.h"
#include "model/score/EMFScore.h"
#include "model/score/VoiceTable.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/StaffEditRow.h"
#include "store/edits/StaffRecordRemoval.h"
#include "store/parts/VoiceLayout.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;
using namespace clip;

namespace {

using Bytes = std::span<std::uint8_t>;

// A system image at `at` and its staves become a new system of row 0's page
// at `where`; false when a block could not be inserted.
bool PasteSystem(ScoreHeader header, CEMFScore& score, std::span<std::uint8_t> data, std::size_t& at, int where,
                 const ClipIndexMaps& maps, const VoiceMask* voiceMask) {
    // Callers must have checked that a full system image lies at `at`, since the subspan below
    // takes system::kSize bytes unconditionally. On success `at` ends past the system and its
    // staves, on the next marker or the data's end. On failure whatever was inserted so far stays.
    const ScoreData target = score.GetData();
    const std::span<const std::uint8_t> image = data.subspan(at, system::kSize);
    if (!EmfInsertSystem(header, target, where, ReadRect16(image, system::kRect))) return false;
    TakeLevelImage(target, kLevelSystem, image, system::kSize);
    at += system::kSize;
    while (at < data.size() && data[at] == kKindStaff) {
        if (!EmfClipPasteStaff(score, data, at, voiceMask)) return false;
    }
    // Row 0's system block is looked up here, after the staves are in, rather than held across
    // their insertion. The staff table came over with the image and still carries the source
    // score's indexes, which the maps turn into the target's.
    EmfRemapStaffTable(CursorRow(target, kEditRow).LevelBytes(kLevelSystem).subspan(system::kStaffTable, stafftable::kSize),
                       maps, true);
    return true;
}

}  // namespace

// Copies the image's fields up to the child table into row 0's block at this level, then empties
// that table. The children listed in the image belong to the source score, so the count goes to
// zero and later insertions fill the table again. Call it right after inserting the block and
// before inserting its children, or their entries are wiped. A block or image shorter than `size`
// is left alone without a report.
void TakeLevelImage(ScoreData data, Level level, std::span<const std::uint8_t> image, std::size_t size) {
    const Bytes block = CursorRow(data, kEditRow).LevelBytes(level);
    if (block.size() < size || image.size() < size) return;
    const std::size_t childCount = kChildCountOf[level];
    const std::size_t children = kChildrenOf[level];
    std::memcpy(block.data(), image.data(), children);
    block[0] = static_cast<std::uint8_t>(block[0] & ~kBlockSelected);
    fld::SetU16(block, childCount, 0);
    std::memset(block.data() + children, 0, size - children);
}

// Inserts an empty staff, lets it adopt the image, then trims the result in place: marks, voices,
// text styles, lyrics. The style map must already be filled by reading the clip's styles into the
// target score.
int EmfClipPasteStaff(CEMFScore& score, std::span<const std::uint8_t> data, std::size_t& offset,
                      const VoiceMask* voiceMask) {
    const ScoreData target = score.GetData();
    if (offset >= data.size() || data[offset] != kKindStaff) return 0;
    const std::span<const std::uint8_t> image = data.subspan(offset + 1);
    const std::size_t size = fld::U16(image, staff::kAllocated);
    if (image.size() < staff::kStream || size > image.size()) return 0;
    if (!EmfInsertStaff(target, kSeekNext, ReadRect16(image, staff::kRect))) return 0;
    if (!EmfAdoptStaffImage(target, image.first(size))) return 0;
    // `offset` moves only once the image is adopted, by the marker byte plus the image's own
    // allocated size. A marker at 40 with an allocated size of 300 leaves it at 341.
    offset += 1 + size;
    Bytes block = EmfCurrentStaffBlock(target, kEditRow);
    block[staff::kFlags] = static_cast<std::uint8_t>(block[staff::kFlags] & ~kBlockSelected);
    EmfMarkStaffRecords(block, false);

    // The mask names the voices to keep while the deletion wants those to drop, so it is inverted:
    // 1, 0, 1 becomes 0, 1, 0. A mask that keeps every voice leaves `any` false and skips the
    // deletion.
    if (voiceMask) {
        VoiceMask dropped{};
        bool any = false;
        for (std::size_t v = 0; v < dropped.size(); ++v) {
            dropped[v] = (*voiceMask)[v] == 0 ? 1 : 0;
            any = any || dropped[v] != 0;
        }
        if (any) {
            const MidiSyncOff sync;
            EmfDeleteStaffRecords(target, EmfCurrentStaffBlock(target, kEditRow), 0, &dropped, nullptr);
        }
    }

    // Gathered after the voices are dropped, because deleting records shifts the offsets behind
    // them. The offsets are used while the elements are being edited, so they hold only as long as
    // SetStyle and SetLyric leave record lengths alone.
    std::vector<int> texts, chords;
    const StaffStreamView view(EmfCurrentStaffBlock(target, kEditRow));
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        if (view.TypeAt(at) == kTypeText) texts.push_back(at);
        if (view.TypeAt(at) == kTypeVrte) chords.push_back(at);
    }
    for (int at : texts) {
        CTextElement text(&score, 0, at);
        const int style = text.GetStyleIndex(false);
        const int mapped = EmfClipMappedStyle(style);
        if (mapped != style) text.SetStyle(mapped);
    }
    if (!(DocumentOptionFlags() & kOptionPasteLyrics)) {
        for (int at : chords) {
            CVrteElement chord(&score, 0, at);
            if (chord.GetLyric()) chord.SetLyric(nullptr);
        }
    }
    return 1;
}

// Needs row 0 to reach a score part, and data holding the score tables plus at least one system
// image. The tables are merged before anything is inserted, so a mismatch of score parts leaves
// the target's systems as they were.
int EmfClipPasteSystems(ScoreHeader header, CEMFScore& score, std::span<std::uint8_t> tables, std::int32_t point,
                        bool /*symbols*/, const VoiceMask* voiceMask) {
    score.SelectContext();
    const ScoreData target = score.GetData();
    if (EmfCursorDepth(target, kEditRow) < kDepthPart || tables.size() < kTablesSize + system::kSize) return 0;
    ClipIndexMaps maps;
    if (EmfClipMergeScoreTables(score, tables.first(kTablesSize), maps, true) < 0) return 0;

    int where = 0;
    // Without a current system `where` stays 0. Otherwise the rounded middle of its rect decides:
    // with top 100 and bottom 201 the middle is 151, so y 151 pastes after the system and y 150
    // before it.
    if (EmfCursorDepth(target, kEditRow) >= kDepthSystem) {
        const CShortRect rect = ReadRect16(EmfSystemRect(target, kEditRow), 0);
        where = PointY(point) >= (rect.top + rect.bottom + 1) / 2 ? kSeekNext : -1;
    }
    // The first system image follows the tables directly, with no marker checked. Further ones are
    // led by a kKindSystems byte, which the loop steps over, and go in after the system pasted
    // before.
    std::size_t at = kTablesSize;
    if (!PasteSystem(header, score, tables, at, where, maps, voiceMask)) return -1;
    while (at + 1 + system::kSize <= tables.size() && tables[at] == kKindSystems) {
        ++at;
        if (!PasteSystem(header, score, tables, at, kSeekNext, maps, voiceMask)) return -1;
    }
    return 1;
}

// The score part is inserted before the tables are merged, so a failed merge returns 0 with the
// new part already in place.
int EmfClipPastePart(ScoreHeader header, CEMFScore& score, std::span<std::uint8_t> body, int where, bool /*symbols*/,
                     const VoiceMask* voiceMask) {
    score.SelectContext();
    const ScoreData target = score.GetData();
    if (body.size() < kTablesSize + part::kSize) return 0;
    if (!EmfInsertPart(header, target, where, "", "")) return 0;
    ClipIndexMaps maps;
    if (EmfClipMergeScoreTables(score, body.first(kTablesSize), maps, false) < 0) return 0;
    TakeLevelImage(target, kLevelPart, body.subspan(kTablesSize, part::kSize), part::kSize);
    // The image filled the part's voice table with the source's indexes. Both the staff table at
    // its start and the instruments of the part names have to be mapped to the target's numbering.
    const Bytes tables = score.GetRowVoiceTable(0);
    EmfRemapStaffTable(tables.first(stafftable::kSize), maps, false);
    EmfRemapPartNameInstruments(tables, maps);

    std::size_t at = kTablesSize + part::kSize;
    // Pages and systems are nested by their markers alone: PasteSystem stops on the first byte it
    // does not take, and that byte decides whether another system, another page or the end
    // follows. The first child of a new parent goes in at 0, later ones after the previous. Data
    // that ends early just ends the loops, and the result is still 1.
    for (bool firstPage = true; at + 1 + page::kSize <= body.size() && body[at] == kKindPage; firstPage = false) {
        if (!EmfInsertPage(header, target, firstPage ? 0 : kSeekNext)) return 0;
        TakeLevelImage(target, kLevelPage, body.subspan(at + 1, page::kSize), page::kSize);
        at += 1 + page::kSize;
        for (bool firstSystem = true; at + 1 + system::kSize <= body.size() && body[at] == kKindSystems;
             firstSystem = false) {
            ++at;
            if (!PasteSystem(header, score, body, at, firstSystem ? 0 : kSeekNext, maps, voiceMask)) return 0;
        }
    }
    return 1;
}

// Walks the systems from the top, taking them to lie in descending order on the page, and moves
// row 0 only once a staff is chosen. A system without staves met on the way makes the whole search
// fail.
int EmfSeekStaffNearY(ScoreData data, std::int32_t point) {
    const int y = PointY(point);
    CursorRow row(data, kEditRow);
    if (!row || !row.Reaches(kLevelPage)) return 0;
    ChildTable systems = ChildrenOf(row, kLevelSystem);
    int chosenSystem = -1, chosenStaff = -1;
    // The last staff of the system before, as a candidate for a y above the next system.
    int upperSystem = -1, upperStaff = -1, upperBottom = 0;
    for (int s = 0; s < systems.Count() && chosenSystem < 0; ++s) {
        const Bytes system = systems.Child(s).Bytes();
        ChildTable staves = ChildrenOfBlock(system, kLevelStaff);
        if (system.size() < system::kSize || staves.Count() == 0) return 0;
        const CShortRect rect = ReadRect16(system, system::kRect);
        auto staffRect = [&](int i) { return ReadRect16(staves.Child(i).Bytes(), staff::kRect); };
        // y lies above this system, so the choice is between its first staff and the last staff of
        // the system before, by distance. With that staff's bottom at 300 and this one's top at
        // 400, y 349 takes the upper and y 350 the lower. With no system before, this one's first
        // staff is taken.
        if (y < rect.top) {
            const int lowerTop = staffRect(0).top;
            const bool lower = upperSystem < 0 || y - upperBottom >= lowerTop - y;
            chosenSystem = lower ? s : upperSystem;
            chosenStaff = lower ? 0 : upperStaff;
            break;
        }
        // The first staff whose bottom is not above y is the candidate. If y falls in the gap over
        // it, the staff above wins when strictly nearer.
        for (int i = 0; i < staves.Count() && chosenSystem < 0; ++i) {
            const CShortRect staff = staffRect(i);
            if (y > staff.bottom) continue;
            chosenSystem = s;
            chosenStaff = i;
            if (y < staff.top && i > 0) {
                const int above = staffRect(i - 1).bottom;
                if (y - above < staff.top - y) chosenStaff = i - 1;
            }
        }
        // y is below every staff here, so the last one is kept as a candidate until the next
        // system is seen.
        if (chosenSystem < 0) {
            upperSystem = s;
            upperStaff = staves.Count() - 1;
            upperBottom = staffRect(upperStaff).bottom;
        }
    }
    // y is below the last system, so its last staff is taken. A page without systems gives 0.
    if (chosenSystem < 0) {
        if (upperSystem < 0) return 0;
        chosenSystem = upperSystem;
        chosenStaff = upperStaff;
    }
    // The system has to be sought first, because the staff index counts within row 0's current
    // system.
    return EmfSeekSystem(data, kEditRow, chosenSystem) != 0 && EmfSeekStaff(data, kEditRow, chosenStaff) != 0 ? 1 : 0;
}

}  // namespace lyr
