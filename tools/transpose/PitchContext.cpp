/*
 * Converts between staff positions and pitches for one side of a transposition, and derives how
 * far notes move. Transposing uses a memory of alterations per position: it is reset to a key, the
 * interval is derived, then notes are re-spelled in order, each changing what later ones need
 * written. Pasting bypasses that memory and works from the clef, the key and the accidental code
 * passed in.
 */
#include "tools/transpose/PitchContext.h"

#include <cstdlib>

#include "tools/transpose/PitchTables.h"

namespace lyr {

using namespace pitch;

namespace {

constexpr int kPositionBase = 91;  // the position of index 0 in the G clef
// Both 91 and 126 are multiples of 7, so once the clef's offset is removed a remainder of 0 means
// the letter C.
constexpr int kMiddleCPosition = 126;
constexpr int kMaxSearchMoves = 12;

}  // namespace

void PitchContext::Clear() { *this = PitchContext{}; }

void PitchContext::SetClefKey(int newClef, int newKey) {
    clef = newClef;
    key = newKey;
}

// The key is limited to seven accidentals and its alterations repeat in every octave of the
// memory.
void PitchContext::ResetMemory(int memoryKey) {
    const int k = memoryKey < -7 ? -7 : memoryKey > 7 ? 7 : memoryKey;
    for (int x = 0; x < kMemorySize; ++x) alteration[static_cast<std::size_t>(x)] = static_cast<std::int8_t>(KeyAlteration(k, x % 7));
}

void PitchContext::DeriveInterval(PitchContext& source, int direction, int a) {
    const int value = mode != 0 ? a : 0;
    // Twelve fifths lead to the same sounding key, so 9 sharps become 3 flats. Both sides' target
    // keys and this side's key shift together to stay consistent.
    while (toKey > 7) {
        toKey -= 12;
        key -= 12;
        source.toKey -= 12;
    }
    while (toKey < -7) {
        toKey += 12;
        key += 12;
        source.toKey += 12;
    }
    if (direction != 0 && toKey != fromKey) {
        // Letters and semitones are measured upwards from tonic to tonic: C to G gives e = 4 and g
        // = 7. Downwards that becomes -3 and -5.
        const int e = FloorMod(TonicLetter(toKey) - TonicLetter(fromKey) + 56, 7);
        const int g = FloorMod(TonicSemitone(toKey) - TonicSemitone(fromKey) + 96, 12);
        int semis = g;
        // Wrapping modulo 12 can part semitones from letters: C to C flat gives e = 0 with g = 11,
        // meant as -1, and C flat to B gives e = 6 with g = 0, meant as 12.
        if (e == 0 && g >= 10) semis = g - 12;
        if (e >= 6 && semis <= 2) semis += 12;
        int steps = e;
        if (direction == -1) {
            semis -= 12;
            steps = e - 7;
        } else if (direction == 2) {
            if (e > 3) {
                semis -= 12;
                steps = e - 7;
            } else if (semis > 6) {
                semis -= 12;
            }
        }
        // Moving up within one letter goes on to the next octave: C to C sharp becomes 7 steps and
        // 13 semitones.
        if (steps == 0 && direction == 1) {
            semis += 12;
            steps = 7;
        }
        semitoneShift = semis;
        stepShift = steps;
        return;
    }
    switch (mode) {
        case 2: {
            // Typed values beyond an octave are refused by the sheet; the table ends there.
            const int half = value < -kMaxHalfSteps ? -kMaxHalfSteps : value > kMaxHalfSteps ? kMaxHalfSteps : value;
            semitoneShift = half;
            stepShift = half < 0 ? -kPitchSteps[static_cast<std::size_t>(-half)] : kPitchSteps[static_cast<std::size_t>(half)];
            break;
        }
        case 0:
            // With a = 0 a note keeps its index in the memory and only its staff position changes;
            // each unit of a adds an octave.
            semitoneShift = ClefSemitoneOffset(clef) - ClefSemitoneOffset(source.clef) + 12 * a;
            stepShift = ClefStepOffset(clef) - ClefStepOffset(source.clef) + 7 * a;
            break;
        default:
            if (direction == -1) {
                semitoneShift = -12;
                stepShift = -7;
            } else if (direction == 1) {
                semitoneShift = 12;
                stepShift = 7;
            } else {
                semitoneShift = 0;
                stepShift = 0;
            }
            break;
    }
}

int PitchContext::VerticalSteps() const {
    const int s = semitoneShift;
    int r = 0;
    // Semitones are rounded to letter steps: 7 gives 4, 5 gives 3 and 12 gives 7, mirrored below
    // zero. The key pairs that follow correct enharmonic changes: from 7 flats to 5 sharps with no
    // semitones gives -1, C flat becoming B.
    if (s > 6) r = (s + 2) / 2;
    else if (s > 0) r = (s + 1) / 2;
    else if (s < -6) r = (s - 2) / 2;
    else if (s < 0) r = (s - 1) / 2;
    if ((toKey == 5 && fromKey == -7) || (toKey == 7 && fromKey == -5)) return r - 1;
    if ((toKey == -5 && fromKey == 7) || (toKey == -7 && fromKey == 5)) return r + 1;
    const int d = toKey - fromKey;
    if (d > 6 && s > 0) return r - 1;
    if (d > 5 && s < 0) return r - 1;
    if (d < -6 && s < 0) return r + 1;
    if (d < -5 && s > 0) return r + 1;
    return r;
}

int PitchContext::IndexOf(int position) const { return position - kPositionBase - ClefStepOffset(clef); }

// Must be true before Pitch is called, which indexes the memory unchecked.
bool PitchContext::Holds(int position) const {
    const int x = IndexOf(position);
    return x >= 0 && x < kMemorySize;
}

int PitchContext::NaturalPitch(int position) const {
    const int x = IndexOf(position);
    // Floor division keeps indexes below 0 in the right octave: -1 belongs to octave -1.
    return ClefSemitoneOffset(clef) + MajorScale(x) + 12 * FloorDiv(x, 7);
}

int PitchContext::Pitch(int position) const {
    return NaturalPitch(position) + alteration[static_cast<std::size_t>(IndexOf(position))];
}

bool PitchContext::Respell(PitchContext& source, WrittenNote& note, int strategy) {
    if (!source.Holds(note.position)) return false;
    // A written accidental enters the source memory before the pitch is read, so it counts for
    // this note and later ones. It stays there even if the search then fails and the note is
    // unchanged.
    if (note.code != 0) source.alteration[static_cast<std::size_t>(source.IndexOf(note.position))] = static_cast<std::int8_t>(AlterationOf(note.code));
    const int target = source.Pitch(note.position) + semitoneShift;
    int cand = note.position + stepShift;
    int need = 0;
    bool settled = false;
    for (int move = 0; move <= kMaxSearchMoves; ++move) {
        if (!Holds(cand)) return false;
        // The memory already yields the target here, so nothing needs writing.
        if (Pitch(cand) == target) {
            note = {cand, kNoAccidental};
            return true;
        }
        need = target - NaturalPitch(cand);
        if (std::abs(need) <= 2) {
            settled = true;
            break;
        }
        // Candidates move one letter at a time towards the target until at most a double
        // accidental is missing.
        cand += need > 2 ? 1 : -1;
    }
    if (!settled) return false;  // no letter within reach: the note stays as written
    const auto at = [&](int position) -> std::int8_t& { return alteration[static_cast<std::size_t>(IndexOf(position))]; };
    const int letter = FloorMod(IndexOf(cand), 7);
    // The plain letter fits but the memory alters it, so a natural must cancel that.
    if (need == 0) {
        at(cand) = 0;
        note = {cand, kNatural};
        return true;
    }
    // This strategy tries the neighbouring letter to avoid double accidentals, sharps in flat
    // keys, flats in sharp keys, and signs such as E sharp or C flat. In a flat key C sharp
    // becomes D flat: need 1 turns into need2 -1.
    if (strategy == 1) {
        int cand2 = cand;
        if (need == 2) cand2 = cand + 1;
        else if (need == -2) cand2 = cand - 1;
        else if (need == 1 && (toKey < 0 || letter == 2 || letter == 6)) cand2 = cand + 1;
        else if (need == -1 && (toKey > 0 || letter == 0 || letter == 3)) cand2 = cand - 1;
        if (cand2 != cand && Holds(cand2)) {
            if (Pitch(cand2) == target) {
                note = {cand2, kNoAccidental};
                return true;
            }
            const int need2 = target - NaturalPitch(cand2);
            const bool take = need2 == 0 || (need2 == 1 && toKey >= 0) || (need2 == -1 && toKey <= 0) ||
                              (need == -1 && (letter == 0 || letter == 3)) || (need == 1 && (letter == 2 || letter == 6));
            if (take && std::abs(need2) <= 2) {
                at(cand2) = static_cast<std::int8_t>(need2);
                note = {cand2, CodeOf(need2)};
                return true;
            }
        }
    }
    // Remembering the alteration lets a later note of the same pitch here go without a sign.
    at(cand) = static_cast<std::int8_t>(need);
    note = {cand, CodeOf(need)};
    return true;
}

int PitchContext::PastePitch(WrittenNote note) const {
    const int b = note.position - ClefStepOffset(clef);
    const int letter = FloorMod(b, 7);
    // Pitch 0 lies at position 126 plus the clef's offset. With offset 0, position 128 is letter 2
    // in octave 0, and 125 is letter 6 in octave -1.
    const int octave = FloorDiv(b - kMiddleCPosition, 7);
    if (note.code == 0) {
        const int k = key < -7 ? -7 : key > 7 ? 7 : key;
        return MajorScale(letter) + KeyAlteration(k, letter) + 12 * octave;
    }
    return MajorScale(letter) + AlterationOf(note.code) + 12 * octave;
}

WrittenNote PitchContext::PasteSpell(int pitch) {
    int k = key;
    if (k < -7 || k > 7) {
        k = k < -7 ? -7 : 7;
        // The flag is not lowered here, so it tells whether any spelling since the last Clear had
        // to limit the key.
        overflow = true;
    }
    const Spelling s = KeySpelling(k, pitch);
    // The position is not checked against the staff's range; the caller has to do that.
    return {ClefStepOffset(clef) + kMiddleCPosition + s.letter + 7 * FloorDiv(pitch, 12), s.sign};
}

}  // namespace lyr
