#pragma once
// Chords joined by a beam or a tuplet on a tall staff (80 high, s 20, u 3):
// each chord is a "vrte" with one stem of one note at a staff step, the
// stem's x at the chord's left; a group's first stem is followed by its
// "beam" ("tupl") record, the others by "bea~" ("tup~") members.

#include <vector>

#include "tests/notation/edit/TallStaffScoreFixture.h"

namespace lyr::test {

class BeamedChordsFixture : public TallStaffScoreFixture {
protected:
    static constexpr int kEighth = 5;
    static constexpr int kUp = rec::stem::kStemUp;
    static constexpr int kDown = rec::stem::kStemDown;

    struct Placed {
        int chord = -1;
        int stem = -1;
        int group = -1;  // the beam or tuplet record after the stem
    };

    // A chord of one note at `step` with the stem's x at `x`.
    int NoteChord(int x, int step, int stemBits, int duration = kEighth) {
        const int chord = PutChord(x, x + kUnit);
        Set(StemOf(chord), rec::stem::kStemBits, 0x10 | stemBits);
        Set(StemOf(chord), rec::stem::kDuration, duration);
        Set(StemOf(chord), rec::hdr::kAnchor, 0);
        Set(NoteOf(chord), rec::note::kStep, step);
        return chord;
    }

    // Chords at the x's and steps, joined by a beam of `lines` lines (byte 19
    // low nibble) with the id; each stem has `beams` lines to its neighbours.
    std::vector<Placed> Beamed(const std::vector<int>& xs, const std::vector<int>& steps,
                               const std::vector<int>& bits, int id, int lines, int beams = 1) {
        std::vector<Placed> placed;
        const int count = static_cast<int>(xs.size());
        for (int i = 0; i < count; ++i) {
            Placed p;
            p.chord = NoteChord(xs[static_cast<std::size_t>(i)], steps[static_cast<std::size_t>(i)],
                                bits[static_cast<std::size_t>(i)] | rec::stem::kBeamFollows);
            p.stem = StemOf(p.chord);
            const int left = i > 0 ? beams : 0;
            const int right = i + 1 < count ? beams : 0;
            Set(p.stem, rec::stem::kBeamCounts, right << 4 | left);
            if (i == 0) {
                p.group = Put(kTypeBeam, xs.front(), xs.back());
                Set(p.group, rec::beam::kBeamId, id);
                Set(p.group, rec::beam::kMemberCount, count);
                Set(p.group, rec::beam::kValue, lines);
            } else {
                p.group = Put(kTypeBeaMember);
                Set(p.group, rec::beaMember::kBeamId, id);
                Set(p.group, rec::beaMember::kMemberCount, count);
                Set(p.group, rec::beaMember::kPosition, i);
            }
            placed.push_back(p);
        }
        return placed;
    }

    // Chords at the x's (stems up, notes on the middle line) joined by a tuplet with the id.
    std::vector<Placed> Tuplet(const std::vector<int>& xs, int id, bool below = false) {
        std::vector<Placed> placed;
        const int count = static_cast<int>(xs.size());
        for (int i = 0; i < count; ++i) {
            Placed p;
            p.chord = NoteChord(xs[static_cast<std::size_t>(i)], 132, kUp);
            p.stem = StemOf(p.chord);
            if (i == 0) {
                p.group = Put(kTypeTupl, xs.front(), xs.back());
                Set(p.group, rec::tupl::kTupletId, id);
                Set(p.group, rec::tupl::kMemberCount, count);
                Set(p.group, rec::tupl::kTupletNumber, 3);
                Set(p.group, rec::tupl::kNormalNumber, 2);
                Set(p.group, rec::U8(29), below ? 0x80 : 0);
            } else {
                p.group = Put(kTypeTupMember);
                Set(p.group, rec::tupMember::kTupletId, id);
                Set(p.group, rec::tupMember::kMemberCount, count);
                Set(p.group, rec::tupMember::kMemberNumber, i);
            }
            placed.push_back(p);
        }
        return placed;
    }
};

}  // namespace lyr::test
