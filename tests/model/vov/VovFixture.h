#pragma once
// A score to save (the store fixture's, with a score object over it) and a
// second, empty score header to read files into; every message is recorded.
// Both scores are freed at the end with the leak check of the store fixture.

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <vector>

#include "model/score/EMFScore.h"
#include "platform/core/Progress.h"
#include "model/vov/VovFile.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/undo/UndoRing.h"
#include "tests/store/support/ScoreFixture.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {

class VovFixture : public ScoreFixture {
protected:
    void SetUp() override {
        ScoreFixture::SetUp();
        score = std::make_unique<CEMFScore>(header, data);
    }

    void TearDown() override {
        DropTarget();
        score.reset();
        EmfFreeControllerBlock(data);
        ScoreFixture::TearDown();
    }

    // The score object files are read into (a header of its own, made on first use).
    CEMFScore& Target() {
        if (!target) {
            targetHeader = EmfAllocScoreHeader();
            target = std::make_unique<CEMFScore>(targetHeader, ScoreData{});
        }
        return *target;
    }
    ScoreData TargetData() { return Target().GetData(); }
    void DropTarget() {
        target.reset();
        if (targetHeader) EmfFreeScoreHeader(targetHeader);
        targetHeader = {};
        SetCurrentScore(header);
    }

    std::vector<std::uint8_t> Write(const DrumSegmentList* plan = nullptr) {
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(WriteScoreBytes(*score, plan, bytes), 1);
        return bytes;
    }
    // Reads into a fresh target each time.
    int Read(std::span<const std::uint8_t> bytes, DrumSegmentList* plan = nullptr, int* version = nullptr) {
        DropTarget();
        return ReadScoreBytes(Target(), bytes, plan, version);
    }

    // The bytes of a block of a score data block, reached without cursor rows.
    static std::span<std::uint8_t> PartOf(ScoreData d, int part) {
        return ChildrenOfBlock(d.Bytes(), layout::kLevelPart).Child(part).Bytes();
    }
    static std::span<std::uint8_t> PageOf(ScoreData d, int part, int page) {
        return ChildrenOfBlock(PartOf(d, part), layout::kLevelPage).Child(page).Bytes();
    }
    static std::span<std::uint8_t> SystemOf(ScoreData d, int part, int page, int system) {
        return ChildrenOfBlock(PageOf(d, part, page), layout::kLevelSystem).Child(system).Bytes();
    }
    static std::span<std::uint8_t> StaffOf(ScoreData d, int part, int page, int system, int staff) {
        return ChildrenOfBlock(SystemOf(d, part, page, system), layout::kLevelStaff).Child(staff).Bytes();
    }

    // The texts of the messages shown so far.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Message& m : messages.Messages()) texts.push_back(m.text);
        return texts;
    }

    RecordingMessageSink messages;
    std::unique_ptr<CEMFScore> score;
    ScoreHeader targetHeader;
    std::unique_ptr<CEMFScore> target;
};

}  // namespace lyr::test
