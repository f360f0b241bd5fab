// Signs and marks of a staff: clefs, key and time signatures, barline
// graphics and ending brackets, repeat signs, dynamics and the words around
// them, pedal marks, fingerings, bowings, breath marks and tempo marks.
#include <algorithm>
#include <cstdlib>

#include "model/elements/TaggedElements.h"
#include "niff/export/NiffExporter.h"
#include "niff/export/RecordReading.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

// The middle of two page units, rounded down: a symbol above the staff (negative
// units) must not come back a unit lower than it was.
int Middle(int from, int to) { return (from + to) >> 1; }

// The three values go unchanged to SetShape, SetStaffStep and SetOctaveNumber in WriteClef.
struct ClefShape {
    int shape, step, octave;
};

// Kinds 6 and 7 differ from the default clef only in the octave number, as 8 and 9 differ from
// kind 2. A kind not listed gets the default, so an unknown clef is still written.
ClefShape ClefOf(int kind) {
    switch (kind) {
        case 2: return {2, 6, 0};
        case 3: return {3, 2, 0};
        case 4: return {3, 4, 0};
        case 5: return {3, 6, 0};
        case 6: return {1, 2, 1};
        case 7: return {1, 2, 2};
        case 8: return {2, 6, 1};
        case 9: return {2, 6, 2};
        case 10: return {4, 4, 0};
        default: return {1, 2, 0};
    }
}

// The barline kinds' graphics: a repeat before, the barline types, a repeat after.
struct BarlineGraphics {
    bool repeatBefore;
    // The barlines from left to right; a 0 ends the list early, so an entry with empty braces
    // draws none.
    int types[3];
    bool repeatAfter;
};

// The table has one entry for each kind from 0x80 to 0x92, in that order, so a new kind needs both
// an entry and a wider range test. Kind 0x86 is entry 6: two barlines of type 1, then a repeat
// sign. Kinds outside the range give null, which the caller takes as nothing to draw.
const BarlineGraphics* GraphicsOf(int kind) {
    static constexpr BarlineGraphics kKinds[] = {
        {false, {1}, false},       {false, {1}, false},       {false, {2}, false},       {false, {1, 1}, false},
        {false, {1, 2}, false},    {false, {2, 1}, false},    {false, {1, 1}, true},     {true, {1, 1}, false},
        {false, {2, 1}, true},     {true, {1, 2}, false},     {true, {2}, true},         {true, {1, 1}, true},
        {true, {1, 2, 1}, true},   {false, {}, false},        {false, {2, 2}, false},    {false, {2, 2}, true},
        {true, {2, 2}, false},     {true, {2, 2}, true},      {false, {1, 1, 1}, false},
    };
    if (kind < 0x80 || kind > 0x92) return nullptr;
    return &kKinds[kind - 0x80];
}

// Both code tables are indexed by byte 16 of a record. WriteSign tests against their lengths, 14
// and 20, as plain numbers, so a table and its test must change together.
constexpr int kRepeatCodes[] = {0, 20, 21, 12, 13, 17, 1, 16, 2, 19, 7, 0, 0, 0};
constexpr int kDynamicCodes[] = {0, 17, 19, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 1, 10, 20, 0, 0, 0, 0};
constexpr const char* kTempoWords[] = {"", "Lento", "Largo", "Adagio", "Andante", "Allegro", "Allegretto", "Presto",
                                       "Prestissimo"};

}  // namespace

// Turns page units into offsets from the current event and the staff height: with the event at 300
// and a height of 32, the point 320, 10 becomes 20, -22. A hidden record also gets the invisible
// tag. A null chunk returns false, so callers may pass on a failed add untested.
bool CNiffExporter::Place(CNiffTaggedChunk* chunk, const StaffWalk& walk, int x, int y, Record record) {
    CNiffAbsPlacementTag* position = chunk ? m_writer->AddAbsPlacementTag(chunk) : nullptr;
    if (!position) return false;
    position->SetHorizontalOffset(x - walk.eventX);
    position->SetVerticalOffset(y - walk.height);
    return !Hidden(record) || m_writer->AddInvisibleTag(chunk);
}

// Writes the clef and, unless a key signature record comes next, an empty key signature after it.
// A record too short to hold the kind writes nothing and succeeds.
bool CNiffExporter::WriteClef(StaffWalk& walk, int offset) {
    const Record clef = RecordAt(walk.stream, offset);
    if (clef.size() < 17) return true;
    // The low seven bits are the kind and the top bit marks a small clef: 0x86 is a small clef of
    // kind 6.
    const ClefShape shape = ClefOf(clef[16] & 0x7F);
    CNiffClef* chunk = m_writer->AddClef(nullptr);
    if (!chunk) return false;
    chunk->SetShape(shape.shape);
    chunk->SetStaffStep(shape.step);
    chunk->SetOctaveNumber(shape.octave);
    const int left = Word(clef, 8), top = Word(clef, 10), right = Word(clef, 12), bottom = Word(clef, 14);
    // The anchor height is a share of the clef's box that depends on its shape. For shape 1 with
    // top 0 and bottom 100, y is 61.
    const double share = shape.shape == 1 ? 0.616 : shape.shape == 2 ? 0.313 : 0.5;
    const int y = static_cast<int>(share * (bottom - top)) + top;
    if ((clef[16] & 0x80) != 0 && !m_writer->AddSmallSizeTag(chunk)) return false;
    if (!Place(chunk, walk, (left + right) / 2, y, clef)) return false;
    // A clef without a key signature after it: an empty one at its right edge.
    const std::size_t next = static_cast<std::size_t>(offset) + clef.size();
    // Eight more bytes must be there before the next tag is read. At the end of the stream the
    // test fails and the empty key signature is written.
    if (next + 8 <= walk.stream.size() && TagOf(walk.stream.subspan(next)) == tag::kKysg) return true;
    CNiffKeySignature* key = m_writer->AddKeySignature(nullptr);
    if (!key) return false;
    key->SetStandardCode(0);
    CNiffAbsPlacementTag* position = m_writer->AddAbsPlacementTag(key);
    if (!position) return false;
    position->SetHorizontalOffset(right - walk.eventX);
    // The same result as Place gives for y 0, which is where WriteKeySignature puts its signs.
    position->SetVerticalOffset(-walk.height);
    return true;
}

bool CNiffExporter::WriteKeySignature(StaffWalk& walk, Record key) {
    if (key.size() < 22) return true;
    CNiffKeySignature* chunk = m_writer->AddKeySignature(nullptr);
    if (!chunk) return false;
    const int count = key[21];
    // Byte 20 equal to 1 moves the code up by 7: a count of 3 gives 10, otherwise 3. A count of 0
    // gives 0 whichever way byte 20 stands.
    chunk->SetStandardCode(count == 0 ? 0 : count + (key[20] == 1 ? 7 : 0));
    return Place(chunk, walk, Word(key, 8), 0, key);
}

// Besides writing the sign, this sets the measure length in m_time. A top of 0 is taken as equal
// to the bottom, so 0 over 4 gives a length of 4/4.
bool CNiffExporter::WriteTimeSignature(StaffWalk& walk, Record time) {
    if (time.size() < 20) return true;
    const int top = time[18], bottom = time[19];
    // A time signature over 0 keeps the measure length in force.
    if (bottom != 0) m_time->measureLength = CRational(top == 0 ? bottom : top, bottom);
    CNiffTimeSignature* chunk = m_writer->AddTimeSignature(nullptr);
    if (!chunk) return false;
    // A top of 0 is written as -1 over 4 and as -2 over any other bottom, with 0xFF in place of
    // the bottom number.
    chunk->SetTopNumber(top != 0 ? top : bottom == 4 ? -1 : -2);
    chunk->SetBottomNumber(top != 0 ? bottom : 0xFF);
    return Place(chunk, walk, (Word(time, 8) + Word(time, 12)) / 2, 0, time);
}

// The record must hold at least 23 bytes, since the kind is read from byte 22. The chunks go out
// from left to right: repeat before, barlines, repeat after.
bool CNiffExporter::WriteBarlineGraphics(StaffWalk& walk, Record barline) {
    const BarlineGraphics* graphics = GraphicsOf(barline[22]);
    if (!graphics) return true;
    CNiffWriter& writer = *m_writer;
    auto repeat = [&](int logical) {
        CNiffRepeatSign* sign = writer.AddRepeatSign(nullptr);
        if (sign) {
            sign->SetGraphicCode(10);
            sign->SetLogicalCode(logical);
        }
        return sign != nullptr;
    };
    if (graphics->repeatBefore && !repeat(2)) return false;
    // The last staff of a system, or one whose group flags have bit 0x04 set, gets 1; the others
    // get 2.
    const int extendsTo = walk.lastOfSystem || (walk.groupFlags & 0x04) != 0 ? 1 : 2;
    for (const int type : graphics->types) {
        if (type == 0) break;
        CNiffBarline* chunk = writer.AddBarline(nullptr);
        if (!chunk) return false;
        chunk->SetType(type);
        chunk->SetExtendsTo(extendsTo);
        chunk->SetNumberOfStaves(1);
    }
    return !graphics->repeatAfter || repeat(1);
}

// Only staff 0 writes the bracket, so it appears once per system and not on each staff. Byte 24
// holds the first ending number in its low nibble and flags in the high one.
bool CNiffExporter::WriteEndingBracket(StaffWalk& walk, Record barline) {
    const int endings = barline[24];
    if (walk.staff != 0 || endings == 0) return true;
    const int number = endings & 0x0F;
    std::int32_t text = -1;
    if (number != 0) {
        std::string label = std::to_string(number) + ".";
        // Byte 25 is the number of endings under the bracket: number 1 with a count of 3 gives "1.
        // 2. 3.", while a count of 0 or 1 gives "1." alone.
        for (int i = 1; i < barline[25]; ++i) label += " " + std::to_string(number + i) + ".";
        if (!AddString(label, text)) return false;
    }
    // 0x21 gives type 3 with the label for ending 1, 0x01 gives type 1, and 0x10 gives type 2 with
    // no text, as its number is 0.
    const int type = number == 0 ? 2 : (endings & 0xF0) != 0 ? 3 : 1;
    auto fill = [&](auto* bracket) {
        if (!bracket) return false;
        bracket->SetBracketShape(type);
        bracket->SetText(text);
        return true;
    };
    return m_options.version6b ? fill(m_writer->AddAltEndingGraphic32(nullptr)) : fill(m_writer->AddAltEndingGraphic16(nullptr));
}

// Signs written where they stand: repeat signs, dynamics, crescendo words,
// pedal marks, fingerings, bowings, breath marks, tempo marks and words.
bool CNiffExporter::WriteSign(StaffWalk& walk, Record record) {
    CNiffWriter& writer = *m_writer;
    // Read for every kind of sign, so the record must hold at least 16 bytes. The code in byte 16
    // is optional and reads as 0 when absent.
    const int left = Word(record, 8), top = Word(record, 10), right = Word(record, 12), bottom = Word(record, 14);
    const int code = record.size() > 16 ? record[16] : 0;
    // Names the time slice as the anchor, so that the offsets Place measures from walk.eventX are
    // taken from there and not from the chunk's usual anchor.
    auto anchored = [&](CNiffTaggedChunk* chunk) {
        CNiffAnchorOverrideTag* anchor = chunk ? writer.AddAnchorOverrideTag(chunk) : nullptr;
        if (anchor) anchor->SetChunkTag(NiffCode("tmsl"));
        return anchor != nullptr;
    };
    auto tempo = [&](const std::string& text, int numerator, int denominator, int bpm) {
        std::int32_t offset = -1;
        // Empty text stores no string and leaves the offset at -1, which marks a tempo mark
        // without words.
        if (!text.empty() && !AddString(text, offset)) return false;
        auto fill = [&](auto* marking) {
            if (!marking) return false;
            marking->SetText(offset);
            marking->SetBeatUnit(numerator, denominator);
            marking->SetBeatsPerMinute(bpm);
            return Place(marking, walk, left, bottom, record);
        };
        return m_options.version6b ? fill(writer.AddTempoMarking32(nullptr)) : fill(writer.AddTempoMarking16(nullptr));
    };
    switch (TagOf(record)) {
        case tag::kRepe: {
            CNiffRepeatSign* sign = record.size() > 16 ? writer.AddRepeatSign(nullptr) : nullptr;
            // This test must come before the one on sign: a short record leaves sign null too, but
            // is passed over and is not a failure.
            if (record.size() <= 16) return true;
            if (!sign) return false;
            sign->SetGraphicCode(code < 14 ? kRepeatCodes[code] : 0);
            sign->SetLogicalCode(6);
            // The horizontal position is the sum of words 6 and 8, unlike the other signs here.
            return Place(sign, walk, Word(record, 6) + left, top, record);
        }
        case tag::kDyns: {
            if (record.size() <= 16) return true;
            CNiffDynamic* dynamic = writer.AddDynamic(nullptr);
            if (!dynamic) return false;
            dynamic->SetCode(code < 20 ? kDynamicCodes[code] : 0);
            return Place(dynamic, walk, left, bottom, record);
        }
        case tag::kCres: {
            // A crescendo word of another kind is passed over.
            const int word = record.size() > 21 ? Word(record, 20) : 0;
            if (word != 1 && word != 2) return true;
            CNiffDynamic* dynamic = writer.AddDynamic(nullptr);
            if (!dynamic) return false;
            // The same codes that kDynamicCodes holds for 1 and 2.
            dynamic->SetCode(word == 1 ? 17 : 19);
            return Place(dynamic, walk, left, bottom, record);
        }
        case tag::kSfzd: {
            CNiffDynamic* dynamic = writer.AddDynamic(nullptr);
            if (!dynamic) return false;
            // A record too short to hold word 20 is written as 13.
            dynamic->SetCode(record.size() > 21 && Word(record, 20) == 1 ? 12 : 13);
            return Place(dynamic, walk, left, bottom, record);
        }
        // Only the value 4 gives "accel."; a short record falls to "decel.".
        case tag::kAcct: return tempo(record.size() > 21 && Word(record, 20) == 4 ? "accel." : "decel.", 0, 0, 0);
        case tag::kRitt: return tempo("rit.", 0, 0, 0);
        // A code outside 1 to 8 still writes a tempo mark, one without text.
        case tag::kTemp: return tempo(code >= 1 && code <= 8 ? kTempoWords[code] : "", 0, 0, 0);
        case tag::kPedl: {
            CNiffPedal* pedal = writer.AddPedal(nullptr);
            if (!pedal) return false;
            pedal->SetType(code == 0 ? 2 : 1);
            return Place(pedal, walk, left, bottom, record);
        }
        case tag::kFing: {
            CNiffFingering* fingering = writer.AddFingering(nullptr);
            if (!fingering) return false;
            fingering->SetShape(code);
            return anchored(fingering) && Place(fingering, walk, left, bottom, record);
        }
        case tag::kBowg: {
            CNiffArticulation* bowing = writer.AddArticulation(nullptr);
            if (!bowing) return false;
            bowing->SetShape(code == 0 ? 6 : 5);
            // Middle rounds down where a division would round towards zero: from -5 and 0 it gives
            // -3, not -2.
            return anchored(bowing) && Place(bowing, walk, Middle(left, right), Middle(top, bottom), record);
        }
        case tag::kBrth: {
            CNiffRest* breath = writer.AddRest(nullptr);
            if (!breath) return false;
            const int h = walk.height;
            breath->SetShape(14);
            // Turns the middle of the mark into staff steps of an eighth of the height. With h 32,
            // top 8 and bottom 12 this is (32 + 2 - 10) / 4, so 6. Below 8 the step would be 0 and
            // the division impossible, hence the test.
            breath->SetStaffStep(h >= 8 ? (h + h / 16 - (top + bottom) / 2) / (h / 8) : 0);
            breath->SetDuration(0, 1);
            return Place(breath, walk, Middle(left, right), Middle(top, bottom), record);
        }
        default: return true;
    }
}

// Writes the sign now, or keeps its offset in walk.deferred for WriteDeferred. Waiting matters
// because Place measures from walk.eventX, which should belong to the nearer chord.
bool CNiffExporter::WriteDeferrable(StaffWalk& walk, int offset) {
    const Record record = RecordAt(walk.stream, offset);
    const int left = Word(record, 8);
    // It waits for the next chord when it stands nearer to it than to the last time slice.
    bool waits = false;
    ForEachRecord(walk.stream, offset + static_cast<int>(record.size()), [&](int, Record next) {
        if (TagOf(next) != tag::kVrte) return true;
        // With the event at 100, the sign at 180 and the next chord at 200, 20 is less than 80 and
        // the sign waits. On a tie, or with no chord to come, it is written at once.
        waits = std::abs(Word(next, 8) - left) < std::abs(left - walk.eventX);
        return false;
    });
    if (!waits) return WriteSign(walk, record);
    walk.deferred.push_back(offset);
    return true;
}

bool CNiffExporter::WriteDeferred(StaffWalk& walk) {
    std::vector<int> waiting;
    // The swap empties walk.deferred before anything is written, so no sign is written twice. If
    // one fails, those after it are dropped with the local list.
    waiting.swap(walk.deferred);
    for (const int offset : waiting) {
        const Record record = RecordAt(walk.stream, offset);
        // Calls WriteSign directly, since going through WriteDeferrable could put the sign off
        // again.
        if (!WriteSign(walk, record)) return false;
    }
    return true;
}

}  // namespace lyr
