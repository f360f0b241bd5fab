#pragma once
// A fresh score to import NIFF files into, with the messages the import
// shows recorded (each file kept as a fuzz seed when LYR_NIFF_SEEDS names a
// folder); the header and everything it holds (the history the
// import starts included) are freed at the end with a check for leaks.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <string>

#include "model/score/EMFScore.h"
#include "niff/import/NiffImporter.h"
#include "platform/core/MemBlock.h"
#include "store/blocks/LevelEdits.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/undo/UndoRing.h"
#include "store/cursor/ScoreCursor.h"
#include "tests/niff/NiffTestFiles.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr {

class NiffImportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_liveBefore = MemLiveBlockCount();
        header = EmfAllocScoreHeader();
        ASSERT_TRUE(header);
        ASSERT_TRUE(EmfInitScoreHeader(header));
        SetCurrentScore(header);
        score = std::make_unique<CEMFScore>(header, EmfActiveScore(header));
    }
    void TearDown() override {
        importer.reset();
        score.reset();
        EXPECT_EQ(EmfFreeScoreHeader(header), 1);
        SetCurrentScore({});
        EXPECT_EQ(MemLiveBlockCount(), m_liveBefore) << "blocks were leaked";
    }

    bool Import(const nifftest::File& file) { return ImportBytes(nifftest::Write(file)); }
    bool ImportBytes(NiffBytes bytes) {
        // With LYR_NIFF_SEEDS naming a folder every file is kept there (the reader's fuzz corpus).
        if (const char* seeds = getenv("LYR_NIFF_SEEDS")) {
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            nifftest::Save(std::string(seeds) + "/" + test->name() + "_" + std::to_string(m_saved++) + ".nif", bytes);
        }
        importer = std::make_unique<CNiffImporter>(*score);
        return importer->ImportBytes(std::move(bytes), "x.nif");
    }
    // Every score part gone again, for the next case of a table.
    void Reset() {
        const ScoreData data = score->GetData();
        EmfResetCursor(data, kEditRow);
        while (EmfPartCount(data, kEditRow) > 0 && EmfSeekPart(data, kEditRow, 0)) EmfFreePart(header, data);
        EmfResetCursor(data, kEditRow);
        messages.Clear();
    }
    // Row 0 on the first page of the last score part.
    bool SeekLast() {
        score->ReleaseLevel(kEditRow, layout::kDepthScore);
        const int parts = score->GetPartCount(kEditRow);
        return parts > 0 && score->SeekPart(kEditRow, parts - 1) && score->SeekPage(kEditRow, 0);
    }

    ScoreHeader header;
    std::unique_ptr<CEMFScore> score;
    std::unique_ptr<CNiffImporter> importer;
    test::RecordingMessageSink messages;

private:
    std::size_t m_liveBefore = 0;
    int m_saved = 0;
};

}  // namespace lyr
