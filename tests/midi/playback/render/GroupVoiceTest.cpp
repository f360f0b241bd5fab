// A chord stem moved to another voice from the score view: the stem of its
// chord in that voice takes the old one, the ties leaving both follow their
// stems, and the measure sounds in the new voices at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "midi/playback/PlaybackScoreMidi.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/GroupVoice.h"
#include "midi/playback/render/RendererState.h"
#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/playback/render/ScoreRender.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiTrack.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/records/VoiceAtPoint.h"
#include "tests/midi/playback/LinkedDocFixture.h"
#include "tests/notation/support/EditingFixture.h"

namespace lyr::test {
namespace {

// System 0, staff 1 of the editing fixture: F at x 100 holds a voice-0 stem
// (step 130, down) and a voice-1 stem (step 134, up); here a second chord at
// x 200 repeats it and each of F's notes is tied to its twin.
class GroupVoiceTest : public EditingFixture {
protected:
    void SetUp() override {
        ScoreMidi_State() = ScoreMidiState{};
        EditingFixture::SetUp();
        if (HasFatalFailure()) return;
        Note(0, 1, 200, 130, kQuarter, kDown);
        Note(0, 1, 200, 134, kQuarter, kUp);
        OnStaff(0, 1);
        // Voices the user gave: down stems 1, up stems 2.
        for (int chord : {0, 1}) {
            const std::vector<int> stems = StemsOfChord(chord);
            ASSERT_EQ(stems.size(), 2u);
            for (int stem : stems) {
                const int voice = (RecordAt(stem)[18] & rec::stem::kStemUp) ? 1 : 0;
                EmfSetStemVoice(Block(), RecordAt(stem), voice | rec::stem::kExplicitVoice);
            }
        }
        // Each of F's notes tied to its twin, in the voice of its stem; the
        // curves run from the head of one stem's box to the other's (y from
        // the staff's top: the up stems' boxes reach down to 15, the down
        // stems' start at 25).
        for (const auto& [step, voice, y] : {std::tuple{130, 0, 32}, std::tuple{134, 1, 5}}) {
            const std::uint16_t id = EmfNextPairId();
            TieBehind(0, 1, NoteIn(1, step), kTypeTieEnd, id, 112, 198, y);
            TieBehind(0, 1, NoteIn(0, step), kTypeTieb, id, 112, 198, y);
            for (int chord : {0, 1}) SetField(RecordSpanOf(RecordAt(TieOfNote(NoteIn(chord, step)))), rec::curve::kVoice, voice);
        }
        LayOutChords(0, 1);
        link.emplace(header, data);
        program.emplace(ScoreMidiSlot(), &ProgramScoreMidi());
        SetCurrentScore(header);
        ASSERT_EQ(ScoreMidi_Rebuild(header, data, kEditRow), 1);
        OnStaff(0, 1);
    }
    void TearDown() override {
        program.reset();
        link.reset();
        EditingFixture::TearDown();
        ScoreMidi_State() = ScoreMidiState{};
        MidiLink_SetLock(false);
    }

    // The stems of the n-th chord of row 0's staff (system 0, staff 1).
    std::vector<int> StemsOfChord(int n) const {
        const int chord = At(0, 1, tag::kVrte, n);
        const int next = At(0, 1, tag::kVrte, n + 1);
        std::vector<int> stems;
        for (int stem : AllOf(0, 1, tag::kStem)) {
            if (stem > chord && (next < 0 || stem < next)) stems.push_back(stem);
        }
        return stems;
    }
    // The note of the step in the n-th chord of staff 1.
    int NoteIn(int chord, int step) const {
        for (int stem : StemsOfChord(chord)) {
            const int note = stem + TypeSize(kTypeStem);
            if (RecordAt(note)[9] == step) return note;
        }
        ADD_FAILURE() << "no step " << step << " in chord " << chord;
        return -1;
    }
    // The tie record right behind a note.
    static int TieOfNote(int note) { return note + TypeSize(kTypeNote); }

    // The voice byte of the stem of F (or of its twin) that holds the step.
    int VoiceOf(int chord, int step) const {
        for (int stem : StemsOfChord(chord)) {
            const int note = stem + TypeSize(kTypeStem);
            if (RecordAt(note)[9] == step) return RecordAt(stem)[19];
        }
        return -1;
    }
    // The voice of the tie behind the note of the step in the n-th chord.
    int TieVoice(int chord, int step) const {
        return GetField(RecordSpanOf(RecordAt(TieOfNote(NoteIn(chord, step)))), rec::curve::kVoice);
    }
    // A page point on F's stem that holds the step.
    std::int32_t OnStemOf(int chord, int step) const {
        for (int stem : StemsOfChord(chord)) {
            if (RecordAt(stem + TypeSize(kTypeStem))[9] != step) continue;
            const RECT box = BoxRect(RecordSpanOf(RecordAt(stem)));
            const POINT p = PagePoint(0, 1, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
            return PackStaffPoint(p.x, p.y);
        }
        return 0;
    }
    // The voice each key of staff 1's part sounds in from tick 0 (the tied
    // continuations left out: they sound as the note they continue).
    std::vector<std::pair<int, int>> VoicesAtStart() const {
        std::vector<std::pair<int, int>> found;
        CMidiTrack* track = PartTrackOf(link->Linked(), 0, 1);
        if (!track) return found;
        MidiNode pos = track->m_objects.Head();
        while (const CMidiEvent* event = track->StepEvent(pos, true)) {
            const CNoteEvent* on = event->AsNoteEvent();
            if (on && on->IsNoteOn() && !on->IsTied() && on->GetAbsTime() == 0)
                found.emplace_back(on->m_byPitch, on->GetVoice());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    std::optional<LinkedDocFixture> link;
    std::optional<ScopedHook<ScoreMidiHooks>> program;
};

constexpr int kExplicit = rec::stem::kExplicitVoice;

TEST_F(GroupVoiceTest, MovingAStemToTheOtherStemsVoiceSwapsThemAndTheirTiesAndRendersAgain) {
    using Sounding = std::vector<std::pair<int, int>>;
    EXPECT_EQ(VoicesAtStart(), (Sounding{{67, 0}, {74, 1}}));

    const int chordF = At(0, 1, tag::kVrte, 0);
    EXPECT_EQ(ScoreMidi_SetGroupVoice(header, data, OnStemOf(0, 130), 2), chordF);

    EXPECT_EQ(VoiceOf(0, 130), 1 | kExplicit) << "the stem clicked";
    EXPECT_EQ(VoiceOf(0, 134) & rec::stem::kVoiceMask, 0) << "the stem that was in voice 2";
    for (int chord : {0, 1}) {
        EXPECT_EQ(TieVoice(chord, 130), 1) << "the tie of the stem clicked, chord " << chord;
        EXPECT_EQ(TieVoice(chord, 134), 0) << "chord " << chord;
    }
    EXPECT_EQ(VoiceOf(1, 130) & rec::stem::kVoiceMask, 1) << "the tie took its end along";
    EXPECT_EQ(VoiceOf(1, 134) & rec::stem::kVoiceMask, 0);

    EXPECT_EQ(VoicesAtStart(), (Sounding{{67, 1}, {74, 0}})) << "the measure rendered again";
}

TEST_F(GroupVoiceTest, NoChordStemUnderThePointChangesNothing) {
    const std::vector<std::uint8_t> staff = StaffBytes(0, 1);
    const POINT empty = PagePoint(0, 1, 1500, 20);
    EXPECT_EQ(ScoreMidi_SetGroupVoice(header, data, PackStaffPoint(empty.x, empty.y), 2) & 0xFFFF, 0xFFFF);
    EXPECT_EQ(StaffBytes(0, 1), staff);

    const std::int32_t onStem = OnStemOf(0, 130);
    EmfReleaseStaff(data, kEditRow);
    const std::int32_t unlocked = ScoreMidi_SetGroupVoice(header, data, onStem, 2);
    EXPECT_EQ(unlocked & 0xFFFF, 0xFFFF);
    EXPECT_EQ(unlocked >> 16, EmfCursorDepth(data, kEditRow)) << "the row's depth in the high half";
    EXPECT_EQ(StaffBytes(0, 1), staff);
}

TEST_F(GroupVoiceTest, TheScoreViewsVoiceClickOnAStemGoesThroughScorePlayback) {
    const std::int32_t point = OnStemOf(0, 134);
    const int x = static_cast<std::int16_t>(point & 0xFFFF);
    const int y = static_cast<std::int16_t>(point >> 16);
    EXPECT_EQ(SetVoiceAtPoint(*score, x, y, 0), 1);
    OnStaff(0, 1);
    EXPECT_EQ(VoiceOf(0, 134), 0 | kExplicit);
    EXPECT_EQ(VoiceOf(0, 130) & rec::stem::kVoiceMask, 1) << "swapped";

    // Without score playback the stem alone takes the voice.
    program.reset();
    OnStaff(0, 1);
    EXPECT_EQ(SetVoiceAtPoint(*score, x, y, 3), 1);
    OnStaff(0, 1);
    EXPECT_EQ(VoiceOf(0, 134), 3 | kExplicit);
    EXPECT_EQ(VoiceOf(0, 130) & rec::stem::kVoiceMask, 1);
}

}  // namespace
}  // namespace lyr::test
