// A part of another score inserted into a score part, and the text styles
// of a staff or score part re-mapped.

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/clipboard/PartAssembly.h"
#include "model/elements/TaggedElements.h"
#include "model/score/EMFScore.h"
#include "model/score/StaffTable.h"
#include "model/score/VoiceTable.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/StaffEditRow.h"
#include "store/edits/StaffRecordRemoval.h"
#include "store/parts/PartRearrange.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;

namespace {

using Bytes = std::span<std::uint8_t>;

// Negative entries count as "no change", so {0, 1, 2, 3} and {-1, -1, -1, -1} both move nothing,
// while {1, 0, -1, -1} does.
bool MovesVoices(const VoiceOrder& order) {
    for (int i = 0; i < 4; ++i) {
        if (order[static_cast<std::size_t>(i)] >= 0 && order[static_cast<std::size_t>(i)] != i) return true;
    }
    return false;
}

// Turns "which old voice stands at place i" into "where does old voice i go". {2, 0, 1, 3} gives
// {1, 2, 0, 3}: old voice 2 goes to place 0. Entries outside 0 to 3 are passed over, and voices
// nobody names keep their value from kVoicesUnchanged.
VoiceOrder InverseVoices(const VoiceOrder& order) {
    VoiceOrder inverse = kVoicesUnchanged;
    for (int i = 0; i < 4; ++i) {
        const int old = order[static_cast<std::size_t>(i)];
        if (old >= 0 && old < 4) inverse[static_cast<std::size_t>(old)] = i;
    }
    return inverse;
}

// The table works on the bytes of the system the row stands on, so changes made through it reach
// the score. It has to be taken anew once the row moves to another system.
CStaffTable SystemTable(ScoreData data, int row) {
    return CStaffTable(CursorRow(data, row).LevelBytes(kLevelSystem).subspan(system::kStaffTable, stafftable::kSize));
}

// One system pair: a staff for the part at `position` of the target's system.
bool InsertPartStaff(CEMFScore& target, int position, CEMFScore& source, int sourcePart, const VoiceMask& voiceDrops,
                     const VoiceOrder& voiceOrder) {
    const ScoreData to = target.GetData();
    const ScoreData from = source.GetData();
    EmfReleaseStaff(to, kEditRow);
    const CShortRect rect = ReadRect16(EmfSystemRect(to, kEditRow), 0);
    const int staves = EmfStaffCount(to, kEditRow);
    // A system can show fewer staves than the score part has parts, so the staff's place and its
    // part number are kept apart. For `position` 4 in a system of two staves the staff goes in at
    // place 2 and its entry still gets part number 4.
    const int at = std::min(position, staves);
    if (at > 0 && EmfSeekStaff(to, kEditRow, at - 1) == 0) return false;
    if (!EmfInsertStaff(to, at > 0 ? kSeekNext : 0, rect)) return false;

    // Its staff-table entry, from the source system's own table or the source score part's.
    const CStaffTable sourceSystem = SystemTable(from, 0);
    const CStaffTable sourceParts(CursorRow(from, kEditRow).LevelBytes(kLevelPart).subspan(part::kStaffTable, stafftable::kSize));
    // Three steps: the source system's own entry, the score part's entry carrying that part
    // number, and at last the score part's entry at that index.
    int index = sourceSystem.FindPart(sourcePart);
    const CStaffTable& holder = index >= 0 ? sourceSystem : sourceParts;
    if (index < 0) index = sourceParts.FindPart(sourcePart) >= 0 ? sourceParts.FindPart(sourcePart) : sourcePart;
    const CStaffTable table = SystemTable(to, 0);
    // The numbers from `position` on are shifted before the new entry takes that number, so that
    // it does not share it with the part already there. The copied entry arrives with the source's
    // number and is corrected below.
    table.RenumberVoices(position, 1);
    if (table.InsertCopy(at, index, holder) < 0) return false;
    table.SetPartNumber(at, position);
    EmfInsertGroupBits(table.Bytes(), at);

    const int sourceStaff = sourceSystem.FindPart(sourcePart);
    // When the source system does not show the part, the inserted staff simply stays without
    // copied records.
    if (sourceStaff >= 0 && sourceStaff < EmfStaffCount(from, kEditRow) && EmfSeekStaff(from, kEditRow, sourceStaff) != 0) {
        const Bytes block = EmfCurrentStaffBlock(from, kEditRow);
        const std::size_t size = std::min<std::size_t>(fld::U16(block, staff::kAllocated), block.size());
        if (!EmfAdoptStaffImage(to, block.first(size))) return false;
        // Dropping has to precede the remapping: `voiceDrops` names the voices as the source
        // numbers them, and after the remapping those numbers would mean others.
        if (std::any_of(voiceDrops.begin(), voiceDrops.end(), [](int v) { return v != 0; })) {
            const MidiSyncOff sync;
            EmfDeleteStaffRecords(to, EmfCurrentStaffBlock(to, kEditRow), 0, &voiceDrops, nullptr);
        }
        if (MovesVoices(voiceOrder)) EmfRemapStemVoices(EmfCurrentStaffBlock(to, kEditRow), InverseVoices(voiceOrder));
    }
    // The table is reordered by the order itself, the stems above by its inverse. This also runs
    // for a staff without a source, so that its entry agrees with the score part's.
    if (MovesVoices(voiceOrder)) EmfReorderStaffVoices(CursorRow(to, kEditRow).LevelBytes(kLevelSystem), at, voiceOrder);
    return true;
}

}  // namespace

int EmfInsertPartFromScore(CEMFScore& target, int scorePart, int position, CEMFScore& source, int sourcePart,
                           const VoiceMask& voiceDrops, const std::array<int, 4>& voiceOrder) {
    const ScoreData to = target.GetData();
    const ScoreData from = source.GetData();
    target.SelectContext();
    if (scorePart < 0 || scorePart >= EmfPartCount(to, kEditRow) || EmfSeekPart(to, kEditRow, scorePart) == 0) return 0;
    const CVoiceTable parts(target.GetRowVoiceTable(0));
    const CVoiceTable sourceParts(source.GetRowVoiceTable(0));
    // `position` may equal the part count, which appends the part.
    if (!parts || !sourceParts || position < 0 || position > parts.Count() || position >= kMaxStaves) return 0;
    if (sourcePart < 0 || sourcePart >= sourceParts.Count()) return 0;

    // The score part's table is changed before any system, so a later failure returns 0 with this
    // entry and the staves inserted so far in place.
    if (parts.InsertAt(position, sourceParts, sourcePart) < 0) return 0;
    EmfInsertGroupBits(parts.Staves().Bytes(), position);

    // Without a system on either side the entry in the part table is all there is to do, which
    // counts as success.
    if (EmfStepSystem(to, kEditRow, 0) == 0 || EmfStepSystem(from, kEditRow, 0) == 0) return 1;
    do {
        if (!InsertPartStaff(target, position, source, sourcePart, voiceDrops, voiceOrder)) return 0;
    } while (EmfStepSystem(to, kEditRow, kSeekNext) != 0 && EmfStepSystem(from, kEditRow, kSeekNext) != 0);
    if (MovesVoices(voiceOrder)) EmfReorderVoicesOf(parts.Bytes(), position, voiceOrder);
    return 1;
}

// The walk only collects offsets and the styles are set afterwards, so an unknown tag returns 0
// with the staff untouched. Each text is mapped once, from its old style: a map {1, 0} swaps two
// styles without chaining. The collected offsets require that setting a style does not move
// records.
int EmfRemapTextStyles(CEMFScore& score, int row, std::span<const int> map) {
    const StaffStreamView view = EmfStaffStreamView(score.GetData(), row);
    if (!view) return 0;
    std::vector<int> texts;
    for (int at = 0; at < view.Used();) {
        const int type = view.TypeAt(at);
        if (type < 0) return 0;
        if (type == kTypeText) texts.push_back(at);
        at += view.LengthAt(at);
    }
    for (int at : texts) {
        CTextElement text(&score, row, at);
        const int style = text.GetStyleIndex(false);
        if (style < 0 || style >= static_cast<int>(map.size())) continue;
        const int mapped = map[static_cast<std::size_t>(style)];
        // A target style that the score's style table does not have is ignored, and the text keeps
        // its style.
        if (mapped != style && mapped >= 0 && mapped < score.TextStyles().GetSize()) text.SetStyle(mapped);
    }
    return 1;
}

// Moves `row` itself through all staves of the score part and does not put it back.
int EmfRemapTextStylesInPart(CEMFScore& score, int row, int scorePart, std::span<const int> map) {
    const ScoreData data = score.GetData();
    score.SelectContext();
    if (scorePart < 0 || EmfSeekPart(data, row, scorePart) == 0 || EmfCurPart(data, row) != scorePart) return 0;
    int result = 1;
    for (int page = 0; EmfSeekPage(data, row, page) != 0; ++page) {
        for (int system = 0; EmfSeekSystem(data, row, system) != 0; ++system) {
            for (int staff = 0; EmfSeekStaff(data, row, staff) != 0; ++staff) {
                // A staff that fails does not stop the walk; the others are still mapped, and the
                // failure shows only in the result.
                if (EmfRemapTextStyles(score, row, map) == 0) result = 0;
            }
        }
    }
    return result;
}

}  // namespace lyr
