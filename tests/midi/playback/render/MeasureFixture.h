#pragma once
// A real score for the measure renderer: one score part, one page, one
// system of one or two five-line staves (staff s carries part s), linked to
// a headless MIDI document with the program's score-playback calls
// installed but for the renders edits ask for, so every barline the store
// inserts gets its anchor and a test renders what it means to. Music goes
// in through the store's own inserts (note input, barlines, clefs,
// signatures, tuplets, marks); tests poke record bytes only for what those
// cannot put in.
//
// Staves are 40 high with their origin at page x 50 (SystemFixture); x
// below is staff-relative. Steps: 136 the top line, 128 the bottom line (E4
// in the treble clef), 5 units a step. Row 0 stays on the staff worked on.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "midi/playback/PlaybackScoreMidi.h"
#include "midi/playback/render/MeasureCollection.h"
#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiTrack.h"
#include "store/edits/Barlines.h"
#include "store/edits/ClefRecords.h"
#include "store/edits/GraceChords.h"
#include "store/edits/KeySignatures.h"
#include "store/edits/MarksAtPoint.h"
#include "store/edits/NotesAtPoint.h"
#include "store/edits/RecordsAtPoint.h"
#include "store/edits/TimeSignatures.h"
#include "store/edits/TupletRecords.h"
#include "store/records/RecordTags.h"
#include "tests/midi/playback/LinkedDocFixture.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {

// The program's score-playback calls without the renders that edits ask
// for: barlines get their anchors, and a test renders what it means to.
class AnchorsOnlyScoreMidi : public PlaybackScoreMidi {
public:
    void RenderStaffFrom(ScoreData, int, int) override {}
    void RenderStaff(ScoreData, int, int, int, int, int) override {}
    void Rebuild(ScoreData, int, int) override {}
};

class MeasureFixture : public SystemFixture {
public:
    // Duration codes.
    static constexpr int kBreve = 1;
    static constexpr int kWhole = 2;
    static constexpr int kHalf = 3;
    static constexpr int kQuarter = 4;
    static constexpr int kEighth = 5;
    static constexpr int kSixteenth = 6;

    // A note of the part track as it sounds.
    struct Sounding {
        int key;
        std::int32_t start;
        std::int32_t end;
        bool operator==(const Sounding&) const = default;
    };

protected:
    static constexpr int kUp = rec::stem::kStemUp | rec::stem::kOwnFlags;
    static constexpr int kDown = rec::stem::kStemDown | rec::stem::kOwnFlags;
    static constexpr int kBeamed = rec::stem::kBeamFollows;

    void SetUp() override {
        SystemFixture::SetUp();
        if (HasFatalFailure()) return;
        link.emplace(header, data);
        program.emplace(ScoreMidiSlot(), &anchorsOnly);
    }
    void TearDown() override {
        program.reset();
        link.reset();
        SystemFixture::TearDown();
    }

    // The score part with one system of `staves` staves, each opening with a
    // treble clef at x 4; row 0 on staff 0.
    void BuildStaves(int staves = 1) {
        ASSERT_EQ(EmfInsertPart(header, data, kSeekNext, "Piano", "Pno"), 1);
        NumberParts(staves);
        ASSERT_EQ(EmfInsertPage(header, data, kSeekNext), 1);
        AddSystem(staves);
    }
    // A system of `staves` staves after the last of the row's page (`page`),
    // set up as the first.
    void AddSystem(int staves = 1, int page = 0) {
        const int system = EmfSystemCount(data, kEditRow);
        const auto top = static_cast<std::int16_t>(100 + 300 * system);
        ASSERT_EQ(EmfInsertSystem(header, data, kSeekNext, CShortRect{kLeft, top, kRight, static_cast<std::int16_t>(top + 250)}), 1);
        NumberParts(staves);
        for (int s = 0; s < staves; ++s) {
            const auto staffTop = static_cast<std::int16_t>(top + 80 * s);
            ASSERT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{kLeft, staffTop, kRight, static_cast<std::int16_t>(staffTop + kHeight)}), 1);
        }
        EmfReleaseStaff(data, kEditRow);
        EmfReleaseSystem(data, kEditRow);
        for (int s = staves - 1; s >= 0; --s) {
            ASSERT_TRUE(On(page, system, s));
            Clef(4, rec::clef::kTreble);
        }
    }

    // ---- Input on row 0's staff ----
    std::int32_t Pt(int x, int step) const { return PackStaffPoint(kLeft + x, StaffRect().top + 5 * (136 - step)); }
    // A note (or with `rest` a rest) by note input; the chord's offset.
    int Note(int x, int step, int code = kQuarter, int dots = 0, int bits = kUp, int beamCounts = 0) {
        const int chord = EmfPutNoteAtPoint(data, Pt(x, step), code, dots, bits, 1, beamCounts, kPlaceByPitch,
                                            (bits & kBeamed) ? 1 : 0);
        EXPECT_NE(chord, kFailed) << "note at " << x;
        return chord;
    }
    int Rest(int x, int code, int dots = 0) {
        const int chord = EmfPutNoteAtPoint(data, Pt(x, 132), code, dots, kUp, 0, 0, kPlaceByPitch, 0);
        EXPECT_NE(chord, kFailed) << "rest at " << x;
        return chord;
    }
    int MultiRest(int x, int count) {
        const int chord = EmfPutMultiRest(data, Pt(x, 132), 0x80 | count, 100);
        EXPECT_NE(chord, kFailed) << "multi-measure rest at " << x;
        return chord;
    }
    // A barline on every staff of the system; its offset on row 0's staff.
    int Barline(int x, int kind = rec::barl::kSingle) {
        const int at = EmfInsertBarlineAtPoint(data, Pt(x, 132), kind) & 0xFFFF;
        EXPECT_NE(at, kFailed) << "barline at " << x;
        return at;
    }
    int Clef(int x, int kind) {
        const int at = EmfInsertClef(data, Pt(x, 132), kind);
        EXPECT_GE(at, 0) << "clef at " << x;
        return at;
    }
    // Sharps (count > 0) or flats (count < 0) on every staff.
    int Key(int x, int count) {
        const int at = EmfInsertKeySignatureAllStaves(data, Pt(x, 132), count < 0 ? 1 : 16, count < 0 ? -count : count);
        EXPECT_GT(at, 0) << "key at " << x;
        return at;
    }
    int Time(int x, int numerator, int denominator) {
        const int at = EmfInsertTimeSignatureAtPoint(data, Pt(x, 132), numerator, denominator, 0) & 0xFFFF;
        EXPECT_NE(at, kFailed) << "time signature at " << x;
        return at;
    }
    // A tuplet over the stems between two staff x.
    int Tuplet(int fromX, int toX, int tuplet, int normal) {
        const CShortRect rect{static_cast<std::int16_t>(kLeft + fromX), static_cast<std::int16_t>(StaffRect().top - 40),
                              static_cast<std::int16_t>(kLeft + toX), static_cast<std::int16_t>(StaffRect().bottom + 40)};
        const int at = EmfMakeTupletInRect(data, rect, tuplet, normal);
        EXPECT_NE(at, kFailed) << "tuplet over " << fromX << ".." << toX;
        return at;
    }

    // A grace note in front of the chord at x; the grace chord's offset.
    int Grace(int x, int step, int code = kEighth) {
        const int chord = EmfPutGraceNoteAtPoint(data, Pt(x, step), code, 0, kUp, 0, 1);
        EXPECT_NE(chord, kFailed) << "grace note at " << x;
        return chord;
    }
    // A dynamic sign (its level) or a repeat sign (its kind) at x.
    int Dynamic(int x, int level) {
        const int at = EmfInsertDynamic(data, Pt(x, 120), level) & 0xFFFF;
        EXPECT_NE(at, kFailed) << "dynamic at " << x;
        return at;
    }
    int RepeatSign(int x, int kind) {
        const int at = EmfInsertRepeatSign(data, Pt(x, 140), kind) & 0xFFFF;
        EXPECT_NE(at, kFailed) << "repeat sign at " << x;
        return at;
    }
    // A mark pair (slur, hairpin, trill, ottava...) from x0 to x1, not bound
    // to chords; the start record's offset (the end's when `end`).
    int Mark(int type, int fromX, int toX, int value = 0, bool end = false) {
        fld::SetU8(CursorRow(data, kEditRow).LevelBytes(layout::kLevelPart), layout::part::kFlags, 0x08);
        const int y = StaffRect().top - 10;
        const CShortRect drag{static_cast<std::int16_t>(kLeft + fromX), static_cast<std::int16_t>(y),
                              static_cast<std::int16_t>(kLeft + toX), static_cast<std::int16_t>(y)};
        const std::int32_t span = EmfInsertMark(data, drag, type, value, false, false, 0);
        EXPECT_NE(span, -1) << "mark of type " << type;
        return end ? static_cast<int>(static_cast<std::uint32_t>(span) >> 16) : span & 0xFFFF;
    }

    // ---- Records of row 0's staff ----
    // The offsets of the records with the tag, in stream order.
    std::vector<int> All(std::uint32_t tag) const {
        const StaffStreamView view(Block());
        std::vector<int> found;
        for (int at = 0; at >= 0; at = view.NextRecord(at)) {
            if (view.TagAt(at) == tag) found.push_back(at);
        }
        return found;
    }
    // The n-th record with the tag; -1 when there are fewer.
    int Find(std::uint32_t tag, int n = 0) const {
        const std::vector<int> found = All(tag);
        return n < static_cast<int>(found.size()) ? found[static_cast<std::size_t>(n)] : -1;
    }
    std::uint8_t* Bytes(int offset) const { return Record(offset).data(); }
    // The anchor id a barline, system begin or end keeps.
    std::uint16_t AnchorOf(int offset) const { return static_cast<std::uint16_t>(Field(offset, rec::barl::kAnchorId)); }
    int Part() const { return EmfPartOfStaff(data, kEditRow); }

    // ---- Rendering ----
    ScoreMidiContext Context() const { return ScoreMidiContext{header, data}; }
    // Collects the measure that the record at the offset opens (or lies in).
    int Collect(ScoreMidiWork& work, int offset, const ScoreMidiContext* ctx = nullptr) {
        const ScoreMidiContext own = Context();
        return ScoreMidi_CollectMeasure(ctx ? *ctx : own, kEditRow, Block(), work, offset);
    }
    CMidiTrack* Track(int part = 0) const { return PartTrackOf(link->Linked(), 0, part); }
    // The notes of a part track in the order of their note-ons (ticks from the song's start).
    std::vector<Sounding> Notes(int part = 0) const {
        std::vector<Sounding> notes;
        CMidiTrack* track = Track(part);
        if (!track) return notes;
        MidiNode pos = track->m_objects.Head();
        while (const CMidiEvent* event = track->StepEvent(pos, true)) {
            const CNoteEvent* on = event->AsNoteEvent();
            if (!on || !on->IsNoteOn()) continue;
            const CMidiEvent* off = on->GetNoteOff();
            notes.push_back({on->m_byPitch, on->GetAbsTime(), off ? off->GetAbsTime() : -1});
        }
        return notes;
    }

    std::optional<LinkedDocFixture> link;
    AnchorsOnlyScoreMidi anchorsOnly;
    std::optional<ScopedHook<ScoreMidiHooks>> program;

private:
    // The staff table of row 0's current level: staff s carries part s.
    void NumberParts(int staves) const {
        auto table = EmfCurrentStaffTable(data, kEditRow);
        fld::SetU16(table, layout::stafftable::kCount, static_cast<std::uint16_t>(staves));
        for (int s = 0; s < staves; ++s) {
            fld::SetU8(table, layout::stafftable::Entry(s) + layout::stafftable::kPartNumber, static_cast<std::uint8_t>(s));
        }
    }
};

inline void PrintTo(const MeasureFixture::Sounding& s, std::ostream* out) {
    *out << "key " << s.key << " " << s.start << "-" << s.end;
}

}  // namespace lyr::test
