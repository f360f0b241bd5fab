#pragma once
// The measure fixture with what the emission tests read back: a measure of
// the staff (in the treble clef) collected, timed and emitted as the
// renderer does, and the objects of the part track and of the conductor
// track.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "midi/playback/render/MeasureEmission.h"
#include "midi/playback/render/TimePositions.h"
#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiSpanEvents.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "tests/midi/playback/render/MeasureFixture.h"

namespace lyr::test {

class EmissionFixture : public MeasureFixture {
public:
    struct Controller {
        std::int32_t tick;
        int value;
        bool operator==(const Controller&) const = default;
    };
    struct Tempo {
        std::int32_t tick;
        std::uint32_t value;
        int percent;
        bool operator==(const Tempo&) const = default;
    };

protected:
    void SetUp() override {
        MeasureFixture::SetUp();
        if (HasFatalFailure()) return;
        BuildStaves(staves);
        Clef(20, rec::clef::kTreble);
    }

    // The measure that the record at `opening` opens, collected and timed
    // as the renderer does.
    std::unique_ptr<ScoreMidiWork> Timed(int opening, const ScoreMidiContext& ctx) {
        auto work = std::make_unique<ScoreMidiWork>();
        EXPECT_EQ(Collect(*work, opening, &ctx), 1);
        EXPECT_EQ(ScoreMidi_ComputeTimes(ctx, *work, kEditRow, Block()), 1);
        return work;
    }
    std::unique_ptr<ScoreMidiWork> Timed(int opening) { return Timed(opening, Context()); }
    int staves = 1;  // of the system

    int Emit(ScoreMidiWork& work, const ScoreMidiContext& ctx) {
        return ScoreMidi_EmitMeasure(ctx, kEditRow, Block(), work, nullptr);
    }
    int Emit(ScoreMidiWork& work) { return Emit(work, Context()); }

    // The n-th note record of the staff; its stem is the last stem before it.
    int NoteRecord(int n) const { return Find(tag::kNote, n); }
    int StemRecord(int n) const { return Find(tag::kStem, n); }

    template <typename Visit>
    void ForEachObject(CMidiTrack* track, Visit visit) const {
        if (!track) return;
        MidiNode pos = track->m_objects.Head();
        while (CMidiEvent* event = track->StepEvent(pos, true)) visit(*event);
    }
    // The controller's changes on the output slot of the part track.
    std::vector<Controller> Controllers(int controller, int slot = 0) const {
        std::vector<Controller> found;
        ForEachObject(Track(), [&](CMidiEvent& event) {
            const CControlChangeEvent* change = AsControlChangeEvent(&event);
            if (change && change->Controller() == controller && change->m_byChannel == slot)
                found.push_back({event.GetAbsTime(), change->Value()});
        });
        return found;
    }
    std::vector<Tempo> Tempi() const {
        std::vector<Tempo> found;
        ForEachObject(link->Linked().Song().GetTrack(0), [&](CMidiEvent& event) {
            auto* meta = dynamic_cast<CMetaEvent*>(&event);
            if (meta && meta->IsMetaType(CMetaEvent::kTempo))
                found.push_back({event.GetAbsTime(), meta->TempoValue(), meta->m_byPercent});
        });
        return found;
    }
    const CNoteEvent* NoteOn(int n) const {
        const CNoteEvent* found = nullptr;
        int seen = 0;
        ForEachObject(Track(), [&](CMidiEvent& event) {
            const CNoteEvent* note = event.AsNoteEvent();
            if (note && note->IsNoteOn() && seen++ == n) found = note;
        });
        return found;
    }
};

inline void PrintTo(const EmissionFixture::Controller& c, std::ostream* out) {
    *out << c.value << " at " << c.tick;
}
inline void PrintTo(const EmissionFixture::Tempo& t, std::ostream* out) {
    *out << "tempo " << t.value << " (" << t.percent << "%) at " << t.tick;
}

}  // namespace lyr::test
