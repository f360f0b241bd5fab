#pragma once
// One staff with row 0 on it, and a score object over its score.

#include <memory>

#include "model/score/EMFScore.h"
#include "tests/store/records/StaffStreamFixture.h"

namespace lyr::test {

class StaffScoreFixture : public StaffStreamFixture {
protected:
    void SetUp() override {
        StaffStreamFixture::SetUp();
        score = std::make_unique<CEMFScore>(header, data);
    }
    void TearDown() override {
        score.reset();
        StaffStreamFixture::TearDown();
    }

    std::unique_ptr<CEMFScore> score;
};

}  // namespace lyr::test
