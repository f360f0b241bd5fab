// The System Manager's edits applied to the score: every change goes
// through the document's work copies, one undo step each, then the hidden
// voices as one more step, the barlines and the part groups.

#include <algorithm>
#include <functional>
#include <vector>

#include "model/elements/ArpeggioElement.h"
#include "model/score/EMFScore.h"
#include "model/score/ViewSettings.h"
#include "notation/edit/operations/BarlineOperations.h"
#include "notation/edit/operations/ScoreTies.h"
#include "platform/core/MessageSink.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/Barlines.h"
#include "store/edits/SignatureCarry.h"
#include "store/edits/StaffEditRow.h"
#include "store/edits/VoiceHiding.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "structure/apply/SystemApplySteps.h"
#include "structure/apply/SystemManagerHost.h"
#include "structure/apply/SystemManagerModel.h"
#include "tools/groups/GroupFlags.h"
#include "tools/groups/RebuildGroups.h"

namespace lyr {

using namespace layout;

namespace {

// Application option: ask before an apply that may lose notes.
constexpr std::uint32_t kAskBeforeLoss = 0x1000;
constexpr int kWholeRendering = 256;

void Tell(const char* text, MsgIcon icon) {
    ShowMessage(Message{"Lyrandelle", text, icon, MsgButtons::Ok});
}

// Row 0 back on the system with this ordinal, else the nearest earlier one.
void GoToSystem(ScoreData data, int ordinal) {
    for (int n = ordinal; n >= 0; --n)
        if (EmfGotoSystemOrdinal(data, n)) break;
    EmfSeekStaff(data, kEditRow, 0);
}

// Realigns and lays out again the barlines of row 0's system (128) or score part (32).
void RealignBarlines(CEMFScore& score, int level) {
    const ScoreData data = score.GetData();
    EmfAlignBarlinesInScope(data, level, 0);
    if (level == kDepthSystem) EmfSeekStaff(data, kEditRow, 0);
    RelayoutBarlinesInLevel(score, level);
}

}  // namespace

// The dialog keeps the same values in the system's tables and in the part table, and an edit
// reaches only the one on display. This carries the applied aspects across, so that both agree
// before either is written.
void SystemManagerModel::SyncTables() {
    const CStaffTable parts = PartStaves();
    const CStaffTable effective(m_effective);
    const CStaffTable system(m_systemTable);
    // Bytes 4 to 7 go with Voices; byte 3 and bytes 8 and 9 go with Spacing. The other bytes stay
    // the receiver's.
    auto copyAspects = [this](std::span<std::uint8_t> to, std::span<const std::uint8_t> from) {
        if (m_apply[kApplyVoices]) std::copy(from.begin() + 4, from.begin() + 8, to.begin() + 4);
        if (m_apply[kApplySpacing]) {
            to[3] = from[3];
            std::copy(from.begin() + 8, from.begin() + 10, to.begin() + 8);
        }
    };
    const bool toAll = m_scope == ApplyScope::All || m_scope == ApplyScope::SuperSystem;
    // Edits made on one system but aimed at all systems go into the part table, matched by part
    // number.
    if (toAll && !IsSuper()) {
        for (int part = 0; part < std::min(parts.Count(), effective.Count()); ++part) {
            const int at = effective.FindPart(part);
            if (at >= 0) copyAspects(parts.EntryBytes(part), effective.EntryBytes(at));
        }
    } else if (m_scope != ApplyScope::SuperSystem && IsSuper()) {
        // Edits made on the part table go the other way, into the entries the system has, for
        // every scope but the super system.
        for (int i = 0; i < system.Count(); ++i) {
            const int part = system.PartNumber(i);
            if (part >= 0 && part < parts.Count()) copyAspects(system.EntryBytes(i), parts.EntryBytes(part));
        }
    }
}

// Turns m_loadIndex, which leads from new part to old, into a map from old part to new. After an
// insertion between two loaded parts m_loadIndex starts {0, -1, 1} and the result {0, 2, -1}: old
// part 1 is now part 2, and places without a match stay -1.
std::array<int, kPartsOfScorePart> SystemManagerModel::NewIndices() const {
    std::array<int, kPartsOfScorePart> index;
    index.fill(-1);
    for (int part = 0; part < m_partCount; ++part) {
        const int old = m_loadIndex[static_cast<std::size_t>(part)];
        if (old >= 0 && old < kPartsOfScorePart) index[static_cast<std::size_t>(old)] = part;
    }
    return index;
}

ApplyAspects SystemManagerModel::Aspects() const {
    ApplyAspects aspects;
    aspects.visibility = m_apply[kApplyVisibility];
    aspects.names = m_apply[kApplyNames];
    aspects.voices = m_apply[kApplyVoices];
    aspects.spacing = m_apply[kApplySpacing];
    aspects.toAll = m_applyToAll;
    return aspects;
}

// Runs in a fixed order: the checks and the question, the work copy with the shared tables, the
// systems, the hidden voices, the groups, and last a reload of the dialog. The returns before the
// work copy is committed leave the score's tables as they were.
ApplyResult SystemManagerModel::ApplyChanges(SystemManagerHost& host, bool ask) {
    if (m_bEditing || m_score == nullptr) return ApplyResult::NotApplied;
    if (m_apply[kApplyVisibility]) {
        bool any = false;
        // Visibility with no part ticked would leave a system without a staff, so it is turned
        // down.
        for (int part = 0; part < m_partCount; ++part) any = any || Checked(part);
        if (!any) {
            Tell(kNoStaffForVisibility, MsgIcon::Stop);
            return ApplyResult::NotApplied;
        }
    }
    ApplicationSettingsBlock& app = AppSettingsBlock();
    if (ask && m_apply[kApplyVisibility] && m_bDataLoss && (app.DWord(0) & kAskBeforeLoss) != 0) {
        bool dontAsk = false;
        const LossAnswer answer = host.AskDataLoss(dontAsk);
        // The state of the box is stored before the answer is looked at, so it is kept even when
        // the user cancels.
        app.SetDWord(0, dontAsk ? app.DWord(0) & ~kAskBeforeLoss : app.DWord(0) | kAskBeforeLoss);
        if (answer == LossAnswer::Cancel) return ApplyResult::NotApplied;
        if (answer == LossAnswer::NewScore) {
            PrepareApplyToNew();
            return ApplyResult::NewScore;
        }
    }

    CEMFScore& score = *m_score;
    score.SelectContext();
    const ScoreData data = score.GetData();
    GoToSystem(data, m_ordinal);
    SyncTables();
    // Compared before the edited types are written, since after the commit the two tables would
    // agree and the barline alignment below would be skipped.
    const bool typesChanged = CStaffTypeTable(score.GetStaffTypeTable()).Equals(m_staffTypes) == 0;
    const auto newIndex = NewIndices();

    EmfSetSelectionBelow(data, 32, 0);
    host.SetApplying(true);
    CEMFScore work(score.GetHeader(), {});
    if (!host.BeginWorkCopy(work)) {
        // Nothing is changed, not even the tables: the user keeps the edits and may try again.
        host.SetApplying(false);
        Tell(kApplyRefused, MsgIcon::Exclamation);
        return ApplyResult::NotApplied;
    }
    // Set before ApplyPartTable, which gets it through Aspects and uses it to decide whether the
    // part table keeps the old staff types and distances.
    m_applyToAll = m_scope == ApplyScope::All || m_scope == ApplyScope::SuperSystem;
    work.SelectContext();
    GoToSystem(work.GetData(), m_ordinal);
    // The tables go into the work score, inside the undo step.
    const auto types = work.GetStaffTypeTable();
    std::copy_n(m_staffTypes.begin(), std::min(types.size(), m_staffTypes.size()), types.begin());
    const auto instruments = work.GetInstrumentTable();
    std::copy_n(m_instruments.begin(), std::min(instruments.size(), m_instruments.size()), instruments.begin());
    ApplyPartTable(work, m_partTable, newIndex, Aspects());

    const bool staves = m_apply[kApplyVisibility] || m_apply[kApplyVoices] || m_apply[kApplySpacing];
    // Names alone, or the super system as the goal, need no walk over the systems: the part table
    // is enough, and the whole apply is one undo step.
    if (!staves || m_scope == ApplyScope::SuperSystem) {
        const bool committed = host.CommitWorkCopy(work);
        Finish(host);
        return committed ? ApplyResult::Applied : ApplyResult::NotApplied;
    }
    bool done = false;
    switch (m_scope) {
        case ApplyScope::System: done = ApplyToSystems(host, work, SystemRange::Current, false); break;
        case ApplyScope::SystemPlus: done = ApplyToSystems(host, work, SystemRange::FromCurrent, false); break;
        case ApplyScope::ScorePart: done = ApplyToSystems(host, work, SystemRange::FromFirst, false); break;
        // Only All gets here, and only All removes the parts the edited system lacks, unless
        // RemoveUsedPart asked to keep them.
        default: done = ApplyToSystems(host, work, SystemRange::FromFirst, !m_bKeepAbsentParts); break;
    }
    if (!done) {
        host.SetApplying(false);
        host.UpdateViews();
        return ApplyResult::NotApplied;
    }

    score.SelectContext();
    GoToSystem(data, m_ordinal);
    HideVoices();
    // A changed type table can change the height of staves that no other step touched, so the
    // barlines are aligned to them again.
    if (typesChanged) {
        GoToSystem(data, m_ordinal);
        if (m_scope == ApplyScope::System) EmfAlignSystemBarlines(data, 0);
        else EmfAlignBarlinesInScope(data, 32, 0);
    }
    GoToSystem(data, m_ordinal);
    NormalizePartTableGroups(score.GetRowVoiceTable(kEditRow));
    RebuildGroups(score, kEditRow);
    Finish(host);
    return ApplyResult::Applied;
}

void SystemManagerModel::HideVoices() {
    if (!m_apply[kApplyVisibility] || m_scope == ApplyScope::SuperSystem) return;
    // The parts as the score numbers them now: with "All" the parts no
    // system shows are gone and the others closed up.
    HiddenVoiceTable hidden{};
    bool any = false;
    int number = 0;
    for (int part = 0; part < m_partCount; ++part) {
        // Parts that RemoveAbsentParts took out are skipped without advancing number. With part 1
        // of three gone, the flags of part 2 go to hidden[1], the number it now has in the score.
        if (m_scope == ApplyScope::All && !m_bKeepAbsentParts && !InSystem(part)) continue;
        for (std::size_t voice = 0; voice < 4; ++voice) {
            const bool off = !m_voiceShown[static_cast<std::size_t>(part)][voice];
            hidden[static_cast<std::size_t>(number)][voice] = off;
            any = any || off;
        }
        ++number;
    }
    if (!any) return;
    CEMFScore& score = *m_score;
    // For All the hiding gets 32, the same as for the score part, and not the 16 that ScopeCode
    // gives.
    const int scope = m_scope == ApplyScope::All ? 32 : ScopeCode(m_scope);
    if (score.BeginUndoStep(32) != 1) return;
    const int changed = EmfHideVoices(score.GetData(), scope, hidden, 1);
    score.EndUndoStep(changed > 0 ? 1 : 0);
}

// Reloads the dialog from the score after an apply. LoadSystem takes a table whole when
// m_partTable has another size or m_instruments is empty, so clearing them here forces that.
void SystemManagerModel::Finish(SystemManagerHost& host) {
    CEMFScore& score = *m_score;
    score.SelectContext();
    GoToSystem(score.GetData(), m_ordinal);
    // A different count means that parts were removed, and the edited copy can no longer be
    // matched part by part.
    const bool recount = score.GetRowVoiceTable(kEditRow).size() == m_partTable.size() &&
                         CStaffTable(score.GetRowVoiceTable(kEditRow).first(stafftable::kSize)).Count() != m_partCount;
    if (recount) m_partTable.clear();
    m_instruments.clear();
    LoadSystem(false);
    KeepFlagsEnabled();
    host.SetApplying(false);
    host.UpdateViews();
    m_bModified = false;
    m_bDataLoss = false;
    RefreshRows();
}

// With Visibility this takes two work copies: the first adds a staff for every missing part, the
// second applies the edited entries and drops the staves left out. Between them the new staves get
// their starting signatures in the score itself. Without Visibility the first copy applies the
// entries and there is no second.
bool SystemManagerModel::ApplyToSystems(SystemManagerHost& host, CEMFScore& work, SystemRange range, bool removal) {
    CEMFScore& score = *m_score;
    const ScoreData data = score.GetData();
    GoToSystem(data, m_ordinal);
    const bool single = range == SystemRange::Current;
    // The start is read before the walks, because they move row 0; each walk gets the same start
    // and so meets the systems in the same order.
    const int startPage = range == SystemRange::FromFirst ? 0 : EmfCurPage(data, kEditRow);
    const int startSystem = range == SystemRange::FromFirst ? 0 : EmfCurSystem(data, kEditRow);
    const int level = single ? kDepthSystem : kDepthPart;
    // The systems of the range on row 0 of a score, in order.
    auto forEachSystem = [&](CEMFScore& on, const std::function<void()>& visit) {
        on.SelectContext();
        GoToSystem(on.GetData(), m_ordinal);
        if (!single) {
            ForEachSystemFrom(on, startPage, startSystem, visit);
            return;
        }
        EmfReleaseStaff(on.GetData(), kEditRow);
        visit();
    };
    std::vector<std::pair<PartMarks, PartMarks>> marks;
    {
        // Lives until the end of the block, so the Rebuild behind the block runs once for the
        // whole apply, with this object gone.
        const MidiSyncOff quiet;
        EmfSetSelectionBelow(work.GetData(), 32, 0);
        forEachSystem(work, [&] {
            PartMarks kept{}, added{};
            if (m_apply[kApplyVisibility]) CompleteSystem(work, kept, added);
            else ApplyEntries(work, CStaffTable(m_systemTable), RowsTable(), Aspects());
            // One pair per system, in walk order; the walk over the score below matches them by
            // position.
            marks.emplace_back(kept, added);
        });
        if (!host.CommitWorkCopy(work)) return false;

        if (m_apply[kApplyVisibility] || m_apply[kApplySpacing]) {
            std::size_t n = 0;
            forEachSystem(score, [&] {
                if (n < marks.size()) host.CompleteShownStaves(score, marks[n].first, marks[n].second);
                ++n;
            });
            GoToSystem(data, m_ordinal);
            RealignBarlines(score, level);
            EmfRederiveStaffStarts(data, true);
            EmfRederiveTimeSignatures(data, false);
        }
        if (m_apply[kApplyVisibility]) {
            // The staves of the parts left out go in a second step.
            CEMFScore second(score.GetHeader(), {});
            if (host.BeginWorkCopy(second)) {
                forEachSystem(second, [&] {
                    ApplyEntries(second, CStaffTable(m_systemTable), RowsTable(), Aspects());
                    // For a range the entries are shifted here, system by system; a single system
                    // has it done on the score after the commit.
                    if (!single) EmfShiftStaffEntries(second.GetData(), kEditRow);
                    RelinkArpeggios(&second, kEditRow);
                });
                // Parts can go only after every system has dropped their staves; the edited table
                // tells which parts stay.
                if (removal) {
                    GoToSystem(second.GetData(), m_ordinal);
                    RemoveAbsentParts(second, CStaffTable(m_systemTable));
                }
                if (!host.CommitWorkCopy(second)) return false;
                score.SelectContext();
                GoToSystem(data, m_ordinal);
                RealignBarlines(score, level);
            } else {
                // The first step is in the score: the apply goes on without
                // this one, so that the dialog reloads what the score now holds.
                Tell(kStavesNotRemoved, MsgIcon::Exclamation);
            }
        }
        score.SelectContext();
        GoToSystem(data, m_ordinal);
        if (single) EmfShiftStaffEntries(data, kEditRow);
        ValidateTiesInLevel(score, 32);
    }
    ScoreMidiCalls().Rebuild(data, 0, kWholeRendering);
    return true;
}

ApplyResult SystemManagerModel::RemoveUsedPart(SystemManagerHost& host, int part) {
    if (!Valid(part) || !Shown(part)) return ApplyResult::NotApplied;
    const ControllingSystem controlling = m_controlling;
    const ApplyScope scope = m_scope;
    const auto flags = m_apply;
    // TogglePart works only while the active system's part boxes are on offer, so the mode is
    // switched for the time of the call and put back at the end.
    m_controlling = ControllingSystem::Active;
    m_scope = ApplyScope::All;
    m_apply = {true, false, false, false};
    m_bDataLoss = true;
    const bool wasIn = InSystem(part);
    if (wasIn) TogglePart(part);
    m_apply = {true, false, false, false};
    // The part leaves every system but stays in the table: a second Remove deletes it.
    m_bKeepAbsentParts = true;
    const ApplyResult result = ApplyChanges(host, true);
    m_bKeepAbsentParts = false;
    // After a refused or cancelled apply the part gets its staff back in the edited table, unless
    // it is there already.
    if (result == ApplyResult::NotApplied && wasIn && !InSystem(part)) TogglePart(part);
    m_controlling = controlling;
    m_scope = scope;
    m_apply = flags;
    KeepFlagsEnabled();
    RefreshRows();
    return result;
}

void SystemManagerModel::PrepareApplyToNew() {
    SyncTables();
    // From the active system, the new score shows just the parts this system has, whatever the
    // others show.
    if (!IsSuper()) m_shown = m_inSystem;
    m_apply[kApplyNames] = true;
    m_applyToAll = m_scope == ApplyScope::All;
}

SystemManagerModel::NewScoreTemplate SystemManagerModel::NewScore() const {
    NewScoreTemplate made;
    made.partCount = m_partCount;
    made.shown = m_shown;
    for (std::size_t part = 0; part < made.hidden.size(); ++part)
        for (std::size_t voice = 0; voice < 4; ++voice)
            made.hidden[part][voice] = m_apply[kApplyVisibility] && !m_voiceShown[part][voice];
    for (int box = 0; box < kApplyBoxes; ++box) made.options[static_cast<std::size_t>(box)] = m_apply[static_cast<std::size_t>(box)] ? 1 : 0;
    made.options[4] = m_applyToAll ? 1 : 0;
    made.systemTable.assign(m_systemTable.begin(), m_systemTable.end());
    made.partTable = m_partTable;
    made.staffTypes.assign(m_staffTypes.begin(), m_staffTypes.end());
    made.instruments = m_instruments;
    return made;
}

}  // namespace lyr
