#pragma once
// The emission fixture for the rendering driver's own tests: the renderer's
// state fresh for each test.

#include <gtest/gtest.h>

#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/RendererState.h"
#include "tests/midi/playback/render/EmissionFixture.h"

namespace lyr::test {

class DriverFixture : public EmissionFixture {
protected:
    void SetUp() override {
        ScoreMidi_State() = ScoreMidiState{};
        EmissionFixture::SetUp();
    }
    void TearDown() override {
        EmissionFixture::TearDown();
        ScoreMidi_State() = ScoreMidiState{};
        MidiLink_SetLock(false);
    }
};

// The driver fixture with the program's score-playback calls as they are:
// the store's edits render.
class ProgramDriverFixture : public DriverFixture {
protected:
    void SetUp() override {
        DriverFixture::SetUp();
        if (HasFatalFailure()) return;
        program.reset();
        program.emplace(ScoreMidiSlot(), &ProgramScoreMidi());
    }
};

}  // namespace lyr::test
