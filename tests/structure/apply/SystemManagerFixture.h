#pragma once
// A score document of one score part with three parts on one page of two
// systems of three staves, a System Manager model on its first system, and
// a host over the document whose work copies can be refused and whose loss
// question answers as the test says.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/EMFDoc.h"
#include "document/ScoreToolDialogs.h"
#include "document/SetupCommands.h"
#include "model/score/StaffTable.h"
#include "model/score/ViewSettings.h"
#include "model/setup/NewScoreSettings.h"
#include "model/vov/ScoreTempFiles.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"
#include "structure/apply/SystemManagerHost.h"
#include "structure/apply/SystemManagerModel.h"
#include "tests/document/ScoreDocFixture.h"

namespace lyr::test {

class DocumentHost : public SystemManagerHost {
public:
    explicit DocumentHost(CEMFDoc& doc) : m_doc(doc) {}
    bool BeginWorkCopy(CEMFScore& work) override {
        ++begun;
        return !refuse && m_doc.BeginWorkCopy(work);
    }
    bool CommitWorkCopy(CEMFScore& work) override {
        ++committed;
        return m_doc.CommitWorkCopy(work, true);
    }
    bool WorkCopyAbandoned() const override { return m_doc.m_bWorkCopyUndone; }
    void CompleteShownStaves(CEMFScore& score, std::span<const std::uint8_t> kept,
                             std::span<const std::uint8_t> added) override {
        FillNewStaffStarts(score, kept, added);
    }
    LossAnswer AskDataLoss(bool& dontAskAgain) override {
        ++asked;
        dontAskAgain = false;
        return answer;
    }

    bool refuse = false;
    LossAnswer answer = LossAnswer::Apply;
    int begun = 0, committed = 0, asked = 0;

private:
    CEMFDoc& m_doc;
};

// The New Document dialog answered with three staves a system, one part each.
class ThreePartNewScore : public ScoreToolDialogs {
public:
    bool NewScore(NewScoreMode, const CEMFScore*, NewScoreSettings& settings) override {
        settings.stavesPerSystem = 3;
        settings.systems = 2;
        const CStaffTable parts(settings.parts);
        const int have = parts.Count();
        for (int i = have; i < 3; ++i) parts.InsertCopy(i, std::max(have - 1, 0), parts);
        parts.SetCount(3);
        for (int i = 0; i < 3; ++i) {
            parts.SetPartNumber(i, i);
            parts.SetEntryNumber(i, i);
        }
        return true;
    }
};

class SystemManagerFixture : public ScoreDocFixture {
protected:
    void SetUp() override {
        ScoreDocFixture::SetUp();
        m_savedApp = AppSettingsBlock();
        // Ask before an apply that may lose notes.
        AppSettingsBlock().SetDWord(0, AppSettingsBlock().DWord(0) | 0x1000);
        doc = &NewScoreDoc();
        ASSERT_NE(doc->GetScore(), nullptr);
        host = std::make_unique<DocumentHost>(*doc);
        ASSERT_TRUE(GoToSystem(0, 0));
    }
    void TearDown() override {
        host.reset();
        AppSettingsBlock() = m_savedApp;
        ScoreDocFixture::TearDown();
    }

    bool GoToSystem(int page, int system) {
        SetCurrentScore(doc->GetHeader());
        const ScoreData data = doc->GetScore()->GetData();
        EmfResetCursor(data, kEditRow);
        return EmfSeekPart(data, kEditRow, 0) && EmfSeekPage(data, kEditRow, page) &&
               EmfSeekSystem(data, kEditRow, system) && EmfSeekStaff(data, kEditRow, 0);
    }
    // The part numbers of the staves of a system.
    std::vector<int> PartsOf(int page, int system) {
        std::vector<int> parts;
        if (!GoToSystem(page, system)) return parts;
        const ScoreData data = doc->GetScore()->GetData();
        const CStaffTable table(EmfCurrentStaffTable(data, kEditRow));
        const int staves = EmfStaffCount(data, kEditRow);
        for (int i = 0; i < staves; ++i) parts.push_back(i < table.Count() ? table.PartNumber(i) : -1);
        return parts;
    }
    // A chord of one stem of `voice` with one note on a staff of system (0, 0), counted
    // among the staff's notes of that voice; the stem's offset.
    int AddNote(int staffIndex, int voice) {
        if (!GoToSystem(0, 0) || !EmfSeekStaff(doc->GetScore()->GetData(), kEditRow, staffIndex)) return -1;
        const int chord = Append(kTypeVrte);
        const int stem = Append(kTypeStem);
        Append(kTypeNote);
        SetField(Record(chord), rec::vrte::kStemCount, 1);
        SetField(Record(stem), rec::stem::kStemBits, 1 << 4);
        SetField(Record(stem), rec::stem::kVoice, voice);
        // The staff counts the voice's notes, as note entry does.
        const auto block = EmfCurrentStaffBlock(doc->GetScore()->GetData(), kEditRow);
        const std::size_t counter = layout::staff::kVoiceCounters + 2 * static_cast<std::size_t>(voice);
        fld::SetU16(block, counter, static_cast<std::uint16_t>(fld::U16(block, counter) + 1));
        return stem;
    }
    // A chord of one note from `left` to `right` (staff units) on a staff of system (0, 0).
    int AddChordAt(int staffIndex, int left, int right) {
        if (!GoToSystem(0, 0) || !EmfSeekStaff(doc->GetScore()->GetData(), kEditRow, staffIndex)) return -1;
        const int chord = Append(kTypeVrte);
        const int stem = Append(kTypeStem);
        Append(kTypeNote);
        for (int at : {chord, stem}) {
            WriteRect16(Record(at), rec::hdr::kBoxOffset,
                        {static_cast<std::int16_t>(left), 0, static_cast<std::int16_t>(right), 40});
        }
        SetField(Record(chord), rec::vrte::kStemCount, 1);
        SetField(Record(stem), rec::stem::kStemBits, 1 << 4);
        SetField(Record(stem), rec::stem::kDuration, 4);
        return chord;
    }
    // The record at an offset of row 0's staff.
    std::span<std::uint8_t> Record(int at) {
        return EmfCurrentStaffBlock(doc->GetScore()->GetData(), kEditRow)
            .subspan(layout::staff::kStream + static_cast<std::size_t>(at));
    }
    int PartCount() {
        GoToSystem(0, 0);
        return CStaffTable(doc->GetScore()->GetRowVoiceTable(kEditRow).first(layout::stafftable::kSize)).Count();
    }
    void Open(bool super = false) {
        ASSERT_TRUE(GoToSystem(0, 0));
        model.Open(*doc->GetScore(), super);
    }
    int UndoAll() {
        int steps = 0;
        while (doc->CanUndo() && steps < 20) {
            doc->OnEditUndo();
            ++steps;
        }
        return steps;
    }

    // Whole-score undo steps are written to temporary files, as in the program.
    ScopedHook<ScoreFileHooks> files{ScoreFileSlot(), &ScoreTempFileHooks()};
    ThreePartNewScore newScore;
    ScopedHook<ScoreToolDialogs> newScoreGuard{ScoreToolDialogsSlot(), &newScore};
    CEMFDoc* doc = nullptr;
    std::unique_ptr<DocumentHost> host;
    SystemManagerModel model;

private:
    // Appends a record before the "send" of row 0's staff; its offset.
    int Append(int type) {
        const ScoreData data = doc->GetScore()->GetData();
        const int at = fld::U16(EmfCurrentStaffBlock(data, kEditRow), layout::staff::kSendOffset);
        CursorRow(data, kEditRow).SetCurrentRecord(at);
        return EmfInsertRecord(data, kEditRow, TypeSize(type), type) != nullptr ? at : -1;
    }

    ApplicationSettingsBlock m_savedApp;
};

}  // namespace lyr::test
