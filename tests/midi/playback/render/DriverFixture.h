#pragma once
// The emission fixture for the rendering driver's own tests: the renderer's
// state fresh for each test, and the store's edits give their barlines
// anchors but render nothing, so that a test renders what it means to.

#include <gtest/gtest.h>

#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/RendererState.h"
#include "tests/midi/playback/render/EmissionFixture.h"

namespace lyr::test {

// The program's calls without the renders that edits ask for.
class AnchorsOnlyScoreMidi : public PlaybackScoreMidi {
public:
    void RenderStaffFrom(ScoreData, int, int) override {}
    void RenderStaff(ScoreData, int, int, int, int, int) override {}
    void Rebuild(ScoreData, int, int) override {}
};

class DriverFixture : public EmissionFixture {
protected:
    void SetUp() override {
        ScoreMidi_State() = ScoreMidiState{};
        EmissionFixture::SetUp();
        if (HasFatalFailure()) return;
        program.reset();
        program.emplace(ScoreMidiSlot(), &anchorsOnly);
    }
    void TearDown() override {
        EmissionFixture::TearDown();
        ScoreMidi_State() = ScoreMidiState{};
        MidiLink_SetLock(false);
    }

    AnchorsOnlyScoreMidi anchorsOnly;
};

}  // namespace lyr::test
