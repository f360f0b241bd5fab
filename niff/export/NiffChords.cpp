// Stems, rests and notes: the chunks of a chord's records, measured from the
// event origin, with their marks, accidentals, dots and grace tags.
#include <algorithm>

#include "model/elements/RecordAccess.h"
#include "niff/export/NiffExporter.h"
#include "niff/export/RecordReading.h"
#include "platform/core/ByteFields.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

// Turns stem and note records into chunks with their tags. WriteStem handles one stem record,
// passes it to WriteRest when it has no notes, and otherwise leaves its offset in walk.lastStem;
// the WriteNote calls that follow read the stem from there and finish with WriteNoteLinks.
// MarkArpeggioStems has to fill walk.arpeggioMarks before the notes that use them. Records shorter
// than these sizes are passed over without an error, while a chunk or tag that cannot be added
// returns false.
constexpr std::size_t kStemSize = 29;  // the stem fields read here end at byte 28
constexpr std::size_t kNoteSize = 13;

}  // namespace

// Picks the point of the stem's box that its placement is measured from. Bit 0x04 or a code below
// 3 takes the left edge, bit 0x01 with a code above 4 the middle, anything else the right; bit
// 0x08 chooses top over bottom. With left 100, right 120, code 5 and bits 0x09 the point is 110 at
// the top.
POINT CNiffExporter::StemPoint(Record stem) {
    const int code = stem[16] & 0x0F;
    const int bits = stem[18];
    const int left = Word(stem, 8), top = Word(stem, 10), right = Word(stem, 12), bottom = Word(stem, 14);
    int x = right;
    if ((bits & 0x04) != 0 || code < 3) x = left;
    else if ((bits & 0x01) != 0 && code > 4) x = (left + right) / 2;
    return POINT{x, (bits & 0x08) != 0 ? top : bottom};
}

bool CNiffExporter::WriteStem(StaffWalk& walk, int offset) {
    const Record stem = RecordAt(walk.stream, offset);
    if (stem.size() < kStemSize) return true;
    const bool grace = walk.grace.count != 0;
    const bool notes = HasNotes(stem);
    // Must come before the rest and the notes are written, as both take their duration from
    // m_time->event. Grace stems do not touch the time; their durations come from walk.grace.
    if (!grace) m_time->Stem(NiffStemDuration(stem, m_time->measureLength, notes));
    if (!notes) return WriteRest(walk, stem);

    CNiffWriter& writer = *m_writer;
    CNiffStem* chunk = writer.AddStem(nullptr);
    if (!chunk) return false;
    const int code = stem[16] & 0x0F;
    const int bits = stem[18];
    const POINT point = StemPoint(stem);
    const int placement = (bits & 0x08) != 0 ? 1 : 2;
    // Each tag is asked for only if the one before it was added, so the single test of the last
    // pointer covers all three.
    CNiffAbsPlacementTag* position = writer.AddAbsPlacementTag(chunk);
    CNiffHeightTag* height = position ? writer.AddHeightTag(chunk) : nullptr;
    CNiffLogicalPlacementTag* logical = height ? writer.AddLogicalPlacementTag(chunk) : nullptr;
    if (!logical) return false;
    position->SetHorizontalOffset(point.x - walk.eventX);
    position->SetVerticalOffset(point.y - walk.height);
    // Codes 0 to 2 get height 0. For the others it is bottom less top: 40 and 75 give 35.
    height->SetHeight(code > 2 ? Word(stem, 14) - Word(stem, 10) : 0);
    logical->SetVertical(placement);
    if ((bits & 0x01) != 0 && code > 4) {
        CNiffNumberOfFlagsTag* flags = writer.AddNumberOfFlagsTag(chunk);
        if (!flags) return false;
        flags->SetCount(stem[16] - 4);
    }
    CNiffVoiceIdTag* voice = writer.AddVoiceIdTag(chunk);
    if (!voice) return false;
    voice->SetVoiceId(stem[19] & 0x3F);
    if (Hidden(stem) && !writer.AddInvisibleTag(chunk)) return false;
    if (grace) {
        CNiffGraceNoteTag* graceTag = writer.AddSlashedStemTag(chunk) && writer.AddSmallSizeTag(chunk)
                                          ? writer.AddGraceNoteTag(chunk)
                                          : nullptr;
        if (!graceTag) return false;
        // The offset is written before this stem's own value is added, so it tells where the stem
        // begins within the grace group. If the scaled value is 1/32 and the group starts at 0,
        // the first stem gets 0 and the second 1/32.
        const CRational at = Reduced(walk.grace.offset);
        graceTag->SetDuration(static_cast<int>(at.Numerator()), static_cast<int>(at.Denominator()));
        walk.grace.offset = RationalSum(walk.grace.offset, NiffNominalValue(code).Multiply(walk.grace.scale));
    }
    if (StemHasMarks(stem) && !WriteStemMarks(stem)) return false;
    if ((stem[26] & 0x07) != 0) {
        CNiffTremolo* tremolo = writer.AddTremolo(nullptr);
        if (!tremolo) return false;
        tremolo->SetFirstValue(stem[26] & 0x07);
    }
    // Sets up the walk for the notes of this stem. A rest has returned earlier and leaves these
    // fields as they were.
    walk.lastStem = offset;
    walk.lastNote = -1;
    walk.noteInStem = 0;
    // Slur starts waiting for a stem with notes are written against this one.
    std::vector<int> waiting;
    // The swap empties the queue before the loop, so the list being walked cannot change while
    // slur starts are written, and none is written twice.
    waiting.swap(m_slurQueue);
    for (const int slur : waiting) {
        const Record record = RecordAt(walk.stream, slur);
        if (!WriteSlurStart(walk, record)) return false;
    }
    std::vector<int> trills;
    trills.swap(walk.trills);
    for (const int trill : trills) {
        if (!WriteTrill(walk, RecordAt(walk.stream, trill))) {
            return false;
        }
    }
    return true;
}

bool CNiffExporter::WriteStemMarks(Record stem) {
    CNiffWriter& writer = *m_writer;
    // Takes the result of an Add call directly: a null chunk gives false, so callers need no test
    // of their own. Vertical 1 stands for above, 2 for below.
    auto placed = [&](CNiffTaggedChunk* chunk, int vertical) {
        CNiffLogicalPlacementTag* tag = chunk ? writer.AddLogicalPlacementTag(chunk) : nullptr;
        if (tag) tag->SetVertical(vertical);
        return tag != nullptr;
    };
    // Articulations: (byte, mask, shape, the masked value that puts it above).
    struct Articulation {
        std::size_t byte;
        int mask, shape, above;
    };
    // Each row is a two-bit field of its byte. In the first row, 0x02 in byte 25 gives shape 8
    // placed above, while 0x01 or 0x03 gives the same shape placed below. The rows are written in
    // this order.
    constexpr Articulation kArticulations[] = {
        {25, 0x03, 8, 0x02}, {21, 0x0C, 2, 0x08}, {21, 0x03, 1, 0x02}, {21, 0xC0, 4, 0x80}, {21, 0x30, 3, 0x20}};
    for (const Articulation& mark : kArticulations) {
        const int value = stem[mark.byte] & mark.mask;
        if (value == 0) continue;
        CNiffArticulation* chunk = writer.AddArticulation(nullptr);
        if (!chunk) return false;
        chunk->SetShape(mark.shape);
        if (!placed(chunk, value == mark.above ? 1 : 2)) return false;
    }
    // Ornaments: (byte, shape); an accidental of the ornament follows it.
    constexpr std::pair<std::size_t, int> kOrnaments[] = {{24, 5}, {22, 1}, {23, 2}};
    for (const auto& [byte, shape] : kOrnaments) {
        const int value = stem[byte];
        if (value == 0) continue;
        // The two top bits hold the side: just 0x80 means above, and 0x00, 0x40 and 0xC0 mean
        // below.
        const int vertical = (value & 0xC0) == 0x80 ? 1 : 2;
        CNiffOrnament* chunk = writer.AddOrnament(nullptr);
        if (!chunk) return false;
        chunk->SetShape(shape);
        if (!placed(chunk, vertical)) return false;
        if ((value & 0x0E) == 0) continue;
        CNiffAccidental* accidental = writer.AddAccidental(nullptr);
        if (!accidental) return false;
        // The lowest set bit decides: 0x02 gives shape 4, 0x04 shape 2, and 0x08 shape 3. An
        // ornament byte of 0x84 thus gives an ornament above with an accidental of shape 2.
        accidental->SetShape((value & 0x02) != 0 ? 4 : (value & 0x04) != 0 ? 2 : 3);
        CNiffAnchorOverrideTag* anchor = writer.AddSmallSizeTag(accidental) ? writer.AddAnchorOverrideTag(accidental) : nullptr;
        if (!anchor) return false;
        // Ties the accidental to the ornament chunk just written, so that it is not taken for the
        // note's own.
        anchor->SetChunkTag(NiffCode("ornm"));
        if (!placed(accidental, vertical)) return false;
    }
    return true;
}

bool CNiffExporter::WriteRest(StaffWalk& walk, Record stem) {
    CNiffWriter& writer = *m_writer;
    CNiffRest* rest = writer.AddRest(nullptr);
    if (!rest) return false;
    const int code = stem[16] & 0x0F;
    const int left = Word(stem, 8), top = Word(stem, 10), right = Word(stem, 12), bottom = Word(stem, 14);
    // Bit 0x80 marks a rest that carries a number in the low seven bits, so 0x88 is written with
    // the numeral 8. The low four bits are then no shape code.
    if ((stem[16] & 0x80) != 0) {
        rest->SetShape(12);
        rest->SetStaffStep(4);
        CNiffRestNumeralTag* numeral = writer.AddRestNumeralTag(rest);
        if (!numeral) return false;
        numeral->SetNumber(stem[16] & 0x7F);
    } else {
        const int h = walk.height;
        const int y = code == 2 ? top : code == 3 ? bottom : (top + bottom) / 2;
        rest->SetShape(code);
        // One step is an eighth of the height, counted up from the bottom, and the added sixteenth
        // rounds to the nearest step. At height 64, y 32 gives (64 + 4 - 32) / 8 = 4. Below a
        // height of 8 the divisor would be zero, so the step is 0.
        rest->SetStaffStep(h >= 8 ? (h + h / 16 - y) / (h / 8) : 0);
    }
    const CRational duration = m_time->event;
    rest->SetDuration(static_cast<int>(duration.Numerator()), static_cast<int>(duration.Denominator()));
    CNiffAbsPlacementTag* position = writer.AddAbsPlacementTag(rest);
    CNiffVoiceIdTag* voice = position ? writer.AddVoiceIdTag(rest) : nullptr;
    if (!voice) return false;
    position->SetHorizontalOffset((left + right) / 2 - walk.eventX);
    position->SetVerticalOffset((top + bottom) / 2 - walk.height);
    voice->SetVoiceId(stem[19] & 0x3F);
    if (Hidden(stem) && !writer.AddInvisibleTag(rest)) return false;
    for (int dot = 0; dot < (stem[17] & 0x0F); ++dot) {
        if (!writer.AddAugmentationDot(nullptr)) return false;
    }
    // Rests never reach WriteStemMarks, so this mark is written here, with the same bits, shape
    // and sides as the first row of its table.
    if ((stem[25] & 0x03) != 0) {
        CNiffArticulation* fermata = writer.AddArticulation(nullptr);
        CNiffLogicalPlacementTag* placement = fermata ? writer.AddLogicalPlacementTag(fermata) : nullptr;
        if (!placement) return false;
        fermata->SetShape(8);
        placement->SetVertical((stem[25] & 0x03) == 0x02 ? 1 : 2);
    }
    return true;
}

bool CNiffExporter::WriteNote(StaffWalk& walk, int offset) {
    // A note needs a stem written before it. WriteStem stores the offset only for records of at
    // least kStemSize bytes, so the stem fields can be read below without another size check.
    if (walk.lastStem < 0) return true;
    const Record note = RecordAt(walk.stream, offset);
    const Record stem = RecordAt(walk.stream, walk.lastStem);
    if (note.size() < kNoteSize) return true;
    CNiffWriter& writer = *m_writer;
    CNiffNote* chunk = writer.AddNote(nullptr);
    if (!chunk) return false;
    const int code = stem[16] & 0x0F;
    chunk->SetShape(code >= 1 && code <= 3 ? code : 4);
    // The step is stored with 128 added, so that steps below zero fit a byte: 132 means 4 and 126
    // means -2.
    chunk->SetStaffStep(note[9] - 128);
    CRational duration = m_time->event;
    // The event time was not advanced for a grace stem, so its notes get the stem's nominal value
    // times the group's scale.
    if (walk.grace.count != 0) duration = Reduced(NiffNominalValue(code).Multiply(walk.grace.scale));
    chunk->SetDuration(static_cast<int>(duration.Numerator()), static_cast<int>(duration.Denominator()));
    CNiffLogicalPlacementTag* side = writer.AddLogicalPlacementTag(chunk);
    if (!side) return false;
    side->SetHorizontal((note[10] & 0x80) != 0 ? 2 : 1);
    std::uint32_t lastChunk = 0;  // what follows the note chunk, for the anchors of its links
    const int accidental = note[12];
    // The high four bits choose the sign and 0x04 asks for parentheses; the two lowest bits do not
    // count here. A byte of 0x24 gives shape 2 followed by a parenthesis chunk, which then becomes
    // the last chunk.
    if ((accidental & 0xFC) != 0) {
        lastChunk = NiffCode("acdl");
        CNiffAccidental* sign = writer.AddAccidental(nullptr);
        if (!sign) return false;
        const int kind = accidental >> 4;
        sign->SetShape(kind == 0x2 ? 2 : kind == 0x3 ? 1 : kind == 0x8 ? 4 : kind == 0xC ? 5 : 3);
        if ((accidental & 0x04) != 0) {
            CNiffParenthesis* parenthesis = writer.AddParenthesis(nullptr);
            if (!parenthesis) return false;
            parenthesis->SetShape(7);
            lastChunk = NiffCode("pren");
        }
    }
    for (int dot = 0; dot < (stem[17] & 0x0F); ++dot) {
        if (!writer.AddAugmentationDot(nullptr)) return false;
        lastChunk = NiffCode("augd");
    }
    walk.lastNote = offset;
    const bool linked = WriteNoteLinks(walk, stem, lastChunk);
    // Counted up after the links, because WriteNoteLinks compares the index of this note, starting
    // at 0, with the first and last note of the stem.
    ++walk.noteInStem;
    return linked;
}

}  // namespace lyr

namespace lyr {

// Finds the stems where an arpeggio begins and ends, for WriteNoteLinks to use. Mark 1 is the
// start and 2 the end; a stem can hold both as 3. The search begins behind the chord record, whose
// length is in byte 4, and ends at the next VRTE, GRCN or BARL record.
void CNiffExporter::MarkArpeggioStems(StaffWalk& walk, int chord) {
    walk.arpeggioMarks.clear();
    const std::size_t start = static_cast<std::size_t>(chord);
    const int stems = walk.stream[start + 16 < walk.stream.size() ? start + 16 : start] & 0x0F;
    std::vector<int> offsets;
    ForEachRecord(walk.stream, chord + walk.stream[start + 4], [&](int at, Record record) {
        const std::uint32_t tag = TagOf(record);
        if (tag == tag::kVrte || tag == tag::kGrcn || tag == tag::kBarl) return false;
        // Shorter stems are left out because the test for a covered stem reads byte 27.
        if (tag == tag::kStem && record.size() > 27) offsets.push_back(at);
        return true;
    });
    auto covered = [&](int stem) { return (walk.stream[static_cast<std::size_t>(stem) + 27] & 0x80) != 0; };
    for (const int stem : offsets) {
        if (covered(stem)) {
            walk.arpeggioMarks[stem] |= 1;
            break;
        }
    }
    // The chord's last stem ends the arpeggio if it is covered. The count comes from the chord
    // record, so it is checked against the stems actually found before it is used as an index.
    if (stems > 0 && stems <= static_cast<int>(offsets.size()) && covered(offsets[static_cast<std::size_t>(stems - 1)])) {
        walk.arpeggioMarks[offsets[static_cast<std::size_t>(stems - 1)]] |= 2;
    }
    // On one staff a stem outside the arpeggio after covered ones ends it at the last covered one.
    if (walk.arpeggio < 0) return;
    const Record arpeggio = walk.stream.subspan(static_cast<std::size_t>(walk.arpeggio));
    if (arpeggio.size() < 20 || arpeggio[18] != arpeggio[19]) return;
    int lastCovered = -1;
    // For stems that are covered, covered and not covered, the first has mark 1 and the second
    // gets mark 2 here.
    for (const int stem : offsets) {
        if (covered(stem)) {
            lastCovered = stem;
        } else if (lastCovered >= 0) {
            walk.arpeggioMarks[lastCovered] |= 2;
            break;
        }
    }
}

bool CNiffExporter::WriteNoteLinks(StaffWalk& walk, Record stem, std::uint32_t lastChunk) {
    CNiffWriter& writer = *m_writer;
    // An anchor of 0 means that nothing was written between the note and this chunk, so no
    // override tag is needed.
    auto linked = [&](CNiffTaggedChunk* chunk, int id, std::uint32_t anchor) {
        CNiffIdTag* idTag = chunk ? writer.AddIdTag(chunk) : nullptr;
        if (!idTag) return false;
        idTag->SetObjectId(id);
        if (anchor == 0) return true;
        CNiffAnchorOverrideTag* anchorTag = writer.AddAnchorOverrideTag(chunk);
        if (anchorTag) anchorTag->SetChunkTag(anchor);
        return anchorTag != nullptr;
    };
    const int glide = stem[28];
    // 0x80 opens a glissando and 0xC0 closes it. The id waits under the single key 0, so one can
    // be open at a time and a new start replaces it. An end without a start is written with id -1.
    if (glide == 0x80 || glide == 0xC0) {
        int id = -1;
        if (glide == 0x80) {
            id = NewObjectId();
            m_glissandoIds[0] = id;
        } else if (const auto found = m_glissandoIds.find(0); found != m_glissandoIds.end()) {
            id = found->second;
            m_glissandoIds.erase(found);
        }
        if (!linked(writer.AddGlissando(nullptr), id, lastChunk)) return false;
        lastChunk = NiffCode("glis");
    }
    if (walk.arpeggio < 0 || (stem[27] & 0x80) == 0) return true;
    const Record arpeggio = walk.stream.subspan(static_cast<std::size_t>(walk.arpeggio));
    if (arpeggio.size() < 20) return true;
    const auto marks = walk.arpeggioMarks.find(walk.lastStem);
    const int bits = marks == walk.arpeggioMarks.end() ? 0 : marks->second;
    const bool oneStaff = arpeggio[18] == arpeggio[19];
    const int notes = stem[18] >> 4;
    // The start belongs to the first note of the marked stem. When the arpeggio spans two staves,
    // it must also lie on the staff named in byte 18; the end does the same with the last note and
    // byte 19.
    const bool starts = (bits & 1) != 0 && walk.noteInStem == 0 && (oneStaff || walk.staff == arpeggio[18]);
    const bool ends = (bits & 2) != 0 && walk.noteInStem == notes - 1 && (oneStaff || walk.staff == arpeggio[19]);
    // The ids are kept in the exporter under this word of the record, not in the walk, so an end
    // on another staff can find the id its start stored.
    const int key = Word(arpeggio, 16);
    if (starts) {
        const int id = NewObjectId();
        m_arpeggioIds[key] = id;
        if (!linked(writer.AddArpeggio(nullptr), id, lastChunk)) return false;
    }
    // Comes after the start, since one note can be both: a stem with one note and mark 3 stores
    // its id above and takes it out again here.
    if (ends) {
        const auto found = m_arpeggioIds.find(key);
        const int id = found == m_arpeggioIds.end() ? -1 : found->second;
        if (found != m_arpeggioIds.end()) m_arpeggioIds.erase(found);
        if (!linked(writer.AddArpeggio(nullptr), id, lastChunk)) return false;
    }
    return true;
}

}  // namespace lyr
