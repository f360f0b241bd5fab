/*
 * Reads, walks and edits the record stream of a staff block: a header, then variable-length
 * records from an "sbeg" to a "send", then free bytes, then a pool at the block's end. Offsets
 * count from the stream's start. The cursor row holds the current ones, so walking functions move
 * that row, and inserting or deleting happens at its current record. Insertion goes through
 * EmfReserveRecordSpace, which may grow the block, so pointers taken earlier must be fetched
 * again. EmfInitStaffStream builds the smallest stream; EmfAdoptStaffImage puts a copied one in
 * its place. Record ids come from one counter shared by all staves.
 */
#include "store/records/StaffStream.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>

#include "platform/core/ByteFields.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/PageScale.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/StaffEditRow.h"
#include "store/hooks/StoreHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/RecordTypeTable.h"

namespace lyr {

using namespace layout;

namespace {

using tag::kGrcn;
using tag::kNote;
using tag::kSbeg;
using tag::kSend;
using tag::kStem;
using tag::kTieb;
using tag::kTieEnd;
using tag::kVrte;

// Below this many free bytes a staff block grows before a record goes in.
constexpr int kGrowThreshold = 256;
constexpr int kNewStreamSize = 36;  // an "sbeg" and a "send"
// The smallest pool is four zero bytes, kept at the very end of the allocated block.
constexpr int kNewPoolSize = 4;
// Staff table part numbers from here on are not part numbers: the staff index stands in.
constexpr int kPartNumberLimit = 37;

// The id handed out last, not the next one: EmfNextId adds one before it answers.
std::uint16_t g_recordId = 1;

bool IsOneOf(std::uint32_t tag, std::initializer_list<std::uint32_t> tags) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

std::uint32_t TagIn(std::span<const std::uint8_t> stream, int offset) {
    // 0 stands for "no tag here" and matches none of the table's tags, so callers need no separate
    // bounds test.
    if (offset < 0) return 0;
    return ReadLE<std::uint32_t>(stream, static_cast<std::size_t>(offset)).value_or(0);
}

// The length of the record at `offset` when the whole record lies inside
// `stream`; 0 for a missing or zero length byte, so walks always advance.
int WholeRecordLength(std::span<const std::uint8_t> stream, int offset) {
    if (offset < 0) return 0;
    const auto at = static_cast<std::size_t>(offset);
    // Five bytes are the four of the tag and the length byte; all must be present before the
    // length can be read.
    if (at + 5 > stream.size()) return 0;
    const std::size_t length = stream[at + 4];
    return length != 0 && at + length <= stream.size() ? static_cast<int>(length) : 0;
}

// Adds up the groups that follow each other from `at` until `lengthOf` answers 0.
template <typename LengthOf>
int SumGroups(int at, LengthOf lengthOf) {
    // Stops at the first group of another kind, so only an unbroken run is counted: lengths 18,
    // 42, 18 and then 0 add up to 78.
    int total = 0;
    for (int length = lengthOf(at); length > 0; length = lengthOf(at)) {
        total += length;
        at += length;
    }
    return total;
}

// Bytes from `at` to the first record tagged `wanted`; -1 when a barrier
// record, a damaged record or the stream end comes first.
int DistanceTo(std::span<const std::uint8_t> stream, int at, std::uint32_t wanted,
               std::initializer_list<std::uint32_t> barriers) {
    // The wanted tag may stand at `at` itself, which gives 0. Past the stream's end TagIn answers
    // 0 and WholeRecordLength answers 0, which ends the loop with -1.
    int distance = 0;
    for (;;) {
        const std::uint32_t tag = TagIn(stream, at + distance);
        if (tag == wanted) return distance;
        if (IsOneOf(tag, barriers)) return -1;
        const int length = WholeRecordLength(stream, at + distance);
        if (length == 0) return -1;
        distance += length;
    }
}

// Box left of the first boxed record matching a spanner start.
std::optional<int> SpanStartLeft(const StaffStreamView& view, std::uint32_t tag, std::uint16_t id) {
    for (int offset = 0; offset >= 0; offset = view.NextRecord(offset)) {
        const std::uint32_t here = view.TagAt(offset);
        // The mask keeps the first three characters, so "all^" finds its "all8". The id ties the
        // two together when several spanners of a kind are open, and the first match in stream
        // order wins.
        if (view.IsKnownAt(offset) && HasBox(here) && (here & 0xFFFFFFu) == (tag & 0xFFFFFFu) &&
            ReadLE<std::uint16_t>(view.Stream(), static_cast<std::size_t>(offset) + 16) == id) {
            return view.BoxAt(offset).left;
        }
    }
    return std::nullopt;
}

// Staff rows are the record edits' EditStaff; what the stream functions add:
// the record at an offset (null outside the block), the row's current record
// as stored, and two checks before a record goes in or out.
std::uint8_t* RecordPointer(const EditStaff& s, int offset) {
    if (offset < 0 || staff::kStream + static_cast<std::size_t>(offset) >= s.block.size()) return nullptr;
    return s.block.data() + staff::kStream + offset;
}
int CurrentOffset(const EditStaff& s) { return s.row.CurEntry(cursor::kCurRecord); }
// The header agrees with itself: the used bytes fit the block and the "send"
// lies inside them.
bool HeaderConsistent(const EditStaff& s) {
    // The view cuts its stream to the block, so a recorded length that runs past the block shows
    // up here as a difference.
    return fld::U16(s.block, staff::kUsed) == s.view.Used() && s.view.SendOffset() < s.view.Used();
}
// The smallest offset a record may be inserted or removed at: after the "sbeg".
int FirstEditable(const EditStaff& s) { return std::max(1, s.view.LengthAt(0)); }

void ClearWalkOffsets(CursorRow& row) {
    // Steps by two because the row's offsets are 16-bit fields lying next to each other, from
    // kPrevElement to kCurRecord.
    for (std::size_t field = cursor::kPrevElement; field <= cursor::kCurRecord; field += 2) row.SetCurEntry(field, 0);
}

// Lowest identity slot no other built staff of the page uses, as identity base.
int FreeIdentityBase(const CursorRow& row) {
    bool used[kMaxStaves] = {};
    const MemBlock self = row.Handle(kLevelStaff);
    ChildTable systems = ChildrenOfBlock(row.LevelBytes(kLevelPage), kLevelSystem);
    for (int i = 0; systems && i < systems.Count(); ++i) {
        ChildTable staves = ChildrenOfBlock(systems.Child(i).Bytes(), kLevelStaff);
        for (int j = 0; staves && j < staves.Count(); ++j) {
            // The row's own block is skipped, since its identity field may still hold an old value
            // that would block a slot for nothing.
            if (staves.Child(j) == self) continue;
            auto bytes = staves.Child(j).Bytes();
            // A built staff has its "send" behind the "sbeg", so a zero offset means the stream
            // was not set up and its identity does not count.
            if (fld::U16(bytes, staff::kSendOffset) == 0) continue;
            // Identity bases are multiples of kInitialSize: slot 2 is stored as twice that size,
            // and the division gets the slot back.
            const int slot = fld::U16(bytes, staff::kIdentityBase) / static_cast<int>(staff::kInitialSize);
            if (slot < kMaxStaves) used[slot] = true;
        }
    }
    for (int slot = 0; slot < kMaxStaves; ++slot) {
        if (!used[slot]) return slot * static_cast<int>(staff::kInitialSize);
    }
    // With every slot in use the new staff shares base 0 with another one.
    return 0;
}

// Size of the staff type of the row's staff, from the system's own staff table.
int NewStaffHeight(ScoreData data, const CursorRow& row) {
    auto systemBytes = row.LevelBytes(kLevelSystem);
    const std::size_t entry = system::kStaffTable + stafftable::Entry(row.Index(kLevelStaff));
    const int type = fld::U8(systemBytes, entry + stafftable::kStaffType);
    // A type number beyond the staff type table gives height 0 instead of a read outside the
    // table.
    if (type >= stafftypes::kMaxEntries) return 0;
    return fld::I16(EmfStaffTypeTable(data), stafftypes::Entry(type) + stafftypes::kTypeSize);
}

// Registers the staff's part with playback and gives its system begin and
// end (the "send" at `send`) anchor events where they have none.
void TellPlayback(ScoreData data, const CursorRow& row, int send) {
    const ScoreHeader header = GetCurrentScore();
    const int partNumber = EmfPartOfStaff(data, kEditRow);
    ScoreMidiCalls().RegisterStaffPart(header, data, row.Index(kLevelPart), partNumber);
    // Re-read the block after each call: it is the hooks' to look at too.
    auto eventIdAt = [](int offset) { return staff::kStream + static_cast<std::size_t>(offset) + 16; };
    for (int offset : {0, send}) {
        // The event id is the last 16-bit value of the 18-byte "sbeg" and "send". One that is
        // already set is kept, so an anchor is not added twice.
        if (fld::U16(row.LevelBytes(kLevelStaff), eventIdAt(offset)) != 0) continue;
        MidiAnchorRequest request;
        request.header = header;
        request.data = data;
        request.part = row.Index(kLevelPart);
        request.page = row.Index(kLevelPage);
        request.system = row.Index(kLevelSystem);
        request.recordOffset = offset;
        request.partNumber = partNumber;
        request.staffIndex = row.Index(kLevelStaff);
        request.time = 0;
        const std::uint16_t id = ScoreMidiCalls().AddEvent(request);
        fld::SetU16(row.LevelBytes(kLevelStaff), eventIdAt(offset), id);
    }
    // Rebuilt once, after both ids have been written back into the block.
    ScoreMidiCalls().RebuildLink(header, data);
}

}  // namespace

// ---- StaffStreamView ----

StaffStreamView::StaffStreamView(std::span<const std::uint8_t> staffBlock) {
    // A block shorter than its header leaves the view empty, which callers test for.
    if (staffBlock.size() < staff::kStream) return;
    m_block = staffBlock;
    const std::size_t used = ReadLE<std::uint16_t>(staffBlock, staff::kUsed).value_or(0);
    // The recorded length is limited to what the block really holds, so no read through the view
    // can leave the block.
    m_stream = staffBlock.subspan(staff::kStream, std::min(used, staffBlock.size() - staff::kStream));
}

CShortRect StaffStreamView::BoxAt(int offset) const {
    // The all-zero answer also stands for "no box", so callers that must tell the two apart ask
    // HasBox first.
    if (!IsKnownAt(offset) || !HasBox(TagAt(offset))) return {};
    return ReadRect16(m_stream, static_cast<std::size_t>(offset) + rec::hdr::kBoxOffset);
}

int StaffStreamView::PositionAt(int offset) const {
    if (!IsKnownAt(offset)) return -1;
    const std::uint32_t tag = TagAt(offset);
    const auto at = static_cast<std::size_t>(offset);
    // The last character of the tag decides. A "~" record is a member of something else and has no
    // position. A "^" record ends a spanner and stores its distance from the start's left edge:
    // start at 100 and distance 40 give 140, or -1 when no start carries the same id. Others add
    // their own anchor to their box's left edge.
    switch (static_cast<char>(tag >> 24)) {
        case '~': return -1;
        case '^': {
            const std::uint16_t id = ReadLE<std::uint16_t>(m_stream, at + 10).value_or(0);
            const std::optional<int> start = SpanStartLeft(*this, tag, id);
            return start ? *start + ReadLE<std::int16_t>(m_stream, at + 8).value_or(0) : -1;
        }
        default:
            return BoxAt(offset).left + ReadLE<std::int16_t>(m_stream, at + 6).value_or(0);
    }
}

int StaffStreamView::ElementLengthAt(int offset) const {
    const std::uint32_t tag = TagAt(offset);
    // A chord counts as one element together with its stems and notes, so an element walk steps
    // over them in one go.
    if (tag == kVrte || tag == kGrcn) return EmfChordGroupLength(m_stream, offset);
    return LengthAt(offset);
}

int StaffStreamView::NextKnownFrom(int offset, int step) const {
    const int send = SendOffset();
    // Starting at the "send" or behind it ends the walk; the "send" itself can still be reached
    // from before it.
    if (offset < 0 || offset >= send) return -1;
    // A damaged length byte would stop a walk on the spot: step at least one byte.
    const int last = std::min(send, Used() - 5);
    // Normally the first try hits, as the next record starts right after this one. After a damaged
    // length the byte-by-byte search picks up again at the next known tag. `last` leaves room for
    // a tag and its length byte.
    for (int at = offset + std::max(step, 1); at <= last; ++at) {
        if (IsKnownAt(at)) return at;
    }
    return -1;
}

int StaffStreamView::NextElement(int offset) const { return NextKnownFrom(offset, ElementLengthAt(offset)); }

StaffStreamView EmfStaffStreamView(ScoreData data, int row) {
    CursorRow r(data, row);
    return r ? StaffStreamView(r.LevelBytes(kLevelStaff)) : StaffStreamView();
}

// ---- Table and record functions ----

int EmfRecordType(const std::uint8_t* record) {
    // The caller vouches for four readable bytes; a bare pointer gives nothing to check against.
    if (!record) return -1;
    return TypeOfTag(ReadLE<std::uint32_t>(std::span(record, 4), 0).value_or(0));
}

void EmfStampRecord(std::uint8_t* record, int type) {
    // Null is accepted so that EmfInsertRecord can pass on a failed reservation untested.
    if (!record || type < 0 || type >= kRecordTypeCount) return;
    std::span<std::uint8_t> head(record, 5);
    WriteLE<std::uint32_t>(head, 0, TypeTagValue(type));
    // Only the first five bytes are written; the rest of the record keeps what it held.
    head[4] = static_cast<std::uint8_t>(TypeSize(type));
}

int EmfRecordLength(const std::uint8_t* record) { return record ? record[4] : 0; }

int EmfElementLength(std::span<const std::uint8_t> stream, int offset) {
    const std::uint32_t tag = TagIn(stream, offset);
    if (tag == kVrte || tag == kGrcn) return EmfChordGroupLength(stream, offset);
    // For records other than chords this is the bare length byte, without the check of
    // WholeRecordLength that the whole record lies in the stream.
    return offset >= 0 && static_cast<std::size_t>(offset) + 5 <= stream.size()
               ? stream[static_cast<std::size_t>(offset) + 4]
               : 0;
}

int EmfRecordPosition(const std::uint8_t* record) {
    if (EmfRecordType(record) < 0) return -1;
    const std::uint32_t tag = ReadLE<std::uint32_t>(std::span(record, 4), 0).value_or(0);
    // A record without a box cannot be placed from its own bytes. For a spanner end the start has
    // to be searched in the stream, which EmfRecordPositionAt does.
    if (!HasBox(tag)) return -1;
    // A boxed record is at least 16 bytes long.
    const std::span<const std::uint8_t> head(record, rec::hdr::kBoxedPayload);
    return GetField(head, rec::hdr::kBoxLeft) + GetField(head, rec::hdr::kAnchor);
}

int EmfRecordPositionAt(ScoreData data, int row, int offset) {
    const StaffStreamView view = EmfStaffStreamView(data, row);
    return view ? view.PositionAt(offset) : -1;
}

int EmfSpanStartX(std::span<const std::uint8_t> staffBlock, std::uint32_t tag, std::uint16_t id) {
    const StaffStreamView view(staffBlock);
    if (!view) return -1;
    // The -1 for "not found" can also be a real left edge; SpanStartLeft keeps the two apart.
    return SpanStartLeft(view, tag, id).value_or(-1);
}

std::uint32_t EmfTypeTag(int type) {
    return type >= 0 && type < kRecordTypeCount ? TypeTagValue(type) : 0;
}

std::uint16_t EmfNextId() {
    g_recordId = static_cast<std::uint16_t>(g_recordId + 1);
    // After 65535 the count goes on at 1, so 0 is not handed out as an id. Ids repeat after 65535
    // calls.
    if (g_recordId == 0) g_recordId = 1;
    return g_recordId;
}

std::uint16_t EmfCurrentId() { return g_recordId; }

// The next id handed out will be `id` plus one, so this takes the last id in use, not the first
// free one.
void EmfSetCurrentId(std::uint16_t id) { g_recordId = id; }

// ---- Group lengths ----

int EmfNoteLength(std::span<const std::uint8_t> stream, int offset) {
    if (TagIn(stream, offset) != kNote) return 0;
    const int note = WholeRecordLength(stream, offset);
    if (note == 0) return 0;
    // Ties belong to the note they directly follow: an 18-byte note with one 42-byte "tieb" gives
    // 60. Any other record ends the group.
    return note + SumGroups(offset + note, [&](int at) {
               return IsOneOf(TagIn(stream, at), {kTieb, kTieEnd}) ? WholeRecordLength(stream, at) : 0;
           });
}

int EmfStemGroupLength(std::span<const std::uint8_t> stream, int offset) {
    if (TagIn(stream, offset) != kStem) return 0;
    int total = WholeRecordLength(stream, offset);
    if (total == 0) return 0;
    // These may follow the stem in any order and number; the first other record ends the run.
    const std::uint32_t kMembers[] = {tag::kBeam, tag::kBeaMember, kTieb, kTieEnd, tag::kTupl,
                                      tag::kTupMember};
    total += SumGroups(offset + total, [&](int at) {
        const std::uint32_t tag = TagIn(stream, at);
        return std::find(std::begin(kMembers), std::end(kMembers), tag) != std::end(kMembers)
                   ? WholeRecordLength(stream, at)
                   : 0;
    });
    // The upper four bits of this byte hold the note count. It only decides whether notes are
    // looked for; how many are taken depends on the records that follow.
    const int noteCount =
        ReadLE<std::uint8_t>(stream, static_cast<std::size_t>(offset) + rec::stem::kStemBits.offset).value_or(0) >> 4;
    if (noteCount == 0) return total;
    // Notes end at the next stem or chord: a stem without notes does not take another's.
    const int passed = DistanceTo(stream, offset + total, kNote, {kStem, kVrte, kGrcn, kSbeg, kSend});
    if (passed < 0) return total;
    const int notes = SumGroups(offset + total + passed, [&](int at) { return EmfNoteLength(stream, at); });
    // Records standing between the stem's own members and its first note are counted in, but only
    // when notes were found. A 36-byte stem, a 24-byte "beam" and two 18-byte notes make 96.
    return notes > 0 ? total + passed + notes : total;
}

int EmfChordGroupLength(std::span<const std::uint8_t> stream, int offset) {
    const std::uint32_t tag = TagIn(stream, offset);
    if (tag != kVrte && tag != kGrcn) return 0;
    const int chord = WholeRecordLength(stream, offset);
    if (chord == 0) return 0;
    // An arpeggio may stand between the chord and its first stem.
    const int passed = DistanceTo(stream, offset + chord, kStem, {kVrte, kGrcn, kSbeg, kSend});
    if (passed < 0) return chord;
    const int stems = SumGroups(offset + chord + passed, [&](int at) { return EmfStemGroupLength(stream, at); });
    // A 24-byte "vrte", a 24-byte "arpg" and a stem group of 96 make 144. Without a whole stem
    // before the next barrier the chord counts alone, and what follows it is a separate element.
    return stems > 0 ? chord + passed + stems : chord;
}

// ---- Access and walking ----

std::uint8_t* EmfStaffRecords(ScoreData data, int row) {
    const EditStaff s = OpenEditStaff(data, row);
    // The pointer lasts only until the block is resized, which any insertion may do.
    return s ? s.block.data() + staff::kStream : nullptr;
}

std::span<std::uint8_t> EmfCurrentStaffBlock(ScoreData data, int row) {
    CursorRow r(data, row);
    return r ? r.LevelBytes(kLevelStaff) : std::span<std::uint8_t>{};
}

std::uint8_t* EmfCurRecord(ScoreData data, int row) {
    const EditStaff s = OpenEditStaff(data, row);
    return s ? RecordPointer(s, CurrentOffset(s)) : nullptr;
}

std::uint8_t* EmfFirstRecord(ScoreData data, int row) {
    EditStaff s = OpenEditStaff(data, row);
    if (!s) return nullptr;
    // Previous and current offsets from an earlier walk would point at unrelated records, so they
    // all go back to 0.
    ClearWalkOffsets(s.row);
    s.row.SetCurrentRecord(0);
    return RecordPointer(s, 0);
}

std::uint8_t* EmfNextRecord(ScoreData data, int row) {
    EditStaff s = OpenEditStaff(data, row);
    if (!s) return nullptr;
    const int current = CurrentOffset(s);
    if (current < 0 || current >= s.view.SendOffset()) return nullptr;
    // Written before the next record is known: at the end of the walk the previous record becomes
    // the current one, and the current one stays.
    s.row.SetCurEntry(cursor::kPrevRecord, current);
    const int next = s.view.NextRecord(current);
    if (next < 0) return nullptr;
    s.row.SetCurrentRecord(next);
    return RecordPointer(s, next);
}

std::uint8_t* EmfNextElement(ScoreData data, int row) {
    EditStaff s = OpenEditStaff(data, row);
    if (!s) return nullptr;
    // The step starts at the current record, not at the current element. From a stem inside a
    // chord it goes to the record after that stem, not past the whole chord.
    const int next = s.view.NextElement(CurrentOffset(s));
    if (next < 0) return nullptr;
    s.row.SetCurEntry(cursor::kPrevElement, s.row.CurEntry(cursor::kCurElement));
    s.row.SetCurEntry(cursor::kCurElement, next);
    // Stem and note belonged to the element just left; 0 marks them as not chosen.
    s.row.SetCurEntry(cursor::kCurStem, 0);
    s.row.SetCurEntry(cursor::kCurNote, 0);
    s.row.SetCurrentRecord(next);
    return RecordPointer(s, next);
}

int EmfNextRecordOffset(ScoreData data, int row) {
    const EditStaff s = OpenEditStaff(data, row);
    if (!s) return -1;
    // At the end of the stream the walk goes back to the first record and answers -1, so a
    // caller's loop leaves the row ready for a new walk.
    if (!s.view.IsKnownAt(CurrentOffset(s)) || !EmfNextRecord(data, row)) {
        EmfFirstRecord(data, row);
        return -1;
    }
    return CurrentOffset(s);
}

int EmfNextElementOffset(ScoreData data, int row) {
    const EditStaff s = OpenEditStaff(data, row);
    if (!s) return -1;
    // Only an unknown current record rewinds the row here. At the last element the answer is -1
    // and the row stays where it is, unlike in EmfNextRecordOffset.
    if (!s.view.IsKnownAt(CurrentOffset(s))) {
        EmfFirstRecord(data, row);
        return -1;
    }
    return EmfNextElement(data, row) ? CurrentOffset(s) : -1;
}

int EmfSeekRecordAtOffset(ScoreData data, int row, int offset) {
    EditStaff s = OpenEditStaff(data, row);
    if (!s) return -1;
    // The old position has to be a known record as well as the new one, or the row is rewound and
    // the answer is -1.
    if (!s.view.IsKnownAt(CurrentOffset(s)) || !s.view.IsKnownAt(offset)) {
        EmfFirstRecord(data, row);
        return -1;
    }
    // The previous record is set to the target too, so the position held before the seek is not
    // kept.
    s.row.SetCurEntry(cursor::kPrevRecord, offset);
    s.row.SetCurrentRecord(offset);
    return offset;
}

int EmfNearestRecordStart(ScoreData data, int row, int offset) {
    const EditStaff s = OpenEditStaff(data, row);
    if (!s) return -1;
    if (offset < 0) return offset;
    // Searches outwards in both directions, forward first at equal distance. With records at 18
    // and 36, offset 20 gives 18 at distance 2. When the forward side runs off the used bytes
    // first, the answer is 0, the start of the stream; an offset already behind them comes back
    // unchanged.
    for (int distance = 0; distance <= offset; ++distance) {
        const int forward = offset + distance;
        if (forward >= s.view.Used()) return distance == 0 ? offset : 0;
        if (s.view.IsKnownAt(forward)) return forward;
        if (s.view.IsKnownAt(offset - distance)) return offset - distance;
    }
    return 0;
}

int EmfChordOfStem(ScoreData data, int row, int offset) {
    const EditStaff s = OpenEditStaff(data, row);
    if (!s || s.view.TypeAt(offset) != kTypeStem) return -1;
    // Length bytes lead only forwards, so the way back goes byte by byte until a "vrte" tag is
    // met.
    for (int at = offset; at >= 0; --at) {
        if (s.view.TagAt(at) == kVrte) return at;
    }
    return -1;
}

int EmfCurRecordOffset(ScoreData data, int row) {
    const EditStaff s = OpenEditStaff(data, row);
    return s ? CurrentOffset(s) : -1;
}

int EmfCurChordOffset(ScoreData data, int row) {
    const EditStaff s = OpenEditStaff(data, row);
    if (!s) return -1;
    const int offset = s.row.CurEntry(cursor::kCurElement);
    const int type = s.view.TypeAt(offset);
    // The type check also sorts out a cleared offset: 0 is where the "sbeg" stands, which is no
    // chord. EmfCurStemOffset and EmfCurNoteOffset rely on the same.
    return type == kTypeVrte || type == kTypeGrcn ? offset : -1;
}

int EmfCurStemOffset(ScoreData data, int row) {
    const EditStaff s = OpenEditStaff(data, row);
    if (!s) return -1;
    const int offset = s.row.CurEntry(cursor::kCurStem);
    return s.view.TypeAt(offset) == kTypeStem ? offset : -1;
}

int EmfCurNoteOffset(ScoreData data, int row) {
    const EditStaff s = OpenEditStaff(data, row);
    if (!s) return -1;
    const int offset = s.row.CurEntry(cursor::kCurNote);
    return s.view.TypeAt(offset) == kTypeNote ? offset : -1;
}

int EmfSetChordNote(ScoreData data, int row, int chord, int stem, int note) {
    EditStaff s = OpenEditStaff(data, row);
    if (!s || !s.view.IsKnownAt(CurrentOffset(s))) return -1;
    // Comes before the type checks, so the current record moves to `chord` even when stem or note
    // is then refused; an unknown offset rewinds the row.
    EmfSeekRecordAtOffset(data, row, chord);
    const int chordType = s.view.TypeAt(chord);
    if (chordType != kTypeVrte && chordType != kTypeGrcn) {
        s.row.SetCurEntry(cursor::kCurElement, 0);
        s.row.SetCurEntry(cursor::kCurStem, 0);
        s.row.SetCurEntry(cursor::kCurNote, 0);
        return 0;
    }
    s.row.SetCurEntry(cursor::kCurElement, chord);
    // The three levels are taken from the top down, and the first one that fails clears itself and
    // those below. The chord offset is the answer only when all three fit; 0 means a part was
    // refused. Only types are checked, not whether the note belongs to the stem.
    if (s.view.TypeAt(stem) != kTypeStem) {
        s.row.SetCurEntry(cursor::kCurStem, 0);
        s.row.SetCurEntry(cursor::kCurNote, 0);
        return 0;
    }
    s.row.SetCurEntry(cursor::kCurStem, stem);
    if (s.view.TypeAt(note) != kTypeNote) {
        s.row.SetCurEntry(cursor::kCurNote, 0);
        return 0;
    }
    s.row.SetCurEntry(cursor::kCurNote, note);
    return chord;
}

// ---- Changing the stream ----

std::uint8_t* EmfReserveRecordSpace(ScoreData data, int row, int n) {
    EditStaff s = OpenEditStaff(data, row);
    if (!s || n <= 0 || !HeaderConsistent(s)) return nullptr;
    // Records go between the "sbeg" and the "send" (the "send" itself moves up).
    const int current = CurrentOffset(s);
    // The position of the "send" is allowed: the new record then goes right before it. One past it
    // would end up outside the staff.
    if (current < FirstEditable(s) || current > s.view.SendOffset()) return nullptr;

    if (fld::U16(s.block, staff::kFree) < kGrowThreshold) {
        if (EmfGrowStaffBlock(data, row) == 0) return nullptr;
        // Growing changes the block's size, and the bytes may have moved, so the old spans must
        // not be used any more.
        s = OpenEditStaff(data, row);
        if (!s) return nullptr;
    }
    const int used = s.view.Used();
    const std::size_t pool = fld::U16(s.block, staff::kPoolSize);
    // The pool at the block's end counts as taken. The block grows by one step per call, so a
    // large n can still fail here, and the block then stays grown.
    if (staff::kStream + static_cast<std::size_t>(used) + static_cast<std::size_t>(n) + pool > s.block.size()) {
        return nullptr;
    }

    std::uint8_t* stream = s.block.data() + staff::kStream;
    // Moves everything from the current record up to the end of the used bytes. With used 36, send
    // 18, current 18 and n = 24, the 18-byte "send" goes to 42 and used becomes 60.
    std::memmove(stream + current + n, stream + current, static_cast<std::size_t>(used - current));
    // Clears what the move left behind, so that no old tag can be found in the gap before the
    // caller fills it.
    std::memset(stream + current, 0, static_cast<std::size_t>(n));
    fld::SetU16(s.block, staff::kUsed, static_cast<std::uint16_t>(used + n));
    fld::SetU16(s.block, staff::kSendOffset, static_cast<std::uint16_t>(s.view.SendOffset() + n));
    const int freeBytes = fld::U16(s.block, staff::kFree);
    // Held at 0 because the count is unsigned: going below it would wrap to a large value and keep
    // the block from growing.
    fld::SetU16(s.block, staff::kFree, static_cast<std::uint16_t>(std::max(0, freeBytes - n)));
    s.row.SetCurrentRecord(current);
    return stream + current;
}

std::uint8_t* EmfInsertRecord(ScoreData data, int row, int n, int type) {
    // n may be larger than the type's size. The stamped length is still that of the type, and the
    // bytes behind it are zero until the caller writes further records there.
    if (type < 0 || type >= kRecordTypeCount || n < TypeSize(type)) return nullptr;
    std::uint8_t* record = EmfReserveRecordSpace(data, row, n);
    EmfStampRecord(record, type);
    return record;
}

std::uint8_t* EmfDeleteRecordBytes(ScoreData data, int row, int n) {
    EditStaff s = OpenEditStaff(data, row);
    if (!s || n <= 0 || !HeaderConsistent(s)) return nullptr;
    const int current = CurrentOffset(s);
    const int send = s.view.SendOffset();
    // Never the "sbeg" nor the "send".
    if (current < FirstEditable(s) || current >= send || n > send - current) return nullptr;

    const int used = s.view.Used();
    std::uint8_t* stream = s.block.data() + staff::kStream;
    // Undoes the move of EmfReserveRecordSpace: with used 60, send 42, current 18 and n = 24, 18
    // bytes move down, used becomes 36 and send 18.
    std::memmove(stream + current, stream + current + n, static_cast<std::size_t>(used - current - n));
    // Clears the freed tail, so the space behind the used bytes holds no copy of the moved
    // records.
    std::memset(stream + used - n, 0, static_cast<std::size_t>(n));
    fld::SetU16(s.block, staff::kUsed, static_cast<std::uint16_t>(used - n));
    fld::SetU16(s.block, staff::kSendOffset, static_cast<std::uint16_t>(send - n));
    fld::SetU16(s.block, staff::kFree, static_cast<std::uint16_t>(fld::U16(s.block, staff::kFree) + n));
    s.row.SetCurrentRecord(current);
    return stream + current;
}

int EmfGrowStaffBlock(ScoreData data, int row) {
    CursorRow r(data, row);
    if (!r) return 0;
    auto old = r.LevelBytes(kLevelStaff);
    if (old.size() < staff::kStream) return 0;
    // The block keeps its handle: other versions of the score hold the same one.
    const MemBlock handle = r.Handle(kLevelStaff);
    const std::size_t recorded = fld::U16(old, staff::kAllocated);
    // The recorded size says where the pool ends, but it is not followed beyond the real block.
    const std::size_t oldSize = std::min(recorded, old.size());
    if (oldSize < staff::kStream) return 0;
    // Used bytes and pool are limited in turn, so that together they fit the old size and the
    // moves below stay inside the block.
    const std::size_t used = std::min<std::size_t>(fld::U16(old, staff::kUsed), oldSize - staff::kStream);
    const std::size_t pool = std::min<std::size_t>(fld::U16(old, staff::kPoolSize), oldSize - staff::kStream - used);
    const std::size_t newSize = handle.Size() + staff::kGrowStep;
    if (newSize > staff::kMaxSize || !handle.Resize(newSize)) return 0;

    // Fetched again after the resize; `old` must not be used from here on.
    auto bytes = handle.Bytes();
    // The pool has to stay at the block's end, so it moves up with it. Old and new place can
    // overlap when the pool is larger than the growth.
    std::memmove(bytes.data() + newSize - pool, bytes.data() + oldSize - pool, pool);
    const std::size_t left = oldSize - pool;
    // Clears the pool's old place, but stops where its new one begins: growing 1000 bytes to 1512
    // with a pool of 700 clears 300 to 812 and leaves the moved pool alone.
    std::memset(bytes.data() + left, 0, std::min(oldSize, newSize - pool) - left);
    fld::SetU16(bytes, staff::kFree,
                static_cast<std::uint16_t>(fld::U16(bytes, staff::kFree) + (newSize - oldSize)));
    fld::SetU16(bytes, staff::kAllocated, static_cast<std::uint16_t>(newSize));
    return static_cast<int>(newSize);
}

// ---- A new staff ----

int EmfPartOfStaff(ScoreData data, int row) {
    CursorRow r(data, row);
    if (!r || !r.Reaches(kLevelStaff)) return -1;
    const int index = r.Index(kLevelStaff);
    const int part = fld::U8(EmfCurrentStaffTable(data, row), stafftable::Entry(index) + stafftable::kPartNumber);
    // Part number 40 on staff 2 gives 2, while 36 is still taken as it is.
    return part < kPartNumberLimit ? part : index;
}

int EmfStaffPartNumber(ScoreData data, int row, int staffIndex) {
    auto table = EmfCurrentStaffTable(data, row);
    if (table.size() < stafftable::kSize || staffIndex < 0) return -1;
    // The staves of the row's system, or the table's own count above system depth.
    const int staves = EmfStaffCount(data, row);
    const int count = staves >= 0 ? staves : fld::U16(table, stafftable::kCount);
    if (staffIndex >= std::min(count, kMaxStaves)) return -1;
    // The number as stored, without the replacement by the staff index that EmfPartOfStaff makes.
    return fld::U8(table, stafftable::Entry(staffIndex) + stafftable::kPartNumber);
}

int EmfInitStaffStream(ScoreData data) {
    data = ResolveScoreData(data);
    CursorRow row(data, kEditRow);
    if (!row) return 0;
    auto block = row.LevelBytes(kLevelStaff);
    const std::size_t allocated = std::min<std::size_t>(fld::U16(block, staff::kAllocated), block.size());
    // Tested before anything is written: header, both records and the pool must fit, or the block
    // stays as it was.
    if (allocated < staff::kStream + kNewStreamSize + kNewPoolSize) return 0;

    const auto identity = static_cast<std::uint16_t>(FreeIdentityBase(row));
    fld::SetU16(block, staff::kIdentityBase, identity);
    fld::SetU16(block, staff::kIdentity, identity);

    const int snap = SnapDistance();
    auto frame = EmfCurrentFrameInfo(data, kEditRow);
    const int margin = fld::I16(frame, frame::kMarginLeft);
    const int width = fld::U16(frame, frame::kWidth);
    const int height = NewStaffHeight(data, row);
    auto stream = block.subspan(staff::kStream);
    // Also sets both event ids to 0, which is what makes TellPlayback ask for new ones.
    std::memset(stream.data(), 0, kNewStreamSize);
    EmfStampRecord(stream.data(), kTypeSbeg);
    // The box is one unit wide and lies left of the staff, at whichever is further out, the snap
    // distance or the margin. Snap 10 and margin 50 give -49 to -48; with margin 10 it is -21 to
    // -20.
    WriteRect16(stream, rec::hdr::kBoxOffset,
                {static_cast<std::int16_t>(std::min(-1 - 2 * snap, 1 - margin)), 0,
                 static_cast<std::int16_t>(std::min(-2 * snap, 2 - margin)), static_cast<std::int16_t>(height)});
    // The "send" starts at 18, directly behind the 18-byte "sbeg"; its box is the last unit of the
    // frame's width.
    EmfStampRecord(stream.data() + 18, kTypeSend);
    WriteRect16(stream, 18 + rec::hdr::kBoxOffset,
                {static_cast<std::int16_t>(width - 1), 0, static_cast<std::int16_t>(width),
                 static_cast<std::int16_t>(height)});

    fld::SetU16(block, staff::kSendOffset, 18);
    fld::SetU16(block, staff::kUsed, kNewStreamSize);
    // Leaves the current record behind the "send", a place where inserting and deleting are
    // refused, so the row has to be moved before the first edit.
    row.SetCurrentRecord(kNewStreamSize);
    fld::SetU16(block, staff::kPoolSize, kNewPoolSize);
    std::memset(block.data() + allocated - kNewPoolSize, 0, kNewPoolSize);
    // The four areas, header, stream, free bytes and pool, add up to the allocated size.
    fld::SetU16(block, staff::kFree,
                static_cast<std::uint16_t>(allocated - staff::kStream - kNewStreamSize - kNewPoolSize));
    fld::SetU16(block, staff::kNotesFromAbove, 0);
    fld::SetU16(block, staff::kNotesFromBelow, 0);

    // Comes last because it reads and fills the event ids in the finished records.
    TellPlayback(data, row, 18);
    return kNewStreamSize;
}

int EmfAdoptStaffImage(ScoreData data, std::span<const std::uint8_t> image) {
    data = ResolveScoreData(data);
    CursorRow row(data, kEditRow);
    if (!row || !row.Reaches(kLevelStaff)) return 0;
    const StaffStreamView copied(image);
    const int copiedSend = copied.SendOffset();
    const std::size_t size = fld::U16(image, staff::kAllocated);
    // All checks are made before the staff is touched: the image must open with an "sbeg", have a
    // "send" at its recorded offset, and be large enough for header, records and pool.
    if (!copied || copied.TypeAt(0) != kTypeSbeg || copied.TypeAt(copiedSend) != kTypeSend || size > image.size() ||
        size > staff::kMaxSize || size < staff::kStream + static_cast<std::size_t>(copied.Used()) +
                                              fld::U16(image, staff::kPoolSize)) {
        return 0;
    }
    // What the new staff was given as a staff of its own.
    auto own = row.LevelBytes(kLevelStaff);
    const StaffStreamView view(own);
    // Identity and event ids belong to this staff, not to the one copied from. They are read now
    // because the copy below overwrites them.
    const std::uint16_t identityBase = fld::U16(own, staff::kIdentityBase);
    const std::uint16_t identity = fld::U16(own, staff::kIdentity);
    const std::uint16_t beginEvent = fld::U16(own, staff::kStream + 16);
    const std::uint16_t endEvent = fld::U16(own, staff::kStream + static_cast<std::size_t>(view.SendOffset()) + 16);

    const MemBlock handle = row.Handle(kLevelStaff);
    // When resizing fails, nothing has been written yet and the staff keeps its own stream.
    if (handle.Size() != size && !handle.Resize(size)) return 0;
    auto bytes = handle.Bytes();
    std::memcpy(bytes.data(), image.data(), size);
    fld::SetU16(bytes, staff::kIdentityBase, identityBase);
    fld::SetU16(bytes, staff::kIdentity, identity);
    fld::SetU16(bytes, staff::kStream + 16, beginEvent);
    // The end event goes to the copied stream's "send", which may lie elsewhere than the one it
    // was read from.
    fld::SetU16(bytes, staff::kStream + static_cast<std::size_t>(copiedSend) + 16, endEvent);
    const std::size_t used = static_cast<std::size_t>(copied.Used());
    // Worked out anew from the sizes instead of keeping the image's own count, so it agrees with
    // the block.
    fld::SetU16(bytes, staff::kFree,
                static_cast<std::uint16_t>(size - staff::kStream - used - fld::U16(bytes, staff::kPoolSize)));
    // The row's offsets referred to the replaced stream, so the walk starts over at the "sbeg".
    row.ClearEntry(row.Index(kLevelStaff));
    row.SetCurrentRecord(0);
    return 1;
}

}  // namespace lyr
