#pragma once
// A system of three staves (see SystemFixture) with row 0 on the first, and
// helpers for note input at staff-relative points: y 0 is the top line (step
// 136), y 40 the bottom line (step 128), 5 pixels a step.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "store/edits/ChordRecords.h"
#include "store/edits/NotesAtPoint.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {

class NoteInputFixture : public SystemFixture {
protected:
    static constexpr int kUp = rec::stem::kStemUp;
    static constexpr int kDown = rec::stem::kStemDown;
    static constexpr int kOwn = rec::stem::kOwnFlags;
    static constexpr int kBeamed = rec::stem::kBeamFollows;

    void SetUp() override {
        SystemFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({3});
    }

    // A page point at staff-relative x, y of row 0's staff.
    std::int32_t Pt(int x, int y) const { return PackStaffPoint(kLeft + x, StaffRect().top + y); }
    static int YOfStep(int step) { return 5 * (136 - step); }

    // A quarter note (or rest) by note input, placed by pitch.
    int Note(int x, int y, int bits, int noteFlag = 1, int placement = kPlaceByPitch) {
        return EmfPutNoteAtPoint(data, Pt(x, y), 4, 0, bits, noteFlag, 0, placement, 0);
    }
    // An eighth note with a beam record, joining a neighbour's beam.
    int Eighth(int x, int y, int bits, int beamCounts) {
        return EmfPutNoteAtPoint(data, Pt(x, y), 5, 0, bits | kBeamed, 1, beamCounts, kPlaceByPitch, 1);
    }

    // Everything between the system begin and end goes; the voice counters start again.
    void ClearStaff() {
        CursorRow(data, 0).SetCurrentRecord(18);
        if (Send() > 18) {
            ASSERT_NE(EmfDeleteRecordBytes(data, 0, Send() - 18), nullptr);
        }
        for (int voice = 0; voice < 4; ++voice) VoiceCount(voice, 0);
    }
    int VoiceCount(int voice) const {
        return fld::U16(Block(), layout::staff::kVoiceCounters + 2 * static_cast<std::size_t>(voice));
    }
    void VoiceCount(int voice, int count) const {
        fld::SetU16(Block(), layout::staff::kVoiceCounters + 2 * static_cast<std::size_t>(voice),
                    static_cast<std::uint16_t>(count));
    }
    std::vector<std::uint8_t> Bytes() const { return {Stream().begin(), Stream().begin() + Used()}; }

    // The stems of the chord at `chord` and the notes of a stem, in stream order.
    std::vector<int> StemsOf(int chord) const {
        std::vector<int> stems;
        const int end = chord + EmfChordGroupLength(Stream().first(static_cast<std::size_t>(Used())), chord);
        for (int at : OffsetsOf(kTypeStem)) {
            if (at > chord && at < end) stems.push_back(at);
        }
        return stems;
    }
    std::vector<int> NotesOf(int stem) const {
        std::vector<int> notes;
        const int end = stem + EmfStemGroupLength(Stream().first(static_cast<std::size_t>(Used())), stem);
        for (int at : OffsetsOf(kTypeNote)) {
            if (at > stem && at < end) notes.push_back(at);
        }
        return notes;
    }
    std::vector<int> StepsOf(int stem) const {
        std::vector<int> steps;
        for (int note : NotesOf(stem)) steps.push_back(Field(note, rec::note::kStep));
        return steps;
    }
    // The first step of each stem of the chord (-1 for a rest).
    std::vector<int> StemSteps(int chord) const {
        std::vector<int> steps;
        for (int stem : StemsOf(chord)) {
            const std::vector<int> notes = StepsOf(stem);
            steps.push_back(notes.empty() ? -1 : notes.front());
        }
        return steps;
    }

    // A chord record at `left`..`right` and a stem of it with a box, bits
    // and notes of the given steps; the stem's offset.
    int PutChordRecord(int left, int right, int stems = 1, int type = kTypeVrte) {
        const int chord = Put(type, left, right);
        Set(chord, rec::vrte::kStemCount, stems);
        return chord;
    }
    int PutStem(int left, int top, int right, int bottom, int bits, const std::vector<int>& steps, int duration = 4) {
        const int stem = Put(kTypeStem, left, right);
        WriteRect16(Record(stem), rec::hdr::kBoxOffset,
                    {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(right),
                     static_cast<std::int16_t>(bottom)});
        Set(stem, rec::stem::kStemBits, static_cast<int>(steps.size()) << 4 | bits);
        Set(stem, rec::stem::kDuration, duration);
        for (int step : steps) Set(Put(kTypeNote), rec::note::kStep, step);
        return stem;
    }
};

}  // namespace lyr::test
