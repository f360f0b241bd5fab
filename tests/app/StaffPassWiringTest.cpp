// The staff passes as the program wires them: each pass of the clean-up
// after a recognition reaches its own pass, the recognition option "Join
// Offset Voices" sets the distance Join Voices runs with, the Transpose
// command removes orphan tie ends before it transposes (its run a fake), and
// the tables answer that Join Voices and Error Check are built.

#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <span>
#include <vector>

#include "app/MainFrame.h"
#include "app/program/OpenByExtension.h"
#include "document/EMFDoc.h"
#include "document/ScoreCommandIds.h"
#include "document/ScoreToolDialogs.h"
#include "document/StemCommands.h"
#include "document/WholeScoreCommands.h"
#include "document/StructureCommandHooks.h"
#include "document/StructureDialogs.h"
#include "model/elements/ScoreElement.h"
#include "model/score/DocumentSettings.h"
#include "model/score/EditScore.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "store/cursor/CursorRow.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// Records laid raw into the first staff of a new score, row 0 on that staff.
struct RawStaff {
    CEMFDoc& doc;

    ScoreData Data() const {
        doc.GetScore()->SelectContext();
        return doc.GetScore()->GetData();
    }
    void OnFirstStaff() const {
        const ScoreData data = Data();
        EmfResetCursor(data, 0);
        EmfSeekPart(data, 0, 0);
        EmfSeekPage(data, 0, 0);
        EmfSeekSystem(data, 0, 0);
        EmfSeekStaff(data, 0, 0);
    }
    std::span<std::uint8_t> Record(int offset) const {
        return RecordSpanOf(CScoreElement(doc.GetScore(), 0, offset).GetData());
    }
    int Send() const { return EmfStaffStreamView(Data(), 0).SendOffset(); }
    // A record of `type` before the record at `before`, its box from left to right over the staff.
    int Insert(int before, int type, int left = 0, int right = 0) const {
        OnFirstStaff();
        CursorRow(Data(), 0).SetCurrentRecord(before);
        if (EmfInsertRecord(Data(), 0, TypeSize(type), type) == nullptr) return -1;
        if (TypeHasBox(type)) WriteRect16(Record(before), rec::hdr::kBoxOffset, {static_cast<std::int16_t>(left), 0, static_cast<std::int16_t>(right), 40});
        return before;
    }
    // A chord of one stem and one note before the record at `before`; the chord's offset.
    int Chord(int before, int left, int direction = rec::stem::kStemUp) const {
        const int note = Insert(before, kTypeNote);
        const int stem = Insert(note, kTypeStem, left, left + 4);
        SetField(Record(stem), rec::stem::kStemBits, 1 << 4 | direction);
        SetField(Record(stem), rec::stem::kDuration, 4);
        const int chord = Insert(stem, kTypeVrte, left, left + 12);
        SetField(Record(chord), rec::vrte::kStemCount, 1);
        return chord;
    }
    std::vector<int> Types() const {
        OnFirstStaff();
        std::vector<int> types;
        const StaffStreamView view = EmfStaffStreamView(Data(), 0);
        for (int at = 0; at >= 0; at = view.NextRecord(at)) types.push_back(view.TypeAt(at));
        return types;
    }
    int Count(int type) const {
        int count = 0;
        for (int t : Types()) count += t == type;
        return count;
    }
};

CEMFDoc* NewScore(CMainFrame& frame) {
    FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
    QTest::qWait(10);
    const auto docs = AfxGetApp()->GetOpenDocuments(kMaskScore);
    return docs.empty() ? nullptr : dynamic_cast<CEMFDoc*>(docs.back());
}

TEST(StaffPassWiringTest, EachCleanUpStepRunsItsOwnPass) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    struct Case {
        const char* name;
        StructurePass pass;
        // Lays the records out; answers a check of what the pass did.
        std::function<std::function<bool()>(RawStaff&)> setUp;
    };
    const std::vector<Case> cases = {
        {"chords laid out: the system end behind the staff", StructurePass::ChordLayout,
         [](RawStaff& staff) -> std::function<bool()> {
             staff.OnFirstStaff();
             const int end = staff.Send();
             SetField(staff.Record(end), rec::hdr::kBoxLeft, 100);
             return [&staff, end] { return GetField(staff.Record(end), rec::hdr::kBoxLeft) > 100; };
         }},
        {"signature chords deleted", StructurePass::StaffGeometry,
         [](RawStaff& staff) -> std::function<bool()> {
             staff.OnFirstStaff();
             const int before = staff.Count(kTypeVrte);
             staff.Chord(EmfStaffStreamView(staff.Data(), 0).NextRecord(0), 5);
             return [&staff, before] { return staff.Count(kTypeVrte) == before; };
         }},
        {"broken slurs: a slur ending at the first chord deleted", StructurePass::TieLink,
         [](RawStaff& staff) -> std::function<bool()> {
             staff.OnFirstStaff();
             const int first = EmfStaffStreamView(staff.Data(), 0).NextRecord(0);
             const int end = staff.Insert(first, kTypeSluEnd);
             SetField(staff.Record(end), rec::curve::kLinkId, 5);
             staff.Chord(end, 30);
             const int slur = staff.Insert(first, kTypeSlur, 20, 60);
             SetField(staff.Record(slur), rec::curve::kLinkId, 5);
             return [&staff] { return staff.Count(kTypeSlur) == 0 && staff.Count(kTypeSluEnd) == 0; };
         }},
        {"slurs lifted over beams", StructurePass::ElementRect,
         [](RawStaff& staff) -> std::function<bool()> {
             staff.OnFirstStaff();
             const int end = staff.Insert(staff.Send(), kTypeSluEnd);
             SetField(staff.Record(end), rec::curve::kLinkId, 6);
             const int slur = staff.Insert(end, kTypeSlur, 1000, 1200);
             SetField(staff.Record(slur), rec::curve::kLinkId, 6);
             const int ys[] = {30, 16, 16, 30}, xs[] = {1000, 1050, 1150, 1200};
             for (int i = 0; i < 4; ++i) {
                 SetField(staff.Record(slur), CurvePointX(i), xs[i]);
                 SetField(staff.Record(slur), CurvePointY(i), ys[i]);
             }
             const int beam = staff.Insert(slur, kTypeBeam, 1040, 1160);
             SetField(staff.Record(beam), rec::hdr::kBoxTop, 10);
             SetField(staff.Record(beam), rec::hdr::kBoxBottom, 20);
             return [&staff] {
                 const StaffStreamView view = EmfStaffStreamView(staff.Data(), 0);
                 for (int at = 0; at >= 0; at = view.NextRecord(at)) {
                     if (view.TypeAt(at) == kTypeSlur) return GetField(staff.Record(at), CurvePointY(1)) == 10;
                 }
                 return false;
             };
         }},
        {"accidentals moved between the stems of a chord", StructurePass::StaffScan,
         [](RawStaff& staff) -> std::function<bool()> {
             staff.OnFirstStaff();
             const int b = staff.Insert(staff.Send(), kTypeNote);
             const int down = staff.Insert(b, kTypeStem, 1010, 1014);
             const int a = staff.Insert(down, kTypeNote);
             const int up = staff.Insert(a, kTypeStem, 1000, 1004);
             const int chord = staff.Insert(up, kTypeVrte, 1000, 1020);
             SetField(staff.Record(chord), rec::vrte::kStemCount, 2);
             // Offsets after the inserts: chord, up stem, note A, down stem, note B.
             const StaffStreamView view = EmfStaffStreamView(staff.Data(), 0);
             const int stemUp = view.NextRecord(chord), noteA = view.NextRecord(stemUp);
             const int stemDown = view.NextRecord(noteA), noteB = view.NextRecord(stemDown);
             SetField(staff.Record(stemUp), rec::stem::kStemBits, 1 << 4 | rec::stem::kStemUp);
             SetField(staff.Record(stemDown), rec::stem::kStemBits, 1 << 4 | rec::stem::kStemDown);
             for (int note : {noteA, noteB}) SetField(staff.Record(note), rec::note::kStep, 132);
             SetField(staff.Record(noteB), rec::note::kAccidental, rec::note::kSharp);
             return [&staff, noteA] { return GetField(staff.Record(noteA), rec::note::kAccidental) == rec::note::kSharp; };
         }},
    };
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            CEMFDoc* doc = NewScore(frame);
            if (doc == nullptr) return ADD_FAILURE() << "no new score", void();
            RawStaff staff{*doc};
            const std::function<bool()> done = c.setUp(staff);
            EXPECT_FALSE(done());
            StructureDialog().RunPass(*doc, c.pass);
            staff.OnFirstStaff();
            EXPECT_TRUE(done());
            AfxGetApp()->CloseAllDocuments(false);
            QTest::qWait(5);
        }
    });
}

TEST(StaffPassWiringTest, JoinOffsetVoicesSetsTheDistanceFromTheNoteheadWidth) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        EXPECT_TRUE(HasStructureDialog(StructureDialogs::Kind::JoinVoices));
        EXPECT_TRUE(ScoreToolDialog().Has(ScoreToolDialogs::Kind::ErrorCheck));
        struct Case {
            int option;
            int distance;
        };
        // 0 "Never" leaves the remembered distance; 3 "Within 1/2 of a notehead" of 20 is 10.
        for (const Case& c : {Case{0, 7}, Case{1, 2}, Case{3, 10}}) {
            SCOPED_TRACE(c.option);
            CEMFDoc* doc = NewScore(frame);
            if (doc == nullptr) return ADD_FAILURE() << "no new score", void();
            JoinVoicesDistance() = 7;
            const std::uint8_t saved = DocumentSettings().Byte(46);
            DocumentSettings().SetByte(46, static_cast<std::uint8_t>(c.option));
            doc->m_nRecognizedSpacing = 20;
            doc->TidyUpAfterRecognition();
            DocumentSettings().SetByte(46, saved);
            EXPECT_EQ(JoinVoicesDistance(), c.distance);
            AfxGetApp()->CloseAllDocuments(false);
            QTest::qWait(5);
        }
    });
}

// The Transpose sheet answered OK, the transposition itself a fake that
// records which tie ends it found.
class OkTransposeSheet : public ScoreToolDialogs {
public:
    bool Transpose(CEMFScore& /*score*/, TransposeChoices& /*choices*/) override { return true; }
};

TEST(StaffPassWiringTest, TransposeRemovesOrphanTieEndsBeforeItRunsAndKeepsTiesAcrossSystems) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        CEMFDoc* doc = NewScore(frame);
        if (doc == nullptr) return ADD_FAILURE() << "no new score", void();
        RawStaff staff{*doc};
        // An orphan end on system 0's first staff; a tie from its end into system 1.
        staff.OnFirstStaff();
        const int orphan = staff.Insert(staff.Send(), kTypeTieEnd);
        SetField(staff.Record(orphan), rec::curve::kLinkId, 901);
        const int start = staff.Insert(staff.Send(), kTypeTieb);
        SetField(staff.Record(start), rec::curve::kLinkId, 902);
        const ScoreData data = staff.Data();
        ASSERT_TRUE(EmfSeekSystem(data, 0, 1) && EmfSeekStaff(data, 0, 0)) << "a new score has a second system";
        CursorRow(data, 0).SetCurrentRecord(EmfStaffStreamView(data, 0).SendOffset());
        ASSERT_NE(EmfInsertRecord(data, 0, TypeSize(kTypeTieEnd), kTypeTieEnd), nullptr);
        const int crossing = EmfStaffStreamView(data, 0).SendOffset() - TypeSize(kTypeTieEnd);
        SetField(RecordSpanOf(CScoreElement(doc->GetScore(), 0, crossing).GetData()), rec::curve::kLinkId, 902);

        std::vector<int> endsAtRun;
        class RecordingRun : public StructureCommandHooks {
        public:
            RecordingRun(StructureCommandHooks& program, RawStaff& staff, std::vector<int>& ends)
                : m_program(program), m_staff(staff), m_ends(ends) {}
            void JoinVoicesRun(CEMFScore& score) override { m_program.JoinVoicesRun(score); }
            TransposeOutcome Transpose(CEMFScore&, const TransposeRequest&) override {
                m_ends.push_back(m_staff.Count(kTypeTieEnd));
                return {};
            }

        private:
            StructureCommandHooks& m_program;
            RawStaff& m_staff;
            std::vector<int>& m_ends;
        } run(StructureCommands(), staff, endsAtRun);
        OkTransposeSheet sheet;
        ScopedHook<ScoreToolDialogs> sheetGuard(ScoreToolDialogsSlot(), &sheet);
        ScopedHook<StructureCommandHooks> runGuard(StructureCommandSlot(), &run);
        doc->OnCmdMsg(cmd::kTranspose, CmdCode::Command, nullptr);
        EXPECT_EQ(endsAtRun, std::vector<int>{0}) << "the orphan went before the run";
        EXPECT_EQ(staff.Count(kTypeTieb), 1);
        ASSERT_TRUE(EmfSeekSystem(data, 0, 1) && EmfSeekStaff(data, 0, 0));
        int crossingEnds = 0;
        const StaffStreamView view = EmfStaffStreamView(data, 0);
        for (int at = 0; at >= 0; at = view.NextRecord(at)) crossingEnds += view.TypeAt(at) == kTypeTieEnd;
        EXPECT_EQ(crossingEnds, 1) << "the tie into system 1 keeps its end";
        AfxGetApp()->CloseAllDocuments(false);
    });
}

}  // namespace
}  // namespace lyr::test
