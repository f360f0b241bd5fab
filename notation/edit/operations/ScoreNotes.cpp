/*
 * Reads and rewrites note data by walking the record streams of staves. The velocity commands work
 * on row 0 through ChangeNotesOfStaff, which renders a staff once, after its last note, and only
 * if a note changed. The signature test walks on the scratch row instead and stops examining
 * records at the first change it finds. StemDuration reads a single stem and the records directly
 * behind it.
 */
#include "notation/edit/operations/ScoreNotes.h"

#include <algorithm>
#include <array>
#include <functional>

#include "model/elements/ArpeggioElement.h"
#include "model/elements/RowKeeper.h"
#include "model/score/EMFScore.h"
#include "notation/edit/records/RowRecords.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

constexpr int kParts = 36;  // entries of the per-part key arrays
constexpr std::uint8_t kPlainVelocity = rec::note::kDefaultVelocity;

// Calls `change` on every note of row 0's staff; renders the staff again when
// one answered true. True when one did.
bool ChangeNotesOfStaff(CEMFScore& score, const std::function<bool(RecordSpan)>& change) {
    bool changed = false;
    const StaffStreamView view = RowStream(score, 0);
    for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
        if (view.TypeAt(at) == kTypeNote && change(RowRecord(score, 0, at))) changed = true;
    }
    // Rendering waits until the loop is over, so a staff with many changed notes is rendered once
    // and an unchanged one not at all.
    if (changed) {
        ScoreMidiCalls().RenderStaff(score.GetData(), 0, score.GetCurStaff(0), score.GetCurSystem(0),
                                     score.GetCurPage(0), score.GetCurPart(0));
    }
    return changed;
}

// The tags of the row's staff in order, with their offsets.
template <typename Visit>
void ForEachRecord(CEMFScore& score, int row, Visit visit) {
    const StaffStreamView view = RowStream(score, row);
    for (int at = 0; view && at >= 0; at = view.NextRecord(at)) visit(view.TypeAt(at), at);
}

// A second time signature counts as a change even when it equals the first, since the values are
// not compared. A first one counts only if two or more barlines came before it; a single opening
// barline is allowed. The counters run on from staff to staff.
bool TimeSignatureChanges(CEMFScore& score) {
    int times = 0;
    int barlines = 0;
    bool changes = false;
    WalkStaves(score, kScratchRow, kWalkScore, true, [&] {
        ForEachRecord(score, kScratchRow, [&](int type, int) {
            if (changes) return;
            if (type == kTypeBarl) ++barlines;
            if (type != kTypeTmsg) return;
            if (times > 0 || barlines >= 2) changes = true;
            ++times;
        });
    });
    return changes;
}

bool KeySignatureChanges(CEMFScore& score) {
    score.ReleaseLevel(kScratchRow, layout::kDepthScore);
    const int parts = score.GetPartCount(kScratchRow);
    for (int scorePart = 0; scorePart < parts; ++scorePart) {
        if (!score.SeekPart(kScratchRow, scorePart)) continue;
        // The last key seen for each part, carried from system to system within one score part.
        // Zero in both fields means that no key with accidentals has been noted yet.
        std::array<int, kParts> kind{}, count{};
        std::array<bool, kParts> firstSystem;
        firstSystem.fill(true);
        bool changes = false;
        WalkStaves(score, kScratchRow, kWalkPart, false, [&] {
            if (changes) return;
            const int part = score.GetVoiceEntryByte(kScratchRow, score.GetCurStaff(kScratchRow));
            // The part number indexes the arrays, so a staff with a number outside 0 to 35 is left
            // out of the test.
            if (part < 0 || part >= kParts) return;
            const auto at = static_cast<std::size_t>(part);
            int barlines = 0;
            bool keyFound = false;
            ForEachRecord(score, kScratchRow, [&](int type, int offset) {
                if (changes) return;
                if (type == kTypeBarl) ++barlines;
                if (type != kTypeKysg) return;
                keyFound = true;
                const RecordSpan key = RowRecord(score, kScratchRow, offset);
                const int k = GetField(key, rec::kysg::kKeyType);
                const int c = GetField(key, rec::kysg::kAccidentalCount);
                if (barlines >= 2 || (firstSystem[at] && kind[at] == 0 && count[at] == 0)) {
                    kind[at] = k;
                    count[at] = c;
                } else if (k != kind[at] || c != count[at]) {
                    changes = true;
                }
            });
            // A staff without a key record stands for no accidentals. If its part had, say, two
            // accidentals in the system before, their disappearance is a change too.
            if (!keyFound && count[at] != 0) changes = true;
            firstSystem[at] = false;
        });
        if (changes) return true;
    }
    return false;
}

}  // namespace

// The result is not reduced to lowest terms. An offset that holds no stem gives the default
// duration of 0/1.
NoteDuration StemDuration(CEMFScore& score, int row, int stem, int measureNumerator, int measureDenominator) {
    const RecordSpan record = RowRecord(score, row, stem);
    if (record.empty() || RecordTag(record.data()) != tag::kStem) return NoteDuration{};
    const int code = GetField(record, rec::stem::kDuration);
    const int value = code & rec::stem::kValueMask;
    NoteDuration d;
    if (code & rec::stem::kMultiMeasureRest) {
        // Three measures of rest in 4/4 give 12/4. This flag is tested first because the same code
        // bits then hold a count of measures and not a note value.
        d = NoteDuration{measureNumerator * (code & 0x7F), measureDenominator};
    } else if (value == 1) {
        d = NoteDuration{2, 1};
    } else if (value == 2 && StemNoteCount(record) == 0) {
        // Value 2 lasts the measure only on a stem without notes; with notes it falls through to
        // the next branch and gives 1/1.
        d = NoteDuration{measureNumerator, measureDenominator};
    } else {
        // From here each step halves the length: value 3 gives 1/2, value 4 gives 1/4, value 5
        // gives 1/8. The clamp keeps the shift within the range of an int.
        d = NoteDuration{1, 1 << std::clamp(value - 2, 0, 30)};
    }
    // The undotted numerator is added again at each finer step. From 1/4, one dot gives 3/8 and a
    // second gives 7/16.
    const int base = d.numerator;
    for (int dot = 0; dot < StemDots(record); ++dot) {
        d.denominator *= 2;
        d.numerator = base + d.numerator * 2;
    }
    const StaffStreamView view = RowStream(score, row);
    // The records that belong to the stem follow it directly. Beam records are stepped over, each
    // tuplet record scales the duration, and the first record of another type ends the search. An
    // eighth in a tuplet of 3 in the place of 2 becomes 2/24; nested tuplets multiply.
    for (int at = view.NextRecord(stem); at >= 0; at = view.NextRecord(at)) {
        const int type = view.TypeAt(at);
        if (type == kTypeBeam || type == kTypeBeaMember) continue;
        if (type != kTypeTupl && type != kTypeTupMember) break;
        const RecordSpan tuplet = RowRecord(score, row, at);
        const bool member = type == kTypeTupMember;
        d.denominator *= GetField(tuplet, member ? rec::tupMember::kTupletNumber : rec::tupl::kTupletNumber);
        d.numerator *= GetField(tuplet, member ? rec::tupMember::kNormalNumber : rec::tupl::kNormalNumber);
    }
    return d;
}

int ResetVelocities(CEMFScore& score) {
    bool changed = false;
    WalkStaves(score, 0, kWalkScore, false, [&] {
        // The call stands left of the || on purpose: the other way round, a first changed staff
        // would keep the later ones from being processed.
        changed = ChangeNotesOfStaff(score, [](RecordSpan note) {
                      // A note that already has the plain velocity in both bytes reports no
                      // change, which spares its staff the rendering.
                      if (GetField(note, rec::note::kVelocity) == kPlainVelocity &&
                          GetField(note, rec::note::kVelocity2) == kPlainVelocity) {
                          return false;
                      }
                      SetField(note, rec::note::kVelocity, kPlainVelocity);
                      SetField(note, rec::note::kVelocity2, kPlainVelocity);
                      return true;
                  }) ||
                  changed;
    });
    return changed ? 1 : 0;
}

int NormalizeVelocities(CEMFScore& score, double factor) {
    // Written as a negated range so that a factor that is not a number is refused as well.
    if (!(factor > 0.0 && factor < 1.0)) return 0;
    // The range starts inverted, so a score without notes leaves low above high and ends at the
    // test below, as does one where all notes are equally loud.
    int low = 127, high = 0;
    WalkStaves(score, 0, kWalkScore, false, [&] {
        ForEachRecord(score, 0, [&](int type, int at) {
            if (type != kTypeNote) return;
            const int velocity = GetField(RowRecord(score, 0, at), rec::note::kVelocity2);
            low = std::min(low, velocity);
            high = std::max(high, velocity);
        });
    });
    if (low >= high) return 0;
    const int middle = (low + high) / 2;
    bool changed = false;
    // A second walk is needed because the middle is known only after the whole score was read.
    // With a range of 40 to 100 the middle is 70, and a factor of 0.5 moves a note of 40 to 55.
    // Only the second velocity byte is read and written.
    WalkStaves(score, 0, kWalkScore, false, [&] {
        changed = ChangeNotesOfStaff(score, [&](RecordSpan note) {
                      const int velocity = GetField(note, rec::note::kVelocity2);
                      const int moved = std::clamp(
                          velocity + static_cast<int>(factor * (middle - velocity) + 0.5), 0, 127);
                      if (moved == velocity) return false;
                      SetField(note, rec::note::kVelocity2, moved);
                      return true;
                  }) ||
                  changed;
    });
    return changed ? 1 : 0;
}

int HasSignatureChanges(CEMFScore& score) {
    const RowKeeper keep(&score, kScratchRow);
    // The key test runs only if the time signatures showed no change; the keeper covers both
    // walks.
    return TimeSignatureChanges(score) || KeySignatureChanges(score) ? 1 : 0;
}

int UpdateArpeggioAt(CEMFScore& score, int offset) {
    if (offset < 0) return -1;
    const RowKeeper keep(&score, 0);
    CArpeggioElement arpeggio(&score, 0, offset);
    return arpeggio.Update(-1);
}

}  // namespace lyr
