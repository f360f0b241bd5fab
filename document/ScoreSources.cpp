// New scores from sources other than the New Document dialog and
// recognition: a converted MIDI file, the Score Structure arranger, the
// System Manager's template and a NIFF file.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "document/DocumentShell.h"
#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/NiffExchange.h"
#include "document/ScoreAppFlags.h"
#include "document/StructureCommandHooks.h"
#include "document/StructureDialogs.h"
#include "document/SystemTemplate.h"
#include "model/clipboard/PartAssembly.h"
#include "model/elements/ArpeggioElement.h"
#include "model/elements/ElementLayoutHooks.h"
#include "notation/edit/operations/BarlineOperations.h"
#include "platform/ui/CommandIds.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/Barlines.h"
#include "store/edits/StaffEditRow.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/hooks/ScoreObjectHooks.h"
#include "store/records/StaffStream.h"
#include "store/spacing/SignatureAlignment.h"
#include "store/spacing/StaffRespacing.h"
#include "store/undo/UndoRing.h"

namespace lyr {

namespace {

// Builds new scores from a converted MIDI file, the structure dialog, another document's system
// template or a NIFF file. Each BuildFrom method calls MakeNewScore, lets its source fill the
// score, and clears its application flag on the way out. The helpers walk the data with the edit
// row, row 0, which they share and move, so a caller cannot rely on its position afterwards. Score
// data is fetched again after steps that may replace it, and the playback is rebuilt once the
// layout is settled.
constexpr std::string_view kNoVisibleStaves = "No visible staves in systems.";

// The template's per-part MIDI settings: the voice entries of a part table.
constexpr std::size_t kPartMidiSize = 1440;

// Moves row 0's system to the indent (page units): its left edge and
// every staff by the difference, each staff's records spaced again. The
// respacing draws the notes towards the staff's start while the clef and
// signatures there stay: the signature columns are spread again so that
// the first notes keep clear of them.
void ApplyIndent(ScoreData data, int indent) {
    const auto table = EmfCurrentStaffTable(data, kEditRow);
    const int difference = indent - fld::I16(table, layout::stafftable::kLeftIndent);
    // With the system already in place nothing is touched, so a second call with the same indent
    // has no effect.
    if (difference == 0) return;
    const auto rect = EmfSystemRect(data, kEditRow);
    // An old indent of 100 and a new one of 160 give 60: the system's edge and the staves' left
    // edges move by 60, and the records are spaced with -60, the opposite sign.
    fld::SetI16(rect, 0, static_cast<std::int16_t>(fld::I16(rect, 0) + difference));
    fld::SetI16(table, layout::stafftable::kLeftIndent, static_cast<std::int16_t>(indent));
    for (int staff = 0; EmfSeekStaff(data, kEditRow, staff); ++staff) {
        const auto staffRect = EmfStaffRect(data, kEditRow);
        fld::SetI16(staffRect, 0, static_cast<std::int16_t>(fld::I16(staffRect, 0) + difference));
        EmfSpaceStaffFrom(data, -difference);
    }
    // Back to the first staff, because the loop above has run past the last one.
    if (EmfSeekStaff(data, kEditRow, 0)) EmfAlignSignatures(data);
}

// Every system of every page of every score part on row 0 (left where it ends).
template <class Visit>
void ForEachSystem(ScoreData data, Visit visit) {
    // Each seek works within the level above it, so a visitor may move the row among the staves
    // but must leave it on the same part, page and system.
    EmfResetCursor(data, kEditRow);
    for (int part = 0; EmfSeekPart(data, kEditRow, part); ++part)
        for (int page = 0; EmfSeekPage(data, kEditRow, page); ++page)
            for (int system = 0; EmfSeekSystem(data, kEditRow, system); ++system) visit();
}

// The systems' staves take the template's staff types (fourth option) and
// voice instruments (third option), each from the template entry of its
// own staff index.
void ApplyTemplateStaves(ScoreData data, const SystemTemplate& tpl) {
    namespace st = layout::stafftable;
    const bool types = tpl.options[3] != 0;
    const bool instruments = tpl.options[2] != 0;
    // A template whose table was cleared or is too short is skipped here, before anything is read
    // from it.
    if (tpl.staffTable.size() < st::kSize || (!types && !instruments)) return;
    const std::span<const std::uint8_t> from(tpl.staffTable);
    ForEachSystem(data, [&] {
        const auto table = EmfCurrentStaffTable(data, kEditRow);
        // The count comes from the stored table, so it is held to the 36 entries the loop may
        // read.
        const int count = std::min<int>(fld::U16(table, st::kCount), 36);
        for (int i = 0; i < count; ++i) {
            const std::size_t entry = st::Entry(i);
            // The position in this system and the staff's own number can differ. If the second
            // entry, i = 1, carries number 2, it takes the template's entry 2 and not entry 1.
            const int own = fld::U8(table, entry + st::kEntryNumber);
            if (own >= 36) continue;
            const std::size_t source = st::Entry(own);
            if (types) fld::SetU8(table, entry + st::kStaffType, fld::U8(from, source + st::kStaffType));
            if (instruments)
                for (std::size_t voice = 0; voice < 4; ++voice)
                    fld::SetU8(table, entry + st::kInstruments + voice, fld::U8(from, source + st::kInstruments + voice));
        }
    });
}

// The new score part's parts take from the template's part table what the
// chosen options carry: names (second option); with apply-to-all (fifth)
// also the staff types and spacings (fourth) and the voice instruments
// (third) of their part entries. `origin[k]` is the template part new part
// k came from (-1 after the last).
void ApplyTemplateParts(ScoreData data, const SystemTemplate& tpl, std::span<const std::int16_t> origin) {
    namespace st = layout::stafftable;
    // Names depend on their own option alone, while staff types and instruments also need the
    // apply-to-all option; without it only the systems' staves get them, in ApplyTemplateStaves.
    const bool names = tpl.options[1] != 0;
    const bool all = tpl.options[4] != 0;
    const bool types = all && tpl.options[3] != 0;
    const bool instruments = all && tpl.options[2] != 0;
    if (tpl.partTable.size() < layout::part::kTablesSize || (!names && !types && !instruments)) return;
    EmfResetCursor(data, kEditRow);
    if (!EmfSeekPart(data, kEditRow, 0)) return;
    const auto block = CursorRow(data, kEditRow).LevelBytes(layout::kLevelPart);
    if (block.size() < layout::part::kSize) return;
    // Starts at the staff table, as the template's copy does, so the same offsets serve both
    // sides. That is why the names' offset is reduced by kStaffTable below.
    const auto target = block.subspan(layout::part::kStaffTable, layout::part::kTablesSize);
    const std::span<const std::uint8_t> from(tpl.partTable);
    const int count = std::min<int>(fld::U16(target, st::kCount), 36);
    constexpr std::size_t kNames = layout::part::kNameEntries - layout::part::kStaffTable;
    constexpr std::size_t kNameSize = 146;
    for (int k = 0; k < count && k < static_cast<int>(origin.size()); ++k) {
        const int source = origin[static_cast<std::size_t>(k)];
        // The first -1 ends the list. With an origin of 2, 0, -1, new part 0 takes the entries of
        // template part 2, new part 1 those of part 0, and the loop stops.
        if (source < 0 || source >= 36) break;
        const auto at = static_cast<std::size_t>(k), was = static_cast<std::size_t>(source);
        if (names) std::memcpy(target.data() + kNames + at * kNameSize, from.data() + kNames + was * kNameSize, kNameSize);
        if (types) {
            fld::SetU8(target, st::Entry(k) + st::kStaffType, fld::U8(from, st::Entry(source) + st::kStaffType));
            fld::SetU16(target, st::Entry(k) + st::kDistance, fld::U16(from, st::Entry(source) + st::kDistance));
        }
        if (instruments)
            for (std::size_t voice = 0; voice < 4; ++voice)
                fld::SetU8(target, st::Entry(k) + st::kInstruments + voice, fld::U8(from, st::Entry(source) + st::kInstruments + voice));
    }
    EmfResetCursor(data, kEditRow);
}

// No staff stays selected, and the staff-type table holds the default type
// (5 lines, size 90), added when missing and there is room.
void TidyTemplateScore(ScoreData data) {
    ForEachSystem(data, [&] {
        for (int staff = 0; EmfSeekStaff(data, kEditRow, staff); ++staff) {
            const auto block = EmfCurrentStaffBlock(data, kEditRow);
            // Only the top bit, the selection, is cleared; the other seven bits of the byte stay
            // as they are.
            if (!block.empty()) block[0] = static_cast<std::uint8_t>(block[0] & 0x7F);
        }
    });
    namespace types = layout::stafftypes;
    const auto table = EmfStaffTypeTable(data);
    const int count = fld::U16(table, types::kCount);
    for (int i = 0; i < count && i < types::kMaxEntries; ++i) {
        const std::size_t entry = types::Entry(i);
        // All three fields must match, the spacing of 0 included, for the type to count as
        // present; then nothing is added.
        if (fld::U16(table, entry + types::kLines) == 5 && fld::U16(table, entry + types::kTypeSize) == 90 &&
            fld::U16(table, entry + types::kSpacing) == 0)
            return;
    }
    if (count >= types::kMaxEntries) return;
    // The new type goes behind the last one: with a count of 3 it fills entry 3 and the count
    // becomes 4, so existing entries keep their numbers.
    const std::size_t entry = types::Entry(count);
    fld::SetU16(table, entry + types::kLines, 5);
    fld::SetU16(table, entry + types::kTypeSize, 90);
    fld::SetU16(table, entry + types::kSpacing, 0);
    fld::SetU16(table, types::kCount, static_cast<std::uint16_t>(count + 1));
}

// The new score's groups made consistent and carried onto its systems.
void NormalizeTemplateGroups(CEMFScore& score) {
    score.SelectContext();
    EmfResetCursor(score.GetData(), kEditRow);
    for (int part = 0; EmfSeekPart(score.GetData(), kEditRow, part) != 0; ++part) {
        // The flags are put in order first, because the groups are rebuilt after them. The score
        // data is asked for anew at each step and the context selected again after the rebuild, so
        // the loop does not hold on to old data.
        StructureCommands().NormalizeGroupFlags(score.GetRowVoiceTable(kEditRow));
        StructureCommands().RebuildGroups(score, kEditRow);
        score.SelectContext();
    }
}

}  // namespace

// Returns a reference to one counter for the whole program, which BuildFromMidi raises only after
// a conversion that succeeded.
int& MidiConversionCount() {
    static int count = 0;
    return count;
}

// Makes the score, converts the linked MIDI file into it, indents the systems and posts Save As. A
// false return means no converted score: if the conversion itself fails, the contents made so far
// are deleted again.
bool CEMFDoc::BuildFromMidi() {
    UpdateAllViews(nullptr, 0);
    if (!MakeNewScore()) {
        ClearAppFlags(appflag::kNewScoreSources);
        return false;
    }
    CWaitCursor wait;
    // Read before the conversion and kept for the title, which is set only at the end.
    const MidiConversionNames names = MidiLink().ConversionNames();
    ScoreData data = m_pScore->GetData();
    if (!MidiLink().ConvertMidiToScore(this, data)) {
        DeleteContents();
        ClearAppFlags(appflag::kNewScoreSources);
        return false;
    }
    SetCurrentScore(m_pHeader);
    data = m_pScore->GetData();
    ScoreMidiCalls().Rebuild(data, 0, 256);
    // Both indents come before the undo baseline, so the first undo does not go back to systems
    // without them.
    IndentFirstSystem();
    IndentOtherSystems();
    SetModifiedFlag(true);
    EmfTakeUndoBaseline(m_pHeader);
    MidiLink().Update(m_pHeader, data);
    // The score is named after the MIDI file but has no file of its own
    // yet: Save As, posted below, asks where it goes.
    const std::string title = !names.title.empty() ? names.title : std::filesystem::path(names.path).stem().string();
    if (!title.empty()) SetTitle(title);
    // Follows SetTitle, since the track names are matched with the title.
    MidiLink().MatchTrackNames(m_pHeader, data, GetPathName(), GetTitle());
    MidiLink().SetModifiedFlag(m_pHeader, data, false);
    ++MidiConversionCount();
    SetModifiedFlag(true);
    Shell().PostCommand(ID_FILE_SAVE_AS);
    ClearAppFlags(appflag::kNewScoreSources);
    return true;
}

// Works in the row's current score part, or in the first one if the row stands in none, and makes
// room for the header of its first system. The row is left on a staff of that system and not put
// back.
void CEMFDoc::IndentFirstSystem() {
    const ScoreData data = m_pScore->GetData();
    if (EmfCurPart(data, kEditRow) < 0 && !EmfSeekPart(data, kEditRow, 0)) return;
    if (EmfSeekPage(data, kEditRow, 0) && EmfSeekSystem(data, kEditRow, 0))
        ApplyIndent(data, ElementLayout().SystemHeaderWidth(m_pScore.get(), 0));
    EmfSeekStaff(data, kEditRow, 0);
}

// Unlike IndentFirstSystem it puts the row back where it was. It is called second there, after the
// first system has its own, separate width.
void CEMFDoc::IndentOtherSystems() {
    const ScoreData data = m_pScore->GetData();
    if (EmfCurPart(data, kEditRow) < 0 && !EmfSeekPart(data, kEditRow, 0)) return;
    // A negative position means the row stands nowhere on that level; it is then put on the first
    // entry at the end.
    const int page = std::max(EmfCurPage(data, kEditRow), 0);
    const int system = std::max(EmfCurSystem(data, kEditRow), 0);
    const int staff = std::max(EmfCurStaff(data, kEditRow), 0);
    // The systems after the first have no part names beside them: one
    // indent for all of them.
    int indent = -1;
    for (int p = 0; EmfSeekPage(data, kEditRow, p); ++p) {
        // The first page starts at system 1, as its system 0 belongs to IndentFirstSystem; later
        // pages start at system 0.
        for (int s = p == 0 ? 1 : 0; EmfSeekSystem(data, kEditRow, s); ++s) {
            // Measured once, on the first system that needs it, and then used for the rest; -1
            // marks it as not measured yet.
            if (indent < 0) indent = ElementLayout().SystemHeaderWidth(m_pScore.get(), 0);
            ApplyIndent(data, indent);
            EmfReleaseStaff(data, kEditRow);
        }
    }
    if (EmfSeekPage(data, kEditRow, page) && EmfSeekSystem(data, kEditRow, system)) EmfSeekStaff(data, kEditRow, staff);
}

// The dialog fills the new score. Whatever it answers, the row is put on the first staff and the
// ties are checked, so the score left behind has a valid cursor position if it has any staff.
bool CEMFDoc::BuildFromScoreStructure() {
    CWaitCursor wait;
    if (!MakeNewScore()) {
        ClearAppFlags(appflag::kFromScoreStructure);
        return false;
    }
    const bool built = StructureDialog().BuildNewScore(*this);
    ClearAppFlags(appflag::kFromScoreStructure);
    SetCurrentScore(m_pHeader);
    const ScoreData data = m_pScore->GetData();
    EmfResetCursor(data, kEditRow);
    if (EmfSeekPart(data, kEditRow, 0) && EmfSeekPage(data, kEditRow, 0) && EmfSeekSystem(data, kEditRow, 0)) EmfSeekStaff(data, kEditRow, 0);
    ScoreObjectCalls().ValidateTiesInLevel(data, 32);
    return built;
}

// Copies the staves chosen in the active document's template into this new document. The template
// belongs to the source, so this document changes data in the other one when it clears the
// template's tables.
bool CEMFDoc::BuildFromSystemManagerTemplate() {
    CWaitCursor wait;
    CEMFDoc* source = Shell().ActiveScoreDocument();
    bool built = false;
    // MakeNewScore stands last, so no score is made unless the source has both a template and a
    // score.
    if (source != nullptr && source->m_pTemplate && source->m_pScore && MakeNewScore()) {
        SystemTemplate& tpl = *source->m_pTemplate;
        m_pScore->TextStyles().Copy(source->m_pScore->TextStyles());
        SetCurrentScore(source->m_pHeader);
        // One entry longer than the list of staves, so a -1 remains at the end even when every
        // staff becomes a part; ApplyTemplateParts stops there.
        std::vector<std::int16_t> origin(tpl.staves.size() + 1, -1);
        std::vector<VoiceMask> drops = tpl.voiceDrops;
        // Brought to the same length as the staves: a staff without an entry of its own gets a
        // default mask.
        drops.resize(tpl.staves.size());
        const int appended = EmfAppendPartFromScore(*m_pScore, *source->m_pScore, tpl.staves,
                                                    static_cast<int>(tpl.staves.size()), drops, origin, true);
        // The source had to be current while its staves were read; from here on the work is on
        // this score.
        SetCurrentScore(m_pHeader);
        const ScoreData data = m_pScore->GetData();
        // Zero is reported as having no visible staves and 1 is success. Any other result leaves
        // built false without a message.
        if (appended == 0) {
            ShowMessage(Message{AfxGetAppName(), std::string(kNoVisibleStaves), MsgIcon::Exclamation, MsgButtons::Ok});
        } else if (appended == 1) {
            built = true;
            if (tpl.options[3] != 0 && !tpl.staffTypes.empty()) {
                const auto types = EmfStaffTypeTable(data);
                // Copies no more than the shorter of the two tables, so neither side is overrun if
                // their sizes differ.
                std::memcpy(types.data(), tpl.staffTypes.data(), std::min(types.size(), tpl.staffTypes.size()));
            }
            if (tpl.options[2] != 0 && !tpl.instruments.empty()) {
                const auto instruments = EmfInstrumentTable(data);
                std::memcpy(instruments.data(), tpl.instruments.data(),
                            std::min(instruments.size(), tpl.instruments.size()));
            }
            // Both the template's table and the part's block are measured before the copy, as a
            // cleared or short table would be read past its end.
            if (tpl.partTable.size() >= layout::part::kVoiceEntries + kPartMidiSize) {
                EmfResetCursor(data, kEditRow);
                if (EmfSeekPart(data, kEditRow, 0)) {
                    const auto part = CursorRow(data, kEditRow).LevelBytes(layout::kLevelPart);
                    if (part.size() >= layout::part::kVoiceEntries + kPartMidiSize)
                        std::memcpy(part.data() + layout::part::kVoiceEntries,
                                    tpl.partTable.data() + layout::part::kVoiceEntries, kPartMidiSize);
                }
            }
            ApplyTemplateStaves(data, tpl);
            ApplyTemplateParts(data, tpl, origin);
        }
        // The tables are read once.
        tpl.staffTable.clear();
        // Cleared even if nothing was appended. A further build from the same template would fail
        // the size checks and skip the settings taken from these two tables.
        tpl.partTable.clear();
        if (built) {
            // The order matters: types and groups are settled before the pages are laid out, and
            // the undo baseline is taken only after the layout, so undo starts from the finished
            // score.
            TidyTemplateScore(m_pScore->GetData());
            NormalizeTemplateGroups(*m_pScore);
            ReflowAfterTemplate(m_pScore->GetData());
            SetCurrentScore(m_pHeader);
            EmfUndoRingDiscardOldest(m_pHeader);
            EmfUndoRingDiscardOldest(m_pHeader);
            EmfTakeUndoBaseline(m_pHeader);
            RelinkAllArpeggios(m_pScore.get(), 0);
            const ScoreData active = m_pScore->GetData();
            ScoreMidiCalls().Rebuild(active, 0, 256);
            MidiLink().Update(m_pHeader, active);
            MidiLink().SetModifiedFlag(m_pHeader, active, false);
        }
    }
    ClearAppFlags(appflag::kNewScoreSources);
    return built;
}

// Lays the score out again on a work copy and then aligns its barlines. It finds the document
// through the data, and returns false only if there is none; a work copy that cannot be started
// just skips the new layout.
bool CEMFDoc::ReflowAfterTemplate(ScoreData data) {
    CEMFDoc* doc = FindDocOfScore(data);
    if (doc == nullptr) return false;
    CEMFScore work(doc->m_pHeader, ScoreData{});
    if (doc->BeginWorkCopy(work)) doc->CommitWorkCopy(work);
    SetCurrentScore(doc->m_pHeader);
    // Fetched after the commit, because the data passed in may no longer be the active one.
    const ScoreData active = doc->m_pScore->GetData();
    {
        // Lasts to the end of the block, so it is over before the playback is rebuilt in one go
        // below.
        MidiSyncOff quiet;
        EmfResetCursor(active, kEditRow);
        if (EmfSeekPart(active, kEditRow, 0)) {
            EmfAlignBarlinesInScope(active, 32, 0);
            RelayoutBarlinesInLevel(*doc->m_pScore, 32);
        }
    }
    ScoreMidiCalls().Rebuild(active, 0, 256);
    return true;
}

// Reads a NIFF file into a new score. If the import fails, the new score stays, but without the
// file's title and without being marked as modified here.
bool CEMFDoc::BuildFromNiff() {
    if (!MakeNewScore()) {
        ClearAppFlags(appflag::kFromNiff);
        return false;
    }
    const ScoreData data = m_pScore->GetData();
    // The import needs a linked MIDI document to prepare, so one is made if the new score has none
    // yet.
    if (MidiLink().GetDoc(m_pHeader, data) == nullptr) MidiLink().Create(this, data);
    MidiLink().PrepareImport(m_pHeader, data);
    std::string imported;
    const bool read = Niff().Import(*this, imported);
    ClearAppFlags(appflag::kFromNiff);
    if (read) {
        SetTitle(std::filesystem::path(imported).stem().string());
        SetModifiedFlag(true);
    }
    return read;
}

}  // namespace lyr
