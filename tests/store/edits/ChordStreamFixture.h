#pragma once
// One staff (40 high, top line at page y 100, origin at page x 50) with row 0
// on it, and helpers that lay chords, stems and notes into its stream.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "store/edits/ChordRecords.h"
#include "tests/store/records/StaffStreamFixture.h"

namespace lyr::test {

class ChordStreamFixture : public StaffStreamFixture {
protected:
    static constexpr int kStaffTop = 100;  // page y of the staff's top line
    static constexpr int kUp = rec::stem::kStemUp;
    static constexpr int kDown = rec::stem::kStemDown;
    static constexpr int kHeadAbove = rec::note::kOnStaffAbove;
    static constexpr int kHeadBelow = rec::note::kOnStaffBelow;

    // A chord record whose stem count says `stems`.
    int AddChord(int left, int right, int stems = 1, int type = kTypeVrte) {
        const int chord = Append(type, left, right);
        SetField(Record(chord), rec::vrte::kStemCount, stems);
        return chord;
    }

    // A stem with a staff-relative box, its stem bits (direction and flags),
    // note count and duration code.
    int AddStem(int left, int top, int right, int bottom, int bits = 0, int notes = 0, int duration = 4) {
        const int stem = Append(kTypeStem, left, right);
        WriteRect16(Record(stem), rec::hdr::kBoxOffset,
                    {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                     static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)});
        SetField(Record(stem), rec::stem::kStemBits, (notes << 4) | bits);
        SetField(Record(stem), rec::stem::kDuration, duration);
        return stem;
    }
    int AddStem(int notes = 0) { return AddStem(0, 0, 10, 40, rec::stem::kStemUp, notes); }

    int AddNote(int step, int placement = 0) {
        const int note = Append(kTypeNote);
        SetField(Record(note), rec::note::kStep, step);
        SetField(Record(note), rec::note::kHead, placement);
        return note;
    }

    // Lays records of the given types in order; stems get the note count
    // given with them. Answers their offsets.
    std::vector<int> Lay(std::initializer_list<std::pair<int, int>> records) {
        std::vector<int> offsets;
        for (auto [type, notes] : records) {
            const int at = type == kTypeStem ? AddStem(notes) : Append(type);
            offsets.push_back(at);
        }
        return offsets;
    }

    // Makes the chord at `chord` the row's current element.
    void OnChord(int chord, int row = 0) const {
        CursorRow r(data, row);
        r.SetCurEntry(layout::cursor::kCurElement, chord);
        r.SetCurrentRecord(chord);
    }
    void SetEntry(std::size_t field, int value, int row = 0) const { CursorRow(data, row).SetCurEntry(field, value); }

    // The row's walk fields: element, stem, note, previous and current record.
    std::vector<int> WalkFields(int row = 0) const {
        std::vector<int> fields;
        for (std::size_t f = layout::cursor::kCurElement; f <= layout::cursor::kCurRecord; f += 2) {
            fields.push_back(Entry(f, row));
        }
        return fields;
    }
};

}  // namespace lyr::test
