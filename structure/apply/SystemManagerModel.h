#pragma once
// The System Manager's state without the user interface: copies of the
// score part's part table, the current system's staff table, the staff
// types and the instruments, which parts the system shows, which voices are
// shown, and the edits the dialog makes on those copies (part and voice
// ticks, names, programs, heights and spacings, inserted and removed
// parts). Applying them to the score is SystemManagerApply.cpp's.
//
// The list shows every part of every score part, score part after score
// part; the current score part's parts are the rows firstRow to
// firstRow + partCount - 1, in part order. Per-part arrays are indexed by
// the part's place in the part table copy.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/score/StaffTable.h"
#include "model/score/StaffTypeTable.h"

namespace lyr {

class CEMFScore;
class SystemManagerHost;
struct ApplyAspects;

// The list's columns.
namespace managercolumn {
inline constexpr int kMarker = 0;
inline constexpr int kName = 1;
inline constexpr int kAbbreviation = 2;
inline constexpr int kFirstVoice = 3;  // voices 1 to 4: columns 3 to 6
inline constexpr int kHeight = 7;
inline constexpr int kSpacing = 8;
inline constexpr int kCount = 9;
}  // namespace managercolumn

// A row's flag byte.
namespace managerrow {
inline constexpr std::uint8_t kTicked = 0x01;
inline constexpr std::uint8_t kOtherScorePart = 0x10;
inline constexpr std::uint8_t kBoxLocked = 0x20;
}  // namespace managerrow

// Combo 1136, in item order.
enum class ControllingSystem { Active, Super };
// Combo 1138, in item order.
enum class ApplyScope { System, SystemPlus, ScorePart, SuperSystem, All };
// The scope codes of the store the items stand for.
int ScopeCode(ApplyScope scope);

// The apply boxes, in order: "Visibility", "Part names", "Voices", "Spacing".
enum ApplyBox { kApplyVisibility, kApplyNames, kApplyVoices, kApplySpacing, kApplyBoxes };

// What the controlling system allows.
struct ManagerMode {
    bool partBoxes = false, voiceBoxes = false;
    bool namesEditable = false, voicesEditable = false, spacingEditable = false;
    bool insertAbove = false, insertBelow = false, remove = false;
    std::array<bool, kApplyBoxes> boxes{};  // which apply boxes are enabled
};

// One row of the list.
struct ManagerRow {
    std::string text;  // "\tname\tabbreviation\tvoice 1..4\theight\tspacing"
    std::uint8_t flags = 0;
    bool drum = false;  // drawn red
};

// The longest own name and abbreviation of a part.
inline constexpr std::size_t kManagerNameLimit = 127;
inline constexpr std::size_t kManagerAbbreviationLimit = 15;
inline constexpr int kPartsOfScorePart = 36;  // parts of a score part
// The value range of the height and spacing cells.
inline constexpr int kCellValueLow = 1, kCellValueHigh = 5000;

// The messages and the question of the System Manager.
inline constexpr const char* kNoStaffForVisibility = "At least one staff must be checked to apply visibility.";
inline constexpr const char* kDataLossQuestion =
    "You have selected an option that may result in some loss of note data.\nDo you want to create a new document with "
    "these changes?\n(Original document will remain unchanged).";
inline constexpr const char* kApplyRefused = "The changes could not be applied: the score could not be copied for the edit. "
                                             "Nothing was changed.";
// The second step of a Visibility apply (the staves of the parts left out
// go) could not begin; the first step is in the score and the apply went on.
inline constexpr const char* kStavesNotRemoved =
    "The staves of the parts left out could not be removed: the score could not be copied for the edit. "
    "The other changes were applied.";

// The outcome of an apply.
enum class ApplyResult { NotApplied, Applied, NewScore };

class SystemManagerModel {
public:
    using PartFlags = std::array<bool, kPartsOfScorePart>;
    using VoiceFlags = std::array<std::array<bool, 4>, kPartsOfScorePart>;

    // Opening on row 0's system of the score: the copies loaded fresh,
    // "All", Active or Super, every voice shown, no apply box ticked.
    void Open(CEMFScore& score, bool super);
    // Loading row 0's system again (after a move or an apply). Without
    // `fresh` the part table copy is kept, refreshed from the score in what
    // the ticked apply boxes just applied.
    void LoadSystem(bool fresh);

    CEMFScore* Score() const { return m_score; }

    // ---- Rows ----
    const std::vector<ManagerRow>& Rows() const { return m_rows; }
    int FirstRow() const { return m_firstRow; }
    // The part of a row of the current score part, else -1.
    int PartOfRow(int row) const;
    int RowOfPart(int part) const { return m_firstRow + part; }
    // The row's text.
    std::string FormatRow(int part) const;
    // Rows table, checks, row flags and texts again after a change of the
    // controlling system, the scope or an apply.
    void RefreshRows();

    // ---- Modes ----
    ControllingSystem Controlling() const { return m_controlling; }
    ApplyScope Scope() const { return m_scope; }
    void SetControlling(ControllingSystem controlling);
    void SetScope(ApplyScope scope);
    bool IsSuper() const { return m_controlling == ControllingSystem::Super; }
    ManagerMode Mode() const;
    bool ApplyFlag(ApplyBox box) const { return m_apply[box]; }
    // A click on an apply box ("Part names" ticks "Voices" along).
    void SetApplyBox(ApplyBox box, bool on);

    // ---- Ticks ----
    // The check a part's box shows: in the system (Active) or shown anywhere (Super).
    bool Checked(int part) const;
    bool InSystem(int part) const { return Valid(part) && m_inSystem[static_cast<std::size_t>(part)]; }
    bool Shown(int part) const { return Valid(part) && m_shown[static_cast<std::size_t>(part)]; }
    // Whether part box of a row may be clicked.
    bool PartBoxEnabled(int row) const;
    // A click on a part's box in Active mode: its staff leaves or joins the system.
    bool TogglePart(int part);
    bool VoiceShown(int part, int voice) const;
    bool VoiceBoxEnabled(int part) const;
    void SetVoiceShown(int part, int voice, bool shown);

    // ---- Buttons ----
    bool CanApply() const;
    bool CanApplyToNew() const;
    bool CanInsert(int part) const;
    bool CanRemove(int part) const;

    // ---- Cells ----
    // Whether the cell may be edited now.
    bool CellEditable(int part, int column) const;
    // The text or value a cell editor opens with.
    std::string NameOf(int part) const;
    std::string AbbreviationOf(int part) const;
    int HeightOf(int part) const;
    int SpacingOf(int part) const;
    int ProgramOf(int part, int voice) const;
    bool IsDrumVoice(int part, int voice) const;
    // Committed cell values. False when the value is refused (the edit stays open).
    bool CommitName(int part, const std::string& text);
    bool CommitAbbreviation(int part, const std::string& text);
    bool CommitHeight(int part, int value);
    bool CommitSpacing(int part, int value);
    bool CommitProgram(int part, int voice, int program);
    // The part takes another part's or a template's name and settings, or
    // (neither has it) the name with its first three characters as abbreviation.
    void AssignPartByName(int part, const std::string& name);
    // A template chosen through "Add New Part...": the instruments copy is
    // replaced and the part refers to the template.
    void TakeNewTemplate(int part, const std::vector<std::uint8_t>& instruments, const std::string& name);

    // ---- Parts ----
    // Inserts a part at `part` (above) or after it (below); -1 inserts at the
    // top (above) or at the end (below). The new part's index, or -1.
    int InsertPart(int part, bool below);
    // Removes a part no system shows; false when it is shown.
    bool RemoveUnusedPart(int part);

    // ---- Apply ----
    // Applies the edits to the score through the host's work copies; `ask`
    // puts the data-loss question first (OK does, Apply and moves do not).
    ApplyResult ApplyChanges(SystemManagerHost& host, bool ask);
    // Remove of a part some system shows: taken out of every system by an
    // apply with visibility over "All" (the loss question first); the modes
    // come back afterwards. Cancel puts it back into the system.
    ApplyResult RemoveUsedPart(SystemManagerHost& host, int part);
    // "Apply to New": the tables synchronised, the voices and flags for the
    // new score's template.
    void PrepareApplyToNew();

    // What "Apply to New" hands to the new score.
    struct NewScoreTemplate {
        int partCount = 0;
        PartFlags shown{};
        VoiceFlags hidden{};
        std::array<int, 5> options{};  // visibility, names, voices, spacing, apply to all
        std::vector<std::uint8_t> systemTable, partTable, staffTypes, instruments;
    };
    NewScoreTemplate NewScore() const;

    // ---- State (tests and the dialog read it) ----
    bool m_bModified = false;
    bool m_bDataLoss = false;
    bool m_bEditing = false;  // a cell edit is open
    int PartCount() const { return m_partCount; }
    std::vector<std::uint8_t>& PartTable() { return m_partTable; }
    std::vector<std::uint8_t>& Instruments() { return m_instruments; }
    StaffTableImage& SystemTable() { return m_systemTable; }
    StaffTableImage& EffectiveTable() { return m_effective; }
    StaffTypeTableImage& StaffTypes() { return m_staffTypes; }
    CStaffTable PartStaves() const;
    int LoadIndex(int part) const { return Valid(part) ? m_loadIndex[static_cast<std::size_t>(part)] : -1; }
    bool VoiceUsed(int part, int voice) const;

private:
    bool Valid(int part) const { return part >= 0 && part < m_partCount; }
    CStaffTable RowsTable() const;
    // The entry of a part in the rows table; -1 when it has none.
    int RowsEntry(int part) const;
    void BuildEffectiveTable();
    // The effective entries copied back into the system table by part number.
    void EffectiveIntoSystem();
    void ComputeRows();
    void AfterCellCommit(int part);
    // The per-part arrays opened at `at` (an inserted part) or closed there.
    void ShiftParts(int at, bool insert);
    void KeepFlagsEnabled();
    // The part's voice templates of the part table into its entry of the rows table.
    void TemplatesIntoRows(int part);

    // The apply's parts (SystemManagerApply.cpp).
    // The edited aspects copied between the part table and the system's
    // tables as the scope and the controlling system ask.
    void SyncTables();
    // Old part -> its row's place now (-1: gone).
    std::array<int, kPartsOfScorePart> NewIndices() const;
    ApplyAspects Aspects() const;
    // The staves of row 0's system, or of the systems of its score part from
    // it or from the first, in two work copies: every part's staff first
    // (so that new staves get their starting signatures), then the edited
    // system table; with `removal` the parts no system shows leave the table.
    enum class SystemRange { Current, FromCurrent, FromFirst };
    bool ApplyToSystems(SystemManagerHost& host, CEMFScore& work, SystemRange range, bool removal);
    // The voices shown no more, hidden in the scope as one undo step.
    void HideVoices();
    // The copies loaded again from the score after an apply.
    void Finish(SystemManagerHost& host);

    CEMFScore* m_score = nullptr;
    int m_scorePart = 0;
    int m_ordinal = 0;
    int m_partCount = 0;
    std::vector<std::uint8_t> m_partTable, m_instruments;
    StaffTableImage m_systemTable{}, m_effective{};
    StaffTypeTableImage m_staffTypes{};
    PartFlags m_shown{}, m_inSystem{};
    VoiceFlags m_voiceShown{}, m_usedInSystem{}, m_usedInPart{};
    std::array<int, kPartsOfScorePart> m_loadIndex{};
    std::array<bool, kApplyBoxes> m_apply{};
    bool m_applyToAll = false;
    bool m_bKeepAbsentParts = false;  // an apply of Remove: parts no system shows stay
    ControllingSystem m_controlling = ControllingSystem::Active;
    ApplyScope m_scope = ApplyScope::All;
    std::vector<ManagerRow> m_rows;
    int m_firstRow = 0;
};

}  // namespace lyr
