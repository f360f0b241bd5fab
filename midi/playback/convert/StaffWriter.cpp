/*
 * Writes one staff of a converted song as notation. MidiToScore_ConvertStaff reads the track into
 * voice chains and walks the measures, and WriteMeasure and WriteItems beam and place each
 * measure's items at an x in proportion to their ticks. The pass over the first staff also places
 * barlines, clefs, keys and meters and records the left and right limits of every measure; the
 * other staves reuse those limits, so the first staff has to be written first. Placements use an
 * offset from the staff origin in the shared state, which must be refreshed whenever the cursor
 * moves to another staff.
 */
#include "midi/playback/convert/StaffWriter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "midi/playback/convert/MeasureItems.h"
#include "midi/playback/convert/MidiToScoreState.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "model/elements/ChordElements.h"
#include "model/score/EMFScore.h"
#include "notation/edit/layout/BarlineLayout.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "notation/layout/ChordLayout.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/TextBlock.h"
#include "platform/core/Progress.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/Barlines.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/ClefRecords.h"
#include "store/edits/KeySignatures.h"
#include "store/edits/NotesAtPoint.h"
#include "store/edits/TimeSignatures.h"
#include "store/edits/TupletRecords.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

// Placements answer a record offset in their low 16 bits; this value there means that nothing was
// placed.
constexpr int kFailed = 0xFFFF;
constexpr int kTopLineStep = rec::note::kStepTopLine;
// Sharp order F C G D A E B and flat order B E A D G C F, as pitch classes.
constexpr std::array<int, 7> kSharpOrder = {5, 0, 7, 2, 9, 4, 11};
constexpr std::array<int, 7> kFlatOrder = {11, 4, 9, 2, 7, 0, 5};

// Does not test for null, so the helpers here may run only while a conversion is current.
MidiToScoreState& State() { return *CurrentConversion(); }

void RefreshGeometry() {
    MidiToScoreState& state = State();
    CStaffGeometry geometry;
    // When the geometry cannot be read, the former origin stays in force.
    if (state.score && geometry.Init(state.score, kEditRow, nullptr)) {
        state.originX = geometry.m_nLeft;
        state.originY = geometry.m_nTop;
    }
}

// The page point of an offset from the staff origin.
std::int32_t PagePoint(int x, int y) {
    const MidiToScoreState& state = State();
    return PackStaffPoint(state.originX + x, state.originY + y);
}
std::int32_t OffsetPoint() { return PagePoint(State().offsetX, State().offsetY); }

std::uint8_t* RecordAt(int offset) {
    const auto block = EmfCurrentStaffBlock(State().data, kEditRow);
    const std::size_t at = layout::staff::kStream + static_cast<std::size_t>(offset);
    // At least 16 bytes must remain at the offset, which covers the box fields read below, up to
    // byte 13.
    if (offset < 0 || at + 16 > block.size()) return nullptr;
    return block.data() + at;
}

// The right edge of a boxed record's box (staff x), -1 without one.
int BoxRight(int offset) {
    const std::uint8_t* record = RecordAt(offset);
    if (!record) return -1;
    // The two bytes are a signed 16-bit number, low byte first: 0x2C and 0x01 give 300.
    return static_cast<std::int16_t>(record[12] | record[13] << 8);
}
int BoxLeft(int offset) {
    const std::uint8_t* record = RecordAt(offset);
    if (!record) return -1;
    return static_cast<std::int16_t>(record[8] | record[9] << 8);
}

// The note of the staff step in the chord at the offset, preferring the
// row's current stem; -1 when there is none.
int NoteOfStep(int chord, int step) {
    const ScoreData data = State().data;
    const StaffStreamView view = EmfStaffStreamView(data, kEditRow);
    const int stem = EmfCurStemOffset(data, kEditRow);
    int found = -1;
    // The search from the current stem stops at the next stem, so a note of the same step under
    // another stem of the chord is not taken by mistake. Only when that finds nothing does the
    // search start from the chord and cross its stems. Both end at the next kTypeVrte, kTypeBarl
    // or kTypeGrcn record.
    for (const int from : {stem, chord}) {
        if (from < 0) continue;
        int type = view.TypeAt(from);
        for (int offset = from; offset >= 0; offset = view.NextRecord(offset, type)) {
            if (offset != from && (type == kTypeVrte || type == kTypeBarl || type == kTypeGrcn)) break;
            if (offset != from && from == stem && type == kTypeStem) break;
            if (type != kTypeNote) continue;
            const std::uint8_t* note = RecordAt(offset);
            if (note && note[rec::note::kStep.offset] == step) return offset;
        }
        if (found >= 0) break;
    }
    return found;
}

bool FirstStaff() { return EmfCurStaff(State().data, kEditRow) == 0; }

// The index may be measureCount, for the line after the last measure. The arrays are longer than
// the measure count, and the clamp keeps any other index inside them.
int& LeftX(int m) { return State().leftNoteX[static_cast<std::size_t>(std::clamp(m, 0, static_cast<int>(State().leftNoteX.size()) - 1))]; }
int& RightX(int m) {
    return State().rightLimitX[static_cast<std::size_t>(std::clamp(m, 0, static_cast<int>(State().rightLimitX.size()) - 1))];
}
int Barline(int slot) {
    const MidiToScoreState& state = State();
    if (state.barlines.empty()) return 0;
    const int at = std::clamp(slot, 0, static_cast<int>(state.barlines.size()) - 1);
    // The planned lines are page positions; taking off the origin gives the staff x that the
    // limits and offsets use.
    return state.barlines[static_cast<std::size_t>(at)] - state.originX;
}

// ---- Placements (all at the insertion offset) ----

void PlaceBarline() {
    MidiToScoreState& state = State();
    // ConvertStaff raises measureIndex before it places a closing line. After the last of 8
    // measures the index is 8 and the final barline is chosen, while a line that opens a system
    // gets the ordinary kind.
    const int kind = state.measureIndex >= state.measureCount ? kFinalBarline : kMeasureBarline;
    const int result = EmfInsertBarlineAtPoint(state.data, OffsetPoint(), kind);
    if ((result & 0xFFFF) == kFailed) return;
    const int offset = result & 0xFFFF;
    const int x = BoxLeft(offset);
    if (state.score) LayoutBarline(*state.score, offset);
    // A line that closes a system keeps the limit ConvertStaff took from the planned barlines; any
    // other line takes the x of the record just placed. Either way the limit then moves half a
    // space to the right, clear of the line.
    if (state.measureSlot != state.measuresPerSystem && x >= 0) LeftX(state.measureIndex) = x;
    LeftX(state.measureIndex) += state.halfSpace;
}

bool PlaceClef(int clef, bool updateLeft, bool insert) {
    MidiToScoreState& state = State();
    const int result = insert ? EmfInsertClef(state.data, OffsetPoint(), clef)
                              : EmfSetClefAtPoint(state.data, OffsetPoint(), clef);
    if ((result & 0xFFFF) == kFailed) return false;
    const int offset = EmfCurRecordOffset(state.data, kEditRow);
    // Note heights and stem directions are worked out from this value, so it has to follow the
    // clef on the staff being written. The bass clefs inserted on all staves set it too, which is
    // why ConvertStaff places the staff's own clef after them.
    state.clef = clef;
    if (state.score) LayoutClef(*state.score, offset, state.offsetX, kEditRow);
    // Each staff's own clef goes over the one inserted here.
    if (insert) state.clefX = (BoxLeft(offset) + BoxRight(offset)) / 2;
    if (updateLeft) {
        const int right = BoxRight(EmfCurRecordOffset(state.data, kEditRow));
        // The limit only grows, so after all staves have their clef it lies beyond the widest of
        // them.
        LeftX(state.measureIndex) = std::max(LeftX(state.measureIndex), right + state.halfSpace);
    }
    return true;
}

// Key 0 falls under the flat kind; callers pass the absolute key as the count, which is then 0.
int KeyKind(int key) { return key > 0 ? kSharpKeyKind : kFlatKeyKind; }

// The key check: a key signature on every staff where the conductor's key
// changes at the current measure's start.
void CheckKeyChange() {
    MidiToScoreState& state = State();
    const std::int32_t t = state.currentMeasureStart;
    const int k = MidiToScore_KeyAt(state.conductor, t);
    // At tick 0 the key before counts as 0: a song that opens with two sharps gets a signature,
    // one that opens without accidentals gets none.
    const int kp = t > 0 ? MidiToScore_KeyAt(state.conductor, t - 1) : 0;
    if (k == kp) return;
    const int result = EmfInsertKeySignatureAllStaves(state.data, OffsetPoint(), KeyKind(k), std::abs(k));
    if ((result & 0xFFFF) == kFailed) return;
    state.keyWritten = k;
    const int right = BoxRight(result & 0xFFFF);
    RightX(state.measureIndex) = std::max(RightX(state.measureIndex), right + state.halfSpace);
}

// A track's own key at a system start on its staff (the conductor's when
// it has none), set under the point.
void PlaceKeySignature(const CMidiTrack* track, std::int32_t t) {
    MidiToScoreState& state = State();
    int k = MidiToScore_KeyAt(track, t);
    // A track key of 0 cannot be told from a track without a key, so the conductor's is taken in
    // both cases. When that is 0 too, nothing is placed.
    if (k == 0) k = MidiToScore_KeyAt(state.conductor, t);
    if (k == 0) return;
    const int result = EmfSetKeySignatureAtPoint(state.data, OffsetPoint(), KeyKind(k), std::abs(k));
    if (result <= 0 || (result & 0xFFFF) == kFailed) return;
    state.keyWritten = k;
    const int right = BoxRight(result & 0xFFFF);
    RightX(state.measureIndex) = std::max(RightX(state.measureIndex), right + state.halfSpace);
}

// The time signature of the measure being written, when it differs from
// the last one written (`remember`: it becomes the last one written).
void PlaceTimeSignature(bool remember) {
    MidiToScoreState& state = State();
    const WrittenMeter meter = MidiToScore_MeterOfMeasure(state.measureIndex);
    state.numerator = meter.numerator;
    state.denominator = meter.denominator;
    if (meter.numerator == state.lastNumerator && meter.denominator == state.lastDenominator) return;
    const int result = EmfInsertTimeSignatureAtPoint(state.data, OffsetPoint(), meter.numerator, meter.denominator, 0);
    // Remembered even when the insertion was refused, so the same meter is not tried again at the
    // following measure.
    if (remember) {
        state.lastNumerator = meter.numerator;
        state.lastDenominator = meter.denominator;
    }
    if ((result & 0xFFFF) == kFailed) return;
    state.beatLength = state.wholeNote / std::max(meter.denominator, 1);
    const int right = BoxRight(result & 0xFFFF);
    LeftX(state.measureIndex) = std::max(LeftX(state.measureIndex), right + state.halfSpace);
    RightX(state.measureIndex) = std::max(RightX(state.measureIndex), right + state.halfSpace);
}

// The keys of the other staves at a system start, each from its own track
// (`changesOnly`: only where the track's key changes there).
void PlaceStaffKeys(const CMidiSong& song, bool changesOnly) {
    MidiToScoreState& state = State();
    // In this mode the staves have no tracks of their own to take a key from, and the signature
    // from CheckKeyChange stands alone.
    if (state.singleTrack) return;
    const int saved = EmfCurStaff(state.data, kEditRow);
    const std::int32_t t = state.currentMeasureStart;
    for (int i = 0; i < state.staffCount; ++i) {
        if (!EmfSeekStaff(state.data, kEditRow, i)) break;
        RefreshGeometry();
        const CMidiTrack* track = song.GetTrack(state.TrackOfStaff(i));
        // Tick 0 has no tick before it to compare with, so nothing there counts as a change.
        if (changesOnly && (t == 0 || MidiToScore_KeyAt(track, t) == MidiToScore_KeyAt(track, t - 1))) continue;
        PlaceKeySignature(track, t);
    }
    // The loop leaves cursor and origin on the last staff it visited; both have to return to the
    // staff being written before anything else is placed.
    EmfSeekStaff(state.data, kEditRow, saved);
    RefreshGeometry();
}

// The staff's own track and its key in the measure.
void TakeStaffKey(const CMidiSong& song) {
    MidiToScoreState& state = State();
    // staffNumber counts from 1, TrackOfStaff from 0.
    state.staffTrack = state.singleTrack ? song.GetTrack(0) : song.GetTrack(state.TrackOfStaff(state.staffNumber - 1));
    state.keyInForce = MidiToScore_KeyAt(state.staffTrack, state.currentMeasureStart);
}

// ---- Notes ----

struct TupletCollection {
    // The triplet notes gathered so far towards one bracket; value and dots are those of the first
    // note. Restart needs to clear only the count, because the next first note overwrites the
    // other fields.
    int count = 0;
    int value = 0;
    int dots = 0;
    int firstX = 0;
    int lastX = 0;
    void Restart() { count = 0; }
};

void SetNoteFields(int noteOffset, const MidiToScoreItem& item, int accidental) {
    std::uint8_t* note = RecordAt(noteOffset);
    if (!note) return;
    note[rec::note::kVelocity.offset] = item.velocity;
    note[rec::note::kVelocity2.offset] = item.velocity;
    if (accidental != 0) note[rec::note::kAccidental.offset] = static_cast<std::uint8_t>(accidental);
    // Written for untied notes as well, so the byte holds no earlier mark.
    note[rec::note::kTies.offset] = item.IsTied() ? static_cast<std::uint8_t>(kTieMarkNote) : 0;
}

void SetStemVoiceAndTie(int stemOffset, const MidiToScoreItem& item, int voice) {
    MidiToScoreState& state = State();
    std::uint8_t* stem = RecordAt(stemOffset);
    if (!stem) return;
    EmfSetStemVoice(EmfCurrentStaffBlock(state.data, kEditRow), stem, voice);
    // The mark is set but not cleared here: a chord's stem is marked as soon as one of its notes
    // is tied.
    if (item.IsTied()) stem[rec::stem::kTieMark.offset] = static_cast<std::uint8_t>(kTieMarkStem);
}

void LayoutCurrentChord(int chord) {
    MidiToScoreState& state = State();
    if (state.score && chord >= 0) LayoutChord(state.score, chord, 1, kEditRow, 0);
}

bool OneVoiceMeasure(const std::array<MidiToScoreItem*, 4>& cursors) {
    // Voice 0 is not looked at. The others must stand at the next measure item or at the end of
    // their chain; a rest in one of them already makes the measure one of several voices.
    for (std::size_t v = 1; v < cursors.size(); ++v) {
        if (cursors[v] && !cursors[v]->IsMeasure()) return false;
    }
    return true;
}

// In a measure of one voice, the stems of each beam group point down when
// the group's average key lies high on the staff.
void TurnBeamGroups(MidiToScoreItem* from) {
    const int clef = State().clef;
    std::vector<MidiToScoreItem*> group;
    auto close = [&] {
        if (group.empty()) return;
        int sum = 0;
        for (const MidiToScoreItem* note : group) sum += note->Pitch();
        const int count = static_cast<int>(group.size());
        // Adding half the count rounds the average to the nearest key: keys 71 and 72 give (143 +
        // 1) / 2 = 72, which lies above 71 and turns the group down in the treble clef.
        const int average = (sum + (count + 1) / 2) / count;
        if ((clef == MidiToScoreState::kBass && average > 50) || (clef != MidiToScoreState::kBass && average > 71)) {
            for (MidiToScoreItem* note : group) {
                note->pairFlags = (note->pairFlags & ~MidiToScoreItem::kStemUp) | MidiToScoreItem::kStemDown;
            }
        }
        group.clear();
    };
    bool open = false;
    for (MidiToScoreItem* item = from; item && !item->IsMeasure(); item = item->next) {
        if (!item->IsNote()) continue;
        // A group opens at the first note of a chord that has beams towards the next note and none
        // towards the previous one.
        if (!open && item->secondPair != 0 && item->firstPair == 0 && item->durationClass > 0) open = true;
        if (!open) continue;
        group.push_back(item);
        const bool last = item->firstPair != 0 && item->secondPair == 0;
        // The note that ends the beam does not close the group while a further note of its chord
        // follows, so that note counts in the average and is turned with the rest.
        const bool chordFollows = item->next && item->next->IsNote() && item->next->durationClass < 0;
        if (last && !chordFollows) {
            close();
            open = false;
        }
    }
    // Turns a group that is still open when the measure ends.
    close();
}

int StemBitsOf(const MidiToScoreItem& item, bool oneVoice, int voice) {
    int bits = static_cast<int>(item.pairFlags & 0x0F);
    // Stem bits set earlier, as by TurnBeamGroups, are kept. Otherwise a measure of one voice goes
    // by the key, 71 up and 72 down in the treble clef, while with several voices 0 and 2 point up
    // and 1 and 3 down, so that neighbouring voices stay apart.
    if ((bits & (MidiToScoreItem::kStemUp | MidiToScoreItem::kStemDown)) == 0) {
        bool down = false;
        if (oneVoice) {
            const int key = item.Pitch();
            down = State().clef == MidiToScoreState::kBass ? key > 50 : key > 71;
        } else {
            down = (voice & 1) != 0;
        }
        bits |= down ? MidiToScoreItem::kStemDown : MidiToScoreItem::kStemUp;
    }
    if ((bits & (MidiToScoreItem::kFlag | MidiToScoreItem::kBeamed)) == 0) bits |= MidiToScoreItem::kFlag;
    return bits;
}

void BracketTriplet(const TupletCollection& tuplet) {
    MidiToScoreState& state = State();
    const int h = state.staffHeight;
    // The rectangle is much taller than the staff so that notes on ledger lines fall inside it: at
    // a height of 64 it runs from 192 above the top line to 256 below it.
    const CShortRect rect{static_cast<std::int16_t>(state.originX + tuplet.firstX - 2 * state.halfSpace),
                          static_cast<std::int16_t>(state.originY - 3 * h),
                          static_cast<std::int16_t>(state.originX + tuplet.lastX + 2 * state.halfSpace),
                          static_cast<std::int16_t>(state.originY + 4 * h)};
    EmfMakeTupletInRect(state.data, rect, 3, 2);
}

void WriteItems(std::array<MidiToScoreItem*, 4>& cursors, int m) {
    MidiToScoreState& state = State();
    // Every measure starts from the key's own accidentals. The table is shared by the voices, so a
    // sign belongs to the first note in writing order that needs it.
    MidiToScore_ResetAccidentals(state.keyInForce);
    const bool oneVoice = OneVoiceMeasure(cursors);
    const std::int32_t measureStart = state.MeasureStart(m);
    const std::int32_t measureEnd = state.MeasureEnd(m);
    // At least 1, because the x of each item is divided by it.
    const std::int32_t span = std::max(measureEnd - measureStart, 1);
    const int s = state.halfSpace;
    TupletCollection tuplet;
    int lastLeft = -1;
    int lastRight = -1;
    while (true) {
        // Merges the voices by start tick: each round takes the earliest item under the four
        // cursors, the lower voice when ticks are equal. The rule for equal ticks keeps the notes
        // of one chord together before another voice's note at that tick.
        int pick = -1;
        for (int v = 0; v < 4; ++v) {
            MidiToScoreItem* item = cursors[static_cast<std::size_t>(v)];
            while (item && !item->IsMeasure() && !item->IsNote() && !item->IsRest()) item = item->next;
            cursors[static_cast<std::size_t>(v)] = item;
            if (!item || item->IsMeasure()) continue;
            if (pick < 0 || item->StartTime() < cursors[static_cast<std::size_t>(pick)]->StartTime()) pick = v;
        }
        if (pick < 0) return;
        MidiToScoreItem& item = *cursors[static_cast<std::size_t>(pick)];
        // The cursor moves on before anything is placed, so a skipped or refused item cannot hold
        // up the loop.
        cursors[static_cast<std::size_t>(pick)] = item.next;
        const std::int32_t start = item.StartTime();
        state.offsetY = 0;
        // With limits 100 and 500 and a measure of 1920 ticks, an item 960 ticks in stands at 300.
        // The product is taken in 64 bits so that long measures do not overflow it.
        state.offsetX = LeftX(m) + static_cast<int>(static_cast<long long>(RightX(m) - LeftX(m)) * (start - measureStart) / span);
        const int value = std::abs(item.durationClass);
        // An item without a note value cannot be written and is passed over.
        if (value == 0) continue;
        if (item.IsRest()) {
            // Four half spaces below the top line is the middle line of the staff.
            state.offsetY = 4 * s;
            EmfPutNoteAtPoint(state.data, OffsetPoint(), value, item.dots, 0, 0, 0, kPlaceByPitch, 0);
            const int stem = EmfCurStemOffset(state.data, kEditRow);
            if (stem >= 0) SetStemVoiceAndTie(stem, item, pick);
            state.offsetX += s;
            // A rest breaks off the triplet being gathered.
            tuplet.Restart();
            continue;
        }
        int accidental = 0;
        state.offsetY = MidiToScore_PitchToStaff(accidental, item.Pitch());
        int chord = kFailed;
        // A positive value starts a new chord with its own stem, dots and beams; a negated one is
        // a further note, added to the chord at the point.
        if (item.durationClass > 0) {
            const int bits = StemBitsOf(item, oneVoice, pick);
            // Both beam counts share one byte, the previous note's side in the upper half: 1 and 2
            // give 0x12.
            const int beams = ((item.firstPair << 4) | item.secondPair) & 0xFF;
            const int result = EmfPutNoteAtPoint(state.data, OffsetPoint(), value, item.dots, bits, 1, beams,
                                                 kPlaceByPitch, item.firstPair != 0 ? 1 : 0);
            chord = result & 0xFFFF;
            if (chord == kFailed || chord == kChordFull) continue;
            const int stem = EmfCurStemOffset(state.data, kEditRow);
            SetStemVoiceAndTie(stem, item, pick);
        } else {
            // Moves a point that lies close to an edge of the last chord's box further inside:
            // with s = 8 and a right edge of 120, x 115 becomes 111. The next line does the same
            // at the left edge.
            if (lastRight >= 0 && state.offsetX > lastRight - s && state.offsetX <= lastRight) state.offsetX -= (s + 1) / 2;
            if (lastLeft >= 0 && state.offsetX < lastLeft + s && state.offsetX >= lastLeft) state.offsetX += (s + 1) / 2;
            const int result = EmfAddNoteAtPoint(state.data, OffsetPoint(), 0);
            chord = result & 0xFFFF;
            if (chord == kFailed) continue;
            if (item.IsTied()) {
                if (std::uint8_t* stem = RecordAt(EmfCurStemOffset(state.data, kEditRow))) {
                    stem[rec::stem::kTieMark.offset] = static_cast<std::uint8_t>(kTieMarkStem);
                }
            }
        }
        // Turns the height back into a staff step, which falls by one for each half space: y = 16
        // with s = 8 is two steps below the top line.
        const int note = NoteOfStep(chord, kTopLineStep - state.offsetY / std::max(s, 1));
        SetNoteFields(note, item, accidental);
        // The chord is laid out after its note fields are set, and the box is read after that,
        // because the next chord note is moved by these edges.
        LayoutCurrentChord(chord);
        lastLeft = BoxLeft(chord);
        lastRight = BoxRight(chord);
        if (!item.lyric.empty() && state.score) {
            // A chord's lyric is a run: the marker, the syllable's code, its text.
            const std::string run = std::string{kRunMarker, static_cast<char>(item.syllableFlags)} + item.lyric;
            CVrteElement element(state.score, kEditRow, chord);
            element.SetLyric(run.c_str());
        }
        // Triplets: three notes of one value, or two a halving apart, get a bracket.
        if (item.durationClass > 0) {
            // Further notes of a chord do not get here, so a chord counts once. A note that is no
            // triplet drops what was gathered.
            if (item.IsTriplet() && (state.interpretTuplets || tuplet.count > 0)) {
                if (tuplet.count == 0) {
                    tuplet.value = value;
                    tuplet.dots = item.dots;
                    tuplet.firstX = state.offsetX;
                }
                ++tuplet.count;
                tuplet.lastX = state.offsetX;
                // Three eighths (5, 5, 5) close at the third note, a quarter and an eighth (4, 5)
                // already at the second. A third note that does not fit drops the group without a
                // bracket.
                const bool three = tuplet.count == 3 && value == tuplet.value && item.dots == tuplet.dots;
                const bool two = tuplet.count == 2 && std::abs(value - tuplet.value) == 1 && item.dots == tuplet.dots;
                if (three || two) {
                    BracketTriplet(tuplet);
                    tuplet.Restart();
                } else if (tuplet.count >= 3) {
                    tuplet.Restart();
                }
            } else {
                tuplet.Restart();
            }
        }
    }
}

// The item after measure m's measure item in the chain, null when the chain
// has none.
MidiToScoreItem* AfterMeasureItem(const MidiToScoreChain& chain, int m) {
    // The search starts at the head each time, so it does not depend on which measures were
    // written before.
    for (MidiToScoreItem* item = chain.GetHead(); item; item = item->next) {
        if (item->IsMeasure() && static_cast<int>(item->source) == m) return item->next;
    }
    return nullptr;
}

void WriteMeasure(VoiceChains& voices, int m) {
    MidiToScoreState& state = State();
    const std::int32_t t = state.currentMeasureStart;
    const int conductorKey = MidiToScore_KeyAt(state.conductor, t);
    state.keyInForce = state.singleTrack ? 0 : MidiToScore_KeyAt(state.staffTrack, t);
    // This key decides which notes need an accidental: the staff track's own, else the
    // conductor's. With a single track it is the conductor's alone.
    if (state.keyInForce == 0) state.keyInForce = conductorKey;
    state.keyWritten = conductorKey;

    // Works on a copy, so this measure's region and meter do not stay in the shared settings.
    MidiToScoreSettings settings = state.settings;
    settings.regionStart = state.MeasureStart(m);
    settings.regionEnd = state.MeasureEnd(m);
    const WrittenMeter meter = MidiToScore_MeterOfMeasure(m);
    settings.gridDivision = static_cast<std::uint8_t>(std::clamp(meter.numerator, 0, 255));
    settings.secondDivision = static_cast<std::uint8_t>(std::clamp(meter.denominator, 0, 255));
    settings.loosePairing = state.divideByBeats;

    std::array<MidiToScoreItem*, 4> cursors{};
    for (std::size_t v = 0; v < voices.size(); ++v) {
        MidiToScoreItem* first = AfterMeasureItem(voices[v], m);
        cursors[v] = first;
        // A voice with nothing in this measure gets no beams, but its cursor is kept, since
        // WriteItems and OneVoiceMeasure read from it that the voice is done.
        if (!first || first->IsMeasure()) continue;
        voices[v].SetCurrent(first);
        voices[v].MarkPairs(settings);
    }
    // Has to come before WriteItems, which takes the stem bits set here.
    if (OneVoiceMeasure(cursors)) TurnBeamGroups(cursors[0]);
    WriteItems(cursors, m);
    // Moved on already here, because the key and meter after the barline are looked up before the
    // next measure is written.
    state.currentMeasureStart = state.MeasureEnd(m);
}

// Moves row 0 to the next system (or the first of the next page) and this
// conversion's staff there; false when there is none.
bool NextSystem() {
    MidiToScoreState& state = State();
    const ScoreData data = state.data;
    // A single track not split by channel is written on staff 0; otherwise the staff number,
    // counted from 1, becomes an index.
    const int staff = state.singleTrack && !state.byMidiChannel ? 0 : std::max(state.staffNumber - 1, 0);
    const int page = EmfCurPage(data, kEditRow);
    const int system = EmfCurSystem(data, kEditRow);
    bool moved = EmfSeekSystem(data, kEditRow, system + 1) != 0;
    // The page is turned only when the current one has no further system.
    if (!moved) {
        moved = EmfSeekPage(data, kEditRow, page + 1) != 0 && EmfSeekSystem(data, kEditRow, 0) != 0;
    }
    if (!moved || !EmfSeekStaff(data, kEditRow, staff)) return false;
    RefreshGeometry();
    return true;
}

}  // namespace

int MidiToScore_KeyAt(const CMidiTrack* track, std::int32_t tick) {
    if (!track) return 0;
    std::int8_t sharps = 0;
    bool minor = false;
    track->GetKeySignatureAt(&sharps, &minor, tick);
    // Positive means sharps, negative flats; the clamp keeps the count within the seven entries of
    // the order tables.
    return std::clamp(static_cast<int>(sharps), -7, 7);
}

void MidiToScore_ResetAccidentals(int key) {
    MidiToScoreState& state = State();
    state.accidentals.fill(0);
    const int count = std::min(std::abs(key), 7);
    for (int octave = 0; octave < 10; ++octave) {
        for (int i = 0; i < count; ++i) {
            // Two sharps mark pitch classes 5 and 0 (F and C) with 128 in each octave of the loop;
            // two flats mark 11 and 4 (B and E) with 32.
            const int pitchClass = key > 0 ? kSharpOrder[static_cast<std::size_t>(i)] : kFlatOrder[static_cast<std::size_t>(i)];
            state.accidentals[static_cast<std::size_t>(octave * 12 + pitchClass)] = key > 0 ? 128 : 32;
        }
    }
}

int MidiToScore_PitchToStaff(int& accidental, int key) {
    MidiToScoreState& state = State();
    const int s = state.halfSpace;
    key = std::clamp(key, 0, 127);
    const int octave = key / 12;
    const int c = key % 12;
    // y grows downwards from the top line and an octave is seven half spaces. Key 60 is octave 5:
    // in the treble clef 45 - 35 = 10 half spaces, the first ledger line below the staff; in the
    // bass clef 33 - 35 = -2, the first one above it.
    int y = (state.clef == MidiToScoreState::kBass ? 33 - 7 * octave : 45 - 7 * octave) * s;
    // Closes the gap between E and F, so that even numbers are naturals and d / 2 counts the steps
    // up from C: F (5) becomes 6, step 3, and F sharp (6) becomes 7, also step 3.
    const int d = c > 4 ? c + 1 : c;
    y -= (d / 2) * s;
    accidental = 0;
    auto entry = [&](int pitchClass) -> int& {
        return state.accidentals[static_cast<std::size_t>(std::clamp(octave * 12 + pitchClass, 0, 143))];
    };
    if (d % 2 == 0) {
        int& held = entry(c);
        // A natural sign is needed only where the key or an earlier note left a sharp or flat.
        // Storing 8 keeps the next natural on the same line or space unmarked.
        if (held == 128 || held == 32) {
            held = 8;
            accidental = 8;
        }
    } else if (state.keyInForce < 0 && key < 120) {
        // Flat keys write a black key as the flat of the natural above it: key 70 uses the entry
        // of B (71) and moves up one step from A. Keys from 120 up are written with sharps.
        int& held = entry(c + 1);
        if (held != 32) {
            held = 32;
            accidental = 32;
        }
        y -= s;
    } else {
        // A black key is the sharp of the natural below it: 61 uses the entry of C. When the entry
        // already holds 128, from the key or an earlier note, no sign is written.
        int& held = entry(c - 1);
        if (held != 128) {
            held = 128;
            accidental = 128;
        }
    }
    return y;
}

WrittenMeter MidiToScore_MeterOfMeasure(int measure) {
    const MidiToScoreState& state = State();
    auto meterOf = [&](int index) {
        WrittenMeter meter;
        if (!state.measures || state.measures->GetCount() == 0) return meter;
        const int at = std::clamp(index, 0, state.measures->GetCount() - 1);
        const CMeasureEvent* bar = state.measures->MeasureAt(at);
        if (!bar) return meter;
        meter.numerator = bar->m_byBeats;
        // A stored meter value of 3 gives the denominator 8.
        meter.denominator = 1 << (bar->m_byMeter & 7);
        return meter;
    };
    const WrittenMeter own = meterOf(measure);
    const int last = state.measureCount - 1;
    // Only the first and last of at least three measures can be the two halves of a split measure.
    // A song in 4/4 that opens with 1/4 and closes with 3/4 has both written as 4/4, because 1 + 3
    // equals the second measure's 4.
    if (last < 2 || (measure != 0 && measure != last)) return own;
    const WrittenMeter second = meterOf(1);
    const WrittenMeter other = meterOf(measure == 0 ? last : 0);
    if (own.denominator == second.denominator && other.denominator == second.denominator &&
        own.numerator + other.numerator == second.numerator) {
        return second;
    }
    return own;
}

bool MidiToScore_ConvertStaff(CMidiTrack& track, std::uint32_t channelFilter) {
    MidiToScoreState& state = State();
    if (!state.song) return false;
    const CMidiSong& song = *state.song;
    VoiceChains voices;
    ResetVoiceChains(voices);
    int voiceCount = 0;
    const bool hasNotes = MidiToScore_ReadTrack(track, channelFilter, voices, voiceCount) == 1;
    if (hasNotes) MidiToScore_FillRests(voices, voiceCount);

    state.currentMeasureStart = 0;
    // Kept aside because state.clef changes on the way: it is 0 before a system's clef is placed
    // and becomes bass while the clefs of all staves are inserted.
    const int chosenClef = state.clef == 0 ? MidiToScoreState::kTreble : state.clef;
    state.clef = 0;
    state.measureSlot = 0;
    state.measureIndex = 0;
    RefreshGeometry();
    const int s = state.halfSpace;
    // At least 1, since the measure index is divided by it below.
    const int perSystem = std::max(state.measuresPerSystem, 1);
    bool ok = true;
    for (int b = 0; b < state.measureCount; ++b) {
        state.measureIndex = b;
        ProgressCalls().StepIt();
        const bool first = FirstStaff();
        if (state.measureSlot == 0) {
            if (first) {
                RightX(b) = LeftX(b) = Barline(0);
                state.offsetX = LeftX(b) + 1;
                state.offsetY = 4 * s;
                PlaceBarline();
                state.offsetX = LeftX(b) + 2 * s;
                const int saved = EmfCurStaff(state.data, kEditRow);
                for (int i = 0; i < state.staffCount; ++i) {
                    if (!EmfSeekStaff(state.data, kEditRow, i)) break;
                    // The insertion point is reckoned from the staff origin, so each staff needs
                    // its own before its clef goes in.
                    RefreshGeometry();
                    PlaceClef(MidiToScoreState::kBass, true, true);
                }
                EmfSeekStaff(state.data, kEditRow, saved);
                RefreshGeometry();
                // LeftX has moved past the clefs by now, so the keys stand to their right.
                state.offsetX = LeftX(b) + 2 * s;
                CheckKeyChange();
                state.offsetX = LeftX(b) + 2 * s;
                PlaceStaffKeys(song, false);
                TakeStaffKey(song);
                // Until the limits are fixed below, RightX holds the right edge of the key
                // signatures. The larger of the two is therefore the first free x for the meter.
                state.offsetX = std::max(LeftX(b), RightX(b)) + 2 * s;
                state.offsetY = 4 * s;
                PlaceTimeSignature(true);
            }
            // clefX is the middle of an inserted clef, so the point hits the clef that is to be
            // replaced.
            state.offsetX = state.clefX;
            state.offsetY = 4 * s;
            if (PlaceClef(chosenClef, false, false)) state.clef = chosenClef;
            // The notes need a clef to be reckoned from even when none could be set.
            if (state.clef == 0) state.clef = chosenClef;
            if (first) {
                LeftX(b) = std::max(LeftX(b), RightX(b)) + 4 * s;
                // From here on RightX is the real right limit, the barline that ends this measure.
                RightX(b) = Barline(state.measureSlot + 1);
            }
        }
        TakeStaffKey(song);
        state.offsetY = 0;
        // A track without notes still walks the measures for clefs, keys and barlines, so its
        // start tick must move on as well.
        if (hasNotes) WriteMeasure(voices, b);
        else state.currentMeasureStart = state.MeasureEnd(b);
        ++state.measureSlot;
        // With four measures to a system, measures 3, 7 and 11 (counted from 0) close one.
        const bool lastOfSystem = b % perSystem == perSystem - 1;
        // Raised before the closing barline and the signatures after it, which all look to the
        // next measure.
        state.measureIndex = b + 1;
        if (lastOfSystem) {
            if (first) {
                LeftX(b + 1) = Barline(state.measureSlot);
                state.offsetX = LeftX(b + 1);
                state.offsetY = 4 * s;
                PlaceBarline();
                // A key or meter that changes with the next system is shown
                // after the closing barline as well (only a change: the keys
                // in force open every system anyway); the meter stays owed,
                // so the next system opens with it again.
                if (b + 1 < state.measureCount) {
                    state.offsetX = LeftX(b + 1) + 2 * s;
                    CheckKeyChange();
                    state.offsetX = LeftX(b + 1) + 2 * s;
                    PlaceStaffKeys(song, true);
                    TakeStaffKey(song);
                    state.offsetY = 4 * s;
                    PlaceTimeSignature(false);
                }
            }
            state.measureSlot = 0;
            state.clef = 0;
            // After the last measure no further system is needed. When one is missing earlier, the
            // measures already written stay and the result is false.
            if (b + 1 < state.measureCount && !NextSystem()) {
                ok = false;
                break;
            }
            state.offsetX = state.staffHeight - s;
        } else if (first) {
            LeftX(b + 1) = Barline(state.measureSlot);
            // Cleared so that a key change can leave its right edge here; the lines below read it
            // and then put in the next barline.
            RightX(b + 1) = 0;
            state.offsetX = LeftX(b + 1);
            state.offsetY = 4 * s;
            // When the song ends before its last system is full, the final barline is placed here.
            PlaceBarline();
            state.offsetX = LeftX(b + 1) + s;
            if (b + 1 < state.measureCount) {
                CheckKeyChange();
                TakeStaffKey(song);
                state.offsetX = std::max(LeftX(b + 1), RightX(b + 1)) + s;
                state.offsetY = 4 * s;
                PlaceTimeSignature(true);
            }
            // The notes begin clear of the barline, a changed key and a changed meter, whichever
            // reaches furthest right.
            LeftX(b + 1) = std::max(LeftX(b + 1), RightX(b + 1)) + 4 * s;
            RightX(b + 1) = Barline(state.measureSlot + 1);
        }
    }
    return ok;
}

}  // namespace lyr
