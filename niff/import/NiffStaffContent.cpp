// The chunk walks of one staff: signatures first, then chords, notes and
// rests through the store's note input, each chord laid out once its stem
// is complete.
#include "niff/import/NiffStaffContent.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "model/elements/ElementLayoutHooks.h"
#include "model/elements/ChordElements.h"
#include "model/elements/ElementGroups.h"
#include "model/elements/TaggedElements.h"
#include "model/score/EMFScore.h"
#include "notation/layout/TextBlock.h"
#include "store/blocks/BlockFields.h"
#include "niff/import/NiffCodes.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "notation/edit/operations/SlurShaping.h"
#include "notation/layout/ChordLayout.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/BeamRecords.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/ClefRecords.h"
#include "store/edits/GraceChords.h"
#include "store/edits/KeySignatures.h"
#include "store/edits/MarksAtPoint.h"
#include "store/edits/NotesAtPoint.h"
#include "store/edits/RecordsAtPoint.h"
#include "store/edits/TimeSignatures.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

// Compared with the low word of an insert's result. Where the result may carry more in its high
// word, it is masked with 0xFFFF first.
constexpr int kFailed = 0xFFFF;
constexpr std::uint8_t kTagGrace = 14, kTagInvisible = 19, kTagAnchor = 3, kTagNodes = 28, kTagTuplet = 45,
                       kTagDirection = 44, kTagFlags = 27, kTagVoice = 47, kTagRestNumeral = 35;
constexpr int kNoVoice = 255;
constexpr int kArpeggioSize = 24;
constexpr std::uint8_t kArpeggioMark = 0x80;
// A bit of note byte 12. Writing an accidental keeps only the two lowest bits of that byte, so the
// parentheses have to be set after the accidental.
constexpr std::uint8_t kParentheses = 0x04;
constexpr int kParenthesisShape = 7;
constexpr std::uint8_t kGlissandoStart = 0xC0, kGlissandoEnd = 0x80;

// The left edge is stored low byte first. The cast to 16 signed bits keeps positions left of the
// staff negative: the bytes F6 FF give 0xFFF6, which is -10.
int RecordLeft(const std::uint8_t* record) { return static_cast<std::int16_t>(record[8] | record[9] << 8); }

}  // namespace

// The state of one pass over the staff's chunks.
struct NiffStaffContent::Walk {
    // Pass 0 takes the ordinary stems, the rests and the lyrics; pass 1 takes the grace stems.
    int pass = 0;
    bool grace = false;        // the staff has grace stems
    bool skip = false;         // the current stem belongs to the other pass
    bool firstNote = true;     // the current stem has no note yet
    bool newSlice = true;      // no chord yet at the current time-slice
    bool stemUp = true;
    bool hidden = false;
    NiffChunk beam, tremolo;
    int flags = 0;
    int voice = kNoVoice;
    bool placed = false;       // the stem has a placement
    POINT stemPoint{};         // time-slice position plus the stem's placement (NIFF units)
    POINT slice{};             // the current time-slice position
    int measure = 0;           // the current measure-start position
    // Offsets into the staff's stream, -1 for none. They are kept instead of pointers because an
    // insert moves the records behind it; code that inserts must correct them or read them again
    // from the cursor.
    int chord = -1, stem = -1, note = -1;
    // Later stems and rests of the same time-slice are entered at this x as well, so that they
    // meet the chord already there instead of standing beside it.
    int headX = -1;            // page x of the current chord's heads
    int arpeggioChord = -1;    // the chord that got an arpeggio
    bool arpeggio = false;     // further stems of that chord get the mark
    bool glissando = false;
    bool dirty = false;        // the chord needs laying out again
    // The ID of the last chunk whose branch ran to its end; a branch that returns early leaves it
    // as it was. Parentheses use it to tell whether they follow an accidental.
    std::uint32_t previous = 0;
    NiffTupletTracker tuplets;
    std::vector<NiffChunk> slurs;  // waiting for the stem's first note
    std::vector<NiffChunk> articulations, ornaments, lyrics;
};

NiffStaffContent::NiffStaffContent(const CNiffReader& reader, CEMFScore& score, NiffImportState& state,
                                   const NiffStaffEntry& staff)
    : m_reader(reader), m_score(score), m_state(state), m_staff(staff), m_map(0, 0, 0, 0) {
    // The map needs the score staff's size, which is known only after this call, so the
    // initializer list gives it an empty one to be replaced below.
    RECT rect{};
    score.GetStaffRect(kEditRow, &rect);
    m_left = rect.left;
    m_top = rect.top;
    m_height = rect.bottom - rect.top;
    // The reader's staff rectangle ends on its last unit: the file's staff is one unit taller,
    // from its top line to its bottom line as the score staff is.
    m_map = NiffCoordMap(staff.rect.right - staff.rect.left, staff.rect.bottom - staff.rect.top + 1,
                         rect.right - rect.left, m_height);
    m_staffIndex = score.GetCurStaff(kEditRow);
}

// Hands the staff list's chunks to visit in file order. The list's first child is its header and
// is passed over; the walk ends at the first chunk that tests false, so an empty staff calls visit
// not once.
template <typename Visit>
void NiffStaffContent::ForEachChunk(Visit visit) const {
    const NiffChunk header = m_reader.NextChild(m_staff.list);
    for (NiffChunk chunk = m_reader.NextChild(m_staff.list, header); chunk; chunk = m_reader.NextChild(m_staff.list, chunk)) {
        visit(chunk);
    }
}

// Takes null, so callers can hand over the result of RecordAt as it is. The bit is cleared as well
// as set, which leaves the record's other flags alone.
void NiffStaffContent::SetHidden(std::uint8_t* record, bool hidden) {
    if (!record) return;
    record[5] = static_cast<std::uint8_t>(hidden ? record[5] | kNiffHiddenBit : record[5] & ~kNiffHiddenBit);
}

// The anchor tag holds the four-letter ID of the chunk type it refers to, read as one 32-bit
// number. A chunk without the tag is anchored to nothing here, not to its predecessor.
bool NiffStaffContent::AnchoredTo(const NiffChunk& chunk, const char (&id)[5]) const {
    const NiffTag anchor = m_reader.FindTag(chunk, kTagAnchor, 4);
    return anchor && anchor.I32(0).value_or(0) == static_cast<std::int32_t>(NiffId(id));
}

// A missing tag gives the point 0,0, which is also a valid placement. Callers that treat the two
// differently must ask for present.
POINT NiffStaffContent::Placement(const NiffChunk& chunk, bool* present) const {
    const NiffTag tag = m_reader.FindTag(chunk, nifftag::kAbsPlacement, 4);
    if (present) *present = static_cast<bool>(tag);
    if (!tag) return {};
    return POINT{tag.I16(0).value_or(0), tag.I16(2).value_or(0)};
}

bool NiffStaffContent::Has(const NiffChunk& chunk, std::uint8_t tag, std::size_t need) const {
    return static_cast<bool>(m_reader.FindTag(chunk, tag, need));
}

// Turns a stream offset into a pointer into the current staff's block, or null when the offset is
// negative or fewer than 16 bytes of the block follow it. The pointer holds only until the next
// insert or other change to the stream, so the methods here fetch it again after such calls.
std::uint8_t* NiffStaffContent::RecordAt(int offset) const {
    const auto block = EmfCurrentStaffBlock(m_score.GetData(), kEditRow);
    const std::size_t at = layout::staff::kStream + static_cast<std::size_t>(offset);
    if (offset < 0 || at + 16 > block.size()) return nullptr;
    return block.data() + at;
}

// Finds the note of a stem by its stored step (note byte 9). The search runs from the stem to the
// next stem, chord, grace chord, bar line or the stream's end. If no note has that step the stem's
// last note is returned, and -1 if it has none or stem is negative.
int NiffStaffContent::NoteOfStem(int stem, int step) const {
    const StaffStreamView view(EmfCurrentStaffBlock(m_score.GetData(), kEditRow));
    int last = -1;
    for (int at = stem < 0 ? -1 : view.NextRecord(stem); at >= 0; at = view.NextRecord(at)) {
        const std::uint32_t tag = view.TagAt(at);
        if (tag == tag::kStem || tag == tag::kVrte || tag == tag::kGrcn || tag == tag::kBarl || tag == tag::kSend) break;
        if (tag != tag::kNote) continue;
        last = at;
        if (view.Stream()[static_cast<std::size_t>(at) + 9] == step) return at;
    }
    return last;
}

void NiffStaffContent::LayOut(int chord) const {
    if (chord >= 0) LayoutChord(&m_score, chord, 1, kEditRow, 0);
}

// ---- Signatures ----

void NiffStaffContent::ConvertSignatures(bool lastStaff) {
    // A measure start is placed relative to the measure start before it, another time-slice
    // relative to its own measure. Measure starts placed at 0 and 400 and then a slice at 50 give
    // sliceX 0, 400 and 450. ConvertChords and ConvertSymbols add positions up the same way.
    int measure = 0, sliceX = 0;
    ForEachChunk([&](const NiffChunk& chunk) {
        if (chunk.id == NiffId("tmsl")) {
            const int x = Placement(chunk).x;
            if (chunk.U8(0).value_or(0) == kNiffMeasureStart) {
                measure += x;
                sliceX = measure;
            } else {
                sliceX = measure + x;
            }
        } else if (chunk.id == NiffId("clef")) {
            AddClef(chunk, sliceX);
        } else if (chunk.id == NiffId("keys")) {
            // Clefs and keys are taken from whichever staff is being read; time signatures only
            // from the staff for which the caller sets lastStaff.
            AddKeySignature(chunk, sliceX);
        } else if (chunk.id == NiffId("time") && lastStaff) {
            AddTimeSignature(chunk, sliceX);
        }
    });
}

void NiffStaffContent::AddClef(const NiffChunk& chunk, int sliceX) {
    const int shape = chunk.U8(0).value_or(0);
    const int step = chunk.I8(1).value_or(0);
    const int octave = chunk.I8(2).value_or(0);
    const std::optional<int> code = NiffClef(shape, step, octave);
    if (!code) return;  // a shape we have no clef for: nothing
    bool placed = false;
    const POINT at = Placement(chunk, &placed);
    // Here half is the whole height of the file's staff rectangle, and the next line halves it; in
    // the key and time signature methods the name stands for the halved value.
    const int half = m_staff.rect.bottom - m_staff.rect.top;
    // Without a placement the clef goes half a staff height to the right of the staff's start, or
    // that much to the left of a later time-slice. With a height of 80, slice 0 gives 40 and slice
    // 400 gives 360.
    int x = placed ? sliceX + at.x : sliceX == 0 ? half / 2 : sliceX - half / 2;
    const ScoreData data = m_score.GetData();
    const int result = EmfInsertClef(data, PackStaffPoint(PageX(x), m_top), *code);
    if ((result & 0xFFFF) == kFailed) return;
    // The clef's offset is read from the cursor's current record; the result above serves only to
    // detect failure.
    const int offset = EmfCurRecordOffset(data, kEditRow);
    const int staffX = m_map.X(x);
    LayoutClef(m_score, offset, staffX, kEditRow);
    // The width is known only after the first layout. The clef is then laid out again half its
    // width further left, so that x is its middle, unless that would reach the staff's left edge:
    // at 30 with a width of 20 it moves to 20, at 8 it stays at 8.
    if (std::uint8_t* clef = RecordAt(offset)) {
        const int width = static_cast<std::int16_t>(clef[12] | clef[13] << 8) - RecordLeft(clef);
        if (staffX - width / 2 > 0) LayoutClef(m_score, offset, staffX - width / 2, kEditRow);
    }
    // The record is fetched again because layout calls lie between this and the last fetch.
    SetHidden(RecordAt(offset), Has(chunk, kTagInvisible));
}

void NiffStaffContent::AddKeySignature(const NiffChunk& chunk, int sliceX) {
    const std::optional<NiffKey> key = NiffKeySignature(chunk.I8(0).value_or(-1));
    if (!key) return;
    bool placed = false;
    const POINT at = Placement(chunk, &placed);
    const int half = (m_staff.rect.bottom - m_staff.rect.top) / 2;
    const int x = placed ? sliceX + at.x : sliceX + half;
    // This insert is given an x within the staff, while the clef and time signature inserts are
    // given a packed page point. Mixing the two would shift the sign by the staff's left edge.
    const int result = EmfInsertKeySignature(m_score.GetData(), m_map.X(x), key->kind, key->count);
    if ((result & 0xFFFF) == kFailed) return;
    SetHidden(RecordAt(result & 0xFFFF), Has(chunk, kTagInvisible));
}

void NiffStaffContent::AddTimeSignature(const NiffChunk& chunk, int sliceX) {
    // A denominator the store cannot measure with makes no signature.
    const std::optional<NiffTime> time = NiffTimeSignature(chunk.U8(0).value_or(0), chunk.U8(1).value_or(0));
    if (!time) return;
    bool placed = false;
    const POINT at = Placement(chunk, &placed);
    const int half = (m_staff.rect.bottom - m_staff.rect.top) / 2;
    const int x = placed ? sliceX + at.x : sliceX + half;
    // The hidden bit goes in with the insert, so no record has to be looked up afterwards.
    const int flags = Has(chunk, kTagInvisible) ? kNiffHiddenBit : 0;
    EmfInsertTimeSignatureAtPoint(m_score.GetData(), PackStaffPoint(PageX(x), m_top), time->numerator,
                                  time->denominator, flags);
}

// ---- Chords, notes and rests ----

bool NiffStaffContent::ConvertChords(int pass) {
    // Goes over the chunks once with a fresh Walk. A stem chunk sets up the state, the stem's
    // first note creates the chord or joins one, and the chunks after it change the records just
    // made. Chunks that come before the first note wait in the walk's lists.
    Walk walk;
    walk.pass = pass;
    // Further notes, accidentals, dots and articulations only mark the chord dirty. It is laid out
    // here, once, when a time-slice, a stem, a rest or the end of the staff shows that nothing
    // more is coming for the stem.
    auto finishChord = [&] {
        if (walk.dirty) LayOut(walk.chord);
        walk.dirty = false;
    };
    ForEachChunk([&](const NiffChunk& chunk) {
        const std::uint32_t id = chunk.id;
        const bool invisible = Has(chunk, kTagInvisible);
        if (id == NiffId("tmsl")) {
            finishChord();
            const POINT at = Placement(chunk);
            if (chunk.U8(0).value_or(0) == kNiffMeasureStart) {
                walk.measure += at.x;
                walk.slice.x = walk.measure;
            } else {
                walk.slice.x = walk.measure + at.x;
            }
            walk.slice.y = at.y;
            walk.newSlice = true;
        } else if (id == NiffId("stem")) {
            finishChord();
            walk.hidden = invisible;
            const bool grace = Has(chunk, kTagGrace);
            walk.grace = walk.grace || grace;
            // In pass 0 a grace stem is skipped, in pass 1 an ordinary one. The flag stays until
            // the next stem chunk, so the notes and marks that belong to a skipped stem are passed
            // over too.
            walk.skip = grace != (pass == 1);
            if (!walk.skip) {
                walk.beam = {};
                walk.tremolo = {};
                walk.firstNote = true;
                const NiffTag side = m_reader.FindTag(chunk, nifftag::kLogicalPlacement, 2);
                // A stem that does not say its side points up when it is the first at its
                // time-slice and down when a chord is already there, as two voices on one staff
                // are written.
                walk.stemUp = side ? side.U8(1).value_or(0) == 1 : walk.newSlice;
                walk.flags = m_reader.FindTag(chunk, kTagFlags, 1).U8(0).value_or(0);
                const NiffTag voice = m_reader.FindTag(chunk, kTagVoice, 2);
                walk.voice = voice ? NiffVoice(voice.I16(0).value_or(0)) : kNoVoice;
                const POINT at = Placement(chunk, &walk.placed);
                walk.stemPoint = walk.placed ? POINT{walk.slice.x + at.x, walk.slice.y + at.y} : walk.slice;
            }
        } else if (id == NiffId("beam")) {
            // Kept until the stem's first note, because the beam counts go into the same insert as
            // the note value.
            if (!invisible && !walk.skip) walk.beam = chunk;
        } else if (id == NiffId("tmlo")) {
            if (!invisible && !walk.skip) walk.tremolo = chunk;
        } else if (id == NiffId("note")) {
            if (walk.skip) return;
            if (walk.firstNote) FirstNote(walk, chunk, pass);
            else FurtherNote(walk, chunk);
        } else if (id == NiffId("rest")) {
            // Rests are entered in pass 0 only; taking them again in pass 1 would double them.
            if (pass == 1) return;
            finishChord();
            Rest(walk, chunk);
        } else if (id == NiffId("slur")) {
            if (walk.skip) return;
            // A slur's end is measured from the stem's record and box, so it waits until the first
            // note has made the stem and the chord has been laid out.
            if (walk.firstNote || walk.stem < 0) walk.slurs.push_back(chunk);
            else AddSlur(walk, chunk);
        } else if (id == NiffId("tie ")) {
            // Only a tie chunk that carries a node count is taken; one without it adds nothing.
            if (!walk.skip && Has(chunk, kTagNodes, 2)) AddTie(walk, chunk);
        } else if (id == NiffId("acdl")) {
            // An accidental with an anchor tag belongs to something other than the note.
            // OrnamentAccidental picks up the one that is anchored to an ornament.
            if (walk.skip || invisible || walk.note < 0 || Has(chunk, kTagAnchor)) return;
            if (std::uint8_t* note = RecordAt(walk.note)) {
                const std::uint8_t code = NiffAccidental(chunk.U8(0).value_or(0));
                // The two lowest bits are kept and everything above them is replaced, an earlier
                // accidental and its parentheses included.
                note[12] = static_cast<std::uint8_t>((note[12] & 0x03) | code);
                walk.dirty = true;
            }
        } else if (id == NiffId("pren")) {
            // Parentheses count only when the accidental they enclose came directly before them;
            // around anything else they are ignored.
            if (walk.skip || invisible || walk.note < 0 || walk.previous != NiffId("acdl")) return;
            if (chunk.U8(0).value_or(0) != kParenthesisShape) return;
            if (std::uint8_t* note = RecordAt(walk.note)) note[12] |= kParentheses;
            walk.dirty = true;
        } else if (id == NiffId("augd")) {
            if (walk.skip || invisible || walk.stem < 0) return;
            if (std::uint8_t* stem = RecordAt(walk.stem)) {
                // The low four bits hold the stem's value together with its dots, so a dot turns
                // one value code into another. The high four bits are kept.
                stem[17] = static_cast<std::uint8_t>((stem[17] & 0xF0) | NiffAddDot(stem[17] & 0x0F));
                walk.dirty = true;
            }
        } else if (id == NiffId("tupl")) {
            if (walk.skip) return;
            const NiffTag idTag = m_reader.FindTag(chunk, nifftag::kId, 2);
            const NiffTag nodes = m_reader.FindTag(chunk, kTagNodes, 2);
            const NiffTag description = m_reader.FindTag(chunk, kTagTuplet, 10);
            NiffTuplet tuplet;
            tuplet.hidden = invisible;
            tuplet.description[0] = description.U8(1).value_or(0);
            tuplet.description[1] = description.U8(5).value_or(0);
            // An ID without a node count is a further node of a tuplet already started. An ID with
            // a count and a description starts one; a description without an ID starts one under
            // -1. A count without a description does nothing.
            if (idTag && !nodes) {
                walk.tuplets.CountNode(idTag.I16(0).value_or(-1));
            } else if (idTag && description) {
                tuplet.nodes = nodes.I16(0).value_or(1) & 0xFF;
                // The group number is drawn once, at the start, and then goes into the record of
                // each stem of the tuplet, which is what ties them together.
                tuplet.group = EmfNextId();
                walk.tuplets.Start(idTag.I16(0).value_or(-1), tuplet);
            } else if (!idTag && description) {
                tuplet.group = EmfNextId();
                walk.tuplets.Start(-1, tuplet);
            }
        } else if (id == NiffId("arpg")) {
            if (!walk.skip) InsertArpeggio(walk, chunk);
        } else if (id == NiffId("artc")) {
            if (walk.skip || invisible) return;
            if (walk.firstNote || walk.stem < 0) walk.articulations.push_back(chunk);
            else AddArticulation(walk, chunk);
        } else if (id == NiffId("ornm")) {
            if (walk.skip) return;
            if (walk.firstNote || walk.stem < 0) walk.ornaments.push_back(chunk);
            else AddOrnament(walk, chunk);
        } else if (id == NiffId("lyrc")) {
            if (pass != 0 || invisible) return;
            // A lyric can come before the first stem of its time-slice. It then waits for the
            // chord, which may turn out to be a note or a rest; both take the waiting lyrics.
            if (walk.newSlice || walk.chord < 0) walk.lyrics.push_back(chunk);
            else AddLyric(walk, chunk);
        } else if (id == NiffId("glis")) {
            if (walk.skip || walk.stem < 0) return;
            // The chunks alternate: the first marks its stem as a glissando's start, the next one
            // marks its stem as the end, and so on.
            if (std::uint8_t* stem = RecordAt(walk.stem)) stem[28] = walk.glissando ? kGlissandoEnd : kGlissandoStart;
            walk.glissando = !walk.glissando;
        }
        walk.previous = id;
    });
    finishChord();
    // Grace stems are noticed even while they are skipped, so the result of pass 0 already tells
    // whether pass 1 has anything to do.
    return walk.grace;
}

// Enters the first note of a stem, which creates the chord or adds a stem to the one at this
// time-slice. Value, flags and beam counts are worked out before the insert; voice, marks and
// tuplets are written onto the new stem afterwards.
void NiffStaffContent::FirstNote(Walk& walk, const NiffChunk& note, int pass) {
    const int left = walk.beam ? walk.beam.U8(0).value_or(0) : 0;
    const int right = walk.beam ? walk.beam.U8(1).value_or(0) : 0;
    const NiffNoteShape shape = NiffNoteValue(note.U8(0).value_or(4), left, right, walk.flags, walk.stemUp);
    const int y = StepPageY(note.I8(1).value_or(0));
    const ScoreData data = m_score.GetData();

    int x = walk.headX;
    // Each grace stem gets its own place. In pass 0 only the first stem of a time-slice does; the
    // later ones keep headX.
    if (walk.newSlice || pass == 1 || x < 0) {
        StaffFrame frame;
        int head = 0;
        if (ElementLayout().RowStaff(&m_score, kEditRow, &frame)) {
            head = ElementLayout().GlyphSize(frame, ElementLayout().NoteGlyphs(shape.value, pass == 1).head).cx;
        }
        // Note input puts the chord at the point: a file's up stem stands at its head's right
        // edge, a down stem at its left edge, where the store's chord already starts.
        x = PageX(walk.stemPoint.x);
        // Moves from the head's right edge to its middle: page x 200 with a head 12 wide gives
        // 194. If the staff frame is not available the head counts as 0 wide and x stays.
        if (walk.placed && walk.stemUp) x -= head / 2;
    }
    // A beamed stem joins the beam of the stems before it; the first one of a group starts it.
    const bool beamed = (shape.stemFlags & rec::stem::kBeamFollows) != 0;
    // For a stem that continues a beam, the count on its left side goes into the high four bits: a
    // left count of 2 gives 0x20. The stem's own full counts are written to byte 20 after the
    // insert.
    const int counts = beamed && left != 0 ? (left & 0x0F) << 4 : shape.beam;
    // Grace stems (pass 1) go into a grace chord in front of the chord they lead to.
    const int result = pass == 1 ? EmfPutGraceNoteAtPoint(data, PackStaffPoint(x, y), shape.value, 0, shape.stemFlags,
                                                          shape.beam, 1)
                                 : EmfPutNoteAtPoint(data, PackStaffPoint(x, y), shape.value, 0, shape.stemFlags, 1,
                                                     counts, kPlaceByPitch, beamed ? 1 : 0);
    const int chord = result & 0xFFFF;
    // On failure the walk is left untouched. As firstNote stays set, the stem's next note is tried
    // as its first.
    if (chord == kFailed || chord == kChordFull) return;
    walk.chord = chord;
    walk.stem = EmfCurStemOffset(data, kEditRow);
    // The file counts steps from the bottom line as 0, the stored step from kStepBottomLine, so
    // the file's number is added to it.
    walk.note = NoteOfStem(walk.stem, rec::note::kStepBottomLine + note.I8(1).value_or(0));
    walk.headX = x;
    walk.firstNote = false;
    walk.newSlice = false;
    std::uint8_t* stem = RecordAt(walk.stem);
    if (!stem) return;
    if (beamed) stem[20] = shape.beam;
    if (walk.voice != kNoVoice) EmfSetStemVoice(EmfCurrentStaffBlock(data, kEditRow), stem, walk.voice);
    // A later stem of a chord that already has an arpeggio takes the mark here, until the
    // arpeggio's second chunk switches this off.
    if (walk.arpeggio && walk.arpeggioChord == chord) stem[27] |= kArpeggioMark;
    if (walk.tremolo) stem[26] |= walk.tremolo.U8(0).value_or(0);
    SetHidden(stem, walk.hidden);
    SetHidden(RecordAt(walk.note), walk.hidden);
    // Tuplet records are inserted into the stream, so the stem pointer above must not be used from
    // here on. The methods called below fetch the record again.
    AttachTuplets(walk);
    for (const NiffChunk& chunk : walk.articulations) AddArticulation(walk, chunk);
    for (const NiffChunk& chunk : walk.ornaments) AddOrnament(walk, chunk);
    for (const NiffChunk& chunk : walk.lyrics) AddLyric(walk, chunk);
    walk.articulations.clear();
    walk.ornaments.clear();
    walk.lyrics.clear();
    // The layout has to come before the waiting slurs, because AddSlur reads the stem's box.
    LayOut(walk.chord);
    walk.dirty = false;
    // Taking the list out of the walk leaves it empty for the next stem.
    std::vector<NiffChunk> slurs;
    slurs.swap(walk.slurs);
    for (const NiffChunk& slur : slurs) AddSlur(walk, slur);
}

// Adds another head to the current stem, at the x of the first one so that the store finds the
// same chord. Layout is put off until the chord is complete.
void NiffStaffContent::FurtherNote(Walk& walk, const NiffChunk& note) {
    if (walk.stem < 0) return;
    const ScoreData data = m_score.GetData();
    const int y = StepPageY(note.I8(1).value_or(0));
    // The row stands on the stem again, whatever went in since its first note.
    EmfSetChordNote(data, kEditRow, walk.chord, walk.stem, walk.note);
    const int result = EmfAddNoteAtPoint(data, PackStaffPoint(walk.headX, y), 0);
    if ((result & 0xFFFF) == kFailed) return;
    // The insert can move the stem as well as the notes, so both offsets are read anew.
    walk.stem = EmfCurStemOffset(data, kEditRow);
    walk.note = NoteOfStem(walk.stem, rec::note::kStepBottomLine + note.I8(1).value_or(0));
    SetHidden(RecordAt(walk.note), walk.hidden);
    walk.dirty = true;
}

// Enters a rest as a stem without notes, in a chord of its own or in the one already at this
// time-slice. Shapes 1 to 9 are used as the value as they stand, shape 12 is a rest of several
// measures, and any other shape enters nothing.
void NiffStaffContent::Rest(Walk& walk, const NiffChunk& rest) {
    const int shape = rest.U8(0).value_or(0);
    int kind = 0;
    if (shape == 12) {
        const NiffTag numeral = m_reader.FindTag(rest, kTagRestNumeral, 2);
        // The low seven bits hold the number of measures beside the flag, so a numeral of 20 is
        // stored as 20 plus the flag. Without a numeral the rest counts as one measure.
        kind = numeral ? (numeral.I16(0).value_or(1) & 0x7F) | rec::stem::kMultiMeasureRest : 0x81;
    } else if (shape >= 1 && shape <= 9) {
        kind = shape;
    } else {
        return;
    }
    const NiffTag voiceTag = m_reader.FindTag(rest, kTagVoice, 2);
    const int voice = voiceTag ? NiffVoice(voiceTag.I16(0).value_or(0)) : kNoVoice;
    // A rest that gives no step stands at step 4, the middle line.
    const int y = StepPageY(rest.I8(1).value_or(4));
    const ScoreData data = m_score.GetData();
    const bool multi = (kind & rec::stem::kMultiMeasureRest) != 0;
    int extra = 0;
    int x = walk.headX;
    // As with notes, only the first entry at a time-slice works out its place; a rest beside an
    // earlier chord uses that chord's x and adds no extra.
    if (walk.newSlice || x < 0) {
        bool placed = false;
        const POINT at = Placement(rest, &placed);
        x = PageX(walk.slice.x + (placed ? at.x : 0));
        StaffFrame frame;
        int width = 0;
        if (ElementLayout().RowStaff(&m_score, kEditRow, &frame)) {
            width = ElementLayout().GlyphSize(frame, ElementLayout().RestGlyph(multi ? 128 : kind)).cx;
        }
        // The time-slice is taken as the rest's left edge, so an unplaced rest moves right by half
        // its glyph: a width of 16 adds 8.
        if (!placed) x += width / 2;
        if (multi) extra = width / 2;
    }
    const int result = EmfPutNoteAtPoint(data, PackStaffPoint(x, y), kind, extra, 0, 0, 0, kPlaceByPitch, 0);
    const int chord = result & 0xFFFF;
    if (chord == kFailed || chord == kChordFull) return;
    walk.chord = chord;
    walk.stem = EmfCurStemOffset(data, kEditRow);
    // A rest has no head. Clearing the note keeps a following accidental or tie from reaching the
    // note before the rest.
    walk.note = -1;
    walk.headX = x;
    walk.newSlice = false;
    std::uint8_t* stem = RecordAt(walk.stem);
    if (stem && voice != kNoVoice) EmfSetStemVoice(EmfCurrentStaffBlock(data, kEditRow), stem, voice);
    SetHidden(stem, Has(rest, kTagInvisible));
    for (const NiffChunk& chunk : walk.lyrics) AddLyric(walk, chunk);
    walk.lyrics.clear();
    LayOut(walk.chord);
}

// Adds a record to the current stem for each tuplet the tracker hands out. The stem is fetched
// again on each round, since the record added before may have moved things in the stream.
void NiffStaffContent::AttachTuplets(Walk& walk) {
    const ScoreData data = m_score.GetData();
    while (const std::optional<NiffTuplet> tuplet = walk.tuplets.Pop()) {
        std::uint8_t* stem = RecordAt(walk.stem);
        if (!stem) return;
        const bool down = (stem[18] & rec::stem::kStemDown) != 0;
        const int numbers = TupletNumbers(tuplet->description[0], tuplet->description[1]);
        // The first stem of a tuplet gets the tuplet's own record, each later one a member record
        // with the same group.
        const int type = tuplet->seen == 0 ? kTypeTupl : kTypeTupMember;
        const int at = EmfAddBeamOrTuplet(data, kEditRow, walk.stem, type, tuplet->group, tuplet->nodes, tuplet->seen,
                                          numbers);
        if (at == kFailed) continue;
        std::uint8_t* record = RecordAt(at);
        if (!record) continue;
        // Only the tuplet's own record notes that the stem points down, and it goes by the first
        // stem alone.
        if (type == kTypeTupl && down) record[29] |= 0x80;
        SetHidden(record, tuplet->hidden);
    }
}

// Puts an arpeggio record behind the chord's own record and marks the current stem. The chord's
// first chunk inserts it; a second chunk at the same chord only ends the marking of further stems.
void NiffStaffContent::InsertArpeggio(Walk& walk, const NiffChunk& chunk) {
    // Without an ID the arpeggio could never be joined or ended: it is skipped.
    const NiffTag id = m_reader.FindTag(chunk, nifftag::kId, 2);
    if (!id || walk.chord < 0) return;
    if (walk.arpeggioChord == walk.chord) {
        // The second chunk of one chord (its end): no further stem takes the mark.
        walk.arpeggio = false;
        return;
    }
    const ScoreData data = m_score.GetData();
    const std::uint8_t* chordRecord = RecordAt(walk.chord);
    if (!chordRecord) return;
    // Byte 4 is the chord record's length, so the cursor stands on the record behind it and the
    // insert goes between the two: a chord at 120 with a length of 40 puts the arpeggio at 160.
    CursorRow(data, kEditRow).SetCurrentRecord(walk.chord + chordRecord[4]);
    std::uint8_t* record = EmfInsertRecord(data, kEditRow, kArpeggioSize, kTypeArpg);
    if (!record) return;
    const std::uint16_t value = static_cast<std::uint16_t>(id.I16(0).value_or(0));
    record[16] = static_cast<std::uint8_t>(value & 0xFF);
    record[17] = static_cast<std::uint8_t>(value >> 8);
    record[18] = record[19] = static_cast<std::uint8_t>(m_staffIndex);
    record[20] = 0;
    // The stem and note lie behind the new record and have moved by its size: a stem at 160 is now
    // at 184. The chord lies before it and keeps its offset.
    if (walk.stem >= 0) walk.stem += kArpeggioSize;
    if (walk.note >= 0) walk.note += kArpeggioSize;
    if (std::uint8_t* stem = RecordAt(walk.stem)) stem[27] |= kArpeggioMark;
    walk.arpeggioChord = walk.chord;
    walk.arpeggio = true;
    walk.dirty = true;
}

// Creates no tie yet. It notes the page, system, staff and head position in the import state, from
// which the ties can be joined once their other ends are known.
void NiffStaffContent::AddTie(Walk& walk, const NiffChunk& chunk) {
    if (walk.stem < 0 || walk.note < 0) return;
    const NiffTag direction = m_reader.FindTag(chunk, kTagDirection, 1);
    NiffTieEntry tie;
    tie.page = m_score.GetCurPage(kEditRow);
    tie.system = m_score.GetCurSystem(kEditRow);
    tie.staff = m_staffIndex;
    // No direction tag gives 0, a direction of 1 gives -1 and any other value gives 1.
    tie.direction = !direction ? 0 : direction.U8(0).value_or(0) == 1 ? -1 : 1;
    tie.hidden = Has(chunk, kTagInvisible);
    // The head's position is computed from the laid-out note and stem, so pending changes are laid
    // out first. The record pointers are fetched after that.
    LayOut(walk.chord);
    walk.dirty = false;
    StaffFrame frame;
    const std::uint8_t* note = RecordAt(walk.note);
    const std::uint8_t* stem = RecordAt(walk.stem);
    if (!note || !stem || !ElementLayout().RowStaff(&m_score, kEditRow, &frame)) return;
    const POINT head = ElementLayout().NoteheadAnchor(std::span<const std::uint8_t>(note, note[4]),
                                                      std::span<const std::uint8_t>(stem, stem[4]), frame);
    // The anchor is relative to the staff; adding the frame's origin makes it a page point, which
    // can be compared across staves.
    tie.head = POINT{frame.left + head.x, frame.top + head.y};
    m_state.ties.push_back(tie);
}

}  // namespace lyr

namespace lyr {

namespace {

constexpr std::uint8_t kTagIncoming = 5, kTagOutgoing = 6;
// The point -1,-1 stands for a place that was not given. It is left out only when both coordinates
// are -1, so a single -1 is an ordinary position.
bool IsSet(POINT point) { return point.x != -1 || point.y != -1; }
POINT Offset(POINT point, POINT by) { return POINT{point.x + by.x, point.y + by.y}; }

}  // namespace

// Records one end of a slur under its ID, as page points. A chunk with a node count is the start,
// one without it the end. Nothing is inserted until CreateSlurs, which needs both ends.
void NiffStaffContent::AddSlur(Walk& walk, const NiffChunk& chunk) {
    const NiffTag idTag = m_reader.FindTag(chunk, nifftag::kId, 2);
    const std::uint8_t* stem = RecordAt(walk.stem);
    if (!idTag || !stem) return;
    const NiffTag direction = m_reader.FindTag(chunk, kTagDirection, 1);
    const bool up = (stem[18] & rec::stem::kStemUp) != 0;
    // A direction of 1 gives -1 and any other value 1. Without one the stem decides: up gives 1,
    // down gives -1. CreateSlurs uses the side noted at the start node.
    const int side = direction ? (direction.U8(0).value_or(0) == 1 ? -1 : 1) : (up ? 1 : -1);
    const int left = RecordLeft(stem);
    const int top = static_cast<std::int16_t>(stem[10] | stem[11] << 8);
    const int right = static_cast<std::int16_t>(stem[12] | stem[13] << 8);
    const int bottom = static_cast<std::int16_t>(stem[14] | stem[15] << 8);
    // The reference: the stem's own place, else its end on the heads' far side.
    POINT reference{PageX(walk.stemPoint.x), m_top + m_map.Y(walk.stemPoint.y)};
    if (!walk.placed) reference = POINT{m_left + (up ? right : left), m_top + (up ? top : bottom)};
    auto mapped = [&](const NiffTag& tag) { return POINT{m_map.X(tag.I16(0).value_or(0)), m_map.Y(tag.I16(2).value_or(0))}; };
    const NiffTag placementTag = m_reader.FindTag(chunk, nifftag::kAbsPlacement, 4);
    const POINT placement = placementTag ? Offset(reference, mapped(placementTag)) : POINT{-1, -1};
    // CreateSlurs looks for the chords whose boxes hold these centres; the placements serve only
    // for the curve's shape.
    const POINT centre{m_left + (left + right) / 2, m_top + (top + bottom) / 2};
    // Whichever end comes first creates the entry, and the other one fills in the rest.
    Slur& slur = m_slurs[idTag.I16(0).value_or(0)];
    if (Has(chunk, kTagNodes, 2)) {
        const NiffTag outgoing = m_reader.FindTag(chunk, kTagOutgoing, 4);
        slur.start = centre;
        slur.startPlacement = placement;
        // A control point is given relative to the slur's end, so it means nothing without the
        // end's own placement.
        slur.startControl = placementTag && outgoing ? Offset(placement, mapped(outgoing)) : POINT{-1, -1};
        slur.direction = side;
        slur.hidden = Has(chunk, kTagInvisible);
    } else {
        const NiffTag incoming = m_reader.FindTag(chunk, kTagIncoming, 4);
        slur.end = centre;
        slur.endPlacement = placement;
        slur.endControl = placementTag && incoming ? Offset(placement, mapped(incoming)) : POINT{-1, -1};
    }
}

// Inserts a mark tied to the chords that binds picks out. Those chords are selected for the time
// of the insert and unselected afterwards. The result holds the start record's offset in its low
// word and the end record's in its high word, or is -1 on failure.
std::int32_t NiffStaffContent::InsertBoundMark(int type, const RECT& area, int value, bool render,
                                               const std::function<bool(const CShortRect&)>& binds) {
    const ScoreData data = m_score.GetData();
    const StaffStreamView view(EmfCurrentStaffBlock(data, kEditRow));
    std::vector<int> marked;
    // The offsets are collected before anything changes, because the view describes the stream as
    // it was before the insert.
    for (int at = 0; at >= 0; at = view.NextElement(at)) {
        if (view.TagAt(at) == tag::kVrte && binds(view.BoxAt(at))) marked.push_back(at);
    }
    for (const int chord : marked) RecordAt(chord)[5] |= rec::hdr::kRecordSelected;
    // The corners are put in order here, so a caller may pass an area that runs upwards or to the
    // left.
    const CShortRect rect{static_cast<std::int16_t>(std::min(area.left, area.right)),
                          static_cast<std::int16_t>(std::min(area.top, area.bottom)),
                          static_cast<std::int16_t>(std::max(area.left, area.right)),
                          static_cast<std::int16_t>(std::max(area.top, area.bottom))};
    const std::int32_t span = EmfInsertMark(data, rect, type, value, render, false, 0);
    // With a start at 100 and a type size of 32, a chord at 60 is still at 60, while one at 140 is
    // now found at 172. After a failed insert the offsets are used unchanged.
    for (const int chord : marked) {
        // The insert moved what lies behind its start record.
        const int at = span != -1 && chord >= (span & 0xFFFF) ? chord + TypeSize(type) : chord;
        if (std::uint8_t* record = RecordAt(at)) record[5] &= static_cast<std::uint8_t>(~rec::hdr::kRecordSelected);
    }
    return span;
}

void NiffStaffContent::CreateSlurs() {
    const ScoreData data = m_score.GetData();
    for (const auto& entry : m_slurs) {
        const Slur& slur = entry.second;
        // A slur with only one end in the staff is dropped.
        if (!IsSet(slur.start) || !IsSet(slur.end)) continue;
        const RECT area{std::min(slur.start.x, slur.end.x), std::min(slur.start.y, slur.end.y),
                        std::max(slur.start.x, slur.end.x), std::max(slur.start.y, slur.end.y)};
        // The chords at the two ends are the ones the slur binds to.
        const std::int32_t span = InsertBoundMark(kTypeSlur, area, 0, false, [&](const CShortRect& box) {
            // Chord boxes are relative to the staff and the slur's points to the page, so the
            // staff's origin is taken off before they are compared. Points on the box's edge count
            // as inside.
            auto holds = [&](POINT p) {
                const int x = p.x - m_left, y = p.y - m_top;
                return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
            };
            return holds(slur.start) || holds(slur.end);
        });
        if (span == -1) continue;
        const int start = span & 0xFFFF;
        // Shifted as an unsigned number, so that an end offset of 0x8000 or more does not turn
        // negative: 0x90000100 gives the end 0x9000 and the start 0x0100.
        const int end = static_cast<std::uint32_t>(span) >> 16;
        for (const int offset : {start, end}) {
            if (std::uint8_t* record = RecordAt(offset)) {
                record[6] = record[7] = 0;
                SetHidden(record, slur.hidden);
            }
        }
        const RECT staffArea{area.left - m_left, area.top - m_top, area.right - m_left, area.bottom - m_top};
        auto staffPoint = [&](POINT p) { return POINT{p.x - m_left, p.y - m_top}; };
        // Ends and controls are passed on only in pairs. The arrays below are filled in either
        // case, so for a missing point they hold no usable place and must not be handed over.
        const bool withEnds = IsSet(slur.startPlacement) && IsSet(slur.endPlacement);
        const bool withControls = IsSet(slur.startControl) && IsSet(slur.endControl);
        const POINT ends[2] = {staffPoint(slur.startPlacement), staffPoint(slur.endPlacement)};
        const POINT controls[2] = {staffPoint(slur.startControl), staffPoint(slur.endControl)};
        // A slur that cannot be shaped is taken out again, so that no mark without a curve stays
        // in the staff.
        if (ShapeSlur(m_score, start, end, staffArea, slur.direction, withEnds ? ends : nullptr,
                      withControls ? controls : nullptr) < 0) {
            EmfDeleteMarkAtPoint(data, MarkAtOffset(start), kTypeSlur, 0);
        }
    }
    m_slurs.clear();
}

}  // namespace lyr

namespace lyr {

namespace {

constexpr std::uint8_t kTagFont = 13, kTagStaffName = 41, kTagLyricKind = 33, kTagWidth = 48, kTagHeight = 17;
constexpr int kFermataShape = 8;
constexpr int kTrillShape = 7, kLongTrillShape = 10;

}  // namespace

// Vertical placement 1 is above and 2 is below. Any other value, or no tag, leaves the choice to
// the caller's otherwise.
bool NiffStaffContent::Above(const NiffChunk& chunk, bool otherwise) const {
    const int vertical = m_reader.FindTag(chunk, nifftag::kLogicalPlacement, 2).U8(1).value_or(0);
    return vertical == 1 || vertical == 2 ? vertical == 1 : otherwise;
}

// Looks at the one chunk right behind the ornament. It counts only if it is an accidental anchored
// to an ornament; 0 means no accidental.
int NiffStaffContent::OrnamentAccidental(const NiffChunk& ornament) const {
    const NiffChunk next = m_reader.NextChild(m_staff.list, ornament);
    if (next.id != NiffId("acdl") || !AnchoredTo(next, "ornm")) return 0;
    return next.U8(0).value_or(0);
}

// Each shape from 1 to 4 has two bits of stem byte 21, the fermata the two lowest of byte 25. The
// upper bit says the mark is there, the lower that it is below: shape 3 is 0x20 above and 0x30
// below. The other marks in the byte are kept.
void NiffStaffContent::AddArticulation(Walk& walk, const NiffChunk& chunk) {
    std::uint8_t* stem = RecordAt(walk.stem);
    if (!stem) return;
    const int shape = chunk.I16(0).value_or(0);
    // Unless the file says otherwise a fermata goes above, and any other mark goes to the side
    // away from the stem.
    const bool below = !Above(chunk, shape == kFermataShape || (stem[18] & rec::stem::kStemDown) != 0);
    switch (shape) {
        case 1: stem[21] = static_cast<std::uint8_t>((stem[21] & ~0x03) | (below ? 0x03 : 0x02)); break;
        case 2: stem[21] = static_cast<std::uint8_t>((stem[21] & ~0x0C) | (below ? 0x0C : 0x08)); break;
        case 3: stem[21] = static_cast<std::uint8_t>((stem[21] & ~0x30) | (below ? 0x30 : 0x20)); break;
        case 4: stem[21] = static_cast<std::uint8_t>((stem[21] & ~0xC0) | (below ? 0xC0 : 0x80)); break;
        case kFermataShape: stem[25] = static_cast<std::uint8_t>((stem[25] & ~0x03) | (below ? 0x03 : 0x02)); break;
        default: return;
    }
    walk.dirty = true;
}

// Writes shapes 1, 2 and 5 into a stem byte of their own. The two trill shapes are passed to
// AddTrill before the invisible test below, which therefore does not apply to them.
void NiffStaffContent::AddOrnament(Walk& walk, const NiffChunk& chunk) {
    std::uint8_t* stem = RecordAt(walk.stem);
    if (!stem) return;
    const int shape = chunk.I16(0).value_or(0);
    std::size_t byte = 0;
    switch (shape) {
        case 1: byte = 22; break;
        case 2: byte = 23; break;
        case 5: byte = 24; break;
        case kTrillShape:
        case kLongTrillShape: AddTrill(walk.stem, chunk); return;
        default: return;
    }
    if (Has(chunk, kTagInvisible)) return;
    const int sign = OrnamentAccidental(chunk);
    const int accidental = sign == 2 ? 0x04 : sign == 3 ? 0x08 : sign == 4 ? 0x02 : 0;
    const bool above = Above(chunk, (stem[18] & rec::stem::kStemDown) != 0);
    // 0x80 says the ornament is there and 0x40 that it is below; the accidental's bit is added. An
    // accidental of 3 gives 0x88 above and 0xC8 below.
    stem[byte] = static_cast<std::uint8_t>((above ? 0x80 : 0xC0) | accidental);
    walk.dirty = true;
}

// Takes the next syllable of the text for this chord and writes it into the chord's lyric line for
// its verse. An empty syllable leaves the chord's lyrics as they are.
void NiffStaffContent::AddLyric(Walk& walk, const NiffChunk& chunk) {
    if (walk.chord < 0) return;
    const bool wide = m_reader.WideOffsets();
    const std::string text = m_reader.GetString(m_reader.StringOffsetAt(chunk, 0));
    // NIFF numbers verses from 1; the chord's lyric lines from 0.
    const int verse = std::max(chunk.U8(wide ? 4 : 2).value_or(0) - 1, 0);
    // Texts joined with "\-" go one syllable a chord: under their ID, or else their verse
    // (a negative ID, as a continuation without one is written, is none).
    const int id = m_reader.FindTag(chunk, nifftag::kId, 2).I16(0).value_or(-1);
    // Keys made from verses are negative and so cannot meet a real ID: verse 0 gives -1, verse 2
    // gives -3.
    const int key = id >= 0 ? id : -1 - verse;
    bool last = true;
    const std::string syllable = m_state.lyrics.TakeSyllable(key, text, last);
    if (syllable.empty()) return;
    const bool second = m_reader.FindTag(chunk, kTagLyricKind, 2).U8(1).value_or(0) == 1;
    // The line's one-character code tells the first kind of lyric (13 or 14) from the second (29
    // or 30); the higher of each pair means that more syllables follow.
    const char code[2] = {static_cast<char>(second ? (last ? 29 : 30) : (last ? 13 : 14)), 0};
    CVrteElement element(&m_score, kEditRow, walk.chord);
    const char* current = element.GetLyric();
    CStringItem item{std::string(current ? current : "")};
    if (verse > 7) CTextBlock::AppendLine(item, syllable.c_str(), code);
    else CTextBlock::ReplaceLine(item, verse, syllable.c_str(), code);
    element.SetLyric(item.m_text.c_str());
}

// ---- Staff symbols ----

POINT NiffStaffContent::SymbolPoint(const NiffChunk& chunk, POINT slice, int fallbackY, bool* placed) const {
    // Gives a symbol's page point from its time-slice and placement. A symbol without a placement
    // takes fallbackY, in file units from the staff's top line, so negative values lie above the
    // staff; the slice's own y is then not used.
    bool present = false;
    const POINT at = Placement(chunk, &present);
    if (placed) *placed = present;
    const POINT point = present ? POINT{slice.x + at.x, slice.y + at.y} : POINT{slice.x, fallbackY};
    return POINT{PageX(point.x), m_top + m_map.Y(point.y)};
}

// Walks the staff once more for the symbols that hang on a time-slice. It has to run after the
// chords are in, because hairpins bind to the chords found in the stream.
void NiffStaffContent::ConvertSymbols() {
    // The symbols that take only their chunk and time-slice.
    using Converter = void (NiffStaffContent::*)(const NiffChunk&, POINT);
    // The rest and artc chunks also pass through ConvertChords, so their converters here see the
    // same chunks a second time.
    static constexpr std::pair<std::uint32_t, Converter> kConverters[] = {
        {NiffId("hrpn"), &NiffStaffContent::AddHairpin},    {NiffId("octv"), &NiffStaffContent::AddOctaveSign},
        {NiffId("text"), &NiffStaffContent::AddText},       {NiffId("tmpo"), &NiffStaffContent::AddTempo},
        {NiffId("pdlp"), &NiffStaffContent::AddPianoPedal}, {NiffId("rest"), &NiffStaffContent::AddBreath},
        {NiffId("artc"), &NiffStaffContent::AddBowing},     {NiffId("fing"), &NiffStaffContent::AddFingering},
        {NiffId("gtgr"), &NiffStaffContent::AddGuitarGrid}, {NiffId("chrd"), &NiffStaffContent::AddChordSymbol},
    };
    const int height = m_staff.rect.bottom - m_staff.rect.top;
    int measure = 0;
    POINT slice{};
    ForEachChunk([&](const NiffChunk& chunk) {
        const std::uint32_t id = chunk.id;
        if (id == NiffId("tmsl")) {
            const POINT at = Placement(chunk);
            if (chunk.U8(0).value_or(0) == kNiffMeasureStart) {
                measure += at.x;
                slice.x = measure;
            } else {
                slice.x = measure + at.x;
            }
            slice.y = at.y;
        } else if (id == NiffId("dynm")) {
            // An unplaced dynamic stands a quarter of the staff's height above the top line, a
            // repeat sign half of it.
            PlaceSign(chunk, slice, -height / 4, NiffDynamic(chunk.U8(0).value_or(0)), EmfInsertDynamic, LayoutDynamic);
        } else if (id == NiffId("rept")) {
            PlaceSign(chunk, slice, -height / 2, NiffRepeatSign(chunk.I16(0).value_or(0)), EmfInsertRepeatSign,
                      LayoutRepeatSign);
        } else {
            for (const auto& [type, convert] : kConverters) {
                if (id == type) (this->*convert)(chunk, slice);
            }
        }
    });
    // A pedal's nodes are spread over several time-slices, so the lines are made only after the
    // last chunk has been seen.
    m_pedals.CreatePedals(m_score);
}

// The steps shared by dynamics and repeat signs: insert at the point, lay out, then set the hidden
// bit. A code of 0 means there is no sign for the chunk, and nothing is inserted.
void NiffStaffContent::PlaceSign(const NiffChunk& chunk, POINT slice, int fallbackY, int code,
                                 int (*insert)(ScoreData, std::int32_t, int), int (*layOut)(CEMFScore&, int)) {
    if (code == 0) return;
    const POINT point = SymbolPoint(chunk, slice, fallbackY);
    const int offset = insert(m_score.GetData(), PackStaffPoint(point.x, point.y), code) & 0xFFFF;
    if (offset == kFailed) return;
    layOut(m_score, offset);
    SetHidden(RecordAt(offset), Has(chunk, kTagInvisible));
}

void NiffStaffContent::AddHairpin(const NiffChunk& chunk, POINT slice) {
    bool placed = false;
    const POINT start = SymbolPoint(chunk, slice, 0, &placed);
    const NiffTag width = m_reader.FindTag(chunk, kTagWidth, 2), height = m_reader.FindTag(chunk, kTagHeight, 2);
    if (!placed || !width || !height) return;  // an end node, or one without its extent
    // The height may be negative, as InsertBoundMark orders the corners. The width should not be:
    // the test below takes start.x as the left side. A hairpin from 100 to 200 binds a chord at
    // 190 to 210, but not one at 205 to 220.
    const POINT end{start.x + m_map.X(width.I16(0).value_or(0)), start.y + m_map.Y(height.I16(0).value_or(0))};
    // A hairpin binds to the chords it spans.
    const std::int32_t span = InsertBoundMark(
        kTypeDyna, RECT{start.x, start.y, end.x, end.y}, chunk.U8(0).value_or(0) == 1 ? 2 : 1, true,
        [&](const CShortRect& box) { return box.left + m_left <= end.x && box.right + m_left >= start.x; });
    if (span == -1) return;
    // The hairpin has a record at each end, and both must carry the same hidden bit.
    for (const int offset : {span & 0xFFFF, static_cast<int>(static_cast<std::uint32_t>(span) >> 16)}) {
        SetHidden(RecordAt(offset), Has(chunk, kTagInvisible));
    }
}

void NiffStaffContent::AddOctaveSign(const NiffChunk& chunk, POINT slice) {
    bool placed = false;
    const NiffTag width = m_reader.FindTag(chunk, kTagWidth, 2);
    if (chunk.U8(0).value_or(0) == 0) return;
    const POINT at = SymbolPoint(chunk, slice, 0, &placed);
    if (!placed || !width) return;
    // The box stands on the symbol's point, is half a staff height tall and as wide as the file
    // says.
    const RECT rect{at.x, at.y - m_height / 2, at.x + m_map.X(width.I16(0).value_or(0)), at.y};
    const int kind = chunk.U8(1).value_or(0) == 1 ? 0x1000 : 0x2000;
    const int offset = CSpannerGroup::CSpannerGroupForScore(&m_score, kEditRow).Insert(tag::kAll8, kind, 0, &rect);
    if (offset >= 0) SetHidden(RecordAt(offset), Has(chunk, kTagInvisible));
}

void NiffStaffContent::AddText(const NiffChunk& chunk, POINT slice) {
    const std::string text = m_reader.GetString(m_reader.StringOffsetAt(chunk, 0));
    // A text marked as the staff's name goes to the staff itself and puts no text item on the
    // page, even when it is empty.
    if (Has(chunk, kTagStaffName)) {
        SetStaffName(text);
        return;
    }
    if (text.empty()) return;
    bool placed = false;
    const int height = m_staff.rect.bottom - m_staff.rect.top;
    const POINT point = SymbolPoint(chunk, slice, -height / 4, &placed);
    const bool invisible = Has(chunk, kTagInvisible);
    // An invisible text is kept only if the file gives it a place.
    if (!placed && invisible) return;
    CTextElement element(&m_score, kEditRow, 0);
    // The starting box has its lower left corner at the point. With a staff height of 64 it is 64
    // wide and 32 tall.
    const RECT box{point.x, point.y - m_height / 2, point.x + m_height, point.y};
    // A text item holds its lines as runs: the file's text becomes the first.
    std::string runs = text;
    CTextBlock::WriteStyleRun(&runs, 0, nullptr);
    if (element.InsertText(box, runs.c_str()) <= 0) return;
    const NiffTag font = m_reader.FindTag(chunk, kTagFont, 2);
    const int index = font ? font.I16(0).value_or(0) : -1;
    int style = 0;
    // The font number is an index into the import's font map. No font tag, no map, a number
    // outside the map or a negative entry in it all lead to style 0.
    if (m_state.fontMap && index >= 0 && index < static_cast<int>(m_state.fontMap->size())) {
        style = std::max((*m_state.fontMap)[static_cast<std::size_t>(index)], 0);
    }
    element.SetStyle(style);
    if (std::uint8_t* record = element.GetData()) SetHidden(record, invisible);
}

}  // namespace lyr
