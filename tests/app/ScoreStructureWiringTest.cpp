// The program's new score of Score Structure: with a builder active, File
// New with the Score Structure bit has it fill the new document. Two open
// scores joined into one arrangement become a third score window holding
// both scores' parts, titled after the first; the two stay as they were.
// The same through Edit > Score Structure, its dialog's call scripted.

#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/StructureBuildCalls.h"
#include "app/StructureDialogCalls.h"
#include "app/program/OpenByExtension.h"
#include "document/PartArrangeCommands.h"
#include "document/StructureDialogs.h"
#include "document/EMFDoc.h"
#include "model/score/EditScore.h"
#include "model/score/VoiceTable.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/StaffStream.h"
#include "structure/arranger/BuildPlan.h"
#include "structure/arranger/ScoreStructureBuilder.h"
#include "structure/arranger/StructureSource.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/TwoNewScores.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

using namespace structure;

// The record streams of every staff, and the part count of every score part.
struct ScoreShape {
    std::vector<std::vector<std::uint8_t>> staves;
    std::vector<int> parts;
};

ScoreShape ShapeOf(CEMFDoc& doc) {
    CEMFEditScore& score = *doc.GetScore();
    score.SelectContext();
    const ScoreData data = score.GetData();
    ScoreShape shape;
    EmfResetCursor(data, kScratchRow);
    const int scoreParts = EmfPartCount(data, kScratchRow);
    for (int sp = 0; sp < scoreParts && EmfSeekPart(data, kScratchRow, sp); ++sp) {
        shape.parts.push_back(CVoiceTable(score.GetRowVoiceTable(kScratchRow)).Count());
        for (int page = 0; EmfSeekPage(data, kScratchRow, page); ++page) {
            for (int system = 0; EmfSeekSystem(data, kScratchRow, system); ++system) {
                for (int staff = 0; EmfSeekStaff(data, kScratchRow, staff); ++staff) {
                    const auto stream = StaffStreamView(EmfCurrentStaffBlock(data, kScratchRow)).Stream();
                    shape.staves.emplace_back(stream.begin(), stream.end());
                }
            }
        }
        EmfResetCursor(data, kScratchRow);
    }
    return shape;
}

// The arrangement of the open scores with the second score's score part
// moved under the first document, made into a plan and built.
int JoinAndBuild(StructureDocuments& documents) {
    CStructureModel model;
    const StructureSource source(documents, model);
    model.FindItemById(kScoreParts, 1)->parent = 0;
    model.RemoveItem({kDocuments, model.IndexOfId(kDocuments, 1)});
    model.Arrange();
    EXPECT_EQ(model.Validate().code, 0);
    BuildPlan plan;
    EXPECT_EQ(MakeBuildPlan(model, source, documents, plan), "");
    ScoreStructureBuilder builder(documents);
    return builder.Run(plan);
}

TEST(ScoreStructureWiringTest, AJoinedArrangementBecomesAThirdScoreOfBothScoresParts) {
    ShownMessages messages;
    VirtualTimerModule timer;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        if (!OpenTwoScores(frame)) return ADD_FAILURE() << "two new scores expected", void();
        CEMFDoc& first = *OpenScoreDocuments()[0];
        CEMFDoc& second = *OpenScoreDocuments()[1];
        const ScoreShape firstBefore = ShapeOf(first);
        const ScoreShape secondBefore = ShapeOf(second);

        // Without a builder the document is dropped.
        const std::size_t open = OpenScoreDocuments().size();
        ProgramScoreDocuments documents;
        EXPECT_FALSE(documents.NewScore());
        EXPECT_EQ(OpenScoreDocuments().size(), open);

        EXPECT_EQ(JoinAndBuild(documents), 1);

        EXPECT_EQ(OpenScoreDocuments().size(), 3u);
        if (OpenScoreDocuments().size() == 3) {
            CEMFDoc& built = *OpenScoreDocuments()[2];
            EXPECT_EQ(built.GetTitle(), "First1.vov");
            const ScoreShape joined = ShapeOf(built);
            EXPECT_EQ(joined.parts, (std::vector<int>{firstBefore.parts[0], secondBefore.parts[0]}));
            EXPECT_EQ(joined.staves.size(), firstBefore.staves.size() + secondBefore.staves.size());
            EXPECT_FALSE(AfxGetApp()->m_nAppFlags & appflag::kFromScoreStructure);
        }
        EXPECT_EQ(ShapeOf(first).staves, firstBefore.staves);
        EXPECT_EQ(ShapeOf(second).staves, secondBefore.staves);
        AfxGetApp()->CloseAllDocuments(false);
    });
}

// The Score Structure dialog comes with a dialog of its own; here its call
// is scripted to accept the joining arrangement, and the program builds it.
class ScriptedScoreStructure final : public StructureDialogs {
public:
    bool Has(Kind dialog) const override { return dialog == Kind::ScoreStructure || ProgramStructureDialogs().Has(dialog); }
    bool ScoreStructure(CEMFDoc& /*doc*/) override {
        ProgramScoreDocuments documents;
        built = JoinAndBuild(documents);
        return built > 0;
    }
    bool BuildNewScore(CEMFDoc& doc) override { return ProgramStructureDialogs().BuildNewScore(doc); }
    int built = -1;
};

TEST(ScoreStructureUserTest, EditScoreStructureOpensAThirdScoreWindowOfBothScores) {
    ShownMessages messages;
    VirtualTimerModule timer;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        ScriptedScoreStructure dialog;
        ScopedHook<StructureDialogs> scripted(StructureDialogsSlot(), &dialog);
        if (!OpenTwoScores(frame)) return ADD_FAILURE() << "two new scores expected", void();
        CEMFDoc& first = *OpenScoreDocuments()[0];
        CEMFDoc& second = *OpenScoreDocuments()[1];
        const ScoreShape firstBefore = ShapeOf(first);
        const ScoreShape secondBefore = ShapeOf(second);

        QAction* command = FindMenuAction(frame.menuBar(), cmd::kScoreStructure);
        if (!command) return ADD_FAILURE() << "no Score Structure command", void();
        command->trigger();
        QTest::qWait(10);
        EXPECT_EQ(dialog.built, 1);
        const auto windows = AfxGetApp()->GetOpenDocuments(kMaskScore);
        EXPECT_EQ(windows.size(), 3u);
        if (OpenScoreDocuments().size() == 3) {
            CEMFDoc& built = *OpenScoreDocuments()[2];
            EXPECT_EQ(built.GetTitle(), "First1.vov");
            EXPECT_FALSE(built.GetViews().empty()) << "shown in a window";
            EXPECT_EQ(ShapeOf(built).parts, (std::vector<int>{firstBefore.parts[0], secondBefore.parts[0]}));
        }
        EXPECT_EQ(ShapeOf(first).staves, firstBefore.staves);
        EXPECT_EQ(ShapeOf(second).staves, secondBefore.staves);
        AfxGetApp()->CloseAllDocuments(false);
    });
}

}  // namespace
}  // namespace lyr::test
