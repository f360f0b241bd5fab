/*
 * Takes a clipboard chunk apart and enters its records into the staff of cursor row 0. Run lists
 * the records, then shifts and scales them inside the chunk itself and drops those that lie past
 * the staff's right end. Two passes over the list follow, grace chords in the second, and Treat
 * routes the records by type to the On handlers. A rest stays pending between records, so the
 * stream order matters. Finish turns the temporary paste marks into the selection.
 */
#include "model/clipboard/ChunkPaster.h"

#include "model/clipboard/ClipFormat.h"
#include "model/clipboard/ClipRecords.h"
#include "model/clipboard/PasteState.h"
#include "model/score/EMFScore.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"
#include "store/spacing/RecordScaling.h"

namespace lyr {

using namespace layout;
using namespace clip;

namespace {

bool IsCurveType(int type) { return type == kTypeTieb || type == kTypeTieEnd || type == kTypeSlur || type == kTypeSluEnd; }

// Records that may reach past the staff's right end and still be pasted.
bool MayOverhang(int type) {
    // Only the right edge is excused: PlaceRecords still drops a record of these types when its
    // left edge lies past the staff's end.
    switch (type) {
        case kTypeTril: case kTypeTriEnd: case kTypeDyna: case kTypeDynEnd: case kTypeAll8: case kTypeText:
        case kTypePedd: case kTypeSfzd: case kTypeRitt: case kTypeAcct: case kTypeCres:
            return true;
        default:
            return false;
    }
}

// The records that travel behind a chord record, and behind a stem.
bool BelongsToStem(int type) {
    return type == kTypeBeam || type == kTypeBeaMember || type == kTypeTupl || type == kTypeTupMember ||
           type == kTypeTieb || type == kTypeTieEnd || type == kTypeNote;
}
bool BelongsToChord(int type) { return type == kTypeArpg || type == kTypeStem || BelongsToStem(type); }

// Ends of the six line kinds that Treat sends to OnLine. Treat has no case for them, whereas
// trill, slur and dynamic ends reach OnMarkEnd as records of their own.
bool IsLineEndType(int type) {
    return type == kTypeAllEnd || type == kTypePedEnd || type == kTypeSfzEnd || type == kTypeRitEnd ||
           type == kTypeAccEnd || type == kTypeCreEnd;
}

}  // namespace

// The chunk, mask and relayout flag are borrowed. One Run per object and chunk: ReadRecords
// appends to m_records and PlaceRecords shifts the chunk's own bytes, so a second Run would move
// everything twice.
ChunkPaster::ChunkPaster(CEMFScore& score, std::span<std::uint8_t> chunk, int x, bool symbols,
                         const VoiceMask* voiceMask, int* needsRelayout)
    : m_score(score),
      m_data(score.GetData()),
      m_chunk(chunk),
      m_x(x),
      m_symbols(symbols),
      m_pVoiceMask(voiceMask),
      m_pNeedsRelayout(needsRelayout),
      m_pOptions(&EmfPasteOptions()) {}

EditStaff ChunkPaster::Staff() const { return OpenEditStaff(m_data, 0); }

CShortRect ChunkPaster::StaffRect() const { return ReadRect16(EmfCurrentStaffBlock(m_data, kEditRow), staff::kRect); }

// A view into the chunk, so writes through it change the caller's bytes. It is sized by type and
// not by the record's length, which also counts the strings.
std::span<std::uint8_t> ChunkPaster::Pasted(std::size_t i) const {
    const Record& r = m_records[i];
    return m_chunk.subspan(r.at, static_cast<std::size_t>(TypeSize(r.type)));
}

std::int32_t ChunkPaster::PagePoint(int staffX, int staffY) const {
    const CShortRect rect = StaffRect();
    return PackStaffPoint(rect.left + staffX, rect.top + staffY);
}

// The pending chord's target is a staff offset like the other three and would point into the wrong
// record if it were not moved with them.
void ChunkPaster::Inserted(int offset, int size) {
    int* const kept[] = {&m_chordAt, &m_stemAt, &m_noteAt, &m_chord.target};
    EmfShiftOffsets(offset, size, kept);
}

void ChunkPaster::SelectRecord(int offset, bool on) const {
    const EditStaff s = Staff();
    const std::span<std::uint8_t> record = s.Record(offset);
    // The flag sits in byte 5, so a record of five bytes or fewer, or an empty view, has none to
    // change.
    if (record.size() <= 5) return;
    record[5] = static_cast<std::uint8_t>(on ? record[5] | rec::hdr::kRecordSelected
                                             : record[5] & ~rec::hdr::kRecordSelected);
}

// Walks record by record until a zero tag, and succeeds only if the whole closing tail fits in the
// chunk. Running out of bytes before that tag counts as a broken chunk.
bool ChunkPaster::ReadRecords() {
    std::size_t at = kChunkHead;
    while (at + 4 <= m_chunk.size()) {
        if (fld::U32(m_chunk, at) == 0) {
            if (at + kChunkTail > m_chunk.size()) return false;
            m_end = at + kChunkTail;
            return true;
        }
        const int length = EmfClipRecordLength(m_chunk.subspan(at), nullptr);
        // A length of zero or less would keep the walk from advancing.
        if (length <= 0) return false;
        Record record;
        record.at = at;
        record.length = length;
        record.type = TypeOfTag(fld::U32(m_chunk, at));
        m_records.push_back(record);
        at += static_cast<std::size_t>(length);
    }
    return false;
}

// Drops the unbroken run of records that depend on record i and stops at the first that doesn't.
// For chord, stem, note, note, clef, dropping the chord marks the stem and both notes and leaves
// the clef.
void ChunkPaster::DropGroupAfter(std::size_t i) {
    const int type = m_records[i].type;
    for (std::size_t j = i + 1; j < m_records.size(); ++j) {
        const int next = m_records[j].type;
        const bool attached = (type == kTypeVrte || type == kTypeGrcn) ? BelongsToChord(next)
                              : type == kTypeStem                        ? BelongsToStem(next)
                                                                         : IsLineEndType(next);
        if (!attached) return;
        m_records[j].dropped = true;
    }
}

void ChunkPaster::PlaceRecords() {
    const CShortRect rect = StaffRect();
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const int source = fld::I16(m_chunk, kChunkHeight);
    // Without a positive height on both sides there is no usable ratio, so sizes stay as stored. A
    // source height of 32 pasted into a staff of 40 gives 1.25.
    const bool scaling = source > 0 && height > 0 && source != height;
    const double ratio = scaling ? static_cast<double>(height) / source : 1.0;
    const std::span<std::uint8_t> staffBlock = EmfCurrentStaffBlock(m_data, kEditRow);
    int lastChord = -1;
    bool inGrace = false;
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        Record& r = m_records[i];
        // A grace chord and what belongs to it wait for the second pass.
        if (r.type == kTypeGrcn) inGrace = true;
        else if (r.type == kTypeVrte || !BelongsToChord(r.type)) inGrace = false;
        // Set before the dropped test, so the grace state stays in step with the stream even
        // across dropped records.
        r.grace = inGrace;
        m_graceMet = m_graceMet || inGrace;
        if (r.dropped) continue;
        const std::span<std::uint8_t> record = Pasted(i);
        if (TypeHasBox(r.type)) {
            SetField(record, rec::hdr::kBoxLeft, GetField(record, rec::hdr::kBoxLeft) + m_shift);
            SetField(record, rec::hdr::kBoxRight, GetField(record, rec::hdr::kBoxRight) + m_shift);
            if (IsCurveType(r.type)) {
                for (int p = 0; p < rec::curve::kPointCount; ++p) {
                    SetField(record, CurvePointX(p), GetField(record, CurvePointX(p)) + m_shift);
                }
            }
            const CShortRect box = ReadRect16(record, rec::hdr::kBoxOffset);
            // The box is already shifted here. With a staff width of 500 and a shift of 120, a box
            // from 390 to 400 becomes 510 to 520 and goes; one from 370 to 390 becomes 490 to 510
            // and stays only if its type may overhang.
            if (box.left > width || (box.right > width && !MayOverhang(r.type))) {
                r.dropped = true;
                DropGroupAfter(i);
                continue;
            }
        }
        if (scaling) {
            // The chord passed along is the last one kept, grace or not, since a dropped chord
            // leaves the loop before lastChord is set. Before the first chord an empty span is
            // passed.
            EmfScaleRecordToStaff(staffBlock, record,
                                  lastChord >= 0 ? Pasted(static_cast<std::size_t>(lastChord)) : std::span<std::uint8_t>{},
                                  ratio);
        }
        if (r.type == kTypeVrte || r.type == kTypeGrcn) lastChord = static_cast<int>(i);
    }
}

void ChunkPaster::Pass(bool gracePass) {
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        Record& r = m_records[i];
        if (r.dropped || r.handled || r.grace != gracePass) continue;
        r.handled = true;
        Treat(i);
    }
    // The last rest of a pass has no later record to push it in, so it is entered here, before its
    // chord is laid out.
    EnterRestIfPending();
    LayOutCurrentChord();
}

// The pending rest goes in before the dispatch, so a new stem, an arpeggio or a clef is handled
// with the previous rest already entered.
void ChunkPaster::Treat(std::size_t i) {
    const int type = m_records[i].type;
    // A rest waits for its tuplet records; anything else enters it.
    if (!BelongsToStem(type)) EnterRestIfPending();
    switch (type) {
        case kTypeVrte:
        case kTypeGrcn: OnChord(i); break;
        case kTypeArpg: OnArpeggio(i); break;
        case kTypeStem: OnStem(i); break;
        case kTypeNote: OnNote(i); break;
        case kTypeBeam:
        case kTypeBeaMember:
            // The first beam record after a stem wins; later ones, and those without an active
            // stem, are passed over.
            if (m_stem.active && m_stem.beam < 0) m_stem.beam = static_cast<int>(i);
            break;
        case kTypeTupl:
        case kTypeTupMember: OnTuplet(i); break;
        case kTypeTieb:
        case kTypeTieEnd: OnTie(i); break;
        case kTypeTril:
        case kTypeSlur:
        case kTypeDyna: OnMarkStart(i); break;
        case kTypeTriEnd:
        case kTypeSluEnd:
        case kTypeDynEnd: OnMarkEnd(i); break;
        case kTypeClef: OnClef(i); break;
        case kTypeDyns:
        case kTypeTemp: OnSign(i); break;
        case kTypeText:
        case kTypeGuch:
        case kTypePedl:
        case kTypeFing:
        case kTypeTemk:
        case kTypeBowg:
        case kTypeBrth: OnTagged(i); break;
        case kTypeAll8:
        case kTypePedd:
        case kTypeSfzd:
        case kTypeRitt:
        case kTypeAcct:
        case kTypeCres: OnLine(i); break;
        default: break;  // barlines, signatures, system begin and end, repeats, lone ends
    }
}

// Walks every chord of the staff, not just the pasted ones: touched chords end up selected, all
// others deselected. Both paste marks are cleared, so none carries over into the next paste.
void ChunkPaster::Finish() {
    const EditStaff s = Staff();
    for (int at = 0; at >= 0; at = s.view.NextRecord(at)) {
        if (!IsChordRecordType(s.TypeAt(at))) continue;
        const std::span<std::uint8_t> chord = s.Record(at);
        const int marks = GetField(chord, rec::vrte::kPasteMarks);
        const bool touched = (marks & rec::vrte::kPasteTouched) != 0;
        SetField(chord, rec::vrte::kPasteMarks, marks & ~(rec::vrte::kPasteTouched | rec::vrte::kPasteExisted));
        chord[5] = static_cast<std::uint8_t>(touched ? chord[5] | rec::hdr::kRecordSelected
                                                     : chord[5] & ~rec::hdr::kRecordSelected);
    }
    if (m_crossStaff) EmfUpdateNeighbourCounts(m_data, kEditRow);
}

// On -1 the staff is unchanged and clef and key are not written, as all checks come first. The
// result leaves out the marker byte: an m_end of 200 returns 199.
int ChunkPaster::Run(int& clef, int& key) {
    if (!Staff() || m_chunk.size() < kChunkHead) return -1;
    if (!ReadRecords()) return -1;
    clef = fld::I32(std::span<std::uint8_t>(m_chunk), kChunkClef);
    key = fld::I32(std::span<std::uint8_t>(m_chunk), kChunkKey);
    const CShortRect rect = StaffRect();
    // Boxes are relative to the staff's left edge while m_x is a page position: 340 on a staff
    // starting at 100 shifts by 240. PlaceRecords needs this value.
    m_shift = m_x - rect.left;
    const int staff = EmfCurStaff(m_data, kEditRow);
    m_firstStaff = staff == 0;
    m_lastStaff = staff == EmfStaffCount(m_data, kEditRow) - 1;
    PlaceRecords();

    // The chords already there only widen for pasted stems that join them.
    const EditStaff s = Staff();
    for (int at = 0; at >= 0; at = s.view.NextRecord(at)) {
        if (!IsChordRecordType(s.TypeAt(at))) continue;
        s.SetRecordField(at, rec::vrte::kPasteMarks, s.Field(at, rec::vrte::kPasteMarks) | rec::vrte::kPasteExisted);
    }
    Pass(false);
    FinishTuplets();
    if (m_graceMet) {
        // Starts the grace pass with nothing pending, so its records can't attach to the last
        // chord or stem of the first pass.
        m_chord = PendingChord{};
        m_stem = PendingStem{};
        Pass(true);
    }
    Finish();
    return static_cast<int>(m_end) - 1;
}

}  // namespace lyr
