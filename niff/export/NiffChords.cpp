// Stems, rests and notes: the chunks of a chord's records, measured from the
// event origin, with their marks, accidentals, dots and grace tags.
#include <algorithm>

#include "model/elements/RecordAccess.h"
#include "niff/export/NiffExporter.h"
#include "niff/export/RecordReading.h"
#include "platform/core/ByteFields.h"
#include "store/records/RecordLayouts.h"

namespace lyr {

namespace {

constexpr std::size_t kStemSize = 29;  // the stem fields read here end at byte 28
constexpr std::size_t kNoteSize = 13;

}  // namespace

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
    const Record stem = walk.stream.subspan(static_cast<std::size_t>(offset), walk.stream[static_cast<std::size_t>(offset) + 4]);
    if (stem.size() < kStemSize) return true;
    const bool grace = walk.grace.count != 0;
    const bool notes = HasNotes(stem);
    if (!grace) m_time->Stem(NiffStemDuration(stem, m_time->measureLength, notes));
    if (!notes) return WriteRest(walk, stem);

    CNiffWriter& writer = *m_writer;
    CNiffStem* chunk = writer.AddStem(nullptr);
    if (!chunk) return false;
    const int code = stem[16] & 0x0F;
    const int bits = stem[18];
    const POINT point = StemPoint(stem);
    const int placement = (bits & 0x08) != 0 ? 1 : 2;
    CNiffAbsPlacementTag* position = writer.AddAbsPlacementTag(chunk);
    CNiffHeightTag* height = position ? writer.AddHeightTag(chunk) : nullptr;
    CNiffLogicalPlacementTag* logical = height ? writer.AddLogicalPlacementTag(chunk) : nullptr;
    if (!logical) return false;
    position->SetHorizontalOffset(point.x - walk.eventX);
    position->SetVerticalOffset(point.y - walk.height);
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
    walk.lastStem = offset;
    walk.lastNote = -1;
    // Slur starts waiting for a stem with notes are written against this one.
    std::vector<int> waiting;
    waiting.swap(m_slurQueue);
    for (const int slur : waiting) {
        const Record record = walk.stream.subspan(static_cast<std::size_t>(slur), walk.stream[static_cast<std::size_t>(slur) + 4]);
        if (!WriteSlurStart(walk, record)) return false;
    }
    return true;
}

bool CNiffExporter::WriteStemMarks(Record stem) {
    CNiffWriter& writer = *m_writer;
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
        const int vertical = (value & 0xC0) == 0x80 ? 1 : 2;
        CNiffOrnament* chunk = writer.AddOrnament(nullptr);
        if (!chunk) return false;
        chunk->SetShape(shape);
        if (!placed(chunk, vertical)) return false;
        if ((value & 0x0E) == 0) continue;
        CNiffAccidental* accidental = writer.AddAccidental(nullptr);
        if (!accidental) return false;
        accidental->SetShape((value & 0x02) != 0 ? 4 : (value & 0x04) != 0 ? 2 : 3);
        CNiffAnchorOverrideTag* anchor = writer.AddSmallSizeTag(accidental) ? writer.AddAnchorOverrideTag(accidental) : nullptr;
        if (!anchor) return false;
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
    if (walk.lastStem < 0) return true;
    const Record note = walk.stream.subspan(static_cast<std::size_t>(offset), walk.stream[static_cast<std::size_t>(offset) + 4]);
    const Record stem = walk.stream.subspan(static_cast<std::size_t>(walk.lastStem),
                                            walk.stream[static_cast<std::size_t>(walk.lastStem) + 4]);
    if (note.size() < kNoteSize) return true;
    CNiffWriter& writer = *m_writer;
    CNiffNote* chunk = writer.AddNote(nullptr);
    if (!chunk) return false;
    const int code = stem[16] & 0x0F;
    chunk->SetShape(code >= 1 && code <= 3 ? code : 4);
    chunk->SetStaffStep(note[9] - 128);
    CRational duration = m_time->event;
    if (walk.grace.count != 0) duration = Reduced(NiffNominalValue(code).Multiply(walk.grace.scale));
    chunk->SetDuration(static_cast<int>(duration.Numerator()), static_cast<int>(duration.Denominator()));
    CNiffLogicalPlacementTag* side = writer.AddLogicalPlacementTag(chunk);
    if (!side) return false;
    side->SetHorizontal((note[10] & 0x80) != 0 ? 2 : 1);
    const int accidental = note[12];
    if ((accidental & 0xFC) != 0) {
        CNiffAccidental* sign = writer.AddAccidental(nullptr);
        if (!sign) return false;
        const int kind = accidental >> 4;
        sign->SetShape(kind == 0x2 ? 2 : kind == 0x3 ? 1 : kind == 0x8 ? 4 : kind == 0xC ? 5 : 3);
        if ((accidental & 0x04) != 0) {
            CNiffParenthesis* parenthesis = writer.AddParenthesis(nullptr);
            if (!parenthesis) return false;
            parenthesis->SetShape(7);
        }
    }
    for (int dot = 0; dot < (stem[17] & 0x0F); ++dot) {
        if (!writer.AddAugmentationDot(nullptr)) return false;
    }
    walk.lastNote = offset;
    return true;
}

}  // namespace lyr
