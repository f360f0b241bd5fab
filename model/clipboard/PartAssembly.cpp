// A copy of another score's score part with chosen parts and voices, and the
// first clef and key of the new staves.

#include "model/clipboard/PartAssembly.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "model/clipboard/LevelImages.h"
#include "model/elements/StaffScans.h"
#include "model/score/EMFScore.h"
#include "model/score/StaffTable.h"
#include "model/score/VoiceTable.h"
#include "platform/core/Progress.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/Barlines.h"
#include "store/edits/ClefRecords.h"
#include "store/edits/KeySignatures.h"
#include "store/edits/MeasureNumbers.h"
#include "store/edits/SignatureCarry.h"
#include "store/edits/StaffEditRow.h"
#include "store/edits/StaffRecordRemoval.h"
#include "store/hooks/NotationLayoutHooks.h"
#include "store/parts/VoiceLayout.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;

namespace {

using Bytes = std::span<std::uint8_t>;

// Cleared in the flags of the copied score part once the source's image is in place; the other
// flag bits come over unchanged.
constexpr std::uint8_t kPartFlagBit3 = 0x08;
constexpr int kNewStaffHeight = 70;

// A part counts as chosen only when it lies below both `partCount` and the size of `chosen`, so a
// short list never leads to a read past its end. With `partCount` 3 and `chosen` {1, 0}, part 2 is
// not chosen.
bool IsChosen(std::span<const int> chosen, int partCount, int part) {
    return part >= 0 && part < partCount && static_cast<std::size_t>(part) < chosen.size() &&
           chosen[static_cast<std::size_t>(part)] != 0;
}

// Takes the characters up to the first zero byte; a field filled to its last byte has no zero and
// is taken whole.
std::string FixedText(Bytes field) {
    const auto end = std::find(field.begin(), field.end(), 0);
    return std::string(field.begin(), end);
}

// The new score part keeps the chosen parts, renumbered from 0.
void KeepChosenParts(Bytes area, std::span<const int> chosen, int partCount, std::span<std::int16_t> origin) {
    // Filling with -1 first leaves every slot after the last kept part marked as having no source.
    std::fill(origin.begin(), origin.end(), static_cast<std::int16_t>(-1));
    const CVoiceTable table(area);
    const CStaffTable staves = table.Staves();
    const int count = staves.Count();
    int kept = 0;
    for (int k = 0; k < count; ++k) {
        if (!IsChosen(chosen, partCount, k)) continue;
        // Closing up in place works because `kept` never exceeds `k`, so an entry is read before
        // anything is written over it. Entry, name and MIDI record share one index and must move
        // together. With `chosen` {1, 0, 1} part 2 moves to place 1, and `origin` becomes {0, 2,
        // -1, ...}.
        if (kept != k) {
            std::memmove(staves.EntryBytes(kept).data(), staves.EntryBytes(k).data(), stafftable::kEntrySize);
            std::memmove(table.NameRecord(kept).data(), table.NameRecord(k).data(), voicetable::kNameSize);
            std::memmove(table.MidiRecord(kept).data(), table.MidiRecord(k).data(), voicetable::kMidiSize);
        }
        staves.SetPartNumber(kept, kept);
        if (static_cast<std::size_t>(kept) < origin.size()) origin[static_cast<std::size_t>(kept)] = static_cast<std::int16_t>(k);
        ++kept;
    }
    for (int k = kept; k < kMaxStaves; ++k) std::memset(staves.EntryBytes(k).data(), 0, stafftable::kEntrySize);
    staves.SetCount(kept);
}

// The staff-table entry a new system gives part `p`: the source system's own
// entry showing it, else the source score part's entry p.
std::span<const std::uint8_t> SourceEntry(Bytes sourceSystem, Bytes sourcePartTable, int p) {
    // The system's own entry goes first because it can differ from the score part's. The fallback
    // takes p directly as an index, so it relies on entry p of the score part's table belonging to
    // part p.
    const CStaffTable own(sourceSystem.subspan(system::kStaffTable, stafftable::kSize));
    const int found = own.FindPart(p);
    if (found >= 0) return own.EntryBytes(found);
    return CStaffTable(sourcePartTable.first(stafftable::kSize)).EntryBytes(p);
}

// One source system into a new system of the target's page; false when an
// insertion failed.
bool CopySystem(CEMFScore& target, CEMFScore& source, bool firstOfPage, std::span<const VoiceMask> voiceDrops) {
    const ScoreHeader header = target.GetHeader();
    const ScoreData to = target.GetData();
    const ScoreData from = source.GetData();
    const Bytes sourceSystem = CursorRow(from, kScratchRow).LevelBytes(kLevelSystem);
    const Bytes sourceTables = CursorRow(from, kScratchRow).LevelBytes(kLevelPart).subspan(part::kStaffTable, part::kTablesSize);
    const CShortRect rect = ReadRect16(sourceSystem, system::kRect);
    if (!EmfInsertSystem(header, to, firstOfPage ? 0 : kSeekNext, rect)) return false;
    Bytes system = CursorRow(to, kEditRow).LevelBytes(kLevelSystem);
    system[0] = sourceSystem[0];
    system[1] = sourceSystem[1];
    std::memcpy(system.data() + system::kStaffTable, sourceSystem.data() + system::kStaffTable, 6);
    const CStaffTable table(system.subspan(system::kStaffTable, stafftable::kSize));
    // The count restarts at 0 and rises with each entry written below, so it never covers an entry
    // that is not filled yet.
    table.SetCount(0);

    const int parts = CStaffTable(sourceTables.first(stafftable::kSize)).Count();
    // Each new staff starts with this rectangle at the system's top: with `rect.top` 100 it
    // reaches from 100 to 170.
    const CShortRect newStaff{rect.left, rect.top, rect.right, static_cast<std::int16_t>(rect.top + kNewStaffHeight)};
    // Every part of the source score part gets a staff here, also those the source system does not
    // show and those not chosen. Staff p therefore is source part p, which the seek by part number
    // below, the voice drops and the first signatures depend on until RemoveUnchosen runs.
    for (int p = 0; p < parts; ++p) {
        // The entry first: the new staff's stream reads its staff type and part.
        std::memcpy(table.EntryBytes(p).data(), SourceEntry(sourceSystem, sourceTables, p).data(), stafftable::kEntrySize);
        table.SetPartNumber(p, p);
        table.SetCount(p + 1);
        if (!EmfInsertStaff(to, p == 0 ? 0 : kSeekNext, newStaff)) return false;
    }
    const CStaffTable sourceOwn(sourceSystem.subspan(system::kStaffTable, stafftable::kSize));
    // Now the staves the source system really has are laid over the empty ones. Its staff index s
    // and the part number p differ when the system hides a part: if it shows only parts 0 and 2,
    // its staff 1 fills staff 2 of the new system.
    for (int s = 0; EmfSeekStaff(from, kScratchRow, s) != 0; ++s) {
        const int p = sourceOwn.PartNumber(s);
        if (p >= parts || EmfSeekStaff(to, kEditRow, p) == 0) continue;
        std::memcpy(table.EntryBytes(p).data(), sourceOwn.EntryBytes(s).data(), stafftable::kEntrySize);
        table.SetPartNumber(p, p);
        const Bytes block = CursorRow(from, kScratchRow).LevelBytes(kLevelStaff);
        // The size stored in the block is capped by the bytes at hand, since `first` must not be
        // asked for more than the span holds.
        const std::size_t size = std::min<std::size_t>(fld::U16(block, staff::kAllocated), block.size());
        if (!EmfAdoptStaffImage(to, block.first(size))) return false;
        // `voiceDrops` is indexed by source part, which p still is here. A part past its end loses
        // no voice, and the records are deleted from the copy, not from the source staff.
        if (static_cast<std::size_t>(p) < voiceDrops.size()) {
            const VoiceMask& drops = voiceDrops[static_cast<std::size_t>(p)];
            if (std::any_of(drops.begin(), drops.end(), [](int v) { return v != 0; })) {
                EmfDeleteStaffRecords(to, EmfCurrentStaffBlock(to, kEditRow), 0, &drops, nullptr);
            }
        }
        // The block is fetched again after the adoption and the deletion. Staves that found no
        // counterpart in the source system do not get the mark here.
        const Bytes own = EmfCurrentStaffBlock(to, kEditRow);
        own[staff::kFlags] = static_cast<std::uint8_t>(own[staff::kFlags] | kBlockSelected);
    }
    return true;
}

// Takes the staves of the parts not chosen out of row 0's system; the
// entries after each close up and take their places as part numbers. Which
// staves go is decided by the part numbers they came with, not by the ones
// the closing up gives them.
bool RemoveUnchosen(ScoreHeader header, ScoreData to, std::span<const int> chosen, int partCount) {
    const CStaffTable table(CursorRow(to, kEditRow).LevelBytes(kLevelSystem).subspan(system::kStaffTable, stafftable::kSize));
    std::vector<int> removed;
    for (int p = 0; p < table.Count(); ++p) {
        const int part = table.PartNumber(p);
        if (part < partCount && !IsChosen(chosen, partCount, part)) removed.push_back(p);
    }
    // Going from the last staff to the first keeps the remaining indexes valid. With staves 1 and
    // 3 to remove, taking out 1 first would move 3 to place 2.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
        const int p = *it;
        if (EmfSeekStaff(to, kEditRow, p) == 0 || !EmfUnlinkStaff(header, to)) return false;
        const int count = table.Count();
        for (int i = p; i + 1 < count; ++i) {
            std::memcpy(table.EntryBytes(i).data(), table.EntryBytes(i + 1).data(), stafftable::kEntrySize);
        }
        std::memset(table.EntryBytes(count - 1).data(), 0, stafftable::kEntrySize);
        table.SetCount(count - 1);
    }
    // Numbering waits until all removals are done. The result matches the numbers KeepChosenParts
    // gave the score part, as both keep the chosen parts in source order: source parts 0 and 2
    // become 0 and 1 in both tables.
    for (int i = 0; i < table.Count(); ++i) table.SetPartNumber(i, i);
    return true;
}

}  // namespace

// Source and target are walked side by side: the source through its scratch row, so that its row 0
// stays where the caller put it, the target through its row 0, which follows each insertion. Each
// system is first built with a staff for every source part and only then reduced to the chosen
// ones.
int EmfAppendPartFromScore(CEMFScore& target, CEMFScore& source, std::span<const int> chosen, int partCount,
                           std::span<const VoiceMask> voiceDrops, std::span<std::int16_t> origin, bool fresh) {
    const ScoreHeader header = target.GetHeader();
    const ScoreData to = target.GetData();
    const ScoreData from = source.GetData();
    source.SelectContext();
    EmfCopyCursor(from, kEditRow, kScratchRow);
    if (EmfCursorDepth(from, kScratchRow) < kDepthPart) return -1;
    // The tables hold at most kMaxStaves parts; a negative count becomes 0 and ends in the "no
    // part chosen" result.
    partCount = std::clamp(partCount, 0, kMaxStaves);
    int chosenCount = 0;
    for (int k = 0; k < partCount; ++k) chosenCount += IsChosen(chosen, partCount, k) ? 1 : 0;
    if (chosenCount == 0) return 0;

    ProgressScope progress("Assembling the score, please wait...");
    target.SelectContext();
    if (fresh) {
        // Field by field: the target gets its own cursor rows and controller block.
        EmfCopyScoreData(to, from);
        EmfCopyCursor(from, kEditRow, kScratchRow);
    }
    EmfResetCursor(to, kEditRow);
    // Row 0 goes to the last score part so that the new one is inserted behind it; in an empty
    // score it is inserted as the first.
    const int parts = EmfPartCount(to, kEditRow);
    if (parts > 0) EmfSeekPart(to, kEditRow, parts - 1);

    const MidiSyncOff sync;
    const Bytes sourceBlock = CursorRow(from, kScratchRow).LevelBytes(kLevelPart);
    const std::string name = FixedText(sourceBlock.subspan(part::kName, part::kNameSize));
    const std::string abbreviation = FixedText(sourceBlock.subspan(part::kAbbreviation, part::kAbbreviationSize));
    if (!EmfInsertPart(header, to, parts > 0 ? kSeekNext : 0, name, abbreviation)) return -1;
    // Kept because the cursor is reset after the pages are built and has to find this score part
    // again.
    const int newPart = EmfCurPart(to, kEditRow);
    // The image must come before the flag and the part tables are changed, as it would overwrite
    // both with the source's.
    TakeLevelImage(to, kLevelPart, sourceBlock, part::kSize);
    Bytes partBlock = CursorRow(to, kEditRow).LevelBytes(kLevelPart);
    partBlock[part::kFlags] = static_cast<std::uint8_t>(partBlock[part::kFlags] & ~kPartFlagBit3);
    KeepChosenParts(partBlock.subspan(part::kStaffTable, part::kTablesSize), chosen, partCount, origin);

    bool ok = true;
    for (int page = 0; ok && EmfSeekPage(from, kScratchRow, page) != 0; ++page) {
        if (!EmfInsertPage(header, to, page == 0 ? 0 : kSeekNext)) {
            ok = false;
            break;
        }
        TakeLevelImage(to, kLevelPage, CursorRow(from, kScratchRow).LevelBytes(kLevelPage), page::kSize);
        // The new page starts with an empty image path and cleared flags, whatever the source page
        // has.
        EmfPageImagePath(to, kEditRow)[0] = 0;
        EmfSetPageFlags(to, kEditRow, 0);
        for (int system = 0; ok && EmfSeekSystem(from, kScratchRow, system) != 0; ++system) {
            ok = CopySystem(target, source, system == 0, voiceDrops);
            if (!ok) break;
            // CopySystem leaves row 0 wherever its walk over the staves ended, so it is put back
            // on the first staff.
            EmfSeekStaff(to, kEditRow, 0);
            EmfAlignBarlinesInScope(to, kDepthSystem, 0);
            // Only the opening system is given missing clefs and keys. This has to happen before
            // RemoveUnchosen, while staff i is still source part i and the identity map holds;
            // with `chosen` {0, 1} staff 0 would afterwards be source part 1.
            if (page == 0 && system == 0) {
                std::array<std::int16_t, kMaxStaves> identity{};
                for (int p = 0; p < kMaxStaves; ++p) identity[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(p);
                EmfCopyPartSignatures(target, source, kScratchRow, identity);
            }
            ok = RemoveUnchosen(header, to, chosen, partCount);
            progress.StepIt();
        }
    }
    // Runs after a failed insertion too, so that what was built is brought up to date as well; the
    // result is then still -1.
    EmfResetCursor(to, kEditRow);
    if (EmfSeekPart(to, kEditRow, newPart) != 0) {
        EmfRederiveStaffStarts(to, true);
        EmfRederiveTimeSignatures(to, false);
        EmfFillEmptyMeasures(to, true);
    }
    return ok ? 1 : -1;
}

int EmfCopyPartSignatures(CEMFScore& target, CEMFScore& source, int sourceRow, std::span<const std::int16_t> origin) {
    const ScoreData to = target.GetData();
    int result = 0;
    const int staves = EmfStaffCount(to, kEditRow);
    // Staves beyond the end of `origin` are left alone, as are those whose entry is negative.
    for (int i = 0; i < staves && static_cast<std::size_t>(i) < origin.size(); ++i) {
        target.SelectContext();
        result = EmfSeekStaff(to, kEditRow, i);
        const int part = origin[static_cast<std::size_t>(i)];
        if (result == 0 || part < 0) continue;
        // A staff that came with its source's opening keeps it.
        CStaffScan own;
        own.Init(&target, 0);
        // One clef anywhere in the staff is enough to skip it, key included.
        if (own.Next(0, tag::kClef) >= 0) continue;
        CStaffScan scan;
        scan.Init(&source, sourceRow);
        const int clef = scan.GetFirstClef(part);
        const int key = scan.GetFirstKey(part);
        target.SelectContext();
        const CShortRect rect = ReadRect16(EmfCurrentStaffBlock(to, kEditRow), staff::kRect);
        // A quarter of the staff's height serves as the left margin: a staff 70 high gives 17.
        const int space = (rect.bottom - rect.top) / 4;
        int x = space;
        const int inserted = EmfInsertClef(to, PackStaffPoint(rect.left + space, rect.top), clef);
        // The low 16 bits of the result carry the new record's offset or the failure value. After
        // a failure the key signature still goes in, at the plain margin. Otherwise it stands one
        // margin right of the laid-out clef's left edge: 17 + 17 = 34 for a clef at 17.
        if ((inserted & 0xFFFF) != kEditFailed) {
            const int offset = inserted & 0xFFFF;
            NotationLayoutCalls().LayoutClef(to, offset, space, 0);
            x = space + EmfStaffStreamView(to, kEditRow).BoxAt(offset).left;
        }
        // The sign of the key selects flats or sharps and its magnitude their number, so -3 writes
        // three flats; 0 writes nothing.
        if (key != 0) EmfInsertKeySignature(to, x, key < 0 ? rec::kysg::kFlats : rec::kysg::kSharps, std::abs(key));
    }
    return result;
}

}  // namespace lyr
