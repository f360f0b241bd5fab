// What an edit re-renders equals what a full rendering makes: the editing
// fixture's score (two systems of two staves, ties, a beam, a slur, two
// voices) linked to its MIDI document with the program's score-playback
// calls and notation's flat calls installed; each edit goes through the
// store or notation operation the program uses, and the song it leaves is
// compared, track by track, with the song a fresh rebuild of the same
// score makes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "midi/playback/PlaybackScoreMidi.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/RendererState.h"
#include "midi/playback/render/ScoreRender.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "notation/edit/operations/ScoreApi.h"
#include "notation/edit/operations/TieLinking.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/records/VoiceAtPoint.h"
#include "store/edits/ChordsAtPoint.h"
#include "store/edits/Barlines.h"
#include "store/edits/RecordsAtPoint.h"
#include "store/edits/TimeSignatures.h"
#include "tests/midi/playback/LinkedDocFixture.h"
#include "tests/notation/support/EditingFixture.h"

namespace lyr::test {
namespace {

// One event of a track as text, the fields that sort it first.
struct DumpedEvent {
    std::int32_t tick;
    int kind;
    int key;
    std::string text;
    bool operator<(const DumpedEvent& other) const {
        return std::tie(tick, kind, key, text) < std::tie(other.tick, other.kind, other.key, other.text);
    }
};

std::string Hex(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    char digits[4];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        text += digits;
    }
    return text;
}

// Every event of every track, sorted by tick, kind, key and the rest of its
// storage image (which holds no pointers) and data; one line each.
std::vector<std::string> CanonicalSong(const CMidiSong& song) {
    std::vector<std::string> lines;
    for (int number = 0; number < song.CountTracks(); ++number) {
        CMidiTrack* track = song.GetTrack(number);
        if (!track) continue;
        std::vector<DumpedEvent> events;
        MidiNode pos = track->m_objects.Head();
        while (const CMidiEvent* event = track->StepEvent(pos, true)) {
            std::vector<std::uint8_t> image(event->GetObjectSize());
            event->CloneTo(image);
            std::string name;
            event->GetName(name);
            // The end of a track stands for no record: its score offset,
            // inherited from whichever anchor it follows, says nothing.
            if (event->IsEndOfTrackMeta()) std::fill(image.begin() + 24, image.begin() + 26, 0);
            std::string text = name + " image " + Hex(image.data(), image.size());
            if (const std::uint32_t length = event->GetDataLength(); length > 0) {
                if (const std::uint8_t* data = event->GetDataPointer()) text += " data " + Hex(data, length);
                event->UnlockData();
            }
            if (const CMidiEvent* off = event->GetNoteOff()) text += " off " + std::to_string(off->GetAbsTime());
            events.push_back({event->GetAbsTime(), event->m_byKind, event->GetPitch(), text});
        }
        std::sort(events.begin(), events.end());
        lines.push_back("track " + std::to_string(number) + " (" + std::to_string(events.size()) + " events)");
        for (const DumpedEvent& e : events) {
            lines.push_back("track " + std::to_string(number) + ": " + std::to_string(e.tick) + " " + std::to_string(e.kind) + " " + std::to_string(e.key) +
                            " " + e.text);
        }
    }
    return lines;
}

// The edits, each made on the score as the fixture builds it.
enum class Edit {
    kPitch,
    kNoteInserted,
    kChordDeleted,
    kDynamicAdded,
    kTieRemoved,
    kTimeSignature,
    kBarlineInserted,
    kStemToVoice2,
};

struct EditCase {
    Edit edit;
    const char* name;
    int noteChange;  // note-ons the edit adds or takes away (a tie's end already has its own)
};

// The lines of one dump missing from the other, both ways; empty when equal.
std::string SongDifference(const std::vector<std::string>& incremental, const std::vector<std::string>& full) {
    std::string text;
    std::vector<std::string> left = incremental;
    std::vector<std::string> right = full;
    std::sort(left.begin(), left.end());
    std::sort(right.begin(), right.end());
    std::vector<std::string> onlyLeft;
    std::vector<std::string> onlyRight;
    std::set_difference(left.begin(), left.end(), right.begin(), right.end(), std::back_inserter(onlyLeft));
    std::set_difference(right.begin(), right.end(), left.begin(), left.end(), std::back_inserter(onlyRight));
    for (const std::string& line : onlyLeft) text += "only incremental: " + line + "\n";
    for (const std::string& line : onlyRight) text += "only full:        " + line + "\n";
    return text;
}

class IncrementalRenderTest : public EditingFixture, public ::testing::WithParamInterface<EditCase> {
protected:
    void SetUp() override {
        ScoreMidi_State() = ScoreMidiState{};
        EditingFixture::SetUp();
        if (HasFatalFailure()) return;
        score->SelectContext();
        link.emplace(header, data);
        ASSERT_EQ(ScoreMidi_Rebuild(header, data, kEditRow), 1);
    }
    void TearDown() override {
        link.reset();
        ScoreMidi_State() = ScoreMidiState{};
        MidiLink_SetLock(false);
        EditingFixture::TearDown();
    }

    CMidiSong& Song() const { return link->Linked().Song(); }
    // A staff point, row 0 put on that staff.
    std::int32_t Point(int system, int staff, int x, int step) {
        OnStaff(system, staff);
        const POINT p = PagePoint(system, staff, x, YOfStep(step));
        return PackStaffPoint(p.x, p.y);
    }
    int NoteOns() const {
        int count = 0;
        for (int number = 0; number < Song().CountTracks(); ++number) {
            CMidiTrack* track = Song().GetTrack(number);
            if (!track) continue;
            MidiNode pos = track->m_objects.Head();
            while (const CMidiEvent* event = track->StepEvent(pos, true)) count += event->IsNoteOn() ? 1 : 0;
        }
        return count;
    }

    void Apply(Edit edit) {
        score->SelectContext();
        switch (edit) {
            case Edit::kPitch:  // G, on the lower staff, a step up
                EXPECT_NE(EmfMoveNoteToPoint(data, Point(0, 1, 305, 132), Point(0, 1, 305, 135)), 0xFFFF);
                break;
            case Edit::kNoteInserted:  // behind E in measure 2
                EXPECT_NE(EmfPutNoteAtPoint(data, Point(0, 0, 800, 131), kQuarter, 0, kUp, 1, 0, kPlaceByPitch, 0),
                          0xFFFF);
                break;
            case Edit::kChordDeleted:  // G, with the delete tool
                EXPECT_GT(EmfDeleteObjectAtPoint(data, Point(0, 1, 305, 132)), 0);
                break;
            case Edit::kDynamicAdded:  // f under measure 2
                EXPECT_NE(EmfInsertDynamic(data, Point(0, 0, 520, 120), 10) & 0xFFFF, 0xFFFF);
                break;
            case Edit::kTieRemoved:  // A to B, at A
                OnStaff(0, 0);
                EXPECT_NE(RemoveNoteTie(*score, At(0, 0, tag::kNote, 0)), 0);
                break;
            case Edit::kTimeSignature:  // 3/4 at the start of measure 2
                EXPECT_NE(EmfInsertTimeSignatureAtPoint(data, Point(0, 0, 470, 132), 3, 4, 0) & 0xFFFF, 0xFFFF);
                break;
            case Edit::kBarlineInserted:  // between I and the barline of measure 4
                EXPECT_NE(EmfInsertBarlineAtPoint(data, Point(1, 0, 250, 132), rec::barl::kSingle) & 0xFFFF, 0xFFFF);
                break;
            case Edit::kStemToVoice2: {  // F's down stem (voice 1) swaps with its up stem, by the voice click
                OnStaff(0, 1);
                const RECT box = BoxRect(RecordSpanOf(RecordAt(At(0, 1, tag::kStem, 0))));
                const POINT p = PagePoint(0, 1, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
                EXPECT_EQ(SetVoiceAtPoint(*score, p.x, p.y, 1), 1);
                break;
            }
        }
    }

    ScopedHook<ScoreMidiHooks> program{ScoreMidiSlot(), &ProgramScoreMidi()};
    ScopedHook<ScoreApiHooks> api{ScoreApiSlot(), &EditingScoreApiCalls()};
    std::optional<LinkedDocFixture> link;
};

TEST_P(IncrementalRenderTest, TheEditLeavesTheSongAFreshRebuildMakes) {
    const int before = NoteOns();
    ASSERT_GT(before, 8) << "the built score sounds";
    const std::vector<std::string> built = CanonicalSong(Song());
    Apply(GetParam().edit);
    const std::vector<std::string> incremental = CanonicalSong(Song());
    EXPECT_NE(incremental, built) << "the edit reached the song";
    EXPECT_EQ(NoteOns(), before + GetParam().noteChange);
    ASSERT_EQ(ScoreMidi_Rebuild(header, data, kEditRow), 1);
    const std::vector<std::string> full = CanonicalSong(Song());
    EXPECT_EQ(SongDifference(incremental, full), "");
}

INSTANTIATE_TEST_SUITE_P(Edits, IncrementalRenderTest,
                         ::testing::Values(EditCase{Edit::kPitch, "PitchChanged", 0},
                                           EditCase{Edit::kNoteInserted, "NoteInserted", 1},
                                           EditCase{Edit::kChordDeleted, "ChordDeleted", -1},
                                           EditCase{Edit::kDynamicAdded, "DynamicAdded", 0},
                                           EditCase{Edit::kTieRemoved, "TieRemoved", 0},
                                           EditCase{Edit::kTimeSignature, "TimeSignatureInMeasure2", 0},
                                           EditCase{Edit::kBarlineInserted, "BarlineInserted", 0},
                                           EditCase{Edit::kStemToVoice2, "StemToVoice2", 0}),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test
