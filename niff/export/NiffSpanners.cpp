// Symbols over several chords: beams, tuplets, ties, slurs and hairpins,
// their nodes linked by object ids kept per kind under the records' ids.
#include <algorithm>

#include "niff/export/NiffExporter.h"
#include "niff/export/RecordReading.h"
#include "platform/core/ByteFields.h"

namespace lyr {

namespace {

// The id kept under `key`, or -1.
int Find(const std::map<int, int>& ids, int key) {
    // A missing key is an ordinary case here, and a lookup with find leaves the map unchanged
    // where operator[] would insert a 0 id.
    const auto found = ids.find(key);
    return found == ids.end() ? -1 : found->second;
}

// A point of a curve record: (x, y) at byte `at`.
POINT PointAt(std::span<const std::uint8_t> record, std::size_t at) { return POINT{Word(record, at), Word(record, at + 2)}; }

}  // namespace

// Writes one beam node for the last stem the walk has met. The stem's byte 20 gives the beam
// parts, high half to the left and low half to the right, so 0x12 means 1 left and 2 right. A
// start record opens an id under its word 16, and a member record finds it again by its word 8. A
// record that is too short, or that comes before any stem, writes nothing and still returns true,
// because false stands for a writer failure and ends the walk.
bool CNiffExporter::WriteBeam(StaffWalk& walk, Record beam, bool member) {
    if (walk.lastStem < 0 || beam.size() < (member ? 12U : 19U)) return true;
    const int parts = walk.stream[static_cast<std::size_t>(walk.lastStem) + 20];
    CNiffWriter& writer = *m_writer;
    CNiffBeam* chunk = writer.AddBeam(nullptr);
    if (!chunk) return false;
    chunk->SetBeamPartsToLeft(parts >> 4);
    chunk->SetBeamPartsToRight(parts & 0x0F);
    int id = -1;
    int nodes = 0;
    if (!member) {
        // A beam of one node has nothing to link, so its chunk stays without an id and no key is
        // stored.
        if (beam[18] == 1) return true;
        id = NewObjectId();
        m_beamIds[Word(beam, 16)] = id;
        nodes = beam[18];
    } else {
        const int key = Word(beam, 8);
        id = Find(m_beamIds, key);
        // Without a stored start the chunk keeps its beam parts but gets no id tag, so -1 is not
        // written as an id.
        if (id < 0) return true;
        // Byte 11 is the node's index from 0 and byte 10 the count: of three nodes, index 2 equals
        // 3 - 1 and is the last. Dropping the key there lets a later beam reuse it.
        if (beam[11] == beam[10] - 1) m_beamIds.erase(key);
    }
    CNiffIdTag* tag = writer.AddIdTag(chunk);
    if (!tag) return false;
    tag->SetObjectId(id);
    // Nodes is set by the start record alone, so a member returns here and the count stands on the
    // first node.
    if (nodes == 0) return true;
    CNiffNumberOfNodesTag* count = writer.AddNumberOfNodesTag(chunk);
    if (!count) return false;
    count->SetCount(nodes);
    return true;
}

// Writes a tuplet node and scales the current chord's duration by the tuplet's ratio. The start
// record also carries the ratio, the placement and, for more than one node, a new id with the node
// count. Start and member records both hold the two ratio numbers, at bytes 24 and 25 or 12 and
// 13, because the time change is needed for every chord of the tuplet.
bool CNiffExporter::WriteTuplet(StaffWalk& /*walk*/, Record tuplet, bool member) {
    if (tuplet.size() < (member ? 14U : 30U)) return true;
    CNiffWriter& writer = *m_writer;
    CNiffTuplet* chunk = writer.AddTuplet(nullptr);
    if (!chunk) return false;
    const int first = member ? tuplet[12] : tuplet[24];
    const int second = member ? tuplet[13] : tuplet[25];
    if (member) {
        const int key = Word(tuplet, 8);
        const int id = Find(m_tupletIds, key);
        CNiffIdTag* tag = writer.AddIdTag(chunk);
        if (!tag) return false;
        tag->SetObjectId(id);
        if (tuplet[11] == tuplet[10] - 1) m_tupletIds.erase(key);
    } else {
        CNiffTupletDescriptionTag* description = writer.AddTupletDescriptionTag(chunk);
        // The tags are requested in a chain, so a null at its end covers a failure at either step.
        CNiffLogicalPlacementTag* placement = description ? writer.AddLogicalPlacementTag(chunk) : nullptr;
        if (!placement) return false;
        description->SetFirstRatio(first, 1);
        description->SetSecondRatio(second, 1);
        placement->SetVertical((tuplet[29] & 0x80) == 0 ? 1 : 2);
        if (Hidden(tuplet) && !writer.AddInvisibleTag(chunk)) return false;
        if (tuplet[18] != 1) {
            const int id = NewObjectId();
            m_tupletIds[Word(tuplet, 16)] = id;
            CNiffIdTag* tag = writer.AddIdTag(chunk);
            CNiffNumberOfNodesTag* nodes = tag ? writer.AddNumberOfNodesTag(chunk) : nullptr;
            if (!nodes) return false;
            tag->SetObjectId(id);
            nodes->SetCount(tuplet[18]);
        }
    }
    // The chord's time: three in the time of two takes 2/3; a 0 leaves it as it was.
    if (first != 0 && second != 0) {
        // This changes the duration that the last Stem call left, so it has to happen before the
        // next stem or Advance takes that value into the shortest. An eighth under 3 and 2 becomes
        // 1/8 x 2/3 = 1/12.
        m_time->last = Reduced(m_time->last.Multiply(CRational(second, first)));
    }
    return true;
}

// Writes the nodes of a tie that belong to one of its two records. A tie within a system has two
// nodes, one from each record. A tie that crosses systems has four, two from each record, so that
// either part is a complete curve. All of them share the id kept under the record's word 16.
bool CNiffExporter::WriteTie(StaffWalk& walk, Record tie, bool end) {
    // The editor stores ties after their notes; one met before any stem and note writes nothing.
    if (tie.size() < 38 || walk.lastStem < 0 || walk.lastNote < 0) return true;
    const Record stem = RecordAt(walk.stream, walk.lastStem);
    const Record note = RecordAt(walk.stream, walk.lastNote);
    const POINT reference = StemPoint(stem);
    // The note's top bit picks which of the stem's two side words is used, and the head's x is
    // halfway between that side and the stem's reference point.
    const int side = (note[10] & 0x80) != 0 ? Word(stem, 12) : Word(stem, 8);
    // Byte 9 places the head in eighths of the staff height, counted from 128. With a height of
    // 64, a value of 130 gives 64 - 2 x 64 / 8 = 48, and 136 gives 0.
    const POINT head{(reference.x + side) / 2, walk.height - (note[9] - 128) * walk.height / 8};
    const POINT p0 = PointAt(tie, 22), c0 = PointAt(tie, 26), c1 = PointAt(tie, 30), p1 = PointAt(tie, 34);
    const bool crosses = (tie[18] & 0x01) != 0;
    const int key = Word(tie, 16);
    CNiffWriter& writer = *m_writer;

    // One node: its position from the notehead, the id, and the Bezier point.
    auto node = [&](POINT at, int id, POINT control, bool outgoing) -> CNiffTie* {
        CNiffTie* chunk = writer.AddTie(nullptr);
        CNiffAbsPlacementTag* position = chunk ? writer.AddAbsPlacementTag(chunk) : nullptr;
        CNiffIdTag* tag = position ? writer.AddIdTag(chunk) : nullptr;
        if (!tag) return nullptr;
        // The node is measured from the notehead, but its control point from the node itself. With
        // the head at (90, 48), a node at (100, 40) gets (10, -8), and a control point at (110,
        // 30) gets (10, -10).
        position->SetHorizontalOffset(at.x - head.x);
        position->SetVerticalOffset(at.y - head.y);
        tag->SetObjectId(id);
        if (outgoing) {
            CNiffBezierOutgoingTag* bezier = writer.AddBezierOutgoingTag(chunk);
            if (!bezier) return nullptr;
            bezier->SetHorizontal(control.x - at.x);
            bezier->SetVertical(control.y - at.y);
        } else {
            CNiffBezierIncomingTag* bezier = writer.AddBezierIncomingTag(chunk);
            if (!bezier) return nullptr;
            bezier->SetHorizontal(control.x - at.x);
            bezier->SetVertical(control.y - at.y);
        }
        return chunk;
    };

    if (!end) {
        const int id = NewObjectId();
        m_tieIds[key] = id;
        CNiffTie* first = node(p0, id, c0, true);
        CNiffNumberOfNodesTag* nodes = first ? writer.AddNumberOfNodesTag(first) : nullptr;
        CNiffTieDirectionTag* direction = nodes ? writer.AddTieDirectionTag(first) : nullptr;
        if (!direction) return false;
        // The count covers the nodes of both records, though it is written on the first node only.
        nodes->SetCount(crosses ? 4 : 2);
        direction->SetDirection(p0.y < c0.y ? 2 : 1);
        if (Hidden(tie) && !writer.AddInvisibleTag(first)) return false;
        if (!crosses) return true;
        // The part before the system break ends here: the curve's second half is written at once
        // and marked as the end of the system.
        CNiffTie* last = node(p1, id, c1, false);
        return last && writer.AddMultiNodeEndOfSystemTag(last);
    }
    const int id = Find(m_tieIds, key);
    if (crosses) {
        CNiffTie* first = node(p0, id, c0, true);
        if (!first || !writer.AddMultiNodeStartOfSystemTag(first)) return false;
    }
    // The id was copied above, so the key can go before the last node is written, and a later tie
    // may use it again.
    m_tieIds.erase(key);
    return node(p1, id, c1, false) != nullptr;
}

// Writes the first of a slur's two nodes, placed from the stem's reference point and not from a
// notehead as ties are. WriteRecord only queues slur starts, because the stem they belong to comes
// later in the stream; lastStem must point to that stem when this runs.
bool CNiffExporter::WriteSlurStart(StaffWalk& walk, Record slur) {
    if (slur.size() < 38 || walk.lastStem < 0) return true;
    const Record stem = RecordAt(walk.stream, walk.lastStem);
    const POINT reference = StemPoint(stem);
    const POINT p0 = PointAt(slur, 22), c0 = PointAt(slur, 26);
    CNiffWriter& writer = *m_writer;
    CNiffSlur* chunk = writer.AddSlur(nullptr);
    CNiffAbsPlacementTag* position = chunk ? writer.AddAbsPlacementTag(chunk) : nullptr;
    CNiffIdTag* tag = position ? writer.AddIdTag(chunk) : nullptr;
    CNiffNumberOfNodesTag* nodes = tag ? writer.AddNumberOfNodesTag(chunk) : nullptr;
    CNiffTieDirectionTag* direction = nodes ? writer.AddTieDirectionTag(chunk) : nullptr;
    CNiffBezierOutgoingTag* bezier = direction ? writer.AddBezierOutgoingTag(chunk) : nullptr;
    if (!bezier) return false;
    const int id = NewObjectId();
    m_slurIds[Word(slur, 16)] = id;
    position->SetHorizontalOffset(p0.x - reference.x);
    position->SetVerticalOffset(p0.y - reference.y);
    tag->SetObjectId(id);
    nodes->SetCount(2);
    // The direction follows from the curve itself: 2 when the first control point has a larger y
    // than the start, otherwise 1.
    direction->SetDirection(p0.y < c0.y ? 2 : 1);
    bezier->SetHorizontal(c0.x - p0.x);
    bezier->SetVertical(c0.y - p0.y);
    return !Hidden(slur) || writer.AddInvisibleTag(chunk);
}

// Writes the slur's second node from the end point and the second control point, then forgets the
// key. It runs as soon as its record is met, so it is placed from the stem just before it.
bool CNiffExporter::WriteSlurEnd(StaffWalk& walk, Record slur) {
    if (slur.size() < 38 || walk.lastStem < 0) return true;
    const Record stem = RecordAt(walk.stream, walk.lastStem);
    const POINT reference = StemPoint(stem);
    const POINT c1 = PointAt(slur, 30), p1 = PointAt(slur, 34);
    const int key = Word(slur, 16);
    CNiffWriter& writer = *m_writer;
    CNiffSlur* chunk = writer.AddSlur(nullptr);
    CNiffAbsPlacementTag* position = chunk ? writer.AddAbsPlacementTag(chunk) : nullptr;
    CNiffIdTag* tag = position ? writer.AddIdTag(chunk) : nullptr;
    CNiffBezierIncomingTag* bezier = tag ? writer.AddBezierIncomingTag(chunk) : nullptr;
    if (!bezier) return false;
    position->SetHorizontalOffset(p1.x - reference.x);
    position->SetVerticalOffset(p1.y - reference.y);
    tag->SetObjectId(Find(m_slurIds, key));
    bezier->SetHorizontal(c1.x - p1.x);
    bezier->SetVertical(c1.y - p1.y);
    m_slurIds.erase(key);
    return true;
}

// Writes a hairpin's start, with its size and position, or its end, which carries type 0 and the
// start's id. No stem is involved: the position comes straight from the record's rectangle.
bool CNiffExporter::WriteHairpin(Record hairpin, bool end) {
    if (hairpin.size() < (end ? 18U : 22U)) return true;
    CNiffWriter& writer = *m_writer;
    CNiffHairpin* chunk = writer.AddHairpin(nullptr);
    if (!chunk) return false;
    const int key = Word(hairpin, 16);
    if (end) {
        chunk->SetType(0);
        const int id = Find(m_hairpinIds, key);
        // An end whose start was not stored still writes its chunk, but without an id.
        if (id < 0) return true;
        m_hairpinIds.erase(key);
        CNiffIdTag* tag = writer.AddIdTag(chunk);
        if (tag) tag->SetObjectId(id);
        return tag != nullptr;
    }
    chunk->SetType((hairpin[18] & 0x01) != 0 ? 2 : 1);
    const int id = NewObjectId();
    m_hairpinIds[key] = id;
    const int left = Word(hairpin, 8), top = Word(hairpin, 10), right = Word(hairpin, 12), bottom = Word(hairpin, 14);
    CNiffIdTag* tag = writer.AddIdTag(chunk);
    CNiffWidthTag* width = tag ? writer.AddWidthTag(chunk) : nullptr;
    CNiffHeightTag* height = width ? writer.AddHeightTag(chunk) : nullptr;
    CNiffAbsPlacementTag* position = height ? writer.AddAbsPlacementTag(chunk) : nullptr;
    CNiffNumberOfNodesTag* nodes = position ? writer.AddNumberOfNodesTag(chunk) : nullptr;
    if (!nodes) return false;
    tag->SetObjectId(id);
    // The rectangle's edges become a size: left 100 and right 180 give a width of 80.
    width->SetWidth(right - left);
    height->SetHeight(bottom - top);
    position->SetHorizontalOffset(left);
    position->SetVerticalOffset(top);
    nodes->SetCount(2);
    return !Hidden(hairpin) || writer.AddInvisibleTag(chunk);
}

}  // namespace lyr
