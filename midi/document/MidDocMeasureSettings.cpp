// Measure Settings of one measure: its repeat, ending, Segno and Coda marks,
// the Fine mark and the jump stored on the measure entered after it (the
// dialog shows them on the measure before), written into the table as they
// are; a new key, meter or tempo at the measure's start as one undo step;
// and the play range's punch-in and punch-out ends.

#include <algorithm>
#include <cstdint>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDialogs.h"
#include "midi/sequencer/MeasureTable.h"

namespace lyr {
namespace {

// Lets the user edit one measure's settings and writes the result back in three stages. FieldsOf
// turns the measure and its successor into dialog fields, and that first copy stays as the
// baseline against which the edited fields are compared. StoreMarks then writes the marks directly
// into the table's records, outside undo. Key, meter and tempo go into the song as one undo group,
// and MeterEdited brings the table up to date. The punch ends come last, because ApplyPunchMarks
// reads the measure's bounds from the table again and a new meter may have moved its end.
constexpr std::uint32_t kMeasureMicrosPerMinute = 60000000;
// The flags that StoreMarks clears and sets again on the measure itself. kFine is left out on
// purpose: on this record it is shown with the measure before, whose Fine would vanish if it were
// cleared here.
constexpr std::uint8_t kBarMarks = CMeasureEvent::kRepeatStart | CMeasureEvent::kRepeatEnd |
                                   CMeasureEvent::kEndingStart | CMeasureEvent::kEndingEnd |
                                   CMeasureEvent::kSegno | CMeasureEvent::kCoda;
// The stop mask uses the same bits as the measure flags, widened to 16 bits.
constexpr std::uint16_t kStopFine = CMeasureEvent::kFine;
constexpr std::uint16_t kStopSegno = CMeasureEvent::kSegno;
constexpr std::uint16_t kStopCoda = CMeasureEvent::kCoda;

// Any value but the three codes is taken as a measure index, so the caller must first remove the
// taken bit and deal with no jump and a jump to the Fine.
int JumpKindOf(std::uint16_t jump) {
    switch (jump) {
        case CMeasureEvent::kJumpDaCapo: return MeasureSettingsFields::kDaCapo;
        case CMeasureEvent::kJumpSegno: return MeasureSettingsFields::kDalSegno;
        case CMeasureEvent::kJumpCoda: return MeasureSettingsFields::kDalCoda;
        default: return MeasureSettingsFields::kToMeasure;
    }
}

MeasureSettingsFields FieldsOf(const CMeasureEvent& measure, const CMeasureEvent& next, std::int32_t rangeStart,
                               std::int32_t rangeEnd) {
    MeasureSettingsFields fields;
    fields.tempo = static_cast<int>(measure.BeatsPerMinute());
    // The dialog's lists count from 0, and the low three bits of the meter byte hold the
    // denominator as a power of two: 6/8 gives numerator index 5 and denominator index 3.
    fields.numeratorIndex = measure.m_byBeats - 1;
    fields.denominatorIndex = measure.m_byMeter & 7;
    // Moves the signed key, -7 to 7, to a list index of 0 to 14; three flats, -3, become 4.
    fields.keyIndex = measure.m_nKeySignature + 7;
    fields.mode = (measure.m_byMeter & CMeasureEvent::kMinorKey) ? 1 : 0;
    // A punch end shows only if it falls exactly on the measure's edge; a range that starts inside
    // the measure leaves the box empty.
    fields.punchIn = rangeStart == measure.m_nStart;
    fields.punchOut = rangeEnd == measure.End();
    const std::uint8_t flags = measure.m_byFlags;
    fields.segno = (flags & CMeasureEvent::kSegno) != 0;
    fields.coda = (flags & CMeasureEvent::kCoda) != 0;
    fields.repeatStart = (flags & CMeasureEvent::kRepeatStart) != 0;
    fields.repeatEnd = (flags & CMeasureEvent::kRepeatEnd) != 0;
    fields.passes = fields.repeatStart ? measure.m_byRepeatCount : 0;
    fields.endingStart = (flags & CMeasureEvent::kEndingStart) != 0;
    fields.endingEnd = (flags & CMeasureEvent::kEndingEnd) != 0;
    fields.passesMask = fields.endingStart ? measure.m_dwEndingPasses : 0;

    fields.fine = (next.m_byFlags & CMeasureEvent::kFine) != 0;
    // The taken bit is playback state and must not change what is shown. The test for no jump
    // below uses the whole word, since removing the bit could alter that value.
    const std::uint16_t jump = next.m_wJump & static_cast<std::uint16_t>(~CMeasureEvent::kJumpTaken);
    // A jump to the Fine has no place in the dialog: shown as none.
    fields.jump = next.m_wJump != CMeasureEvent::kNoJump && jump != CMeasureEvent::kJumpFine;
    fields.jumpKind = fields.jump ? JumpKindOf(jump) : MeasureSettingsFields::kNoJump;
    fields.targetMeasure = fields.jumpKind == MeasureSettingsFields::kToMeasure ? jump + 1 : -1;
    fields.onPass = fields.jump && next.m_wJumpPass != 0;
    fields.onPassNumber = fields.onPass ? next.m_wJumpPass : 0;
    fields.alFine = (next.m_wStopMask & kStopFine) != 0;
    fields.alSegno = (next.m_wStopMask & kStopSegno) != 0;
    fields.alCoda = (next.m_wStopMask & kStopCoda) != 0;
    return fields;
}

// Leaves out the Fine, which StoreMarks writes every time.
bool JumpFieldsDiffer(const MeasureSettingsFields& a, const MeasureSettingsFields& b) {
    return a.jump != b.jump || a.jumpKind != b.jumpKind || a.targetMeasure != b.targetMeasure ||
           a.onPass != b.onPass || a.onPassNumber != b.onPassNumber || a.alFine != b.alFine ||
           a.alSegno != b.alSegno || a.alCoda != b.alCoda;
}

std::uint16_t JumpOf(const MeasureSettingsFields& fields) {
    switch (fields.jumpKind) {
        case MeasureSettingsFields::kDaCapo: return CMeasureEvent::kJumpDaCapo;
        case MeasureSettingsFields::kDalSegno: return CMeasureEvent::kJumpSegno;
        case MeasureSettingsFields::kDalCoda: return CMeasureEvent::kJumpCoda;
        default: break;
    }
    // Measure numbers count from 1; the table's indexes from 0.
    return static_cast<std::uint16_t>(std::clamp(fields.targetMeasure - 1, 0, CMeasureEvent::kJumpCoda - 1));
}

// The marks go into the records as they are (no undo): the bar's own on the
// measure, the Fine and the jump on the one entered after it.
void StoreMarks(CMeasureEvent& measure, CMeasureEvent& next, const MeasureSettingsFields& fields,
                const MeasureSettingsFields& shown) {
    std::uint8_t flags = measure.m_byFlags & static_cast<std::uint8_t>(~kBarMarks);
    if (fields.repeatStart) flags |= CMeasureEvent::kRepeatStart;
    if (fields.repeatEnd) flags |= CMeasureEvent::kRepeatEnd;
    if (fields.endingStart) flags |= CMeasureEvent::kEndingStart;
    if (fields.endingEnd) flags |= CMeasureEvent::kEndingEnd;
    if (fields.segno) flags |= CMeasureEvent::kSegno;
    if (fields.coda) flags |= CMeasureEvent::kCoda;
    measure.m_byFlags = flags;
    measure.m_byRepeatCount = fields.repeatStart ? static_cast<std::uint8_t>(std::clamp(fields.passes, 0, 255)) : 0;
    measure.m_dwEndingPasses = fields.endingStart ? fields.passesMask : 0;

    // For the last measure, next is the same record as measure. The flags must therefore be stored
    // above before this bit changes, or the new Fine would be overwritten.
    if (fields.fine)
        next.m_byFlags |= CMeasureEvent::kFine;
    else
        next.m_byFlags &= static_cast<std::uint8_t>(~CMeasureEvent::kFine);
    // A jump the dialog could not show (to the Fine) stays when untouched.
    if (!JumpFieldsDiffer(fields, shown)) return;
    // Of several targets the last of al fine, al segno, al coda wins.
    next.m_wStopMask = fields.alCoda ? kStopCoda : fields.alSegno ? kStopSegno : fields.alFine ? kStopFine : 0;
    if (fields.jump && fields.jumpKind != MeasureSettingsFields::kNoJump) {
        // Pass 0 means a jump not tied to a pass, so a number of 0 or less is stored as if the
        // option were off.
        next.m_wJumpPass = fields.onPass ? static_cast<std::uint16_t>(std::max(fields.onPassNumber, 0)) : 0;
        next.m_wJump = JumpOf(fields);
    } else {
        next.m_wJump = CMeasureEvent::kNoJump;
        next.m_wJumpPass = 0;
    }
}

}  // namespace

// Returns false for an index outside the table or a cancelled dialog, and true after OK even if
// nothing was changed.
bool CMidDoc::EditMeasureSettings(int index) {
    MakeCurrent();
    const int count = m_MeasureTable.GetCount();
    if (index < 0 || index >= count) return false;
    // The last measure has no successor and stands in for it.
    const int nextIndex = index + 1 < count ? index + 1 : index;
    // A copy, so that its start tick stays valid below while the song edits may cause the table to
    // be rebuilt.
    const CMeasureEvent measure = m_MeasureTable.GetMeasure(index);
    const MeasureSettingsFields shown =
        FieldsOf(measure, m_MeasureTable.GetMeasure(nextIndex), m_nRangeStart, m_nRangeEnd);
    MeasureSettingsFields fields = shown;
    if (!MidiDialogCalls().RunMeasureSettings(*this, fields)) return false;
    StoreMarks(*m_MeasureTable.MeasureAt(index), *m_MeasureTable.MeasureAt(nextIndex), fields, shown);

    const std::int32_t start = measure.m_nStart;
    bool changed = false;
    BeginMidiUndoGroup(nullptr, kUndoRebuildsMeasures);
    if ((fields.keyIndex != shown.keyIndex || fields.mode != shown.mode) && fields.keyIndex >= 0 &&
        fields.keyIndex <= 14) {
        m_Song.SetKeySignatureAt(static_cast<std::int8_t>(fields.keyIndex - 7), fields.mode == 1, start);
        changed = true;
    }
    if ((fields.numeratorIndex != shown.numeratorIndex || fields.denominatorIndex != shown.denominatorIndex) &&
        fields.numeratorIndex >= 0 && fields.numeratorIndex < 32 && fields.denominatorIndex >= 0 &&
        fields.denominatorIndex <= 6) {
        // The dialog has no fields for the last two values, so those in force at this tick are
        // read and written back. The starting values describe 4/4.
        std::uint8_t numerator = 4, power = 2, beatTicks = 24, thirtySeconds = 8;
        m_Song.GetTimeSignatureAt(&numerator, &power, &beatTicks, &thirtySeconds, start);
        m_Song.SetTimeSignatureAt(static_cast<std::uint8_t>(fields.numeratorIndex + 1),
                                  static_cast<std::uint8_t>(fields.denominatorIndex), beatTicks, thirtySeconds, start);
        changed = true;
    }
    // A tempo of 0 has no length of a quarter note: it changes nothing.
    if (fields.tempo != shown.tempo && fields.tempo > 0) {
        const auto bpm = static_cast<std::uint32_t>(fields.tempo);
        // Adding half the divisor rounds the microseconds of a quarter note to the nearest: 70
        // beats per minute give 857143, where plain division would give 857142.
        m_Song.SetTempoAt((bpm / 2 + kMeasureMicrosPerMinute) / bpm, start, true, true, kNoNode, true, 0);
        changed = true;
    }
    EndMidiUndoGroup(nullptr, kUndoRebuildsMeasures);
    if (changed) MeterEdited();
    // 1 sets the end, -1 removes it and 0 leaves it alone, so an unchanged box never disturbs a
    // range that starts or ends elsewhere.
    ApplyPunchMarks(index, fields.punchIn != shown.punchIn ? (fields.punchIn ? 1 : -1) : 0,
                    fields.punchOut != shown.punchOut ? (fields.punchOut ? 1 : -1) : 0);
    return true;
}

void CMidDoc::ApplyPunchMarks(int index, int punchIn, int punchOut) {
    const CMeasureEvent measure = m_MeasureTable.GetMeasure(index);
    std::vector<int> redrawn;
    // The range's end is the first tick after it, so one tick less finds the last measure inside:
    // with measures of 1920 ticks from 0, an end of 1920 belongs to index 0, not 1.
    const auto measureOf = [this](std::int32_t tick, bool end) {
        return tick == kNoTime ? -1 : m_MeasureTable.FindMeasure(end ? tick - 1 : tick);
    };
    if (punchIn != 0) {
        // The old position is noted before it is overwritten; otherwise its mark would stay on the
        // screen.
        redrawn.push_back(measureOf(m_nRangeStart, false));
        m_nRangeStart = punchIn > 0 ? measure.m_nStart : kNoTime;
        // An end that would not lie after the new start goes.
        if (punchIn > 0 && m_nRangeEnd != kNoTime && m_nRangeEnd <= m_nRangeStart) {
            redrawn.push_back(measureOf(m_nRangeEnd, true));
            m_nRangeEnd = kNoTime;
        }
    }
    if (punchOut != 0) {
        redrawn.push_back(measureOf(m_nRangeEnd, true));
        m_nRangeEnd = punchOut > 0 ? measure.End() : kNoTime;
        // Here the newest end wins, as above: a start at or after it is dropped, so two set ends
        // always enclose at least one tick.
        if (punchOut > 0 && m_nRangeStart != kNoTime && m_nRangeStart >= m_nRangeEnd) {
            redrawn.push_back(measureOf(m_nRangeStart, false));
            m_nRangeStart = kNoTime;
        }
    }
    if (punchIn == 0 && punchOut == 0) return;
    redrawn.push_back(index);
    // std::unique removes only neighbouring duplicates, hence the sort. Each measure then gets one
    // update, and entries without a record, such as -1 for an unset end, are skipped.
    std::sort(redrawn.begin(), redrawn.end());
    redrawn.erase(std::unique(redrawn.begin(), redrawn.end()), redrawn.end());
    for (int each : redrawn) {
        CMeasureEvent* record = m_MeasureTable.MeasureAt(each);
        if (!record) continue;
        MidiHint hint;
        hint.track = CMidiSong::kNoTrack;
        hint.objects = {record};
        hint.tickFrom = record->m_nStart;
        hint.tickTo = record->End();
        UpdateViews(nullptr, kHintMeasureMarks, hint);
    }
}

}  // namespace lyr
