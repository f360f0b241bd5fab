// The program's new score of Score Structure: with a builder active, File
// New with the Score Structure bit has it fill the new document. Two open
// scores joined into one arrangement become a third score window holding
// both scores' parts, titled after the first; the two stay as they were.

#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/StructureBuildCalls.h"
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

TEST(ScoreStructureWiringTest, AJoinedArrangementBecomesAThirdScoreOfBothScoresParts) {
    ShownMessages messages;
    VirtualTimerModule timer;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        for (const char* title : {"First.vov", "Second.vov"}) {
            FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
            QTest::qWait(10);
            if (OpenScoreDocuments().empty()) return ADD_FAILURE() << "no new score", void();
            OpenScoreDocuments().back()->SetTitle(title);
        }
        if (OpenScoreDocuments().size() != 2) return ADD_FAILURE() << "two scores expected", void();
        CEMFDoc& first = *OpenScoreDocuments()[0];
        CEMFDoc& second = *OpenScoreDocuments()[1];
        const ScoreShape firstBefore = ShapeOf(first);
        const ScoreShape secondBefore = ShapeOf(second);

        // Without a builder the document is dropped.
        const std::size_t open = OpenScoreDocuments().size();
        ProgramScoreDocuments documents;
        EXPECT_FALSE(documents.NewScore());
        EXPECT_EQ(OpenScoreDocuments().size(), open);

        CStructureModel model;
        const StructureSource source(documents, model);
        // The second score's score part goes under the first document, which loses its own.
        model.FindItemById(kScoreParts, 1)->parent = 0;
        model.RemoveItem({kDocuments, model.IndexOfId(kDocuments, 1)});
        model.Arrange();
        EXPECT_EQ(model.Validate().code, 0);
        BuildPlan plan;
        EXPECT_EQ(MakeBuildPlan(model, source, documents, plan), "");
        ScoreStructureBuilder builder(documents);
        EXPECT_EQ(builder.Run(plan), 1);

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

}  // namespace
}  // namespace lyr::test
