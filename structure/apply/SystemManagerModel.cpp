/*
 * Holds the System Manager's state: private copies of the part, instrument, staff type and system
 * tables, which are edited here without touching the score. LoadSystem fills them and the per-part
 * arrays from the score. The active system is edited through an effective table with an entry for
 * every part, the super system directly in the part table, and RowsTable picks the one in use. A
 * cell edit ends by bringing the tables back into line and formatting its row again. When a part
 * comes or goes, the part table, the per-part arrays and the rows must shift together.
 */
#include "structure/apply/SystemManagerModel.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "model/score/EMFScore.h"
#include "model/score/InstrumentTable.h"
#include "model/score/VoiceTable.h"
#include "model/setup/PartNameStrings.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/parts/PartNames.h"
#include "store/parts/PartTableForms.h"
#include "store/parts/VoiceLayout.h"
#include "store/parts/VoiceUsage.h"
#include "structure/apply/PartNameCombo.h"
#include "structure/apply/PartNaming.h"

namespace lyr {

using namespace layout;

namespace {

// The systems of the row's score part before row 0's, counted over its pages.
int OrdinalInScorePart(ScoreData data) {
    const int page = EmfCurPage(data, kEditRow);
    int ordinal = EmfCurSystem(data, kEditRow);
    EmfResetCursor(data, kScratchRow);
    if (EmfCopyCursor(data, kEditRow, kScratchRow) < 0) return ordinal;
    // Adds the systems of the earlier pages. With 3 and 2 systems on the first two pages and row 0
    // on system 1 of page 2, the result is 3 + 2 + 1 = 6.
    for (int p = 0; p < page; ++p)
        if (EmfSeekPage(data, kScratchRow, p)) ordinal += std::max(EmfSystemCount(data, kScratchRow), 0);
    return ordinal;
}

// Opens or closes a gap at `at` in an array of fixed length. Inserting f at 1 turns {a, b, c, d}
// into {a, f, b, c}, with the last value dropped; removing at 1 gives {a, c, d, f}.
template <typename Array>
void ShiftArray(Array& values, int at, bool insert, typename Array::value_type fill) {
    const auto begin = values.begin() + at;
    if (insert) {
        std::move_backward(begin, values.end() - 1, values.end());
        *begin = fill;
    } else {
        std::move(begin + 1, values.end(), begin);
        values.back() = fill;
    }
}

}  // namespace

int ScopeCode(ApplyScope scope) {
    switch (scope) {
        case ApplyScope::System: return 128;
        case ApplyScope::SystemPlus: return 4;
        case ApplyScope::ScorePart: return 32;
        case ApplyScope::SuperSystem: return 8;
        case ApplyScope::All: return 16;
    }
    return 128;
}

// The result is a view on m_partTable's own bytes, so writing through it edits the dialog's copy
// even from this const method. It must be fetched again after m_partTable is reassigned. Too short
// a copy gives a default table instead of a view past its end.
CStaffTable SystemManagerModel::PartStaves() const {
    auto& table = const_cast<std::vector<std::uint8_t>&>(m_partTable);
    return table.size() >= stafftable::kSize ? CStaffTable(std::span(table).first(stafftable::kSize)) : CStaffTable();
}

CStaffTable SystemManagerModel::RowsTable() const {
    if (IsSuper()) return PartStaves();
    return CStaffTable(const_cast<StaffTableImage&>(m_effective));
}

// Looks the part up by number first and falls back to the part's own index; -1 means no entry,
// which callers test before they read.
int SystemManagerModel::RowsEntry(int part) const {
    if (!Valid(part)) return -1;
    const CStaffTable rows = RowsTable();
    const int at = rows.FindPart(part);
    return at >= 0 ? at : (part < rows.Count() ? part : -1);
}

void SystemManagerModel::Open(CEMFScore& score, bool super) {
    m_score = &score;
    score.SelectContext();
    m_scorePart = std::max(EmfCurPart(score.GetData(), kEditRow), 0);
    m_ordinal = EmfCurSystemOrdinal(score.GetData());
    m_apply = {};
    LoadSystem(true);
    m_scope = ApplyScope::All;
    m_controlling = super ? ControllingSystem::Super : ControllingSystem::Active;
    for (auto& voices : m_voiceShown) voices = {true, true, true, true};
    RefreshRows();
}

// With `fresh` everything comes from the score. Otherwise the part table and the instruments may
// keep their edits, while the system table and the staff types are reloaded in either case.
void SystemManagerModel::LoadSystem(bool fresh) {
    CEMFScore& score = *m_score;
    score.SelectContext();
    const ScoreData data = score.GetData();
    m_scorePart = std::max(EmfCurPart(data, kEditRow), 0);
    m_ordinal = EmfCurSystemOrdinal(data);
    const auto table = score.GetRowVoiceTable(kEditRow);
    // A copy of another size, an emptied one included, cannot be matched entry by entry, so it is
    // replaced whole.
    if (fresh || m_partTable.size() != table.size()) {
        m_partTable.assign(table.begin(), table.end());
    } else {
        // Keep the copy's unapplied edits; take back what was just applied.
        const CStaffTable mine = PartStaves();
        const CStaffTable theirs{table.first(stafftable::kSize)};
        for (int part = 0; part < std::min(mine.Count(), theirs.Count()); ++part) {
            const auto to = mine.EntryBytes(part);
            const auto from = theirs.EntryBytes(part);
            if (m_apply[kApplyNames]) {
                const auto at = parttable::kParts + static_cast<std::size_t>(part) * partentry::kSize;
                std::copy_n(table.begin() + static_cast<std::ptrdiff_t>(at), partentry::kSize, m_partTable.begin() + static_cast<std::ptrdiff_t>(at));
            }
            if (m_apply[kApplyVoices]) std::copy_n(from.begin() + 4, 4, to.begin() + 4);
            if (m_apply[kApplySpacing]) {
                mine.SetStaffType(part, theirs.StaffType(part));
                mine.SetDistance(part, theirs.Distance(part));
            }
        }
    }
    m_partCount = PartStaves().Count();
    if (fresh || m_instruments.empty()) {
        const auto instruments = score.GetInstrumentTable();
        m_instruments.assign(instruments.begin(), instruments.end());
    }
    // Cleared first, so that a shorter or absent table leaves zeros and not the entries of the
    // system loaded before.
    m_systemTable.fill(0);
    const auto system = EmfCurrentStaffTable(data, kEditRow);
    std::copy_n(system.begin(), std::min(system.size(), m_systemTable.size()), m_systemTable.begin());
    const auto types = score.GetStaffTypeTable();
    std::copy_n(types.begin(), std::min(types.size(), m_staffTypes.size()), m_staffTypes.begin());
    BuildEffectiveTable();

    const int localOrdinal = OrdinalInScorePart(data);
    // The copy's part numbers count as the score's from here: m_loadIndex maps every part to
    // itself until parts are inserted or removed.
    m_loadIndex.fill(-1);
    m_shown = {};
    m_inSystem = {};
    for (int part = 0; part < m_partCount; ++part) {
        m_loadIndex[static_cast<std::size_t>(part)] = part;
        // The row's own system is left out of this test by its ordinal in the score part; its
        // parts are added from the system table below.
        m_shown[static_cast<std::size_t>(part)] = score.IsPartUsedInOtherSystems(part, localOrdinal) != 0;
    }
    const CStaffTable own(m_systemTable);
    for (int i = 0; i < own.Count(); ++i) {
        const int part = own.PartNumber(i);
        if (!Valid(part)) continue;
        m_inSystem[static_cast<std::size_t>(part)] = true;
        m_shown[static_cast<std::size_t>(part)] = true;
    }
    m_bDataLoss = false;
    m_bModified = false;

    VoiceUsageTable used{};
    m_usedInPart = {};
    m_usedInSystem = {};
    if (EmfPartVoiceUsage(data, kEditRow, m_scorePart, used) != 0)
        for (std::size_t p = 0; p < used.size(); ++p)
            for (std::size_t v = 0; v < 4; ++v) m_usedInPart[p][v] = used[p][v] != 0;
    used = {};
    if (EmfSystemVoiceUsage(data, kEditRow, m_scorePart, EmfCurPage(data, kEditRow), EmfCurSystem(data, kEditRow), used) != 0)
        for (std::size_t p = 0; p < used.size(); ++p)
            for (std::size_t v = 0; v < 4; ++v) m_usedInSystem[p][v] = used[p][v] != 0;
    ComputeRows();
}

// Gives every part an entry, whether or not the system has its staff. In a score part of five
// where the system has parts 0 and 3, entries 1, 2 and 4 come from the part table and entries 0
// and 3 from the system.
void SystemManagerModel::BuildEffectiveTable() {
    const CStaffTable system(m_systemTable);
    const CStaffTable parts = PartStaves();
    if (system.Count() == parts.Count()) {
        m_effective = m_systemTable;
        return;
    }
    m_effective.fill(0);
    std::copy_n(m_partTable.begin(), std::min(m_partTable.size(), m_effective.size()), m_effective.begin());
    const CStaffTable effective(m_effective);
    for (int i = 0; i < system.Count(); ++i) {
        const int part = system.PartNumber(i);
        if (part < 0 || part >= effective.Count()) continue;
        const auto from = system.EntryBytes(i);
        std::copy(from.begin(), from.end(), effective.EntryBytes(part).begin());
    }
}

// The reverse of BuildEffectiveTable: what was edited in the effective table returns to the
// system's entries. Parts the system lacks are passed over, so a change made to them only there
// does not survive the next rebuild.
void SystemManagerModel::EffectiveIntoSystem() {
    if (IsSuper()) return;
    const CStaffTable system(m_systemTable);
    const CStaffTable effective(m_effective);
    for (int i = 0; i < system.Count(); ++i) {
        const int at = effective.FindPart(system.PartNumber(i));
        if (at < 0) continue;
        const auto from = effective.EntryBytes(at);
        std::copy(from.begin(), from.end(), system.EntryBytes(i).begin());
    }
}

// ---- Rows ----

void SystemManagerModel::ComputeRows() {
    CEMFScore& score = *m_score;
    const ScoreData data = score.GetData();
    m_rows.clear();
    m_firstRow = 0;
    const int scoreParts = std::max(EmfPartCount(data, kEditRow), 0);
    for (int sp = 0; sp < scoreParts; ++sp) {
        if (sp == m_scorePart) {
            // This score part's rows are only given their places here; RefreshRows fills them at
            // the end, once m_firstRow is known.
            m_firstRow = static_cast<int>(m_rows.size());
            for (int part = 0; part < m_partCount; ++part) m_rows.push_back({});
            continue;
        }
        // Another score part's parts: its names, its staff types and spacings, greyed.
        EmfResetCursor(data, kScratchRow);
        if (!EmfSeekPart(data, kScratchRow, sp)) continue;
        const auto table = CursorRow(data, kScratchRow).LevelBytes(kLevelPart);
        if (table.size() < part::kSize) continue;
        std::vector<std::uint8_t> other(table.begin() + part::kStaffTable, table.begin() + part::kStaffTable + part::kTablesSize);
        const CStaffTable staves{std::span<std::uint8_t>(other).first(stafftable::kSize)};
        for (int part = 0; part < staves.Count(); ++part) {
            ManagerRow row;
            row.text = SystemManagerRowText(other, CInstrumentTable(m_instruments), part, staves,
                                            CStaffTypeTable(m_staffTypes), {});
            row.flags = managerrow::kOtherScorePart | managerrow::kTicked | managerrow::kBoxLocked;
            row.drum = staves.Kind(part) != 0;
            m_rows.push_back(std::move(row));
        }
    }
    EmfResetCursor(data, kScratchRow);
    // If the current score part was not among those counted, its rows start at 0 and the list is
    // sized to them, so that RowOfPart stays within m_rows.
    if (m_rows.empty() || m_firstRow + m_partCount > static_cast<int>(m_rows.size())) {
        m_firstRow = 0;
        m_rows.resize(static_cast<std::size_t>(m_partCount));
    }
    RefreshRows();
}

int SystemManagerModel::PartOfRow(int row) const {
    // With m_firstRow at 2, row 5 is part 3; rows of other score parts fall outside this score
    // part's range and give -1.
    const int part = row - m_firstRow;
    return Valid(part) ? part : -1;
}

std::string SystemManagerModel::NameOf(int part) const {
    auto& table = const_cast<std::vector<std::uint8_t>&>(m_partTable);
    return Valid(part) ? PartNameToCString(table, part, CInstrumentTable(const_cast<std::vector<std::uint8_t>&>(m_instruments))) : std::string();
}

std::string SystemManagerModel::AbbreviationOf(int part) const {
    auto& table = const_cast<std::vector<std::uint8_t>&>(m_partTable);
    return Valid(part) ? PartAbbrevToCString(table, part, CInstrumentTable(const_cast<std::vector<std::uint8_t>&>(m_instruments))) : std::string();
}

int SystemManagerModel::HeightOf(int part) const {
    const int at = RowsEntry(part);
    if (at < 0) return 0;
    return CStaffTypeTable(const_cast<StaffTypeTableImage&>(m_staffTypes)).Size(RowsTable().StaffType(at));
}

int SystemManagerModel::SpacingOf(int part) const {
    const int at = RowsEntry(part);
    return at < 0 ? 0 : RowsTable().Distance(at);
}

int SystemManagerModel::ProgramOf(int part, int voice) const {
    auto& table = const_cast<std::vector<std::uint8_t>&>(m_partTable);
    auto& instruments = const_cast<std::vector<std::uint8_t>&>(m_instruments);
    return EmfPartProgramOf(part, voice, instruments, table);
}

bool SystemManagerModel::IsDrumVoice(int part, int voice) const {
    auto& table = const_cast<std::vector<std::uint8_t>&>(m_partTable);
    return EmfIsDrumVoiceOf(part, voice, table) != 0;
}

bool SystemManagerModel::VoiceUsed(int part, int voice) const {
    if (!Valid(part) || voice < 0 || voice > 3) return false;
    // The super system stands for the whole score part, so there a note in any of its systems
    // counts; otherwise only the current system's do.
    const auto& used = IsSuper() ? m_usedInPart : m_usedInSystem;
    return used[static_cast<std::size_t>(part)][static_cast<std::size_t>(voice)];
}

std::string SystemManagerModel::FormatRow(int part) const {
    if (!Valid(part)) return {};
    std::array<bool, 4> withNotes{};
    for (int voice = 0; voice < 4; ++voice) withNotes[static_cast<std::size_t>(voice)] = VoiceUsed(part, voice);
    return SystemManagerRowText(const_cast<std::vector<std::uint8_t>&>(m_partTable),
                                CInstrumentTable(const_cast<std::vector<std::uint8_t>&>(m_instruments)), part, RowsTable(),
                                CStaffTypeTable(const_cast<StaffTypeTableImage&>(m_staffTypes)), withNotes);
}

void SystemManagerModel::RefreshRows() {
    KeepFlagsEnabled();
    const ManagerMode mode = Mode();
    for (int part = 0; part < m_partCount; ++part) {
        ManagerRow& row = m_rows[static_cast<std::size_t>(RowOfPart(part))];
        row.flags = Checked(part) ? managerrow::kTicked : 0;
        if (!mode.partBoxes) row.flags |= managerrow::kBoxLocked;
        row.text = FormatRow(part);
        row.drum = PartStaves().Kind(part) != 0;
    }
}

// ---- Modes ----

void SystemManagerModel::SetControlling(ControllingSystem controlling) {
    m_controlling = controlling;
    RefreshRows();
}

void SystemManagerModel::SetScope(ApplyScope scope) {
    m_scope = scope;
    RefreshRows();
}

ManagerMode SystemManagerModel::Mode() const {
    ManagerMode mode;
    if (IsSuper()) {
        mode.namesEditable = mode.voicesEditable = mode.spacingEditable = true;
        mode.insertAbove = mode.insertBelow = mode.remove = true;
    } else {
        mode.partBoxes = mode.voiceBoxes = true;
        // Names are kept in the part table, one per part and none per system, so they are not
        // editable for a single system or a run of systems.
        mode.namesEditable = m_scope == ApplyScope::ScorePart || m_scope == ApplyScope::All ||
                             m_scope == ApplyScope::SuperSystem;
        mode.voicesEditable = mode.spacingEditable = true;
    }
    // In the order of the apply flags. Visibility is not offered for the super system, which has
    // no part boxes either.
    mode.boxes = {!IsSuper(), mode.namesEditable, true, true};
    return mode;
}

void SystemManagerModel::KeepFlagsEnabled() {
    const ManagerMode mode = Mode();
    // Clears flags and never sets one, so a box withdrawn by a change of mode does not come back
    // ticked by itself.
    for (int box = 0; box < kApplyBoxes; ++box)
        if (!mode.boxes[static_cast<std::size_t>(box)]) m_apply[static_cast<std::size_t>(box)] = false;
}

void SystemManagerModel::SetApplyBox(ApplyBox box, bool on) {
    if (!Mode().boxes[box]) return;
    m_apply[box] = on;
    // Voices follows Names both ways, on and off, while Voices can also be changed alone.
    if (box == kApplyNames) m_apply[kApplyVoices] = on;
}

// ---- Ticks ----

bool SystemManagerModel::Checked(int part) const { return IsSuper() ? Shown(part) : InSystem(part); }

bool SystemManagerModel::PartBoxEnabled(int row) const {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return false;
    return (m_rows[static_cast<std::size_t>(row)].flags & (managerrow::kOtherScorePart | managerrow::kBoxLocked)) == 0;
}

bool SystemManagerModel::TogglePart(int part) {
    if (!Valid(part) || !Mode().partBoxes) return false;
    const auto p = static_cast<std::size_t>(part);
    const CStaffTable system(m_systemTable);
    if (m_inSystem[p]) {
        system.RemoveAt(system.FindPart(part));
        m_inSystem[p] = false;
        m_bDataLoss = true;
        // A part that came from the score stays shown, since it still has its place there until an
        // apply; one inserted in the dialog does not, and so RemoveUnusedPart accepts it at once.
        m_shown[p] = m_loadIndex[p] >= 0;
    } else {
        // The staff goes in front of the first entry with a higher part number: part 2 joins parts
        // 0, 1 and 4 at place 2.
        int at = 0;
        while (at < system.Count() && system.PartNumber(at) < part) ++at;
        // A refused insertion returns before any tick or flag is changed.
        if (system.InsertCopy(at, part, PartStaves()) < 0) return false;
        system.SetPartNumber(at, part);
        m_inSystem[p] = true;
        m_shown[p] = true;
    }
    // A part's staff leaving or joining the system is what "Visibility" applies.
    m_apply[kApplyVisibility] = true;
    m_bModified = true;
    BuildEffectiveTable();
    RefreshRows();
    return true;
}

bool SystemManagerModel::VoiceShown(int part, int voice) const {
    return Valid(part) && voice >= 0 && voice < 4 && m_voiceShown[static_cast<std::size_t>(part)][static_cast<std::size_t>(voice)];
}

bool SystemManagerModel::VoiceBoxEnabled(int part) const {
    return Valid(part) && Mode().voiceBoxes && InSystem(part);
}

void SystemManagerModel::SetVoiceShown(int part, int voice, bool shown) {
    if (!VoiceBoxEnabled(part) || voice < 0 || voice > 3) return;
    m_voiceShown[static_cast<std::size_t>(part)][static_cast<std::size_t>(voice)] = shown;
    // Hiding a voice can lose notes and is carried out under Visibility; showing it again does not
    // take the flags back.
    if (!shown) {
        m_bDataLoss = true;
        m_apply[kApplyVisibility] = true;
    }
}

// ---- Buttons ----

bool SystemManagerModel::CanApply() const {
    if (m_bEditing) return false;
    return m_bModified || std::any_of(m_apply.begin(), m_apply.end(), [](bool on) { return on; });
}

bool SystemManagerModel::CanApplyToNew() const {
    return CanApply() && (m_scope == ApplyScope::ScorePart || m_scope == ApplyScope::All) && !IsSuper();
}

bool SystemManagerModel::CanInsert(int part) const {
    return !m_bEditing && Valid(part) && m_partCount < kPartsOfScorePart && Mode().insertAbove;
}

bool SystemManagerModel::CanRemove(int part) const {
    // CanInsert also fails when the table is full, where removing must still be possible, so that
    // case is let through separately.
    if (!CanInsert(part) && !(Valid(part) && !m_bEditing && m_partCount >= kPartsOfScorePart)) return false;
    if (m_partCount <= 1 || !Mode().remove) return false;
    // Another shown part must remain, or the score part would be left without one to show.
    for (int other = 0; other < m_partCount; ++other)
        if (other != part && Shown(other)) return true;
    return false;
}

// ---- Cells ----

bool SystemManagerModel::CellEditable(int part, int column) const {
    if (!Valid(part)) return false;
    // A part without a staff in the active system has no entry there, so an edit to its row would
    // be lost in the rebuild.
    if (!IsSuper() && !InSystem(part)) return false;
    const ManagerMode mode = Mode();
    if (column == managercolumn::kName || column == managercolumn::kAbbreviation) return mode.namesEditable;
    // A voice's program can be edited only where the voice has notes in the system or score part
    // on display.
    if (column >= managercolumn::kFirstVoice && column < managercolumn::kFirstVoice + 4)
        return mode.voicesEditable && VoiceUsed(part, column - managercolumn::kFirstVoice);
    if (column == managercolumn::kHeight || column == managercolumn::kSpacing) return mode.spacingEditable;
    return false;
}

void SystemManagerModel::AfterCellCommit(int part) {
    m_bModified = true;
    // The order matters: the edit sits in the effective table and has to reach the system table
    // before the rebuild overwrites the effective one from it.
    EffectiveIntoSystem();
    BuildEffectiveTable();
    m_bEditing = false;
    // A commit ticks its aspects without asking the mode; those the mode does not offer are
    // cleared again here.
    KeepFlagsEnabled();
    if (Valid(part)) m_rows[static_cast<std::size_t>(RowOfPart(part))].text = FormatRow(part);
}

// Naming a part can change its voice templates in the part table, while the active system's rows
// read another table, so the four bytes are copied over. For the super system the rows are the
// part table and there is nothing to copy.
void SystemManagerModel::TemplatesIntoRows(int part) {
    const int at = RowsEntry(part);
    if (IsSuper() || at < 0) return;
    const auto from = PartStaves().EntryBytes(part);
    std::copy(from.begin() + 4, from.begin() + 8, RowsTable().EntryBytes(at).begin() + 4);
}

bool SystemManagerModel::CommitName(int part, const std::string& typed) {
    if (!Valid(part)) return false;
    // The list is built before the name changes, so it still tells whether the typed text was
    // another part's name or a template's.
    const auto items = FillPartNameCombo(m_partTable, CInstrumentTable(m_instruments));
    const std::string text = TrimmedCellText(typed);
    CommitPartName(m_partTable, m_instruments, part, text, items);
    // A part taking another's name or a template's takes its voice templates here too.
    if (!text.empty() && FindPartNameItem(items, text) >= 0) TemplatesIntoRows(part);
    m_apply[kApplyNames] = m_apply[kApplyVoices] = true;
    AfterCellCommit(part);
    return true;
}

bool SystemManagerModel::CommitAbbreviation(int part, const std::string& typed) {
    if (!Valid(part)) return false;
    CommitPartAbbreviation(m_partTable, m_instruments, part, typed);
    m_apply[kApplyNames] = true;
    AfterCellCommit(part);
    return true;
}

bool SystemManagerModel::CommitHeight(int part, int value) {
    const int at = RowsEntry(part);
    if (at < 0 || value < kCellValueLow || value > kCellValueHigh) return false;
    const CStaffTable rows = RowsTable();
    const CStaffTypeTable types(m_staffTypes);
    const int current = rows.StaffType(at);
    // A height that needs a seventeenth type leaves the type as it was.
    const int type = types.FindOrAdd(types.Lines(current), value, types.Spacing(current));
    if (type >= 0) rows.SetStaffType(at, type);
    m_apply[kApplySpacing] = true;
    AfterCellCommit(part);
    return true;
}

bool SystemManagerModel::CommitSpacing(int part, int value) {
    const int at = RowsEntry(part);
    if (at < 0 || value < kCellValueLow || value > kCellValueHigh) return false;
    RowsTable().SetDistance(at, value);
    m_apply[kApplySpacing] = true;
    AfterCellCommit(part);
    return true;
}

bool SystemManagerModel::CommitProgram(int part, int voice, int program) {
    if (!Valid(part) || voice < 0 || voice > 3 || program < 0 || program > 127) return false;
    if (program != ProgramOf(part, voice)) EmfSetPartProgramOf(part, voice, program, m_partTable);
    m_apply[kApplyVoices] = true;
    AfterCellCommit(part);
    return true;
}

void SystemManagerModel::AssignPartByName(int part, const std::string& name) {
    if (!Valid(part)) return;
    lyr::AssignPartByName(m_partTable, m_instruments, part, name);
    TemplatesIntoRows(part);
}

void SystemManagerModel::TakeNewTemplate(int part, const std::vector<std::uint8_t>& instruments, const std::string& name) {
    if (instruments.size() == m_instruments.size()) m_instruments = instruments;
    CommitName(part, name);
}

// ---- Parts ----

void SystemManagerModel::ShiftParts(int at, bool insert) {
    // Every array indexed by part moves by the same step, or flags would end up on a neighbouring
    // part. A new part gets load index -1, no staff in the system, no used voices and all four
    // voices shown.
    ShiftArray(m_loadIndex, at, insert, -1);
    ShiftArray(m_inSystem, at, insert, false);
    ShiftArray(m_shown, at, insert, false);
    ShiftArray(m_voiceShown, at, insert, {true, true, true, true});
    ShiftArray(m_usedInSystem, at, insert, {});
    ShiftArray(m_usedInPart, at, insert, {});
    const auto row = m_rows.begin() + RowOfPart(at);
    if (insert) m_rows.insert(row, ManagerRow{});
    else m_rows.erase(row);
}

int SystemManagerModel::InsertPart(int part, bool below) {
    if (m_partCount >= kPartsOfScorePart || m_bEditing || !Mode().insertAbove) return -1;
    if (part >= 0 && !Valid(part)) return -1;
    // A negative part means an end of the table: below appends at m_partCount, above inserts at 0.
    // For part 3, above gives 3 and below gives 4.
    const int at = part < 0 ? (below ? m_partCount : 0) : (below ? part + 1 : part);
    const CVoiceTable parts(m_partTable);
    const CInstrumentTable instruments(m_instruments);
    const int wasDrum = part >= 0 ? PartStaves().Kind(part) : 0;
    // Above copies the part it goes above (after the move one place down), below the part above.
    const int index = parts.InsertFrom({}, -1, at, m_partCount, instruments, below ? -1 : 1, 0);
    if (index < 0) return -1;
    const CStaffTable staves = PartStaves();
    // An entry of the part table carries its own index as part number; the insertion shifts
    // entries, so the numbers are written anew.
    for (int i = 0; i < staves.Count(); ++i) staves.SetPartNumber(i, i);
    if (wasDrum != 0) {
        // Taken from a drum part: it plays its template's program on a channel of its own.
        EmfUseInstrumentDefaultsOf(index, 255, m_partTable);
        for (int voice = 0; voice < 4; ++voice) {
            // There are four voice entries per part: voice 1 of part 2 is entry 2 * 4 + 1 = 9.
            const auto entry = parttable::kVoices + (static_cast<std::size_t>(index) * 4 + static_cast<std::size_t>(voice)) * voiceentry::kSize;
            m_partTable[entry + voiceentry::kPort] = kUnassigned;
            m_partTable[entry + voiceentry::kChannel] = kUnassigned;
        }
    }
    ++m_partCount;
    ShiftParts(index, true);
    // The system table refers to parts by number, so it is renumbered before the effective table
    // is rebuilt from it.
    CStaffTable(m_systemTable).RenumberVoices(index, 1);
    BuildEffectiveTable();
    m_apply[kApplyVoices] = true;
    m_bModified = true;
    RefreshRows();
    return index;
}

bool SystemManagerModel::RemoveUnusedPart(int part) {
    // Only a part that is not shown can go here, and never the last one; a shown part is first
    // taken out of the systems by RemoveUsedPart.
    if (!Valid(part) || Shown(part) || m_partCount <= 1) return false;
    CVoiceTable(m_partTable).RemoveAt(part);
    const CStaffTable staves = PartStaves();
    for (int i = 0; i < staves.Count(); ++i) staves.SetPartNumber(i, i);
    ShiftParts(part, false);
    --m_partCount;
    CStaffTable(m_systemTable).RenumberVoices(part, 0);
    BuildEffectiveTable();
    m_bDataLoss = true;
    m_bModified = true;
    RefreshRows();
    return true;
}

}  // namespace lyr
