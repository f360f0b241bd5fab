/*
 * Re-spells the notes of a range staff by staff with two pitch contexts kept in step: the source
 * follows the clefs, keys and accidentals as written, the target their counterparts after the
 * move. Run turns the chosen values into an interval and starts the passes one after another. The
 * main walk takes a staff's records in order, because a note depends on the clef, key, barline and
 * stem that came before it. Slurs, rests, chord symbols and ties are shifted in the same walk.
 */
#include "tools/transpose/TransposeJob.h"

#include <algorithm>
#include <array>

#include "model/elements/GuitarChordElement.h"
#include "model/elements/RecordAccess.h"
#include "model/score/EMFScore.h"
#include "model/score/ViewSettings.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/records/RowWalks.h"
#include "notation/layout/ChordLayout.h"
#include "notation/layout/StaffGeometry.h"
#include "platform/core/Progress.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/MeasureNumbers.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "tools/transpose/PitchTables.h"
#include "tools/transpose/StaffRecords.h"
#include "tools/transpose/StemDirections.h"
#include "tools/transpose/TransposeStaffWalk.h"

namespace lyr {

using namespace pitch;
using namespace transpose;

namespace {

// Semitones above C, indexed by letter - 1.
constexpr std::array<int, 7> kRootSemitone{0, 2, 4, 5, 7, 9, 11};
// Pitch class -> letter 1..7 and sign, with sharps and with flats.
constexpr std::array<std::uint8_t, 12> kSharpNames{1, 1 | 0x40, 2, 2 | 0x40, 3, 4, 4 | 0x40, 5, 5 | 0x40, 6, 6 | 0x40, 7};
constexpr std::array<std::uint8_t, 12> kFlatNames{1, 2 | 0x80, 2, 3 | 0x80, 3, 4, 5 | 0x80, 5, 6 | 0x80, 6, 7 | 0x80, 7};

// Resetting the offset to -1 keeps a chord from being laid out twice when the staff's end record
// and the end of the walk both call this.
void LayOut(CEMFScore& score, int& chord) {
    if (chord < 0) return;
    LayoutChord(&score, chord, 1, 0, 0);
    chord = -1;
}

// Moves the ties after a note that went from `old` to `now`, turning those
// that now bow toward the wrong side of the note.
void ReshapeTies(CEMFScore& score, int note, int old, int now, int unit) {
    CStaffGeometry geometry;
    geometry.Init(&score, 0, nullptr);
    const int lines = std::max(geometry.m_nSpaces, 1);
    // A position is half a space and y grows downward from the top line, 136: with height 32 and 4
    // spaces, position 132 gives (4 * 32 + 4) / 8 = 16.
    const int noteY = ((136 - now) * geometry.m_nHeight + lines) / (2 * lines);
    const int move = TieMove(unit, old - now);
    const bool below = now < 132;
    const StaffStreamView view = RowStream(score, 0);
    for (int at = view.NextRecord(note); at >= 0; at = view.NextRecord(at)) {
        const std::uint32_t tag = view.TagAt(at);
        if (tag != tag::kTieb && tag != tag::kTieEnd) break;
        const RecordSpan tie = RowRecord(score, 0, at);
        AddToWords(tie, {kCurveStart, kCurveFirst, kCurveSecond, kCurveEnd, kBoxTop, kBoxBottom}, move);
        const int start = fld::I16(tie, kCurveStart);
        const int first = fld::I16(tie, kCurveFirst);
        // A first control point with a larger y than the start means the tie bows down, which is
        // wanted below the middle line; on or above it the tie bows up. A tie that already does so
        // needs only the shift.
        if ((start < first) == below) continue;
        const int height = fld::I16(tie, kBoxBottom) - fld::I16(tie, kBoxTop);
        // The box flips to the other side of the tie's ends, then moves with the curve across the
        // note. With start 20, first control point 26, box 20..28 and noteY 16, the box becomes
        // 12..20, mirror is -8, and the end result is start 12, first control point 6, box 4..12.
        AddToWords(tie, {kBoxTop, kBoxBottom}, start < first ? -height : height);
        const int mirror = 2 * (noteY - start);
        AddToWords(tie, {kBoxTop, kBoxBottom}, mirror);
        // The control points are reflected about their own end points before the common shift,
        // because `start` still holds the y from before it.
        fld::SetI16(tie, kCurveFirst, static_cast<std::int16_t>(2 * start - first));
        fld::SetI16(tie, kCurveSecond, static_cast<std::int16_t>(2 * fld::I16(tie, kCurveEnd) - fld::I16(tie, kCurveSecond)));
        AddToWords(tie, {kCurveStart, kCurveFirst, kCurveSecond, kCurveEnd}, mirror);
    }
}

// Root and bass are rewritten before the library lookup, so the lookup runs on the transposed
// chord. The display flags and scale the chord object ends up with go back into the view settings;
// a stored 0 there selects the default.
void TransposeChordSymbol(CEMFScore& score, int at, int semitones, int key, bool askChord) {
    ViewSettingsBlock& view = ViewSettings();
    const int flags = view.Byte(vovviewblock::kChordDisplay);
    const int percent = view.Byte(vovviewblock::kGuitarChordSize);
    CGuitarChordElement chord(&score, 0, at, flags != 0 ? flags : CGuitarChordElement::kDefaultFlags,
                              percent != 0 ? percent : CGuitarChordElement::kDefaultPercent);
    const RecordSpan record = RowRecord(score, 0, at);
    if (record.empty()) return;
    SetField(record, rec::guch::kRoot, TransposeChordNote(static_cast<std::uint8_t>(GetField(record, rec::guch::kRoot)), semitones, key));
    SetField(record, rec::guch::kBass, TransposeChordNote(static_cast<std::uint8_t>(GetField(record, rec::guch::kBass)), semitones, key));
    chord.LookupInLibrary(askChord ? 1 : 0);
    view.SetByte(vovviewblock::kChordDisplay, static_cast<std::uint8_t>(chord.DisplayFlags()));
    view.SetByte(vovviewblock::kGuitarChordSize, static_cast<std::uint8_t>(chord.Scale()));
}

}  // namespace

// Works on pitch classes, so the old spelling is not kept: F sharp up 2 is 5 + 1 + 2 = 8, written
// G sharp for key 1 and A flat for key -1. FloorMod keeps downward moves in the table: C down 1
// gives 11, B. A byte without a letter 1..7 comes back unchanged.
std::uint8_t TransposeChordNote(std::uint8_t note, int semitones, int key) {
    const int letter = note & rec::guch::kLetterMask;
    if (letter < 1 || letter > 7) return note;
    const int sign = (note & rec::guch::kSharp) ? 1 : (note & rec::guch::kFlat) ? -1 : 0;
    const auto pc = static_cast<std::size_t>(FloorMod(kRootSemitone[static_cast<std::size_t>(letter - 1)] + sign + semitones, 12));
    return key >= 0 ? kSharpNames[pc] : kFlatNames[pc];
}

TransposeJob::TransposeJob(CEMFScore& score, const TransposeScope& scope) : m_score(score), m_scope(scope) {}

TransposeRun TransposeJob::Run(int change, int how, bool askChord) {
    failed = false;
    int a = change;
    int b = how;
    m_source.Clear();
    m_target.Clear();
    // In clef mode `change` is the clef and `how` the octaves, so they are sorted out here: from
    // now on `a` is the amount and `b` the direction, 0 in this mode.
    if (m_scope.mode == 0) {
        m_target.clef = ClefIndex(a);
        a = b;
        b = 0;
    }
    m_target.key = Wrap(a);
    m_target.fromKey = m_source.fromKey = m_scope.startKey;
    m_target.toKey = m_source.toKey = m_scope.newKey;
    m_target.mode = m_source.mode = m_scope.mode;
    m_source.clef = m_scope.startClef;
    m_target.DeriveInterval(m_source, b, a);
    m_source.ResetMemory(m_source.fromKey);
    m_target.ResetMemory(m_target.toKey);
    // The main walk comes first because it reads the old clef and key records to follow the source
    // side; rewriting those earlier would make the notes be read wrongly. Stems come last, once
    // the notes have their new positions.
    if (!MainWalk(a, b, askChord)) return TransposeRun::Cancelled;
    if (m_scope.mode == 1 && !KeySignaturePass(a)) return TransposeRun::Cancelled;
    if (m_scope.mode == 0 && !ClefPass(m_target.clef)) return TransposeRun::Cancelled;
    if (m_scope.adjustStems && !StemPass()) return TransposeRun::Cancelled;
    return TransposeRun::Done;
}

bool TransposeJob::MainWalk(int a, int b, bool askChord) {
    CEMFScore& score = m_score;
    PitchContext& source = m_source;
    PitchContext& target = m_target;
    const int mode = m_scope.mode;
    bool inVoice = true;
    return ForEachStaff(true, [&] {
        const ScoreData data = score.GetData();
        // From clef 1 to clef 2 with one octave up this is 12 - 0 + 7 = 19 positions; at unit 8
        // each is 4 high, so dy is -76, upward.
        const int steps = mode == 0 ? ClefStepOffset(target.clef) - ClefStepOffset(source.clef) + 7 * a : target.VerticalSteps();
        const int unit = StaffUnit(score);
        const int dy = -steps * FloorDiv(unit, 2);
        // A chord's record precedes its notes, so its layout waits until the next chord or the
        // staff's end, when the new positions are in place.
        int pendingChord = -1;
        for (int at = 0; at >= 0; at = RowStream(score, 0).NextRecord(at)) {
            const std::uint32_t tag = RowStream(score, 0).TagAt(at);
            const RecordSpan record = RowRecord(score, 0, at);
            if (record.empty()) continue;
            switch (tag) {
                case tag::kSlur:
                case tag::kSluEnd:
                    if (m_inRange) AddToWords(record, {kBoxTop, kBoxBottom, kCurveStart, kCurveFirst, kCurveSecond, kCurveEnd}, dy);
                    break;
                case tag::kSend: LayOut(score, pendingChord); break;
                case tag::kVrte:
                case tag::kGrcn:
                    LayOut(score, pendingChord);
                    pendingChord = m_inRange ? at : -1;
                    break;
                // Clefs, keys and staff starts are followed outside the range too, so that both
                // contexts are right when the range begins. In clef mode the target keeps the
                // chosen clef; otherwise it takes each clef met.
                case tag::kClef:
                    source.clef = GetField(record, rec::clef::kKind) & rec::clef::kKindMask;
                    target.DeriveInterval(source, b, a);
                    if (mode != 0) target.clef = source.clef;
                    source.key = 0;
                    target.key = Wrap(a);
                    break;
                // A staff starts without accidentals, so one that has no key signature is still
                // spelled from key 0 to key `a` in key mode.
                case tag::kSbeg: {
                    const int k = mode == 1 ? a : 0;
                    source.key = 0;
                    target.key = mode == 2 ? 0 : Wrap(a);
                    target.fromKey = source.fromKey = 0;
                    target.toKey = source.toKey = k;
                    target.DeriveInterval(source, b, a);
                    source.ResetMemory(0);
                    target.ResetMemory(target.toKey);
                    break;
                }
                case tag::kKysg: {
                    const int count = GetField(record, rec::kysg::kAccidentalCount);
                    const int key = GetField(record, rec::kysg::kKeyType) == rec::kysg::kFlats ? -count : count;
                    const int k = mode == 1 ? a : 0;
                    source.key = Wrap(key);
                    // Key 5 moved by 4 fifths is 9: the key that picks chord names wraps to -3,
                    // flats, while toKey stays 9.
                    target.key = mode == 2 ? Wrap(key) : Wrap(key + a);
                    target.fromKey = source.fromKey = key;
                    target.toKey = source.toKey = key + k;
                    target.DeriveInterval(source, b, a);
                    source.ResetMemory(key);
                    target.ResetMemory(target.toKey);
                    break;
                }
                case tag::kGuch:
                    if (!m_inRange) break;
                    if (mode == 1 && m_scope.transposeSymbols) TransposeChordSymbol(score, at, target.semitoneShift, target.key, askChord);
                    AddToWords(RowRecord(score, 0, at), {kBoxTop, kBoxBottom}, dy);
                    break;
                case tag::kBarl:
                    // The records after a barline belong to its measure, so the range is tested
                    // here; accidentals last one measure, so both memories return to their keys.
                    m_inRange = MeasureInRange(EmfBarlineMeasure(data, kEditRow, record), m_scope.fromMeasure, m_scope.toMeasure);
                    source.ResetMemory(source.fromKey);
                    target.ResetMemory(target.toKey);
                    break;
                case tag::kStem: {
                    // The notes that follow take their voice from this stem.
                    inVoice = m_scope.voiceFilter < 0 || StemVoice(record) == m_scope.voiceFilter;
                    const bool rest = (GetField(record, rec::stem::kStemBits) >> 4) == 0;
                    if (rest && m_inRange && inVoice && m_scope.moveRests) AddToWords(record, {kBoxTop, kBoxBottom}, dy);
                    break;
                }
                case tag::kNote: {
                    if (!m_inRange || !inVoice) break;
                    const int accidental = GetField(record, rec::note::kAccidental);
                    const int old = GetField(record, rec::note::kStep);
                    WrittenNote note{old, static_cast<std::uint8_t>(accidental & 0xFC)};
                    // On failure nothing is written, so the note keeps its position and
                    // accidental.
                    if (!target.Respell(source, note, m_scope.strategy)) break;
                    SetField(record, rec::note::kStep, note.position);
                    // The two low bits survive the re-spelling: 0x81 turned into a natural becomes
                    // 0x09.
                    SetField(record, rec::note::kAccidental, (accidental & kOtherUses) | note.code);
                    const std::uint32_t next = RowStream(score, 0).TagAt(RowStream(score, 0).NextRecord(at));
                    if (next == tag::kTieb || next == tag::kTieEnd) ReshapeTies(score, at, old, note.position, unit);
                    break;
                }
                default: break;
            }
        }
        LayOut(score, pendingChord);
    });
}

}  // namespace lyr
