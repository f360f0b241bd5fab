// Writing ties and slurs: each curve is classified against the notes
// already written on its staff. Two notes of one pitch at its ends make a
// tie; anything else becomes a slur pair over the chords under it, shaped by
// notation editing, or nothing.

#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "model/score/EditModeBits.h"
#include "model/score/OpenScores.h"
#include "store/blocks/PageScale.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/CurveFinder.h"
#include "recognition/localizer/CandidateList.h"
#include "recognition/localizer/LocRect.h"
#include "recognition/localizer/PageStaffSeek.h"
#include "recognition/localizer/RecognitionHooks.h"
#include "store/blocks/BlockLayouts.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/edits/MarksAtPoint.h"
#include "store/hooks/ScoreApiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {
namespace {

// One note as the tie search sees it. Position is on the scale of StaffPositionAt, and a ties
// value of 16 or more bars the note from starting another tie.
struct StaffNote {
    int offset = -1;
    int position = 0;
    int ties = 0;        // byte 11
    int accidental = 0;  // byte 12
};

// The box is moved from staff to page coordinates, so it can be compared directly with the traced
// ends of a curve.
struct StaffStem {
    int offset = -1;
    int x = 0;      // page x of the middle of its box
    int left = 0;   // page x of its box
    int right = 0;
    int voice = 0;  // byte 19, whole
    // Counts from 1, so the value equals the total for stems of the last chord.
    int chord = 0;  // the "vrte" chords counted up to it
    std::vector<StaffNote> notes;
};

// The stems of the cursor row's staff with their notes, in stream order;
// `chords` takes the number of "vrte" chords.
std::vector<StaffStem> ReadStaffStems(const StaffStreamView& view, const CShortRect& origin, int& chords) {
    std::vector<StaffStem> stems;
    chords = 0;
    const auto bytes = view.Stream();
    // Relies on stream order: a chord raises the count before its stem is read, and notes go to
    // the stem read last. Notes ahead of the first stem are ignored.
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        const std::uint32_t tag = view.TagAt(at);
        const auto record = bytes.subspan(static_cast<std::size_t>(at));
        if (tag == tag::kVrte) {
            ++chords;
        } else if (tag == tag::kStem) {
            const CShortRect box = view.BoxAt(at);
            StaffStem stem;
            stem.offset = at;
            stem.left = box.left + origin.left;
            stem.right = box.right + origin.left;
            stem.x = (box.left + box.right) / 2 + origin.left;
            stem.voice = GetField(record, rec::stem::kVoice);
            stem.chord = chords;
            stems.push_back(stem);
        } else if (tag == tag::kNote && !stems.empty()) {
            stems.back().notes.push_back(StaffNote{at, GetField(record, rec::note::kStep),
                                                   GetField(record, rec::note::kTies),
                                                   GetField(record, rec::note::kAccidental)});
        }
    }
    return stems;
}

// What the notes under a curve make of it.
enum class CurveUse { Nothing, Tie, Slur };

// Offsets into the staff stream, -1 where no note was found. A Slur may lack both, and a Tie with
// end -1 runs on past the last chord.
struct CurveNotes {
    CurveUse use = CurveUse::Slur;
    int start = -1;
    int end = -1;
};

bool OnStaffLine(const PageStaveEntry& stave, int x, int y, int near) {
    StaveSample lines;
    lines.m_nX = x;
    StaveLinesAtX(lines, stave);
    for (int line : lines.m_aY)
        if (std::abs(line - y) <= near) return true;
    return false;
}

// Looks for a start note near the left end, then for an end note of the same position near the
// right end. Distances across are page pixels, distances in pitch are staff positions. The result
// stays Slur unless the notes decide otherwise.
CurveNotes ClassifyCurve(const CCurveCandidate& c, const std::vector<StaffStem>& stems, int chords,
                         const PageStaveEntry& stave, int staffHeight, int position) {
    const int u = SnapDistance();
    const int height = staffHeight;
    // About one staff space plus a small margin: a height of 64 gives 16 + 2 = 18.
    const int d = (height + 2) / 4 + (height + 16) / 32;
    const bool onLine = OnStaffLine(stave, c.m_ptStart.x, c.m_ptStart.y, 3 * u / 4) ||
                        OnStaffLine(stave, c.m_ptEnd.x, c.m_ptEnd.y, 3 * u / 4);
    // An end lying on a staff line widens the search. With u at 1 and d at 18, reach is 26 off the
    // lines and 34 on them.
    const int reach = d + (onLine ? 16 : 8) * u;
    const int sx = c.m_ptStart.x;
    const int ex = c.m_ptEnd.x;
    // The window is lopsided, since a start note is expected at or before the curve's left end:
    // with the same numbers it runs only 10 to the right, or 13 on a line.
    const int windowRight = sx + (onLine ? 4 : 1) * u + d / 2;

    // The start note: the nearest note in the window (the later of equals),
    // else a note beside a tied one just before the curve.
    int best = 4;
    const StaffNote* start = nullptr;
    const StaffStem* startStem = nullptr;
    // Belongs to the first stem that offered a start, not to the one finally chosen; the
    // last-chord test at the end reads it.
    int firstStartChord = -1;
    const StaffNote* fallback = nullptr;
    const StaffStem* fallbackStem = nullptr;
    for (const StaffStem& stem : stems) {
        if (stem.x >= sx - reach && stem.x <= windowRight) {
            for (const StaffNote& note : stem.notes) {
                const int diff = std::abs(note.position - position);
                // best begins at 4 and shrinks, so a note up to 4 positions away qualifies, and an
                // equally near later note replaces the earlier one.
                if (note.ties < 16 && diff <= best) {
                    start = &note;
                    startStem = &stem;
                    best = diff;
                    if (firstStartChord < 0) firstStartChord = stem.chord;
                }
            }
        } else if (std::abs(stem.x - sx) < reach || stem.left < sx) {
            const bool tied = std::any_of(stem.notes.begin(), stem.notes.end(),
                                          [](const StaffNote& n) { return n.ties >= 16; });
            // A chord without a tied note breaks the link to earlier chords, so a fallback found
            // before it is given up.
            if (!tied) {
                fallback = nullptr;
                continue;
            }
            const StaffNote* nearest = nullptr;
            for (const StaffNote& note : stem.notes) {
                if (note.ties >= 16) continue;
                if (!nearest || std::abs(note.position - position) < std::abs(nearest->position - position))
                    nearest = &note;
            }
            // Strictly nearer than best, unlike the window test, so with best still at 4 a
            // fallback may be at most 3 positions off.
            if (nearest && std::abs(nearest->position - position) < best) {
                fallback = nearest;
                fallbackStem = &stem;
            }
        }
    }
    bool fromFallback = false;
    // The fallback counts only when the window gave no start at all.
    if (!start && fallback) {
        start = fallback;
        startStem = fallbackStem;
        fromFallback = true;
    }

    CurveNotes result;
    if (!start) {
        // Without a start note the curve is a slur, unless its near note on
        // the staff's first chord ends a tie from the system before.
        const StaffNote* remembered = nullptr;
        int rememberedChord = 0;
        for (const StaffStem& stem : stems) {
            // Only stems near the right end matter here; of several matching notes the last in the
            // stream is remembered.
            if (std::abs(stem.x - ex) >= reach) continue;
            for (const StaffNote& note : stem.notes) {
                if (std::abs(note.position - position) < 4) {
                    remembered = &note;
                    rememberedChord = stem.chord;
                }
            }
        }
        // The low four bits mark a tie arriving at the note, so writing the curve again would
        // double it.
        if (remembered && rememberedChord == 1 && (remembered->ties & 0x0F) != 0) result.use = CurveUse::Nothing;
        return result;
    }
    result.start = start->offset;
    // A curve taller than half the staff is too deep for a tie and remains a slur, with its start
    // note recorded.
    if (c.m_rcCurve.bottom - c.m_rcCurve.top > staffHeight / 2) return result;

    const StaffNote* end = nullptr;
    int endDistance = 0;
    // Counts later stems in the start's voice until an end is found, which lets the search
    // recognise the next stem of that voice.
    int sameVoice = 0;
    bool afterStart = false;
    for (const StaffStem& stem : stems) {
        if (&stem == startStem) {
            afterStart = true;
        } else if (afterStart && !end && stem.voice == startStem->voice) {
            ++sameVoice;
        }
        const int distance = std::abs(stem.x - ex);
        if (distance < reach) {
            for (const StaffNote& note : stem.notes) {
                // The same position is not enough: an accidental on the second note means a new
                // pitch, so the note cannot end a tie.
                if (note.position != start->position || note.accidental != 0) continue;
                // A nearer end found earlier is kept; at equal distance the later stem wins.
                if (end && endDistance < distance) break;
                end = &note;
                endDistance = distance;
            }
        } else if (!end && sameVoice == 1 && stem.right > ex) {
            // The curve may stop well short of the next note. While just one later stem of the
            // voice has been met, a matching note is taken beyond reach too, provided its stem box
            // extends past the curve's end.
            for (const StaffNote& note : stem.notes) {
                if (note.position == start->position && note.accidental == 0) {
                    end = &note;
                    endDistance = distance;
                    break;
                }
            }
        }
    }
    if (end) {
        result.end = end->offset;
        // The start's own stem can lie within reach of the right end on a short curve, so the
        // match may be the start note itself or an earlier one. Such a curve makes nothing.
        result.use = end->offset > start->offset ? CurveUse::Tie : CurveUse::Nothing;
        return result;
    }
    // A tie from the last chord runs on into the next system.
    if (fromFallback || firstStartChord >= chords) result.use = CurveUse::Tie;
    return result;
}

// The tie boxes of the chord zone tie pass (buffer 7): two tables of 500
// words, word 0 the end index, boxes of four words from word 4.
bool MeetsTieTable(const std::uint16_t* buffer, const RECT& box, int tolerance) {
    // Without a buffer there is nothing to collide with.
    if (!buffer) return false;
    for (int table = 0; table < 2; ++table) {
        const std::uint16_t* words = buffer + 500 * table;
        // The clamp keeps the reading inside its own table whatever word 0 holds. An end index of
        // 12 gives two boxes, at words 4 and 8.
        const int last = std::min<int>(words[0], 500);
        for (int i = 4; i + 4 <= last; i += 4) {
            // The words are stored unsigned; the casts bring back negative coordinates.
            const RECT entry{static_cast<std::int16_t>(words[i]), static_cast<std::int16_t>(words[i + 1]),
                             static_cast<std::int16_t>(words[i + 2]), static_cast<std::int16_t>(words[i + 3])};
            // Touching alone is not enough. The widths must also agree within the tolerance, so a
            // short tie beneath a long slur does not block it.
            if (BoxesTouch(entry, box) &&
                std::abs((entry.right - entry.left) - (box.right - box.left)) <= tolerance)
                return true;
        }
    }
    return false;
}

std::span<std::uint8_t> StaffStreamBytes(ScoreData data, int row) {
    const std::span<std::uint8_t> block = EmfCurrentStaffBlock(data, row);
    // An empty span makes the length checks of the callers fail, so nothing is read or written
    // past a short block.
    if (block.size() <= layout::staff::kStream) return {};
    return block.subspan(layout::staff::kStream);
}

void ClearStaffSelection(ScoreData data, int row) { EmfSetStaffSelection(EmfCurrentStaffBlock(data, row), 0); }

// Marks the chords under the search box selected; false (and nothing
// selected) when a chord whose stem points into the curve is as wide as it.
bool SelectChordsUnder(ScoreData data, int row, const CCurveCandidate& c, int searchLeft, int searchRight, int h) {
    const StaffStreamView view = EmfStaffStreamView(data, row);
    const std::span<std::uint8_t> bytes = StaffStreamBytes(data, row);
    const int curveWidth = c.m_rcCurve.right - c.m_rcCurve.left;
    for (int at = 0; at >= 0; at = view.NextElement(at)) {
        // The selection flag sits in byte 5, so six bytes must be there. An unknown or clipped
        // record undoes the selection made so far.
        if (!view.IsKnownAt(at) || static_cast<std::size_t>(at) + 6 > bytes.size()) {
            ClearStaffSelection(data, row);
            return false;
        }
        if (view.TagAt(at) != tag::kVrte) continue;
        const CShortRect box = view.BoxAt(at);
        // The box and the search limits are both relative to the staff; a chord that only touches
        // a limit still counts.
        if (box.right < searchLeft || box.left > searchRight) continue;
        const int next = view.NextRecord(at);
        if (next >= 0 && view.TagAt(next) == tag::kStem) {
            const int marks = GetField(bytes.subspan(static_cast<std::size_t>(next)), rec::stem::kFermataBow);
            // A cup is met by a stem with either of the two low bits set, an arch only by one with
            // the second bit.
            const bool intoCurve = c.m_bCup ? (marks & 3) != 0 : (marks & 2) != 0;
            if (intoCurve && box.right - box.left >= curveWidth) {
                ClearStaffSelection(data, row);
                return false;
            }
        }
        // Each selected chord moves the left limit out by half a staff height, so chords later in
        // the stream may lie further left. With h at 40, a limit of 100 becomes 80, then 60.
        searchLeft -= h / 2;
        bytes[static_cast<std::size_t>(at) + 5] |= rec::hdr::kRecordSelected;
    }
    // True also when no chord was marked. The marks stay set for the insertion, and the caller has
    // to clear them.
    return true;
}

// Gives one record of the slur pair its final box, staff-relative, and resets its anchor and
// voice. The stream is fetched afresh because the insertion came before. An offset outside the
// stream is ignored.
void SetSlurValues(ScoreData data, int row, int offset, const CShortRect& box) {
    const std::span<std::uint8_t> bytes = StaffStreamBytes(data, row);
    if (offset < 0 || static_cast<std::size_t>(offset) + 22 > bytes.size()) return;
    const std::span<std::uint8_t> record = bytes.subspan(static_cast<std::size_t>(offset));
    SetField(record, rec::hdr::kAnchor, 0);
    WriteRect16(record, rec::hdr::kBoxOffset, box);
    SetField(record, rec::curve::kVoice, -1);
}

}  // namespace

// Turns a page point into a staff position: 128 is the bottom line, and each half space upward
// adds one. An unknown stave gives 0 and height 0.
int StaffPositionAt(int x, int y, const PageStaveTable& staves, int stave, int& staffHeight) {
    staffHeight = 0;
    if (stave < 0 || stave >= std::min(staves.m_nStaves, kMaxPageStaves)) return 0;
    StaveSample lines;
    lines.m_nX = x;
    StaveLinesAtX(lines, staves.m_aEntries[stave]);
    staffHeight = lines.m_aY[4] - lines.m_aY[0];
    // The height spans four spaces, so an eighth of it is half a space; the lower bound of 1
    // prevents a division by zero.
    const int step = std::max((staffHeight + 4) / 8, 1);
    int distance = lines.m_aY[4] - y;
    // Integer division cuts toward zero, so half a step is added away from zero to round both ways
    // alike. With step 8, a point 20 above the bottom line gives 24 / 8 = 3, position 131; 20
    // below gives 125.
    distance += distance > 0 ? step / 2 : -(step / 2);
    return 128 + distance / step;
}

// Links a tie or, if slurFlag is not 0, inserts a slur; returns 1 when something was written and 0
// otherwise. Since m_nKind is settled even when nothing is written, a call with flag 0 also serves
// to classify the curve.
int CCurveCandidate::Write(ScoreData data, int row, const CCurveFinder& finder, int slurFlag) {
    m_nWritten = 0;
    // SeekPageStaff must succeed before any staff data is read, because the calls below work on
    // the staff it leaves current.
    if (IsHairpin() || !finder.Staves() || !SeekPageStaff(data, row, m_nStaff)) return 0;
    const PageStaveTable& staves = *finder.Staves();
    if (m_nStaff >= std::min(staves.m_nStaves, kMaxPageStaves)) return 0;
    const PageStaveEntry& stave = staves.m_aEntries[m_nStaff];
    const CShortRect origin = ReadRect16(EmfCurrentStaffBlock(data, row), layout::staff::kRect);

    int height = 0;
    const int position = StaffPositionAt(m_ptStart.x, m_ptStart.y, staves, m_nStaff, height);
    int chords = 0;
    const std::vector<StaffStem> stems = ReadStaffStems(EmfStaffStreamView(data, row), origin, chords);
    const CurveNotes notes = ClassifyCurve(*this, stems, chords, stave, height, position);
    // The kind is taken back to legato so that EnclosedBetweenTies does not count this curve as a
    // tie.
    if (notes.use == CurveUse::Nothing) {
        m_nKind = tool::kLegato;
        return 0;
    }
    if (notes.use == CurveUse::Tie) {
        m_nKind = tool::kTie;
        int out[3] = {-1, -1, -1};
        // A result of 0 means the link was not made. The curve then goes on to the slur part, with
        // its kind left as a tie.
        if (ScoreApiCalls().LinkStems(data, notes.start, notes.end, m_bCup ? 1 : -1, out) != 0) {
            m_nWritten = 1;
            return 1;
        }
    } else {
        m_nKind = tool::kLegato;
    }
    if (slurFlag == 0) return 0;

    // The slur pair over the chords under the curve, in the score's staff height.
    const int h = origin.bottom - origin.top;
    // A curve narrower than a quarter of the staff height is too small to span chords.
    if (m_rcCurve.right - m_rcCurve.left < h / 4) return 0;
    // The window reaches half a staff height to the left but only a quarter to the right. With h
    // at 40, a curve from 200 to 300 searches from 180 to 310, less the staff's left edge.
    const int searchLeft = m_rcCurve.left - origin.left - h / 4 - h / 4;
    const int searchRight = m_rcCurve.right - origin.left + h / 4;
    if (!SelectChordsUnder(data, row, *this, searchLeft, searchRight, h)) return 0;
    // The same widening as the search window, but in page coordinates, which the insertion box and
    // the tie table comparison use.
    RECT wide = m_rcCurve;
    wide.left -= h / 4 + h / 4;
    wide.right += h / 4;
    const TransferBuffers* buffers = finder.Buffers();
    const bool refused = MeetsTieTable(buffers ? (*buffers)[7] : nullptr, wide, h) || wide.left <= origin.left ||
                         wide.right - wide.left <= (h + 4) / 8;
    std::int32_t span = -1;
    // A refusal does not return at once, because the chords are already marked and the selection
    // must be cleared on this path too.
    if (!refused) {
        const CShortRect box{static_cast<std::int16_t>(wide.left), static_cast<std::int16_t>(wide.top),
                             static_cast<std::int16_t>(wide.right), static_cast<std::int16_t>(wide.bottom)};
        span = EmfInsertMark(data, box, kTypeSlur, 0, true, false, 0);
    }
    ClearStaffSelection(data, row);
    if (span < 0) return 0;
    // Both record offsets come packed in one value, the start in the low 16 bits and the end in
    // the high 16. 0x01200040 gives start 0x40 and end 0x120.
    const int start = span & 0xFFFF;
    const int end = static_cast<int>(static_cast<std::uint32_t>(span) >> 16);
    // The records hold staff-relative boxes, so the origin is subtracted, and the curve's own box
    // is used without the widening.
    const CShortRect curve{static_cast<std::int16_t>(m_rcCurve.left - origin.left),
                           static_cast<std::int16_t>(m_rcCurve.top - origin.top),
                           static_cast<std::int16_t>(m_rcCurve.right - origin.left),
                           static_cast<std::int16_t>(m_rcCurve.bottom - origin.top)};
    // Both halves of the pair must carry the same box before ShapeSlur works on them.
    SetSlurValues(data, row, start, curve);
    SetSlurValues(data, row, end, curve);
    const RECT area{curve.left, curve.top, curve.right, curve.bottom};
    const std::int16_t ends[4] = {static_cast<std::int16_t>(m_ptStart.x - origin.left),
                                  static_cast<std::int16_t>(m_ptStart.y - origin.top),
                                  static_cast<std::int16_t>(m_ptEnd.x - origin.left),
                                  static_cast<std::int16_t>(m_ptEnd.y - origin.top)};
    // Only a shaped slur counts as written; a negative result takes the inserted pair out again.
    if (ScoreApiCalls().ShapeSlur(data, start, end, &area, m_bCup ? 1 : -1, ends) >= 0) {
        m_nWritten = 1;
        return 1;
    }
    // Deleted by its own offset: a point of its box may lie on another slur.
    EmfDeleteMarkAtPoint(data, MarkAtOffset(start), kTypeSlur, 0);
    return 0;
}

// True when ties on the same staff, overlapping the curve sideways, reach both higher and lower
// than its box. A single tie with a taller box can satisfy both. The kinds must be settled first,
// which the first pass of WriteResults does.
bool CCurveFinder::EnclosedBetweenTies(const CCurveCandidate& c) const {
    bool above = false, below = false;
    for (const auto& t : m_aCurves) {
        if (t.get() == &c || t->m_nKind != tool::kTie || t->m_nStaff != c.m_nStaff) continue;
        if (t->m_rcCurve.right < c.m_rcCurve.left || t->m_rcCurve.left > c.m_rcCurve.right) continue;
        if (t->m_rcBox.top < c.m_rcBox.top) above = true;
        if (t->m_rcBox.bottom > c.m_rcBox.bottom) below = true;
    }
    return above && below;
}

int CCurveFinder::WriteResults(const AnalysisPage& runs, ScoreData data, int row) {
    // Without a document there is no score object to link notes or shape slurs.
    if (!GetScoreOfData(data)) return 0;
    // Only the address is kept, so the page must stay alive for as long as this finder reads runs
    // from it.
    m_pRuns = &runs;
    RecognitionHooks& hooks = RecognitionCalls();
    // The insertion routines take the curves' rectangles as given in Insert.
    const std::uint32_t saved = hooks.SetToolBits(0, 0) & editmode::kClassMask;
    // The class bits saved above are put back after the brackets; a return added in between would
    // leave the insert mode on.
    hooks.SetToolBits(editmode::kClassMask, editmode::kInsert);
    int written = 0;
    // The first pass writes hairpins and ties only. Slurs wait until the ties are linked and the
    // kinds are known.
    for (const auto& c : m_aCurves) {
        if (c->IsHairpin())
            written += c->WriteHairpin(data, row, *this);
        else if (!InCompleteBracket(c->m_rcCurve))
            written += c->Write(data, row, *this, 0);
    }
    // The second pass takes what is still unwritten and now allows slurs. A curve enclosed between
    // ties gets flag 0, so it may still become a tie but not a slur.
    for (const auto& c : m_aCurves) {
        if (c->m_nWritten != 0) continue;
        if (c->IsHairpin()) {
            written += c->WriteHairpin(data, row, *this);
        } else if (!InCompleteBracket(c->m_rcCurve)) {
            written += c->Write(data, row, *this, EnclosedBetweenTies(*c) ? 0 : 1);
        }
    }
    // Runs after both passes, so it finds the curves' own ties already linked. Its work is not
    // part of the returned count.
    LinkNoteTies(runs, data, row);
    for (const auto& b : m_aBrackets) written += b->Write(data, row, *this);
    hooks.SetToolBits(editmode::kClassMask, saved);
    // Endings are written after the earlier tool bits are restored, so they do not run in the
    // insert mode set above.
    for (const auto& e : m_aEndings) written += e->Write(data, row, *this);
    return written;
}

}  // namespace lyr
