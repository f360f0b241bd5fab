#pragma once
// A new MIDI document (two tracks, 4/4 at 384 ticks a whole note, snap a
// sixteenth) whose song the edit tests change, with helpers that put notes
// into a track and read the track back.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidUndoList.h"

namespace lyr::test {

class SongEditFixture : public ::testing::Test {
public:
    void SetUp() override {
        doc = std::make_unique<CMidDoc>();
        doc->MakeCurrent();
        ASSERT_EQ(doc->m_Song.InitNew(), 1);
        doc->RebuildMeasureTable();
    }
    void TearDown() override { doc.reset(); }

    CMidiSong& Song() { return doc->m_Song; }
    CMidiTrack& Track(int n = 1) { return *doc->m_Song.GetTrack(n); }

    // A note inserted in time order (overlaps kept as they come); its note-on.
    CNoteEvent* AddNote(CMidiTrack& track, std::uint8_t pitch, std::int32_t on, std::int32_t off,
                        std::uint8_t channel = 0, std::uint8_t velocity = 100) {
        const bool keep = doc->m_timeBase.keepLinkedNotes;
        doc->m_timeBase.keepLinkedNotes = true;
        CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        note.m_byPitch = pitch;
        note.m_byChannel = channel;
        note.m_byVelocity = velocity;
        note.SetAbsTime(on);
        const MidiNode node = note.InsertNote(track, true, false, kEndNode, off - on, false, false);
        doc->m_timeBase.keepLinkedNotes = keep;
        return node ? track.EventAt(node)->AsNoteEvent() : nullptr;
    }
    // A note's two halves appended at the tail as they are (no ordering, no
    // pairing rules), on the drum channel: a drum track of notes without length.
    static void AppendNote(CMidiTrack& track, std::uint8_t pitch, std::int32_t on, std::int32_t off) {
        CNoteEvent half(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        half.m_byPitch = pitch;
        half.m_byChannel = 9;
        CNoteEvent* halves[2] = {};
        for (int n = 0; n < 2; ++n) {
            half.SetNoteOn(n == 0);
            half.SetAbsTime(n == 0 ? on : off);
            halves[n] = dynamic_cast<CNoteEvent*>(half.Clone());
            ASSERT_TRUE(halves[n]);
            ASSERT_TRUE(halves[n]->CMidiEvent::LinkIntoTrack(track, false, kNoNode));
            halves[n]->AddChannelUse(track);
        }
        halves[0]->m_pPartner = halves[1];
        halves[1]->m_pPartner = halves[0];
    }

    // The notes of a track in list order as "pitch:on-off" (note-ons only),
    // and whether the list is in time order.
    static std::vector<std::string> Notes(const CMidiTrack& track) {
        std::vector<std::string> notes;
        MidiNode pos = track.m_objects.Head();
        while (const CMidiEvent* event = track.StepEvent(pos, true)) {
            if (!event->IsNote() || !event->IsNoteOn()) continue;
            const CMidiEvent* off = event->GetNoteOff();
            notes.push_back(std::to_string(event->GetPitch()) + ":" + std::to_string(event->GetAbsTime()) + "-" +
                            (off ? std::to_string(off->GetAbsTime()) : std::string("?")));
        }
        return notes;
    }
    static bool InTimeOrder(const CMidiTrack& track) {
        std::int32_t last = 0;
        MidiNode pos = track.m_objects.Head();
        while (const CMidiEvent* event = track.StepEvent(pos, true)) {
            if (event->GetAbsTime() < last) return false;
            last = event->GetAbsTime();
        }
        return true;
    }
    // Cases as (name, check), each run on a new document.
    template <class Fixture>
    using Cases = std::vector<std::pair<const char*, std::function<void(Fixture&)>>>;
    template <class Fixture>
    static void RunEach(Fixture& fixture, const Cases<Fixture>& cases) {
        for (const auto& [name, check] : cases) {
            SCOPED_TRACE(name);
            fixture.SetUp();
            check(fixture);
            fixture.TearDown();
        }
    }

    // One Edit > Undo of the document.
    bool Undo() { return doc->m_Song.m_undoList.UndoLastGroup(&doc->m_Song.m_redoList); }
    bool Redo() { return doc->m_Song.m_redoList.UndoLastGroup(&doc->m_Song.m_undoList); }

    std::unique_ptr<CMidDoc> doc;
};

}  // namespace lyr::test
