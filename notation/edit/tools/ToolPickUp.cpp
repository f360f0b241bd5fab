/*
 * Sets the palette's tools to match a symbol clicked in the score, so that the same kind can be
 * inserted next. ClickSymbol finds the record under the point, copies its first bytes and hands
 * them to PickUp, which chooses by tag and reports the tools through ToolStateHooks. Tool flags
 * are reset before a new choice is checked, and the insert mode is set only after a rule for the
 * tag was found. The free lookup functions turn stored codes into tool ids through the tables,
 * each with its own fallback for an unlisted code.
 */
#include "notation/edit/tools/ToolPickUp.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "model/elements/RecordAccess.h"
#include "model/elements/ScoreElement.h"
#include "model/score/EditScore.h"
#include "model/vov/TagSets.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/records/HitTesting.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/records/RowWalks.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "notation/layout/StaffGeometry.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace pickup {
using Pair = std::pair<int, int>;

// Key to tool; the first key that matches wins.
template <std::size_t N>
int Lookup(const std::array<Pair, N>& table, int key, int otherwise) {
    for (const auto& [code, tool] : table) {
        if (code == key) return tool;
    }
    return otherwise;
}

// The keys are accidental bytes with the two low bits cleared, as NearestAccidental passes them.
// An unlisted code gives 0, which Check ignores.
constexpr std::array<Pair, 5> kAccidentals = {{{128, 16416}, {192, 16417}, {32, 16418}, {48, 16419}, {8, 16420}}};
// The key is the clef byte without its top bit; an unlisted code falls back to the first entry's
// tool.
constexpr std::array<Pair, 10> kClefs = {
    {{1, 16447}, {2, 16448}, {8, 16454}, {9, 16455}, {4, 16450}, {3, 16449}, {5, 16451}, {6, 16452}, {7, 16453},
     {10, 16553}}};
constexpr std::array<Pair, 6> kBarlines = {
    {{129, 16456}, {131, 16457}, {132, 16458}, {136, 16459}, {137, 16460}, {140, 16461}}};
constexpr std::array<Pair, 2> kHairpins = {{{1, 16504}, {2, 16505}}};
// (denominator << 8) | numerator.
constexpr std::array<Pair, 8> kTimeSignatures = {{{0x400, 16474},
                                                  {0x200, 16475},
                                                  {0x202, 16476},
                                                  {0x402, 16477},
                                                  {0x403, 16478},
                                                  {0x404, 16479},
                                                  {0x803, 16480},
                                                  {0x806, 16481}}};
// (normal << 8) | tuplet. Septuplets are stored 7:4 and also seen as 7:2.
constexpr std::array<Pair, 7> kTuplets = {
    {{0x203, 16499}, {0x207, 16561}, {0x407, 16561}, {0x302, 16498}, {0x304, 16500}, {0x405, 16501}, {0x406, 16502}}};

// Rest tools follow the same order of values as note tools, so adding this distance to a note's
// tool gives the rest of equal value.
constexpr int kRestFromNote = tool::kFirstRest - tool::kFirstNote;
constexpr int kPedalOther = tool::kPedal + 1;
constexpr int kFlatKeysBase = tool::kFirstFlatKey - 1;  // plus the count of flats
// Start value for the nearest search: an accidental 128 or more steps away is not taken.
constexpr int kNoNearer = 128;

// Reads two bytes, low byte first, as a signed number; a caller that needs the unsigned code has
// to mask the result.
int Word(const std::uint8_t* record, int at) { return static_cast<std::int16_t>(record[at] | record[at + 1] << 8); }

// The beam tool of a beamed stem's beam counts.
int BeamTool(const std::uint8_t* stem) {
    // The two halves of the byte count the beams on either side of the stem. 0x10 gives the left
    // beam tool, 0x11 the middle one; 0x01 gives the right one, and so does 0.
    const int counts = stem[rec::stem::kBeamCounts.offset];
    if ((counts & 0xF0) == 0) return tool::kRightBeam;
    return (counts & 0x0F) ? tool::kMiddleBeam : tool::kLeftBeam;
}
bool Beamed(const std::uint8_t* stem) { return (stem[rec::stem::kStemBits.offset] & 0x02) != 0; }
int Dots(const std::uint8_t* stem) { return stem[rec::stem::kDots.offset] & 0x0F; }
bool HasNotes(const std::uint8_t* stem) { return (stem[rec::stem::kStemBits.offset] & 0xF0) != 0; }

// The first record of `tag` after `from` on the row's staff, -1.
int NextOfTag(CEMFScore& score, int row, int from, std::uint32_t tag) {
    const StaffStreamView view = RowStream(score, row);
    // The walk starts behind `from`, so a record is never its own answer, and it ends at the
    // staff's end record.
    for (int at = view ? view.NextRecord(from) : -1; at >= 0 && at != view.SendOffset(); at = view.NextRecord(at)) {
        if (view.TagAt(at) == tag) return at;
    }
    return -1;
}

// A negative offset gives null, so the -1 of a failed search can be passed in directly and tested
// once.
const std::uint8_t* RecordOf(CEMFScore& score, int row, int offset) {
    return offset >= 0 ? CScoreElement(&score, row, offset).GetData() : nullptr;
}

// The rules of one click. Reset comes before the checks of a new choice, because one symbol can
// need several tools: a dotted, beamed note checks its value, its beam and the dot.
class PickUp {
public:
    PickUp(CEMFEditScore& score, int row, ToolStateHooks& tools) : m_score(score), m_row(row), m_tools(tools) {}

    void Reset() { m_tools.ResetToolFlags(); }
    void Check(int tool) {
        // 0 stands for "no tool" in the lookups, so their results can be passed on untested.
        if (tool != 0) m_tools.CheckTool(tool);
    }

    // A table entry of a tag set with the tag and code: its tool, 0.
    static int FromSet(const CTagSet& set, std::uint32_t tag, int code) {
        const int at = set.Find(tag, code);
        return at >= 0 ? set.Entry(at).tool : 0;
    }

    // Picks up everything that describes a note or rest. The order of cases matters: notes are
    // tested first, and a multi-measure rest before a plain one, because its low seven bits are a
    // count and not a value code.
    void Stem(const std::uint8_t* stem, int offset) {
        Reset();
        const int value = stem[rec::stem::kDuration.offset];
        if (HasNotes(stem)) {
            Check(NoteValueTool(value & rec::stem::kValueMask));
        } else if (value & rec::stem::kMultiMeasureRest) {
            m_tools.SetMultiRestCount(value & 0x7F);
            Check(tool::kMultiRest);
        } else {
            // A rest with value code 3 gives kFirstNote + 2 plus the distance, which is kFirstRest
            // + 2.
            Check(NoteValueTool(value & rec::stem::kValueMask) + kRestFromNote);
        }
        if (Beamed(stem)) Check(BeamTool(stem));
        if (Dots(stem)) Check(tool::kDot);
        CScoreElement at(&m_score, m_row, offset);
        // The stem itself does not say that it belongs to a grace chord; the tag of the chord
        // record before it does.
        const std::uint8_t* before = RecordOf(m_score, m_row, at.FindChordBefore());
        if (before && RecordTag(before) == tag::kGrcn) Check(tool::kGraceNote);
    }

    void GraceChord(int offset) {
        const std::uint8_t* stem = RecordOf(m_score, m_row, NextOfTag(m_score, m_row, offset, tag::kStem));
        // Without a stem the palette stays as it was, yet ByTag still reports a rule, so the click
        // goes on to set the insert mode.
        if (!stem) return;
        Reset();
        Check(NoteValueTool(stem[rec::stem::kDuration.offset] & rec::stem::kValueMask));
        Check(tool::kGraceNote);
        if (Beamed(stem)) Check(BeamTool(stem));
        if (Dots(stem)) Check(tool::kDot);
    }

    void Chord(int offset, POINT at, const CStaffGeometry& geometry) {
        const int stemAt = NextOfTag(m_score, m_row, offset, tag::kStem);
        const std::uint8_t* stem = RecordOf(m_score, m_row, stemAt);
        if (!stem) return;
        RECT box{};
        GetRecordRect(stem, &box);
        // The place of the click relative to the stem's box decides: to the right means the dot,
        // to the left an accidental, above or below a mark. A click inside the box changes no
        // tool. Dot and mark are added to the tools in force, as there is no Reset here.
        if (box.right < at.x) {
            if (Dots(stem)) Check(tool::kDot);
        } else if (at.x < box.left) {
            NearestAccidental(stemAt, StaffStepFromY(geometry.m_nHeight, at.y));
        } else if ((at.y < box.top || at.y > box.bottom) && StemHasMarks(RecordBytes(stem, 36))) {
            Check(MarkTool(stem));
        }
    }

    // The accidental of the chord's note nearest to the step (the first of equals).
    void NearestAccidental(int stemAt, int step) {
        const StaffStreamView view = RowStream(m_score, m_row);
        int best = kNoNearer;
        int code = -1;
        for (int at = view.NextRecord(stemAt); at >= 0 && at != view.SendOffset(); at = view.NextRecord(at)) {
            const std::uint32_t tag = view.TagAt(at);
            // The next chord record ends this chord's notes.
            if (tag == tag::kVrte || tag == tag::kGrcn) break;
            if (tag != tag::kNote) continue;
            const std::uint8_t* note = RecordOf(m_score, m_row, at);
            const int accidental = note[rec::note::kAccidental.offset] & 0xFC;
            if (accidental == 0) continue;
            const int distance = std::abs(note[rec::note::kStep.offset] - step);
            // Strictly less keeps the first of equals: with accidentals at steps 4 and 8 and a
            // click at step 6, the one met first stays.
            if (distance < best) {
                best = distance;
                code = accidental;
            }
        }
        // The reset waits until an accidental is known, so a chord without any leaves the tools
        // alone.
        if (code < 0) return;
        Reset();
        Check(AccidentalTool(code));
    }

    static int MarkTool(const std::uint8_t* stem) {
        const int articulations = stem[21];
        // Only one mark is picked up, and the first test that holds decides. For a byte 21 of 0x50
        // the staccato test already matches through 0x40, so the tenuto bit 0x10 is not looked at.
        if (articulations & 0xC0) return tool::kStaccato;
        if (articulations & 0x30) return tool::kTenuto;
        if (articulations & 0x0C) return tool::kAccent;
        if (articulations & 0x03) return tool::kSoftAccent;
        if (stem[22]) return tool::kMordent;
        if (stem[23]) return tool::kInvertedMordent;
        if (stem[25] & 0x03) return tool::kFermata;
        if (stem[24]) return tool::kTurn;
        return 0;
    }

    // The tools of a record's tag; false for a tag without a rule.
    bool ByTag(int offset, const std::uint8_t* record, POINT at, const CStaffGeometry& geometry) {
        const std::uint32_t tag = RecordTag(record);
        if (SpannerMarkSet().Find(tag) >= 0) {
            Reset();
            // Word extends the sign, so the mask restores the unsigned code: stored FE FF reads as
            // -2 and is looked up as 65534.
            Check(FromSet(SpannerMarkSet(), tag, Word(record, 20) & 0xFFFF));
        } else if (DynamicsSet().Find(tag) >= 0) {
            Reset();
            Check(FromSet(DynamicsSet(), tag, record[16]));
        } else if (SingleByteMarkSet().Find(tag) >= 0) {
            Reset();
            Check(FromSet(SingleByteMarkSet(), tag, record[16]));
        } else if (tag == tag::kTieb || tag == tag::kTieEnd) {
            Reset();
            Check(tool::kTie);
        } else if (tag == tag::kTril || tag == tag::kTriEnd) {
            Reset();
            Check(tool::kTrill);
        } else if (tag == tag::kDyna || tag == tag::kDynEnd) {
            Reset();
            Check(Lookup(kHairpins, record[18], kHairpins[0].second));
        } else if (tag == tag::kSlur || tag == tag::kSluEnd) {
            Reset();
            Check(tool::kLegato);
        } else if (tag == tag::kPedd) {
            Reset();
            Check(record[20] == 16 ? tool::kPedal : kPedalOther);
        } else if (tag == tag::kRepe) {
            Reset();
            Check(FromSet(RepeatSignSet(), tag, record[16]));
        } else if (tag == tag::kClef) {
            Reset();
            Check(Lookup(kClefs, record[16] & 0x7F, kClefs[0].second));
        } else if (tag == tag::kArpg) {
            Reset();
            Check(tool::kArpeggio);
        } else if (tag == tag::kTmsg) {
            Reset();
            const int tool = TimeSignatureToolOf(record[18], record[19]);
            // A signature outside the table shares one tool, so its two numbers have to be handed
            // over for that tool to insert the same signature.
            if (tool == tool::kUserTimeSignature) m_tools.SetCustomTimeSignature(record[18], record[19]);
            Check(tool);
        } else if (tag == tag::kKysg) {
            Reset();
            // Byte 21 is the count of signs, added to one of two bases. Three flats give
            // kFlatKeysBase + 3, which is kFirstFlatKey + 2.
            Check((record[20] == 16 ? tool::kKeySignature : kFlatKeysBase) + record[21]);
        } else if (tag == tag::kGuch) {
            // The chord's whole record is kept in the score as the pattern for the tool. The copy
            // reads kGuitarChordSize bytes, so `record` must have that many, as the buffer in
            // ClickSymbol does.
            std::copy_n(record, CEMFEditScore::kGuitarChordSize, m_score.m_guitarChord.begin());
            Reset();
            Check(tool::kGuitarChord);
        } else if (tag == tag::kTemk) {
            Reset();
            Check(tool::kMetronomeMark);
        } else if (tag == tag::kTupl) {
            Reset();
            const int tool = TupletToolOf(record[24], record[25]);
            if (tool == tool::kCustomRhythmicGroup) m_tools.SetCustomRhythmicGroup(record[24], record[25]);
            Check(tool);
        } else if (tag == tag::kBarl) {
            Reset();
            Check(Lookup(kBarlines, record[22], tool::kBarline));
        } else if (tag == tag::kTemp) {
            Reset();
            // Codes 1 to 8 map to consecutive tools from kLento on; any other code gives kLento.
            Check(tool::kLento + (record[16] >= 1 && record[16] <= 8 ? record[16] - 1 : 0));
        } else if (tag == tag::kText) {
            Reset();
            Check(tool::kText);
        } else if (tag == tag::kStem) {
            Stem(record, offset);
        } else if (tag == tag::kGrcn) {
            GraceChord(offset);
        } else if (tag == tag::kVrte) {
            Chord(offset, at, geometry);
        } else {
            return false;
        }
        return true;
    }

private:
    CEMFEditScore& m_score;
    int m_row;
    ToolStateHooks& m_tools;
};
}  // namespace pickup

// Codes 1 to 9 map to consecutive tools, so code 3 gives kFirstNote + 2; any other code falls back
// to the first note.
int NoteValueTool(int code) { return code >= 1 && code <= 9 ? tool::kFirstNote - 1 + code : tool::kFirstNote; }

int AccidentalTool(int code) { return pickup::Lookup(pickup::kAccidentals, code, 0); }

int TimeSignatureToolOf(int numerator, int denominator) {
    // The key packs both numbers, so each should fit in a byte: 6/8 becomes 0x806. An unlisted
    // pair gives the user-defined tool, which tells ByTag to pass the numbers on.
    return pickup::Lookup(pickup::kTimeSignatures, (denominator << 8) | numerator, tool::kUserTimeSignature);
}

int TupletToolOf(int tuplet, int normal) {
    // Three in the time of two becomes 0x203; a ratio not in the table gives the custom group
    // tool.
    return pickup::Lookup(pickup::kTuplets, (normal << 8) | tuplet, tool::kCustomRhythmicGroup);
}

int ClickSymbol(CEMFEditScore& score, int row, POINT point, const CStaffGeometry* geometry) {
    score.SelectContext();
    CStaffGeometry measured;
    if (!geometry) {
        measured.Init(&score, row, nullptr);
        geometry = &measured;
    }
    const int offset = HitTestSymbol(score, row, &point);
    if (offset < 0) return 0;
    std::array<std::uint8_t, CEMFEditScore::kGuitarChordSize> copy{};
    {
        const std::uint8_t* record = pickup::RecordOf(score, row, offset);
        if (!record) return 0;
        const auto view = RowStream(score, row);
        const int length = view ? view.LengthAt(offset) : 0;
        // At most kGuitarChordSize bytes are copied and a shorter record leaves zeros behind it,
        // so the rules can read fixed positions without checking the length.
        std::copy_n(record, std::min<int>(length, static_cast<int>(copy.size())), copy.begin());
    }
    ToolStateHooks& tools = ToolState();
    pickup::PickUp pickUp(score, row, tools);
    // A tag without a rule returns here, before the mode bits and the cursor are touched.
    if (!pickUp.ByTag(offset, copy.data(), point, *geometry)) return 0;
    tools.ReplaceToolBits(editmode::kClassMask, editmode::kInsert);
    tools.RefreshCursor();
    return 1;
}

}  // namespace lyr
