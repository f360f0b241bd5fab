#pragma once
// One track (number 1) of the recording document, with helpers that build its
// content and read it back in list order.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/core/MemBlock.h"
#include "tests/midi/sequencer/RecordingMidiHooks.h"
#include "tests/midi/sequencer/TestEvent.h"
#include "tests/midi/sequencer/TestNodes.h"

namespace lyr::test {

// Every block allocated during the test is freed once its objects are gone.
struct LiveBlocksCheck {
    std::size_t before = MemLiveBlockCount();
    ~LiveBlocksCheck() { EXPECT_EQ(MemLiveBlockCount(), before); }
};

class SequencerTest : public ::testing::Test {
protected:
    SequencerTest() {
        track.m_nNumber = 1;
        hooks.m_tracks[1] = &track;
    }
    void TearDown() override { MemFailNextAllocations(0); }

    // Appends a copy at the tail (no ordering, no hooks); its node.
    MidiNode Append(TestEvent event) { return event.AddToTrack(track, false, kEndNode); }
    // Appends events at these times with ids 1, 2, ...
    void AppendTimes(std::initializer_list<std::int32_t> times) {
        int id = 1;
        for (std::int32_t time : times) Append(TestEvent(id++, time));
    }

    TestEvent* At(MidiNode node) const { return dynamic_cast<TestEvent*>(track.EventAt(node)); }
    TestEvent* WithId(int id) const {
        MidiNode pos = track.m_objects.Head();
        while (CMidiEvent* event = track.StepEvent(pos, true)) {
            auto* test = dynamic_cast<TestEvent*>(event);
            if (test && test->m_nId == id) return test;
        }
        return nullptr;
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        MidiNode pos = track.m_objects.Head();
        while (CMidiEvent* event = track.StepEvent(pos, true)) ids.push_back(dynamic_cast<TestEvent*>(event)->m_nId);
        return ids;
    }
    std::vector<std::int32_t> Times() const {
        std::vector<std::int32_t> times;
        MidiNode pos = track.m_objects.Head();
        while (CMidiEvent* event = track.StepEvent(pos, true)) times.push_back(event->GetAbsTime());
        return times;
    }

    LiveBlocksCheck blocks;
    // View items for events of the track: they outlive the track, which releases them.
    std::array<MidiViewItem, 3> views;
    RecordingMidiHooks hooks;
    ScopedMidiSequencerHooks install{&hooks};
    CMidiTrack track;
};

}  // namespace lyr::test
