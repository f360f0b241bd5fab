/*
 * Gives a tie its curve, finds the record behind a note, tells which way a curve bends and
 * searches ahead for the note a tie should reach. ShapeTie works on one end record and copies it
 * over the other, so both hold the same bytes but for the tag. The two searches share
 * NoteOfStepInChord and differ in where they walk: FindTiePartner stays in the system,
 * FindTieTargetStem moves cursor row 0 into the next one. The caller owns the voice counters, and
 * a search may raise them even when it finds nothing.
 */
#include "notation/edit/operations/Ties.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "model/elements/ChordElements.h"
#include "model/elements/RecordAccess.h"
#include "model/elements/RowKeeper.h"
#include "model/elements/StaffScans.h"
#include "model/score/EMFScore.h"
#include "notation/layout/StaffGeometry.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

constexpr int kCurveRecordSize = 42;
constexpr int kTieReach = 60;        // bytes from a note to the tie record behind it
constexpr int kMostStemsAhead = 32;  // stems a tie across a system break may pass
constexpr int kNotCurve = 0xFFFF;

// The tie record at the offset of row 0's staff, whole inside the stream; null otherwise.
std::uint8_t* TieRecordAt(CEMFScore& score, int offset) {
    // Either tag is accepted, so a caller can shape a tie from whichever end it has at hand.
    const CScoreElement handle(&score, 0, offset);
    if (std::uint8_t* start = handle.GetIf(tag::kTieb, kCurveRecordSize)) return start;
    return handle.GetIf(tag::kTieEnd, kCurveRecordSize);
}

// The record at the offset when it is a slur or tie record, whole; null otherwise.
const std::uint8_t* CurveRecordAt(CEMFScore& score, int row, int offset) {
    const CScoreElement handle(&score, row, offset);
    for (const std::uint32_t tag : {tag::kSlur, tag::kSluEnd, tag::kTieb, tag::kTieEnd}) {
        if (const std::uint8_t* record = handle.GetIf(tag, kCurveRecordSize)) return record;
    }
    return nullptr;
}


// The note of `chord` at the staff step for a tie of `voice`: one of that
// voice at once; one of another voice is remembered (the first) unless the
// counters of either voice say a tie of that voice is under way, in which
// case that voice's counter goes up. Its offset, -1.
int NoteOfStepInChord(CEMFScore& score, int chord, int step, int voice, TieVoiceCounters& counters) {
    // NextVoiceStem and NextNote take 0 to begin and 0x7FFF to go on from where the handle stands,
    // so the handles must live through the whole loop.
    CVrteElement handle(&score, 0, chord);
    int remembered = -1;
    for (int stem = handle.NextVoiceStem(0); stem >= 0; stem = handle.NextVoiceStem(0x7FFF)) {
        CStemElement stemHandle(&score, 0, stem);
        const std::uint8_t* stemRecord = stemHandle.GetStem();
        if (!stemRecord) continue;
        const int stemVoice = StemVoice(RecordSpanOf(stemRecord));
        for (const std::uint8_t* note = stemHandle.NextNote(0); note; note = stemHandle.NextNote(0x7FFF)) {
            if (NoteStep(RecordSpanOf(note)) != step) continue;
            // A match in the tie's own voice wins even when a note of another voice was remembered
            // earlier in the chord.
            if (stemVoice == voice) return stemHandle.m_nNoteOffset;
            // The mask keeps the index inside the four counters. With voice 1 and all counters at
            // 0, a match in voice 2 is remembered; with counters[2] at 1 it becomes 2 and the note
            // is passed over.
            int& theirs = counters[static_cast<std::size_t>(stemVoice & 3)];
            if (counters[static_cast<std::size_t>(voice & 3)] != 0 || theirs != 0) {
                ++theirs;
            } else if (remembered < 0) {
                remembered = stemHandle.m_nNoteOffset;
            }
        }
    }
    return remembered;
}

}  // namespace

void WriteCurvePoints(std::uint8_t* record, const POINT (&points)[4]) {
    const RecordSpan bytes(record, kCurveRecordSize);
    // The box starts at the first point rather than at zero, which would stretch it to the staff
    // origin. Controls count too: ends at y 31 and controls at y 36 give top 31 and bottom 36.
    RECT box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 0; i < 4; ++i) {
        SetField(bytes, CurvePointX(i), points[i].x);
        SetField(bytes, CurvePointY(i), points[i].y);
        box.left = std::min(box.left, points[i].x);
        box.top = std::min(box.top, points[i].y);
        box.right = std::max(box.right, points[i].x);
        box.bottom = std::max(box.bottom, points[i].y);
    }
    SetRecordBox(bytes, box);
}

int ShapeTie(CEMFScore& score, int startOffset, int endOffset, int x1, int y1, int x2, int /*y2*/, int below) {
    if (startOffset <= 0 && endOffset < 0) return -1;
    const int shaped = startOffset > 0 ? startOffset : endOffset;
    CStaffGeometry geometry;
    if (!geometry.Init(&score, 0, nullptr) || geometry.m_nSpacing < 1) return -1;
    std::uint8_t* record = TieRecordAt(score, shaped);
    if (!record) return -1;

    const int s = geometry.m_nSpacing;
    // The inset and bulge shrink with short ties and stay under one line space. With spacing 8, x1
    // 100 and x2 140 this is min(10, 7) = 7.
    const int f = std::min((x2 - x1) / 4, s - 1);
    // yb is the height of both ends and yc that of both controls, farther from the notes. With f =
    // 7 and spacing 8, a tie below has yb = y1 + 4 and yc = yb + 3; above, the signs turn round.
    // Both ends follow y1, so the tie is level.
    int yb = below ? y1 + s - 5 * f / 8 : y1 - s + 5 * f / 8;
    int yc = below ? yb + f / 2 : yb - f / 2;
    const int xa = x1 + 3 * f / 4 - geometry.m_nLeft;
    const int xb = x2 - 3 * f / 4 - geometry.m_nLeft;
    // Record points are relative to the staff origin, and the line tests below need heights
    // counted from the top line, so the origin comes off first.
    yb -= geometry.m_nTop;
    yc -= geometry.m_nTop;
    // Keep the curve off a staff line: its ends and its height in different
    // spaces, or on both sides of the top line, push it further out.
    const bool otherSpace = yb / s != yc / s;
    // Integer division rounds toward zero, so heights 3 and -2 with spacing 8 both give space 0;
    // the sign test catches that case.
    const bool acrossTopLine = (yb > 0 && yc < 0) || (yb < 0 && yc > 0);
    // Spacing 8 with yb 29 and yc 32 lies in spaces 3 and 4, so yc becomes 36 and yb 31. The
    // controls move farther than the ends, which also deepens the curve.
    if (otherSpace || acrossTopLine) {
        yc += below ? s / 2 : -(s / 2);
        yb += below ? s / 3 : -(s / 3);
    }
    const POINT points[4] = {{xa, yb}, {xa + f, yc}, {xb - f, yc}, {xb, yb}};
    WriteCurvePoints(record, points);

    if (startOffset > 0 && endOffset > 0) {
        std::uint8_t* end = TieRecordAt(score, endOffset);
        const std::uint8_t* start = TieRecordAt(score, startOffset);
        // Both offsets may name one record; memcpy must not be given overlapping memory, and the
        // start must keep its own tag.
        if (end && start && end != start) {
            std::memcpy(end, start, kCurveRecordSize);
            end[3] = '-';
        }
    }
    return shaped;
}

int FindNoteTie(CEMFScore& score, int row, int noteOffset, int startFlag) {
    CScoreElement walk(&score, row, noteOffset);
    const std::uint8_t* note = walk.GetData();
    if (!note || RecordTag(note) != tag::kNote) return -1;
    const std::uint32_t wanted = startFlag ? tag::kTieb : tag::kTieEnd;
    // The distance runs from the start of the note record, so its own length counts toward the
    // reach; a record exactly 60 bytes on is still taken.
    for (int at = walk.Next(); at >= 0 && at - noteOffset <= kTieReach; at = walk.Next()) {
        if (RecordTag(walk.GetData()) == wanted) return at;
    }
    return -1;
}

int CurveBendsDown(CEMFScore& score, int row, int offset) {
    const std::uint8_t* record = CurveRecordAt(score, row, offset);
    if (!record) return kNotCurve;
    const RecordBytes bytes(record, kCurveRecordSize);
    const double b = GetField(bytes, CurvePointX(0)), c = GetField(bytes, CurvePointY(0));
    const double f = GetField(bytes, CurvePointX(1)), g = GetField(bytes, CurvePointY(1));
    const double h = GetField(bytes, CurvePointX(2)), l = GetField(bytes, CurvePointY(2));
    const double d = GetField(bytes, CurvePointX(3)), e = GetField(bytes, CurvePointY(3));
    // Ends at the same x would divide by zero; the line is then taken as level through the start.
    const double k = d == b ? 0.0 : (e - c) / (d - b);
    const auto chordLineAt = [&](double x) { return c - k * b + k * x; };
    const double m = chordLineAt(f), o = chordLineAt(h);
    // y grows downward, so a larger y lies below the line. From (0, 0) to (40, 20) the slope is
    // 0.5; controls (10, 12) and (30, 22) lie below 5 and 15, giving 1.
    if (g > m && l > o) return 1;
    // Controls exactly on the line count as up, so a flat curve gives 0.
    if (g <= m && l <= o) return 0;
    // One control point on each side: the one farther from the line decides.
    if (std::fabs(o - l) >= std::fabs(m - g)) return l > o ? 1 : 0;
    return g > m ? 1 : 0;
}

int FindTieTargetStem(CEMFScore& score, const CStemScan& start, CStemScan& target, TieVoiceCounters& counters,
                      int sameVoiceOnly) {
    score.SelectContext();
    // The part must be read before the row moves, because it is looked up through the staff the
    // row stands on now.
    const int part = score.GetVoiceEntryByte(0, score.GetCurStaff(0));
    if (part < 0 || start.m_nNote < 0) return 0;
    // Leaving the function puts row 0 back, on the failed seeks too, unless SaveHere has made the
    // new place the one to keep.
    RowKeeper keep(&score, 0);
    if (!score.SeekNextSystemAcrossPages(0) || score.SeekStaffOfPart(0, part) < 0) return 0;
    target = CStemScan(&score, 0, 0);
    if (target.m_nStem < 0) return 0;

    int stems = 0, lastStem = -1, lastChord = -1;
    do {
        if (target.m_nStem != lastStem) {
            if (++stems > kMostStemsAhead) break;
            lastStem = target.m_nStem;
        }
        // A start without a measure number is not limited by measures.
        if (start.m_nMeasure >= 0 && target.m_nMeasure >= 0 && start.m_nMeasure + 1 < target.m_nMeasure) break;
        // In a do loop, continue goes on to target.Next(). A chord is searched once, as a second
        // pass over it could raise the counters again for the same notes.
        if (target.m_nChord == lastChord) continue;
        lastChord = target.m_nChord;
        const bool sameVoice = target.m_nVoice == start.m_nVoice;
        if (!sameVoiceOnly || sameVoice) {
            const int note = NoteOfStepInChord(score, target.m_nChord, start.m_nNotePosition, start.m_nVoice, counters);
            if (note >= 0) {
                target.Seek(note);
                keep.SaveHere();
                return 1;
            }
        }
        // A chord met in the start's own voice without the wanted step ends the search: the voice
        // has moved on to other notes.
        if (sameVoice) break;
    } while (target.Next());
    return 0;
}

int FindTiePartner(CEMFScore& score, const CStemScan& left, CStemScan& right, TieVoiceCounters& counters,
                   int sameVoiceOnly) {
    if (left.m_nNote <= 0) return 0;
    score.SelectContext();
    // The walk uses a copy, so `left` stays put and `right` is written on success alone, unlike
    // `target` in FindTieTargetStem.
    CStemScan scan = left;
    int stems = 0, lastStem = left.m_nStem, lastChord = left.m_nChord;
    while (scan.Next()) {
        // The left chord holds the starting note itself, which would match its own step at once.
        // Its stems are skipped before the stem count too.
        if (scan.m_nChord == left.m_nChord) continue;
        if (scan.m_nStem != lastStem) {
            if (++stems > kMostStemsAhead) break;
            lastStem = scan.m_nStem;
        }
        if (left.m_nMeasure >= 0 && scan.m_nMeasure >= 0 && left.m_nMeasure + 1 < scan.m_nMeasure) break;
        if (scan.m_nChord == lastChord) continue;
        lastChord = scan.m_nChord;
        const bool sameVoice = scan.m_nVoice == left.m_nVoice;
        if (!sameVoiceOnly || sameVoice) {
            const int note = NoteOfStepInChord(score, scan.m_nChord, left.m_nNotePosition, left.m_nVoice, counters);
            if (note >= 0) {
                right = scan;
                right.Seek(note);
                return 1;
            }
        }
        if (sameVoice) break;
    }
    return 0;
}

}  // namespace lyr
