/*
 * Marks pairs of neighbouring stems for joining; nothing is joined here. Process walks the staff's
 * stems, and each one is tested against the stem kept from the round before. CanJoin must answer
 * first, because Distance reads both stem records without checking that they exist. A pair that
 * passes both tests gets the selected bit on its two chords and two stems, and the page, system
 * and staff levels are flagged as well.
 */
#include "structure/passes/JoinVoicesPass.h"

#include <algorithm>
#include <cstdint>

#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "notation/edit/records/RowWalks.h"
#include "notation/layout/StaffGeometry.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "structure/passes/StaffRecords.h"

namespace lyr {

namespace {

// Stem byte 16: the kind that stands for a rest-like stem of its own.
constexpr int kLoneStemKind = 2;

int StemKind(const std::uint8_t* stem) { return stem[16]; }
int ChordStemCount(const std::uint8_t* chord) { return chord[16] & 0x0F; }
bool IsSelected(const std::uint8_t* record) { return (record[5] & rec::hdr::kRecordSelected) != 0; }

struct Box16 {
    int left, top, right, bottom;
};
Box16 StemBox(const std::uint8_t* record) {
    const auto bytes = RecordSpanOf(record);
    return {GetField(bytes, rec::hdr::kBoxLeft), GetField(bytes, rec::hdr::kBoxTop),
            GetField(bytes, rec::hdr::kBoxRight), GetField(bytes, rec::hdr::kBoxBottom)};
}

}  // namespace

int CJoinVoicesPass::SetLimits(int maximum, int option) {
    const int previous = m_nMaxDistance;
    m_nMaxDistance = maximum;
    m_nOption = option;
    return previous;
}

int CJoinVoicesPass::SetNoteheadWidth(int width) {
    const int previous = m_nNoteheadWidth;
    m_nNoteheadWidth = width;
    return previous;
}

// Refuses a pair as soon as a position is unset or a record cannot be read, so a non-zero answer
// also guarantees that Distance has two stems to measure.
int CJoinVoicesPass::CanJoin(const CStaffGeometry& geometry) {
    if (m_nPrevStem == -1 || m_nPrevChord == -1 || m_scan.m_nChord == -1) return 0;
    // Two stems of the same chord give equal offsets and are refused here; the previous chord has
    // to lie strictly earlier in the stream.
    if (m_nPrevChord >= m_scan.m_nChord) return 0;
    CEMFScore* score = &Score();
    const std::uint8_t* previousChord = CScoreElement(score, Row(), m_nPrevChord).GetData();
    const std::uint8_t* chord = CScoreElement(score, Row(), m_scan.m_nChord).GetData();
    const std::uint8_t* p = CScoreElement(score, Row(), m_nPrevStem).GetData();
    const std::uint8_t* q = CScoreElement(score, Row(), m_scan.m_nStem).GetData();
    if (!previousChord || !chord || !p || !q) return 0;
    if (ChordStemCount(previousChord) != 1 || ChordStemCount(chord) != 1) return 0;
    // Equal directions rule a pair out only when both stems carry notes and neither is of the lone
    // kind; a stem without notes may join whatever its direction.
    if (StemDirectionBits(RecordSpanOf(p)) == StemDirectionBits(RecordSpanOf(q)) && StemNoteCount(RecordSpanOf(p)) != 0 &&
        StemNoteCount(RecordSpanOf(q)) != 0 &&
        StemKind(p) != kLoneStemKind && StemKind(q) != kLoneStemKind) {
        return 0;
    }
    // Only the vertical overlap counts: Q is given P's horizontal extent.
    const Box16 pb = StemBox(p), qb = StemBox(q);
    const int top = std::max(pb.top, qb.top), bottom = std::min(pb.bottom, qb.bottom);
    // Boxes that do not overlap in height can share a chord at once, and so can a pair whose first
    // box has no width.
    if (pb.right <= pb.left || bottom <= top) return 1;
    // The overlap allowed grows with the staff spacing: at a spacing of 8 the limit is 19, so an
    // overlap of 18 still joins and one of 19 does not.
    return bottom - top < 2 * geometry.m_nSpacing + 3 ? 1 : 0;
}

int CJoinVoicesPass::Distance() const {
    CEMFScore* score = m_scan.m_pScore;
    const std::uint8_t* p = CScoreElement(score, Row(), m_nPrevStem).GetData();
    const std::uint8_t* q = CScoreElement(score, Row(), m_scan.m_nStem).GetData();
    const Box16 pb = StemBox(p), qb = StemBox(q);
    const int gap = qb.left - pb.right;
    const int d = m_nNoteheadWidth;
    if (d <= 0) return gap;
    // With a notehead width the distance between the centres, less one head, competes with the gap
    // between the boxes, and the smaller counts. Boxes from 100 to 110 and from 118 to 128 with a
    // width of 12 give a gap of 8 and 18 - 12 = 6, so 6. A lone stem takes off another third of a
    // head, here 4, leaving 2. Overlapping stems can give a negative distance.
    int t = (qb.left + qb.right) / 2 - (pb.left + pb.right) / 2 - d;
    if (StemKind(q) == kLoneStemKind) t -= d / 3;
    if (StemKind(p) == kLoneStemKind) t -= d / 3;
    return std::min(t, gap);
}

int CJoinVoicesPass::Process() {
    CEMFScore& score = Score();
    CStaffGeometry geometry;
    geometry.Init(&score, Row(), nullptr);
    ClearPositions();
    for (int at = m_scan.Next(0, tag::kStem); at >= 0; at = m_scan.Next(at, tag::kStem)) {
        if (CanJoin(geometry) && Distance() <= m_nMaxDistance) {
            std::uint8_t* records[] = {CScoreElement(&score, Row(), m_nPrevChord).GetData(),
                                       CScoreElement(&score, Row(), m_nPrevStem).GetData(),
                                       CScoreElement(&score, Row(), m_scan.m_nChord).GetData(),
                                       CScoreElement(&score, Row(), m_scan.m_nStem).GetData()};
            // One selected record blocks the whole pair, so a chord is marked with one neighbour
            // at most: of three close chords the first two are marked and the third is left alone.
            if (std::none_of(std::begin(records), std::end(records), IsSelected)) {
                for (std::uint8_t* record : records) record[5] |= rec::hdr::kRecordSelected;
                // The block marks through which clearing the selection finds these records.
                SetFlag(LevelFlags(score, Row(), layout::kLevelPage), kPageHoldsSelection);
                SetFlag(LevelFlags(score, Row(), layout::kLevelSystem), kSystemHoldsSelection);
                SetFlag(LevelFlags(score, Row(), layout::kLevelStaff), kStaffHoldsSelection);
            }
        }
        // Runs for unmarked stems too, so the next stem is measured against its direct neighbour.
        KeepAsPrevious();
    }
    return 1;
}

}  // namespace lyr
