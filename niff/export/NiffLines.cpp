// Lines over several chords that the notes do not carry: ottavas, pedal
// lines and trills (which may wait for the stem they belong to).
#include <cstdlib>

#include "niff/export/NiffExporter.h"
#include "niff/export/RecordReading.h"
#include "store/records/RecordTags.h"

namespace lyr {

// Gives the stream offset of the first stem after the record at offset whose byte 18 has a
// non-zero high nibble, or -1 when none follows. The record at offset is itself skipped, so
// passing a stem finds a later one, not the same one again.
int CNiffExporter::NextStemWithNotes(const StaffWalk& walk, int offset) {
    const Record from = RecordAt(walk.stream, offset);
    if (from.empty()) return -1;
    int found = -1;
    ForEachRecord(walk.stream, offset + static_cast<int>(from.size()), [&](int at, Record record) {
        if (TagOf(record) == tag::kStem && record.size() > 18 && (record[18] >> 4) != 0) found = at;
        // Returning false ends the scan, so the first match stands and later stems can't overwrite
        // it.
        return found < 0;
    });
    return found;
}

// The start and end records of an ottava share a key: the start files its new object id under word
// 16, the end looks that id up through word 10. The lambda is generic because the 16-bit and
// 32-bit chunks are unrelated types to the compiler.
bool CNiffExporter::WriteOttava(StaffWalk& walk, Record ottava, bool end) {
    CNiffWriter& writer = *m_writer;
    auto fill = [&](auto* chunk) -> bool {
        if (!chunk) return false;
        if (end) {
            if (ottava.size() < 12) return true;
            const int key = Word(ottava, 10);
            const auto found = m_ottavaIds.find(key);
            chunk->SetText(-1);
            CNiffIdTag* id = writer.AddIdTag(chunk);
            if (!id) return false;
            id->SetObjectId(found == m_ottavaIds.end() ? -1 : found->second);
            // Dropping the key lets a later ottava use it again without meeting this line's id.
            if (found != m_ottavaIds.end()) m_ottavaIds.erase(found);
            return true;
        }
        const int above = Word(ottava, 20) == 0x1000 ? 1 : 2;
        std::int32_t text = -1;
        if (!AddString(above == 1 ? "8va" : "8vb", text)) return false;
        chunk->SetNumberOfOctaves(1);
        chunk->SetAboveOrBelow(above);
        chunk->SetType(1);
        chunk->SetText(text);
        const int id = NewObjectId();
        m_ottavaIds[Word(ottava, 16)] = id;
        CNiffIdTag* idTag = writer.AddIdTag(chunk);
        // Each tag is added only if the one before it succeeded, so testing the last pointer
        // covers the whole chain.
        CNiffWidthTag* width = idTag ? writer.AddWidthTag(chunk) : nullptr;
        CNiffNumberOfNodesTag* nodes = width ? writer.AddNumberOfNodesTag(chunk) : nullptr;
        if (!nodes) return false;
        idTag->SetObjectId(id);
        // Right edge less left edge: a line from 100 to 340 gets the width 240.
        width->SetWidth(Word(ottava, 12) - Word(ottava, 8));
        nodes->SetCount(2);
        return Place(chunk, walk, Word(ottava, 8), Word(ottava, 14), ottava);
    };
    // 22 bytes reach just past word 20, the last field the start branch reads.
    if (!end && ottava.size() < 22) return true;
    return m_options.version6b ? fill(writer.AddOctaveSign32(nullptr)) : fill(writer.AddOctaveSign16(nullptr));
}

// A start record opens an entry in m_pedalLines; each later node record finds it by key and writes
// a pedal chunk with the same object id, until the count of nodes runs out.
bool CNiffExporter::WritePedalLine(StaffWalk& walk, Record pedal, bool end) {
    CNiffWriter& writer = *m_writer;
    if (!end) {
        if (pedal.size() < 22) return true;
        const int kind = pedal[20];
        const int nodes = Word(pedal, 18);
        const int id = NewObjectId();
        const int left = Word(pedal, 8), top = Word(pedal, 10), right = Word(pedal, 12), bottom = Word(pedal, 14);
        // The start is the first node, so one less remains. With 3 nodes, remaining is 2: the next
        // node record lowers it to 1, and the one after that closes the line. Left and bottom are
        // kept because the later nodes are placed from them.
        m_pedalLines[Word(pedal, 16)] = PedalLine{left, bottom, nodes - 1, id};
        CNiffPedal* chunk = writer.AddPedal(nullptr);
        if (!chunk) return false;
        chunk->SetType(kind == 16 ? 5 : kind == 32 ? 7 : 0);
        CNiffIdTag* idTag = writer.AddIdTag(chunk);
        CNiffNumberOfNodesTag* count = idTag ? writer.AddNumberOfNodesTag(chunk) : nullptr;
        CNiffWidthTag* width = count ? writer.AddWidthTag(chunk) : nullptr;
        CNiffHeightTag* height = width ? writer.AddHeightTag(chunk) : nullptr;
        if (!height) return false;
        idTag->SetObjectId(id);
        count->SetCount(nodes);
        width->SetWidth(right - left);
        height->SetHeight(bottom - top);
        return Place(chunk, walk, left, bottom, pedal);
    }
    // A node whose start is unknown writes nothing.
    if (pedal.size() < 15) return true;
    const auto found = m_pedalLines.find(Word(pedal, 10));
    if (found == m_pedalLines.end()) return true;
    PedalLine& line = found->second;
    const int kind = pedal[14];
    CNiffPedal* chunk = writer.AddPedal(nullptr);
    CNiffIdTag* idTag = chunk ? writer.AddIdTag(chunk) : nullptr;
    CNiffAbsPlacementTag* position = idTag ? writer.AddAbsPlacementTag(chunk) : nullptr;
    if (!position) return false;
    // For kind 16 the last node gets 4 and those between get 8. This has to be read before
    // remaining is lowered below.
    chunk->SetType(kind == 16 ? (line.remaining == 1 ? 4 : 8) : kind == 32 ? 6 : 0);
    idTag->SetObjectId(line.id);
    // Word 8 of a node is a distance from the line's start, not a page position: start 200,
    // distance 60 and event at 240 give 20.
    position->SetHorizontalOffset(line.x + Word(pedal, 8) - walk.eventX);
    position->SetVerticalOffset(line.y - walk.height);
    // After the erase the reference line is dead, so nothing may use it past this point.
    if (line.remaining <= 1) m_pedalLines.erase(found);
    else --line.remaining;
    return true;
}

// Decides which stem a trill start or end belongs to. One nearer to the coming stem is put off in
// walk.trills; otherwise it is written at once against the last stem.
bool CNiffExporter::WriteTrillRecord(StaffWalk& walk, int offset) {
    const Record trill = RecordAt(walk.stream, offset);
    if (trill.size() < 18) return true;
    const int next = NextStemWithNotes(walk, offset);
    // The 0 used when a stem is absent is never compared, since the tests on next and
    // walk.lastStem come first.
    const int nextLeft = next >= 0 ? Word(walk.stream.subspan(static_cast<std::size_t>(next)), 8) : 0;
    const int lastLeft = walk.lastStem >= 0 ? Word(walk.stream.subspan(static_cast<std::size_t>(walk.lastStem)), 8) : 0;
    bool wait = false;
    if (TagOf(trill) == tag::kTril) {
        const int left = Word(trill, 8);
        // With the last stem at 100, the trill at 170 and the next stem at 200, 30 is less than 70
        // and the trill waits. A tie stays with the last stem.
        wait = next >= 0 && (walk.lastStem < 0 || nextLeft - left < left - lastLeft);
        if (!wait && walk.lastStem < 0) return true;  // no stem before it and none after: nothing to hang it on
    } else {
        // Only a long trill files an id, so the end of a short one has no entry and writes
        // nothing.
        if (m_trillIds.find(Word(trill, 16)) == m_trillIds.end()) return true;
        const int right = Word(trill, 12);
        wait = next >= 0 && (walk.lastStem < 0 || nextLeft - right < right - lastLeft);
    }
    if (wait) {
        walk.trills.push_back(offset);
        return true;
    }
    return WriteTrill(walk, trill);
}

// For a start record walk.lastStem must be a valid offset, as the stem is cut from the stream
// there. WriteTrillRecord returns early when it is negative.
bool CNiffExporter::WriteTrill(StaffWalk& walk, Record trill) {
    CNiffWriter& writer = *m_writer;
    CNiffOrnament* chunk = writer.AddOrnament(nullptr);
    if (!chunk) return false;
    const int key = Word(trill, 16);
    if (TagOf(trill) != tag::kTril) {
        const auto found = m_trillIds.find(key);
        chunk->SetShape(10);
        CNiffIdTag* id = writer.AddIdTag(chunk);
        if (!id) return false;
        id->SetObjectId(found == m_trillIds.end() ? -1 : found->second);
        if (found != m_trillIds.end()) m_trillIds.erase(found);
        return true;
    }
    // Long when the stem with notes after the next chord still lies left of its end.
    const Record stem = walk.stream.subspan(static_cast<std::size_t>(walk.lastStem));
    // Goes from the last stem to the first kVrte record after it, then to the next stem with
    // notes. If that stem is at 450 and the trill ends at 500, the trill is long; at 500 exactly
    // it is not.
    int afterChord = -1;
    ForEachRecord(walk.stream, walk.lastStem, [&](int at, Record record) {
        if (TagOf(record) != tag::kVrte) return true;
        afterChord = NextStemWithNotes(walk, at);
        return false;
    });
    const bool long_ = afterChord >= 0 && Word(walk.stream.subspan(static_cast<std::size_t>(afterChord)), 8) < Word(trill, 12);
    chunk->SetShape(long_ ? 10 : 7);
    if (long_) {
        const int id = NewObjectId();
        // Filed for the end record, which needs this id to name the same line.
        m_trillIds[key] = id;
        CNiffWidthTag* width = writer.AddWidthTag(chunk);
        CNiffNumberOfNodesTag* nodes = width ? writer.AddNumberOfNodesTag(chunk) : nullptr;
        CNiffIdTag* idTag = nodes ? writer.AddIdTag(chunk) : nullptr;
        if (!idTag) return false;
        width->SetWidth(Word(trill, 12) - Word(trill, 8));
        nodes->SetCount(2);
        idTag->SetObjectId(id);
    }
    if (Hidden(trill) && !writer.AddInvisibleTag(chunk)) return false;
    CNiffLogicalPlacementTag* placement = writer.AddLogicalPlacementTag(chunk);
    if (!placement) return false;
    // Compares the bottom edges of stem and trill; equal values give 1.
    placement->SetVertical(Word(stem, 14) < Word(trill, 14) ? 2 : 1);
    const int sign = trill[18];
    // Sign 1 leaves the ornament alone. Values other than 1, 2, 4 and 6 still write an accidental,
    // with shape 0.
    if (sign == 1) return true;
    CNiffAccidental* accidental = writer.AddAccidental(nullptr);
    if (!accidental) return false;
    accidental->SetShape(sign == 2 ? 4 : sign == 4 ? 2 : sign == 6 ? 3 : 0);
    CNiffAnchorOverrideTag* anchor = writer.AddSmallSizeTag(accidental) ? writer.AddAnchorOverrideTag(accidental) : nullptr;
    CNiffLogicalPlacementTag* above = anchor ? writer.AddLogicalPlacementTag(accidental) : nullptr;
    if (!above) return false;
    // Ties the accidental to the ornament chunk, so the placement below is relative to the trill
    // sign.
    anchor->SetChunkTag(NiffCode("ornm"));
    above->SetVertical(1);
    return true;
}

}  // namespace lyr
