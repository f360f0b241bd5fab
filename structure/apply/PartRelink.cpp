/*
 * Links the staves of a system to a chosen set of parts and can carry the same choice to the later
 * systems of the score part. The ticks become a list of part numbers in which position is the
 * staff number, so its length must equal the system's staff count. Applying it checks every table
 * first, then writes the part and instrument tables, relinks the current system, visits the
 * following ones, and finally rebuilds the groups.
 */
#include "structure/apply/PartRelink.h"

#include <algorithm>
#include <cstdlib>

#include "model/score/EMFScore.h"
#include "model/score/VoiceTable.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/cursor/ScoreCursor.h"
#include "store/parts/VoiceLayout.h"
#include "tools/groups/GroupFlags.h"
#include "tools/groups/RebuildGroups.h"

namespace lyr {

namespace {


// A private copy lets read-only bytes be viewed as a staff table. Shorter input is padded with
// zeros, longer input is cut.
StaffTableImage ImageOf(std::span<const std::uint8_t> bytes) {
    StaffTableImage image{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), image.size()), image.begin());
    return image;
}

// Every system after row 0's, page after page to the end of its score part,
// on the scratch row.
template <class Visit>
void ForEachFollowingSystem(ScoreData data, Visit visit) {
    // The position is read from the edit row, while only the scratch row moves. From page 2,
    // system 1, the visits begin at page 2, system 2, and go on at page 3, system 0.
    const int part = EmfCurPart(data, kEditRow);
    const int firstPage = EmfCurPage(data, kEditRow);
    const int current = EmfCurSystem(data, kEditRow);
    EmfResetCursor(data, kScratchRow);
    if (part < 0 || firstPage < 0 || EmfSeekPart(data, kScratchRow, part) == 0) return;
    for (int page = firstPage; page < EmfPageCount(data, kScratchRow); ++page) {
        if (EmfSeekPage(data, kScratchRow, page) == 0) continue;
        for (int system = page == firstPage ? current + 1 : 0; system < EmfSystemCount(data, kScratchRow); ++system) {
            if (EmfSeekSystem(data, kScratchRow, system) != 0) visit(EmfCurrentStaffTable(data, kScratchRow));
        }
    }
    EmfResetCursor(data, kScratchRow);
}

}  // namespace

// With 2 parts ticked for 5 staves the text asks for 3 more. Both texts must contain "%1", because
// replace throws when find returns no position.
std::string RelinkCountMessage(int ticked, int staves) {
    if (ticked == staves) return {};
    std::string text = ticked < staves ? kCheckMorePartsText : kUncheckPartsText;
    const auto difference = static_cast<unsigned>(std::abs(ticked - staves));
    text.replace(text.find("%1"), 2, std::to_string(difference));
    return text;
}

// The numbers come out ascending, so ticks on parts 0 and 2 link staff 0 to part 0 and staff 1 to
// part 2.
std::vector<int> ChosenParts(std::span<const bool> ticked) {
    std::vector<int> chosen;
    for (std::size_t part = 0; part < ticked.size(); ++part) {
        if (ticked[part]) chosen.push_back(static_cast<int>(part));
    }
    return chosen;
}

// Count and range are checked before the first write, so a refused table is left unchanged. Each
// staff takes the part's number and its voice templates; the rest of its entry is not written
// here.
bool RelinkStaffTable(const CStaffTable& table, std::span<const int> chosen, const CStaffTable& partStaves) {
    if (!table || static_cast<int>(chosen.size()) != table.Count()) return false;
    const bool inRange = std::ranges::all_of(chosen, [&](int part) { return part >= 0 && part < partStaves.Count(); });
    if (!inRange) return false;
    for (int staff = 0; staff < table.Count(); ++staff) {
        const int part = chosen[static_cast<std::size_t>(staff)];
        table.SetPartNumber(staff, part);
        const auto entry = table.EntryBytes(staff);
        for (int voice = 0; voice < layout::kVoicesPerPart; ++voice) {
            entry[layout::stafftable::kInstruments + static_cast<std::size_t>(voice)] =
                static_cast<std::uint8_t>(partStaves.Instrument(part, voice));
        }
    }
    return true;
}

// Only the staff count and part numbers are compared, so systems that differ in voice templates
// still count as alike.
bool LinkedAlike(const CStaffTable& table, const CStaffTable& reference) {
    if (!table || !reference || table.Count() != reference.Count()) return false;
    for (int staff = 0; staff < table.Count(); ++staff) {
        if (table.PartNumber(staff) != reference.PartNumber(staff)) return false;
    }
    return true;
}

// Returns -1 when refused, otherwise the number of systems relinked, the current one included.
int ApplyRelink(CEMFScore& work, const RelinkChoice& choice) {
    work.SelectContext();
    const ScoreData data = work.GetData();
    const auto partArea = work.GetRowVoiceTable(kEditRow);
    const auto instruments = work.GetInstrumentTable();
    const CStaffTable current(EmfCurrentStaffTable(data, kEditRow));
    // The links as the dialog loaded them are kept apart, because the current system is rewritten
    // before the later ones are compared with them.
    StaffTableImage loaded = ImageOf(choice.systemTable);
    const CStaffTable reference(loaded);
    // Nothing is written unless every table fits and the choice links every staff.
    if (partArea.size() < layout::voicetable::kSize || choice.partTable.size() < layout::voicetable::kSize ||
        choice.instruments.size() < instruments.size() || choice.systemTable.size() < layout::stafftable::kSize ||
        !current || current.Count() != static_cast<int>(choice.chosen.size()) ||
        reference.Count() != current.Count()) {
        return -1;
    }
    StaffTableImage partImage = ImageOf(choice.partTable);
    const CStaffTable partStaves(partImage);
    // The choice is checked against the incoming part table, since that is the one about to be
    // stored.
    if (!std::ranges::all_of(choice.chosen, [&](int part) { return part >= 0 && part < partStaves.Count(); })) return -1;

    work.SetVoiceTable(choice.partTable);
    std::copy_n(choice.instruments.begin(), instruments.size(), instruments.begin());
    // The table is fetched again after the store, so the templates copied into the staves are
    // those now in the score.
    const CStaffTable parts = CVoiceTable(work.GetRowVoiceTable(kEditRow)).Staves();
    int relinked = RelinkStaffTable(current, choice.chosen, parts) ? 1 : 0;
    if (choice.following) {
        ForEachFollowingSystem(data, [&](std::span<std::uint8_t> bytes) {
            const CStaffTable table(bytes);
            // A system linked differently from the loaded one keeps its links and is not counted.
            if (LinkedAlike(table, reference) && RelinkStaffTable(table, choice.chosen, parts)) ++relinked;
        });
    }
    // Groups are handled last, once the part table and all the staff links are in their new state.
    NormalizePartTableGroups(work.GetRowVoiceTable(kEditRow));
    RebuildGroups(work, kEditRow);
    return relinked;
}

}  // namespace lyr
