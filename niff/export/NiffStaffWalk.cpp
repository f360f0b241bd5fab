// The walk of a staff's record stream: each record handed to its converter,
// and the time slices of chords, grace groups and measures.
#include <algorithm>

#include "model/score/EMFScore.h"
#include "model/score/StaffTable.h"
#include "niff/export/NiffExporter.h"
#include "niff/export/RecordReading.h"
#include "platform/core/ByteFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/edits/MeasureNumbers.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

// Walks one staff's stream and hands its records to WriteRecord in stored order, which matters
// because later records refer to the stem, note and chord before them. The walk state is built new
// for the staff, while the score time in m_time and the id maps are members and outlast it. With
// barlinesOnly, the records other than barlines are passed over. A staff block with no room for a
// stream writes nothing and succeeds.
bool CNiffExporter::WriteStaffContent(int row, bool barlinesOnly) {
    const auto block = EmfCurrentStaffBlock(m_score->GetData(), row);
    if (block.size() <= layout::staff::kStream) return true;
    const int used = ReadLE<std::uint16_t>(block, layout::staff::kUsed).value_or(0);
    StaffWalk walk;
    // The stored length is cut to what the block holds, so a length that is too large cannot carry
    // the walk past its end.
    walk.stream = block.subspan(layout::staff::kStream,
                                std::min<std::size_t>(static_cast<std::size_t>(used), block.size() - layout::staff::kStream));
    RECT rect{};
    m_score->GetStaffRect(row, &rect);
    walk.height = rect.bottom - rect.top;
    walk.row = row;
    walk.staff = m_score->GetCurStaff(row);
    walk.lastOfSystem = walk.staff + 1 >= m_score->GetStaffCount(row);
    const CStaffTable staves(m_score->GetVoiceTable(row));
    walk.groupFlags = staves.GroupFlags(walk.staff);
    m_slurQueue.clear();
    bool first = true;
    bool written = true;
    ForEachRecord(walk.stream, 0, [&](int at, Record record) {
        // The record at offset 0 is not converted, so the first record handed on is the one after
        // it.
        if (at == 0 || (barlinesOnly && TagOf(record) != tag::kBarl)) return true;
        written = WriteRecord(row, walk, at, first);
        // The flag is true for one converted record only; WriteBarline uses it to tell a barline
        // that opens the staff from one that closes a measure.
        first = false;
        return written;
    });
    if (!written) return false;
    // A slur start that found no stem with notes on its own staff is dropped.
    m_slurQueue.clear();
    return true;
}

// Sends one record to its converter by tag and keeps the state that spans several records: the
// grace group, the pending arpeggio and the queued slur starts. Unknown tags are skipped as
// success; false means that writing failed.
bool CNiffExporter::WriteRecord(int row, StaffWalk& walk, int offset, bool first) {
    const Record record = RecordAt(walk.stream, offset);
    switch (TagOf(record)) {
        case tag::kBarl: {
            const bool ok = WriteBarline(row, walk, record, first);
            // A grace group does not reach over a barline. If its count stayed set, the next
            // measure's first chord would get no slice of its own.
            walk.grace = GraceGroup{};
            return ok;
        }
        case tag::kVrte: {
            // The slice has to come first, since the lyrics belong to it. The grace group is
            // cleared only afterwards, because WriteChordSlice reads its count to see whether the
            // slice exists already.
            const bool ok = WriteChordSlice(walk, record) && WriteLyrics(walk, offset);
            MarkArpeggioStems(walk, offset);
            walk.grace = GraceGroup{};
            return ok && WriteDeferred(walk);
        }
        // The first grace record scans the whole group and sets its count, so the further ones
        // find it nonzero and write nothing.
        case tag::kGrcn: return walk.grace.count != 0 || WriteGraceSlice(walk, offset);
        case tag::kStem: return WriteStem(walk, offset);
        case tag::kNote: return WriteNote(walk, offset);
        case tag::kBeam: return WriteBeam(walk, record, false);
        case tag::kBeaMember: return WriteBeam(walk, record, true);
        case tag::kTupl: return WriteTuplet(walk, record, false);
        case tag::kTupMember: return WriteTuplet(walk, record, true);
        case tag::kTieb: return WriteTie(walk, record, false);
        case tag::kTieEnd: return WriteTie(walk, record, true);
        case tag::kSlur:
            m_slurQueue.push_back(offset);  // written after the next stem with notes
            return true;
        case tag::kSluEnd: return WriteSlurEnd(walk, record);
        case tag::kAll8: return WriteOttava(walk, record, false);
        case tag::kAllEnd: return WriteOttava(walk, record, true);
        case tag::kPedd: return WritePedalLine(walk, record, false);
        case tag::kPedEnd: return WritePedalLine(walk, record, true);
        case tag::kTril:
        case tag::kTriEnd: return WriteTrillRecord(walk, offset);
        case tag::kArpg:
            walk.arpeggio = offset;  // chords do not clear it
            return true;
        case tag::kDyna: return WriteHairpin(record, false);
        case tag::kDynEnd: return WriteHairpin(record, true);
        case tag::kTmsg: return WriteTimeSignature(walk, record);
        case tag::kClef: return WriteClef(walk, offset);
        case tag::kKysg: return WriteKeySignature(walk, record);
        case tag::kSfzd:
        case tag::kAcct:
        case tag::kRitt: return WriteDeferrable(walk, offset);
        case tag::kRepe:
        case tag::kDyns:
        case tag::kCres:
        case tag::kPedl:
        case tag::kFing:
        case tag::kBowg:
        case tag::kBrth:
        case tag::kTemp: return WriteSign(walk, record);
        case tag::kTemk: return WriteTempoMark(walk, offset);
        case tag::kText: return WriteText(walk, offset);
        case tag::kGuch: return WriteGuitarChord(walk, offset);
        default: return true;
    }
}

// Writes a time slice with its start time and its offset from the measure's left edge. The callers
// here use type 1 for the start of a measure and type 2 for an event within it. An ending number
// of 0 means that no ending tag is written.
bool CNiffExporter::WriteTimeSlice(int type, const CRational& start, int x, int y, int ending) {
    CNiffTimeSlice* slice = m_writer->AddTimeSlice(nullptr);
    if (!slice) return false;
    slice->SetType(type);
    slice->SetStartTime(static_cast<int>(start.Numerator()), static_cast<int>(start.Denominator()));
    CNiffAbsPlacementTag* placement = m_writer->AddAbsPlacementTag(slice);
    if (!placement) return false;
    placement->SetHorizontalOffset(x);
    placement->SetVerticalOffset(y);
    if (ending == 0) return true;
    CNiffAltEndingTag* tag = m_writer->AddAltEndingTag(slice);
    if (!tag) return false;
    tag->SetEndingNumber(ending);
    return true;
}

// Closes the measure that ran up to this barline and opens the next. The order is fixed: Advance
// and Barline both count measures from the last barline's number, and Barline replaces that
// number, so Advance must run first. The barline's graphics and ending bracket go between the two
// slices and so belong to the closing one.
bool CNiffExporter::WriteBarline(int row, StaffWalk& walk, Record barline, bool first) {
    if (barline.size() < 26) return true;
    const int x = Word(barline, 6) + Word(barline, 8);
    // The sign of the number is dropped, as the time state needs only its size.
    const int measure = std::abs(EmfBarlineMeasure(m_score->GetData(), row, barline));
    const int endings = barline[24];
    if (!first) {
        m_time->Advance(measure);
        if (!WriteTimeSlice(2, m_time->inMeasure, x - walk.measureX, walk.height, 0)) return false;
    }
    if (!WriteBarlineGraphics(walk, barline) || !WriteEndingBracket(walk, barline)) return false;
    m_time->Barline(measure, endings);
    // Both slices are placed from the old measure's left edge, which is replaced only below. With
    // that edge at 100 and the barline at 340, both get 240.
    if (!WriteTimeSlice(1, m_time->measureStart, x - walk.measureX, walk.height, endings & 0x0F)) return false;
    walk.measureX = walk.eventX = x;
    return true;
}

// Moves the time on by the shortest duration of the previous chord and opens a slice there. After
// grace notes it does neither: WriteGraceSlice has already advanced and opened the slice at this
// chord's x, and a second Advance would close the event too early.
bool CNiffExporter::WriteChordSlice(StaffWalk& walk, Record chord) {
    if (walk.grace.count != 0) return true;  // the grace group's slice is the chord's
    if (chord.size() < 16) return true;
    m_time->Advance(0);
    const int left = Word(chord, 8);
    if (!WriteTimeSlice(2, m_time->inMeasure, left - walk.measureX, walk.height, 0)) return false;
    walk.eventX = left;
    return true;
}

// Opens the slice shared by a grace group and its main chord, and works out the factor for the
// grace notes' durations. It has to look ahead, because the factor depends on the main chord's
// first stem, which comes after the grace records.
bool CNiffExporter::WriteGraceSlice(StaffWalk& walk, int offset) {
    GraceGroup& grace = walk.grace;
    CRational nominal(0, 1);
    CRational main(0, 1);
    bool mainChord = false;
    bool haveMain = false;
    const Record own = walk.stream.subspan(static_cast<std::size_t>(offset));
    // Scan to the next barline: the grace chords and stems, then the main chord and its first stem.
    ForEachRecord(walk.stream, offset, [&](int, Record record) {
        const std::uint32_t tag = TagOf(record);
        if (tag == tag::kBarl) return false;
        if (tag == tag::kGrcn) {
            ++grace.count;
        } else if (tag == tag::kVrte && !mainChord) {
            mainChord = true;
            grace.mainX = Word(record, 8);
        } else if (tag == tag::kStem && record.size() > 18) {
            if (mainChord) {
                main = NiffStemDuration(record, m_time->measureLength, HasNotes(record));
                haveMain = true;
                return false;
            }
            // Grace stems are summed by their plain value, without dots. Stems count here only
            // until the main chord is met.
            nominal = RationalSum(nominal, NiffNominalValue(record[16] & 0x0F));
        }
        return true;
    });
    if (haveMain && main.Numerator() != 0 && nominal.Numerator() != 0) {
        // min(2 x D / S, 1) / 4
        CRational ratio = CRational::Scale(2, main).Multiply(CRational(static_cast<std::int32_t>(nominal.Denominator()),
                                                                        static_cast<std::int32_t>(nominal.Numerator())));
        // With two grace eighths, S is 1/4. A main quarter gives 2, which is cut to 1, so the
        // scale is 1/4; a main sixteenth gives 1/2, so the scale is 1/8.
        if (RationalLess(CRational(1, 1), ratio)) ratio = CRational(1, 1);
        grace.scale = Reduced(ratio.Multiply(CRational(1, 4)));
    } else {
        // Without a usable main stem or any grace value the division has no meaning, so a fixed
        // scale is used and the slice stands at the grace record's own x.
        grace.noMain = true;
        grace.scale = CRational(1, 4);
    }
    grace.offset = CRational(0, 1);
    // The count also tells WriteRecord and WriteChordSlice that the slice exists, so it must not
    // stay 0.
    if (grace.count == 0) grace.count = 1;
    m_time->Advance(0);
    const int x = grace.noMain ? Word(own, 8) : grace.mainX;
    if (!WriteTimeSlice(2, m_time->inMeasure, x - walk.measureX, walk.height, 0)) return false;
    walk.eventX = x;
    return true;
}

}  // namespace lyr
