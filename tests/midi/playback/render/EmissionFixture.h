#pragma once
// The measure fixture with what the emission tests read back: the work area
// of a measure filled by hand from the staff's records (its chords as
// positions one after the other, each stem a lane), the emission run on it,
// and the objects of the part track and of the conductor track.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "midi/playback/render/MeasureEmission.h"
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
        BuildStaves();
    }

    // The measure from the record at `opening` to the one at `closing`: a
    // position per chord starting at the given ticks (in the treble clef
    // and the key given), a lane per stem lasting its value and dots.
    std::unique_ptr<ScoreMidiWork> ByHand(int opening, int closing, const std::vector<std::int32_t>& ticks,
                                          int key = 0) {
        auto work = std::make_unique<ScoreMidiWork>();
        work->row = kEditRow;
        work->part = static_cast<std::int16_t>(Part());
        work->opening = static_cast<std::uint16_t>(opening);
        work->closing = static_cast<std::uint16_t>(closing);
        work->openingAnchor = AnchorOf(opening);
        work->closingAnchor = AnchorOf(closing);
        const StaffStreamView view(Block());
        WorkPosition* position = nullptr;
        WorkSlot* slot = nullptr;
        int count = 0;
        for (int at = view.NextRecord(opening); at >= 0 && at < closing; at = view.NextRecord(at)) {
            const std::uint32_t tag = view.TagAt(at);
            if (tag == tag::kVrte || tag == tag::kGrcn) {
                position = &work->positions[static_cast<std::size_t>(count)];
                position->chord = static_cast<std::uint16_t>(at);
                position->grace = tag == tag::kGrcn ? 1 : 0;
                position->start = ticks.at(static_cast<std::size_t>(count)) * kRenderUnit;
                position->clef = rec::clef::kTreble;
                position->key = static_cast<std::int8_t>(key);
                ++count;
            } else if (tag == tag::kStem && position) {
                slot = &position->slots[position->laneCount++];
                slot->stem = static_cast<std::uint16_t>(at);
                const int code = Field(at, rec::stem::kDuration) & rec::stem::kValueMask;
                slot->code = static_cast<std::uint8_t>(code);
                slot->beams = static_cast<std::uint8_t>(code > 4 ? code - 4 : 0);
                if ((Field(at, rec::stem::kStemBits) >> 4) == 0) slot->flags |= kSlotRest;
                if (Field(at, rec::stem::kVoice) & rec::stem::kExplicitVoice) slot->flags |= kSlotExplicitVoice;
                const std::int32_t value = (1536 >> code) * kRenderUnit;
                for (int dot = 0; dot <= (Field(at, rec::stem::kDots) & 0x0F); ++dot) slot->duration += value >> dot;
                work->measureEnd = std::max(work->measureEnd, position->start + slot->duration);
            } else if (tag == tag::kNote && slot && (Field(at, rec::note::kTies) & 0x80)) {
                slot->flags |= kSlotTiedOn;
            }
        }
        work->positionCount = static_cast<std::int16_t>(count);
        return work;
    }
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
