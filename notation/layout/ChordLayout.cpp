/*
 * Computes a chord's box and the placing of what hangs on it, and relays the chords of a whole
 * row. LayoutChord first sets each stem's own box, then lets stems of several voices settle
 * together, and after that has ChordBoxPass gather the widened boxes, note counts and accidental
 * candidates. Accidentals are arranged once the chord's left edge is known, and the arpeggio is
 * adjusted last from the counts. RelayoutRowChords runs this over the chosen chords, collects the
 * boxes of chords under each slur on the way, and reshapes the affected slurs after the walk.
 */
#include "notation/layout/ChordLayout.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "model/elements/ArpeggioElement.h"
#include "model/elements/ChordElements.h"
#include "model/elements/RecordAccess.h"
#include "model/elements/RowKeeper.h"
#include "notation/layout/NotationServices.h"
#include "notation/layout/ElementGeometry.h"
#include "notation/layout/NotePlacement.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolLookup.h"
#include "notation/layout/SymbolMetrics.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "model/score/EMFScore.h"

namespace lyr {

namespace {

// In this mode LayoutChord skips the joint layout of several stems, and AddStem skips the beam and
// tuplet layouts.
constexpr int kRecognitionMode = 5;
constexpr int kStemSize = 36;
constexpr int kNoteSize = 18;
// A tuplet member follows its stem within this many bytes of the stream.
constexpr int kTupletReach = 60;

// Accidental codes (0x04 added: in parentheses) and their glyphs.
constexpr std::uint16_t kAccidentalKeys[] = {128, 192, 32, 48, 8, 132, 196, 36, 52, 12, 0};
// Glyphs pair with the keys by position, so the three tables must keep one order. Code 32 is the
// third key and gives 35, or 97 for grace notes; 36 is the eighth and gives 36, or 102.
constexpr std::uint16_t kNormalAccidental[] = {31, 33, 35, 37, 39, 32, 34, 36, 38, 40};
constexpr std::uint16_t kGraceAccidental[] = {95, 96, 97, 98, 99, 100, 101, 102, 103, 104};
constexpr const std::uint16_t* kNormalAccidentals[] = {kAccidentalKeys, kNormalAccidental, nullptr};
constexpr const std::uint16_t* kGraceAccidentals[] = {kAccidentalKeys, kGraceAccidental, nullptr};

// Inside out, so that uniting the first rectangle yields exactly that rectangle.
RECT EmptyBounds() { return RECT{INT_MAX, INT_MAX, INT_MIN, INT_MIN}; }
// Looks at the width alone; a rectangle of zero width is not empty.
bool IsEmptyBounds(const RECT& r) { return r.left > r.right; }
void Unite(RECT& into, const RECT& r) {
    into.left = std::min(into.left, r.left);
    into.top = std::min(into.top, r.top);
    into.right = std::max(into.right, r.right);
    into.bottom = std::max(into.bottom, r.bottom);
}

}  // namespace

// These are the glyphs of codes 32 and 48 and their parenthesised forms 36 and 52, in both sizes.
// A change to the accidental tables has to be matched here, or layout and drawing stop raising
// them.
bool IsRaisedFlatGlyph(int glyph) {
    return (glyph >= 35 && glyph <= 38) || glyph == 97 || glyph == 98 || glyph == 102 || glyph == 103;
}

// Answers -1 for a code that is not in the table; callers test for code 0, no accidental,
// themselves.
int AccidentalGlyph(int code, bool grace) {
    std::int32_t glyph = 0;
    if (LookupColumn(code, grace ? kGraceAccidentals : kNormalAccidentals, &glyph) < 0) return -1;
    return glyph;
}

// The stems' boxes widened by their marks, dots and heads, the accidental
// candidates of their notes, and the beam and tuplet follow-ups.
namespace {

struct StemCounts {
    int stems = 0;
    int arpeggioStems = 0;
    // Overwritten by each covered stem, so it describes a particular stem just when arpeggioStems
    // is 1, which is how KeepArpeggio reads it.
    int lastArpeggioNotes = 0;
    int singleNoteStems = 0;
    int notes = 0;
};

// Expects the stem boxes to be final. Counts and candidates build up over the AddStem calls, and
// the candidates hold pointers to the note records, which must stay in place until the accidentals
// are arranged.
class ChordBoxPass {
public:
    ChordBoxPass(CEMFScore* score, int row, int chord, bool grace, int mode, const CStaffGeometry& geometry)
        : m_score(score), m_row(row), m_chord(chord), m_grace(grace), m_mode(mode), m_geometry(geometry) {}

    // Widens a copy of the stem's box by what is drawn around it and unites that copy with the
    // chord's box; the widening is not written to the stem.
    void AddStem(int stemOffset, RECT& chordBox) {
        CStemElement handle(m_score, m_row, stemOffset);
        std::uint8_t* stem = handle.GetStem();
        if (!stem) return;
        const RecordSpan bytes(stem, kStemSize);
        const int noteCount = StemNoteCount(bytes);
        ++m_counts.stems;
        m_counts.notes += noteCount;
        if (GetField(bytes, rec::stem::kArpeggio) & rec::stem::kCoveredByArpeggio) {
            ++m_counts.arpeggioStems;
            m_counts.lastArpeggioNotes = noteCount;
        }
        if (noteCount == 1) ++m_counts.singleNoteStems;

        const int H = m_geometry.m_nHeight;
        const int s = m_geometry.m_nSpacing;
        const CShortRect stemBox = RecordBox(bytes);
        RECT box{stemBox.left, stemBox.top, stemBox.right, stemBox.bottom};
        bool marks = false;
        // A mark in any of these five bytes reserves a spacing on each side and four above and
        // below, whichever mark it is. With a spacing of 24 that is 24 and 96.
        for (int b = 21; b <= 25; ++b) marks = marks || stem[b] != 0;
        if (marks) {
            box.left -= s;
            box.right += s;
            box.top -= 4 * s;
            box.bottom += 4 * s;
        }
        // These bits need room outside the staff, wherever the stem lies: for height 96 and
        // spacing 24 the box reaches at least from -48 to 144.
        if (stem[25] & 0x03) {
            box.top = std::min(box.top, -2 * s);
            box.bottom = std::max(box.bottom, H + 2 * s);
        }
        const int dots = stem[17] & 0x0F;
        const int E = (H * 16 + 50) / 100;
        // The same 10 and 16 percent that drawing uses for dots. For height 96, E is 15 and the
        // first term 10, so two dots give B = 40.
        const int B = (H * 10 + 50) / 100 + E * dots;
        if (dots > 0) {
            box.top = std::min(box.top, static_cast<int>(stemBox.top) - E);
            box.bottom = std::max(box.bottom, static_cast<int>(stemBox.bottom) + E);
        }
        if (noteCount > 0) {
            // -1 tells AddHeads that there are no dots to make room for.
            AddHeads(handle, bytes, dots > 0 ? B : -1, box);
        } else {
            // A rest is widened even without dots, by the first term of B: 10 for height 96.
            box.right += B;
        }
        Unite(chordBox, box);

        if (m_mode == kRecognitionMode) return;
        if (StemBeamFollows(bytes)) NotationCalls().LayoutBeam(m_score, m_row, stemOffset, m_mode);
        const int tuplet = TupletAfter(stemOffset);
        if (tuplet >= 0) {
            NotationCalls().LayoutTuplet(m_score, m_row, tuplet);
            NotationCalls().LayoutRowTuplets(m_score, m_row);
        }
    }

    const StemCounts& Counts() const { return m_counts; }
    std::vector<AccidentalCandidate>& Candidates() { return m_candidates; }

private:
    // Works in two rounds, because an accidental is placed from the leftmost head of the whole
    // stem, which is not known until every head has been measured.
    void AddHeads(CStemElement& handle, RecordBytes stem, int dotSpace, RECT& box) {
        const SymbolMetrics metrics(&m_geometry);
        const HeadGlyphs glyphs = ElementGeometryHooks().NoteGlyphs(GetField(stem, rec::stem::kDuration), m_grace);
        const SIZE head = metrics.GlyphSize(glyphs.head);
        const int headX = StemAnchorX(stem, head.cx, nullptr);
        // The number of line intervals, held at 1 or more so that a staff of one line does not
        // divide by zero.
        const int lines = std::max(m_geometry.m_nLines - 1, 1);
        const int H = m_geometry.m_nHeight;
        struct Placed {
            std::uint8_t* note;
            RECT rect;
        };
        std::vector<Placed> placed;
        RECT heads = EmptyBounds();
        for (std::uint8_t* note = handle.NextNote(0); note; note = handle.NextNote(0x7FFF)) {
            const RecordSpan bytes(note, kNoteSize);
            const int step = GetField(bytes, rec::note::kStep);
            // A line interval is two steps, and adding `lines` rounds the division: five lines,
            // height 96 and step 132 give (384 + 4) / 8 = 48. The bottom follows once the top is
            // known.
            RECT rect{headX, ((136 - step) * H + lines) / (2 * lines), headX + head.cx, 0};
            rect.bottom = rect.top + head.cy;
            lyr::NoteheadRect(bytes, glyphs.head, &rect, metrics);
            Unite(heads, rect);
            placed.push_back({note, rect});
        }
        if (IsEmptyBounds(heads)) return;
        if (dotSpace >= 0) box.right = std::max(box.right, heads.right + dotSpace);
        for (const Placed& p : placed) {
            const int glyph = AccidentalGlyph(p.note[12], m_grace);
            if (p.note[12] == 0 || glyph < 0) continue;
            const SIZE size = metrics.GlyphSize(glyph);
            const int h = size.cy;
            const int w = size.cx;
            RECT rect{};
            // Leaves a unit free before the heads and a sixth of a spacing on the far side. Heads
            // at 100, unit 2, width 20 and spacing 24 give a left of 74 and a right of 98.
            rect.left = heads.left - m_geometry.m_nUnit - w - m_geometry.m_nSpacing / 6;
            rect.right = heads.left + size.cx - m_geometry.m_nUnit - w;
            rect.top = (p.rect.top + p.rect.bottom - h) / 2;
            // The same raise as in drawing, so that the space reserved matches the glyph drawn.
            if (IsRaisedFlatGlyph(glyph)) rect.top -= h / 4;
            rect.bottom = rect.top + size.cy;
            m_candidates.push_back({p.note, rect, StemRecordX(stem)});
        }
    }

    // The number of the tuplet whose member follows the stem within reach, -1.
    int TupletAfter(int stemOffset) {
        CScoreElement walk(m_score, m_row, stemOffset);
        // The distance counts from the stem's own start, so its 36 bytes use up part of the reach.
        // The first tuplet or member record met decides.
        for (int at = walk.Next(); at >= 0 && at - stemOffset <= kTupletReach; at = walk.Next()) {
            const std::uint8_t* record = walk.GetData();
            if (!record) break;
            const std::uint32_t tag = RecordTag(record);
            if (tag == tag::kTupl) return GetField(RecordBytes(record, 18), rec::tupl::kTupletId);
            if (tag == tag::kTupMember) return GetField(RecordBytes(record, 16), rec::tupMember::kTupletId);
        }
        return -1;
    }

    CEMFScore* m_score;
    int m_row;
    int m_chord;
    bool m_grace;
    int m_mode;
    const CStaffGeometry& m_geometry;
    StemCounts m_counts;
    std::vector<AccidentalCandidate> m_candidates;
};

// Keeps the chord's arpeggio in step with the stems it covers; a selected
// arpeggio is left alone.
void KeepArpeggio(CEMFScore* score, int row, int chord, const StemCounts& counts) {
    CVrteElement handle(score, row, chord);
    CArpeggioElement arpeggio;
    if (!handle.FindArpeggio(&arpeggio) || !arpeggio.GetArpeggio()) return;
    // Checked before any branch, so that neither an update nor a deletion touches an arpeggio the
    // user has selected.
    if (IsRecordSelected(RecordBytes(arpeggio.GetData(), 24))) return;
    const bool singleNote = counts.stems == 1 && counts.notes == 1;
    if (counts.arpeggioStems == 0 || singleNote) {
        // A chord without notes, holding just rests, keeps its arpeggio unchanged.
        if (counts.notes == 0 && !singleNote) return;
        // A single note can still belong to an arpeggio that runs over several staves, so that one
        // is updated and not removed.
        if (singleNote && arpeggio.SpansStaves()) {
            arpeggio.Update(arpeggio.GetStyle());
            return;
        }
        // An arpeggio that is not on one staff is deleted only if DetachStaff succeeds.
        if (arpeggio.IsOneStaff() || arpeggio.DetachStaff()) arpeggio.DeleteRecord();
        return;
    }
    // One covered stem with one note leaves nothing to roll on a single staff, even if the chord
    // has other stems.
    if (arpeggio.IsOneStaff() && counts.arpeggioStems == 1 && counts.lastArpeggioNotes == 1) {
        arpeggio.DeleteRecord();
    } else {
        arpeggio.Update(arpeggio.GetStyle());
    }
}

}  // namespace

// Answers the chord's offset, or -1 when the geometry, the record or a first stem cannot be had.
int LayoutChord(CEMFScore* score, int offset, int mode, int row, int arrangement) {
    if (!score || offset < 0) return -1;
    CStaffGeometry geometry;
    if (!geometry.Init(score, row, nullptr)) return -1;
    CVrteElement chord(score, row, offset);
    std::uint8_t* record = chord.GetChordRecord();
    if (!record) return -1;
    const bool grace = chord.IsGrace();
    const RecordSpan chordBytes(record, CVrteElement::kSize);
    // The old box and anchor are cleared before the stems are looked at, so a chord without stems
    // fails with a zero box rather than a stale one.
    SetRecordBoxValues(chordBytes, 0, 0, 0, 0);
    SetField(chordBytes, rec::hdr::kAnchor, 0);
    if (chord.NextVoiceStem(0) < 0) return -1;

    for (int stem = chord.NextVoiceStem(0); stem >= 0; stem = chord.NextVoiceStem(0x7FFF)) {
        CStemElement handle(score, row, stem);
        const std::uint8_t* bytes = handle.GetStem();
        // Each stem is laid out again at the x it already has; this step does not choose a new
        // one.
        if (bytes) handle.LayoutStemBox(StemRecordX(RecordBytes(bytes, kStemSize)), mode, offset, arrangement);
    }
    // Stems of several voices are settled together after each has its own box and before those
    // boxes are gathered, so the chord's box sees the settled result.
    if (mode != kRecognitionMode && (GetField(chordBytes, rec::vrte::kStemCount) & 0x0F) > 1) {
        RowKeeper keep(score, row);
        chord.LayoutVoiceStems(mode, arrangement);
    }

    RECT box = EmptyBounds();
    ChordBoxPass pass(score, row, offset, grace, mode, geometry);
    for (int stem = chord.NextVoiceStem(0); stem >= 0; stem = chord.NextVoiceStem(0x7FFF)) pass.AddStem(stem, box);
    if (!pass.Candidates().empty()) {
        // Arranged in one go for the whole chord, since accidentals of different stems share the
        // space to the left of box.left. Their rectangle then widens the chord's box.
        const RECT accidentals = NotationCalls().ArrangeAccidentals(pass.Candidates(), box.left);
        Unite(box, accidentals);
    }
    // The record is fetched afresh after the layout calls instead of trusting the earlier pointer.
    // If no box was gathered, the zero box stays.
    record = chord.GetChordRecord();
    if (record && !IsEmptyBounds(box)) SetRecordBox(RecordSpan(record, CVrteElement::kSize), box);
    // Comes last because it needs the counts of every stem and may delete a record.
    KeepArpeggio(score, row, offset, pass.Counts());
    return offset;
}

}  // namespace lyr

namespace lyr {

namespace {

// A slur open on the row while its chords are laid out.
struct TrackedSlur {
    int number = 0;
    int start = 0;
    // -1 while the slur's end has not been met; it is passed on like that if the row has none.
    int end = -1;
    RECT box{};
    int direction = 0;
    bool reshape = false;
    // Needed because `box` starts as zeros, which Unite would take for a real rectangle at the
    // origin.
    bool firstBox = true;
};

// The sign of a cross product tells on which side of the line from the first to the last point the
// middle one lies. Points (0, 0), (50, -20), (100, 0) give 2000 and so -1; a middle y of 20 gives
// 1, and a straight line -1. The 64-bit values keep the products from overflowing.
int SlurDirection(RecordBytes slur) {
    auto at = [&](std::uint8_t offset) { return GetField(slur, RecordField{offset, 2, true}); };
    const long long x0 = at(22), y0 = at(24), x1 = at(26), y1 = at(28), x2 = at(34), y2 = at(36);
    return (y2 - y0) * (x1 - x0) - (y1 - y0) * (x2 - x0) < 0 ? 1 : -1;
}

}  // namespace

// Answers the number of chords laid out, or 0xFFFF on failure; chords laid out before the failure
// keep their new layout.
int RelayoutRowChords(CEMFScore* score, int all, int mode, int arrangement) {
    if (!score) return 0xFFFF;
    const int first = EmfCurRecordOffset(score->GetData(), kEditRow);
    if (first < 0) return 0xFFFF;
    // A growable list: every slur of the row is tracked, however many.
    std::vector<TrackedSlur> slurs;
    int laid = 0;
    CScoreElement walk(score, 0, first);
    for (int at = first; at >= 0; at = walk.Next()) {
        const std::uint8_t* record = walk.GetData();
        if (!record) break;
        const std::uint32_t tag = RecordTag(record);
        if (tag == tag::kSend) break;
        if (tag == tag::kVrte || tag == tag::kGrcn) {
            const bool chosen = all != 0 || IsRecordSelected(RecordBytes(record, CVrteElement::kSize));
            if (chosen) {
                if (LayoutChord(score, at, mode, 0, arrangement) < 0) return 0xFFFF;
                ++laid;
            }
            CScoreElement chord(score, 0, at);
            // Read again after the layout to get the new box. Chords that were not chosen are read
            // too, because a slur must clear every chord under it.
            const std::uint8_t* laidOut = chord.GetData();
            if (!laidOut) return 0xFFFF;
            const CShortRect b = RecordBox(RecordBytes(laidOut, CVrteElement::kSize));
            const RECT box{b.left, b.top, b.right, b.bottom};
            for (TrackedSlur& slur : slurs) {
                // Skips slurs that ended before this chord. A slur from 100 to 400 takes in a
                // chord at 250 but not one at 450.
                if (slur.start >= at || (slur.end >= 0 && slur.end <= at)) continue;
                // One chosen chord is enough to have the slur reshaped; a slur over unchosen
                // chords keeps its shape.
                if (chosen) slur.reshape = true;
                if (slur.firstBox) {
                    slur.box = box;
                    slur.firstBox = false;
                } else {
                    Unite(slur.box, box);
                }
            }
        } else if (tag == tag::kSlur) {
            const RecordBytes bytes(record, record[4]);
            // The direction is taken from the slur's present points, before any reshaping, so that
            // ShapeSlur can be told which way it curved.
            slurs.push_back({bytes[16], at, -1, RECT{}, SlurDirection(bytes), false, true});
        } else if (tag == tag::kSluEnd) {
            for (TrackedSlur& slur : slurs) {
                // Testing for an open slur lets a number be used again later in the row without
                // changing the end of the earlier slur.
                if (slur.end < 0 && slur.number == record[16]) slur.end = at;
            }
        }
        // Laying out a chord works on the same row, so the walk is put back on this record before
        // Next goes on.
        walk.SetOffset(at);
    }
    // Shaping waits until the walk is over, when each slur's end and the joint box of its chords
    // are known.
    for (const TrackedSlur& slur : slurs) {
        if (slur.reshape && !NotationCalls().ShapeSlur(score, slur.start, slur.end, slur.box, slur.direction)) {
            return 0xFFFF;
        }
    }
    return laid & 0xFFFF;
}

}  // namespace lyr
