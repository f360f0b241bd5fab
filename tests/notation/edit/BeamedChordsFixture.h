#pragma once
// Chords joined by a beam or a tuplet on a tall staff (80 high, s 20, u 3):
// each chord is a "vrte" with one stem of one note at a staff step, the
// stem's x at the chord's left; as the store writes them, a group's first
// stem is followed by its "beam" ("tupl") record, the others by "bea~"
// ("tup~") members, and then by the stem's note.

#include <functional>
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
        int note = -1;
    };

    // A chord of one note at `step` with the stem's x at `x`; `between`
    // puts the stem's group records before its note.
    Placed Chord(int x, int step, int stemBits, int duration = kEighth, const std::function<int()>& between = {}) {
        Placed p;
        p.chord = Put(kTypeVrte, x, x + kUnit);
        Set(p.chord, rec::vrte::kStemCount, 1);
        p.stem = Put(kTypeStem, x, x + kUnit);
        Set(p.stem, rec::stem::kStemBits, 0x10 | stemBits);
        Set(p.stem, rec::stem::kDuration, duration);
        if (between) p.group = between();
        p.note = Put(kTypeNote);
        Set(p.note, rec::note::kStep, step);
        return p;
    }
    int NoteChord(int x, int step, int stemBits, int duration = kEighth) {
        return Chord(x, step, stemBits, duration).chord;
    }

    // Chords at the x's and steps, joined by a beam of `lines` lines (byte 19
    // low nibble) with the id; each stem has `beams` lines to its neighbours.
    std::vector<Placed> Beamed(const std::vector<int>& xs, const std::vector<int>& steps,
                               const std::vector<int>& bits, int id, int lines, int beams = 1) {
        std::vector<Placed> placed;
        const int count = static_cast<int>(xs.size());
        for (int i = 0; i < count; ++i) {
            const auto at = static_cast<std::size_t>(i);
            Placed p = Chord(xs[at], steps[at], bits[at] | rec::stem::kBeamFollows, kEighth, [&] {
                if (i == 0) {
                    const int beam = Put(kTypeBeam, xs.front(), xs.back());
                    Set(beam, rec::beam::kBeamId, id);
                    Set(beam, rec::beam::kMemberCount, count);
                    Set(beam, rec::beam::kValue, lines);
                    return beam;
                }
                const int member = Put(kTypeBeaMember);
                Set(member, rec::beaMember::kBeamId, id);
                Set(member, rec::beaMember::kMemberCount, count);
                Set(member, rec::beaMember::kPosition, i);
                return member;
            });
            const int left = i > 0 ? beams : 0;
            const int right = i + 1 < count ? beams : 0;
            Set(p.stem, rec::stem::kBeamCounts, right << 4 | left);
            placed.push_back(p);
        }
        return placed;
    }

    // Chords at the x's (stems up, notes on the middle line) joined by a tuplet with the id.
    std::vector<Placed> Tuplet(const std::vector<int>& xs, int id, bool below = false) {
        std::vector<Placed> placed;
        const int count = static_cast<int>(xs.size());
        for (int i = 0; i < count; ++i) {
            placed.push_back(Chord(xs[static_cast<std::size_t>(i)], 132, kUp, kEighth, [&] {
                if (i == 0) {
                    const int tuplet = Put(kTypeTupl, xs.front(), xs.back());
                    Set(tuplet, rec::tupl::kTupletId, id);
                    Set(tuplet, rec::tupl::kMemberCount, count);
                    Set(tuplet, rec::tupl::kTupletNumber, 3);
                    Set(tuplet, rec::tupl::kNormalNumber, 2);
                    Set(tuplet, rec::U8(29), below ? 0x80 : 0);
                    return tuplet;
                }
                const int member = Put(kTypeTupMember);
                Set(member, rec::tupMember::kTupletId, id);
                Set(member, rec::tupMember::kMemberCount, count);
                Set(member, rec::tupMember::kMemberNumber, i);
                return member;
            }));
        }
        return placed;
    }
};

}  // namespace lyr::test
