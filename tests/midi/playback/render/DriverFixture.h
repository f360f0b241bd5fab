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

}  // namespace lyr::test
