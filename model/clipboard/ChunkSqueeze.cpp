/*
 * Narrows a clipboard chunk horizontally so that its contents fit a given room. EmfChunkReaches
 * measures where the records stand and how much width they need, EmfChunkFitFactor turns that into
 * a factor, and EmfSqueezeChunk applies a factor to the chunk's bytes in place. The reaches must
 * be taken before squeezing, as they are read from the same boxes. Chords keep their width and
 * inner spacing, while lines and curves shrink at both ends.
 */
#include "model/clipboard/ChunkSqueeze.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "model/clipboard/ClipFormat.h"
#include "model/clipboard/ClipRecords.h"
#include "platform/core/ByteFields.h"
#include "store/edits/StaffEditRow.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"

namespace lyr {

using namespace clip;

namespace {

// Below this a measure's contents would pile onto one point.
constexpr double kLeastFactor = 0.05;

bool IsTypeOf(int type, std::initializer_list<int> types) { return std::find(types.begin(), types.end(), type) != types.end(); }

// What travels with a chord record in the stream: its stems and what hangs on them.
bool TravelsWithChord(int type) {
    return IsTypeOf(type, {kTypeArpg, kTypeStem, kTypeBeam, kTypeBeaMember, kTypeTupl, kTypeTupMember, kTypeTieb, kTypeTieEnd,
                          kTypeNote});
}

bool IsCurveRecord(int type) { return IsTypeOf(type, {kTypeTieb, kTypeTieEnd, kTypeSlur, kTypeSluEnd}); }

// Records whose box runs from one point to another: both ends are scaled.
bool SpansAcross(int type) {
    return IsCurveRecord(type) ||
           IsTypeOf(type, {kTypeTril, kTypeTriEnd, kTypeDyna, kTypeDynEnd, kTypeAll8, kTypeAllEnd, kTypeRept, kTypeRepEnd,
                          kTypePedd, kTypePedEnd, kTypeSfzd, kTypeSfzEnd, kTypeRitt, kTypeRitEnd, kTypeAcct, kTypeAccEnd,
                          kTypeCres, kTypeCreEnd});
}

// Kept as an offset, not a view, so that the measuring and the squeezing can each take the span
// they need.
struct ChunkRecord {
    std::size_t at = 0;
    int type = -1;
    bool inChord = false;  // behind a chord record, travelling with it
};

// The records of the chunk in order; false when the chunk is not whole.
bool ReadChunk(std::span<const std::uint8_t> chunk, std::vector<ChunkRecord>& records) {
    std::size_t at = kChunkHead;
    bool inChord = false;
    while (at + 4 <= chunk.size()) {
        const std::uint32_t tag = fld::U32(chunk, at);
        if (tag == 0) return true;
        const int length = EmfClipRecordLength(chunk.subspan(at), nullptr);
        const int type = TypeOfTag(tag);
        // An unknown tag fails the whole chunk, and so does a length that would not advance the
        // walk.
        if (length <= 0 || type < 0) return false;
        // The state carries on from record to record until one that doesn't travel with a chord.
        // In chord, stem, clef, note, the stem is in the chord but the note after the clef is not.
        inChord = IsChordRecordType(type) || (inChord && TravelsWithChord(type));
        records.push_back({at, type, inChord && !IsChordRecordType(type)});
        at += static_cast<std::size_t>(length);
    }
    return false;
}

int Scaled(int p, double factor) { return static_cast<int>(std::lround(p * factor)); }

void MoveBy(std::span<std::uint8_t> record, int shift) {
    SetField(record, rec::hdr::kBoxLeft, GetField(record, rec::hdr::kBoxLeft) + shift);
    SetField(record, rec::hdr::kBoxRight, GetField(record, rec::hdr::kBoxRight) + shift);
}

void ScaleEnds(std::span<std::uint8_t> record, int type, double factor) {
    const int left = Scaled(GetField(record, rec::hdr::kBoxLeft), factor);
    SetField(record, rec::hdr::kBoxLeft, left);
    // Keeps the right edge from ending up left of the left one.
    SetField(record, rec::hdr::kBoxRight, std::max(left, Scaled(GetField(record, rec::hdr::kBoxRight), factor)));
    if (!IsCurveRecord(type)) return;
    for (int p = 0; p < rec::curve::kPointCount; ++p) SetField(record, CurvePointX(p), Scaled(GetField(record, CurvePointX(p)), factor));
}

}  // namespace

// An empty result means a broken chunk or nothing to measure; EmfChunkFitFactor answers 1.0 to it.
// Chord contents are left out because they move with their chord, and spanning records because
// both their ends shrink.
std::vector<ChunkReach> EmfChunkReaches(std::span<const std::uint8_t> chunk, int leastChordWidth) {
    std::vector<ChunkRecord> records;
    std::vector<ChunkReach> reaches;
    if (!ReadChunk(chunk, records)) return reaches;
    for (const ChunkRecord& r : records) {
        if (!TypeHasBox(r.type) || r.inChord || SpansAcross(r.type)) continue;
        const std::span<const std::uint8_t> record = chunk.subspan(r.at);
        const int left = GetField(record, rec::hdr::kBoxLeft);
        const int width = IsChordRecordType(r.type) ? std::max(GetField(record, rec::hdr::kBoxRight) - left, leastChordWidth) : 1;
        reaches.push_back({left, std::max(width, 1)});
    }
    return reaches;
}

// The chunk is read through before the first write, so a false result leaves it untouched.
bool EmfSqueezeChunk(std::span<std::uint8_t> chunk, double factor) {
    std::vector<ChunkRecord> records;
    if (!ReadChunk(chunk, records)) return false;
    int chordShift = 0;
    for (const ChunkRecord& r : records) {
        if (!TypeHasBox(r.type)) continue;
        const std::span<std::uint8_t> record = chunk.subspan(r.at, static_cast<std::size_t>(TypeSize(r.type)));
        // Comes before the chord shift, so ties are scaled at both ends although they travel with
        // a chord.
        if (SpansAcross(r.type)) {
            ScaleEnds(record, r.type, factor);
            continue;
        }
        const int left = GetField(record, rec::hdr::kBoxLeft);
        // What hangs on a chord takes the chord's shift, not its own. At factor 0.5 a chord at 100
        // moves by -50 and its note at 108 lands on 58, still 8 away; scaled alone it would land
        // on 54.
        const int shift = r.inChord ? chordShift : Scaled(left, factor) - left;
        if (IsChordRecordType(r.type)) chordShift = shift;
        MoveBy(record, shift);
    }
    return true;
}

// Gives 1.0 when everything fits at full size, whatever the ratio. Otherwise the tightest reach
// decides: lead 20, left 180, width 30 and room 130 give (130 - 30) / 200 = 0.5, with the width
// itself not scaled.
double EmfChunkFitFactor(std::span<const ChunkReach> reaches, int lead, int room, double ratio) {
    bool fits = true;
    for (const ChunkReach& reach : reaches) fits = fits && lead + reach.left + reach.width <= room;
    if (fits) return 1.0;
    double factor = std::min(ratio, 1.0);
    for (const ChunkReach& reach : reaches) {
        const int distance = lead + reach.left;
        // A distance of zero or less sets no limit and could not be divided by.
        if (distance > 0) factor = std::min(factor, static_cast<double>(room - reach.width) / distance);
    }
    // A reach wider than the room makes the quotient negative; the floor replaces it.
    return std::max(factor, kLeastFactor);
}

}  // namespace lyr
