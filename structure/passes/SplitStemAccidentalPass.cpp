// In a chord with an up and a down stem, recognition may read an accidental
// on the note of the wrong stem: it moves to the other stem's note at the
// same staff position when that one has none.
#include <cstdint>
#include <vector>

#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "platform/gfx/GdiGeometry.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "structure/passes/CleanUpPasses.h"
#include "structure/passes/StaffRecords.h"

namespace lyr {

namespace {

// The upper six bits of a note's byte 12; the lower two belong to something else and must survive
// each change.
constexpr std::uint8_t kAccidentalBits = 0xFC;

// The notes after `from` up to (not including) the record at `limit` (-1: the staff's end).
std::vector<int> NotesBetween(CEMFScore& score, int row, int from, int limit) {
    std::vector<int> notes;
    CScoreElement walk(&score, row, from);
    while (walk.Next() >= 0 && (limit < 0 || walk.Offset() < limit)) {
        if (RecordTag(walk.GetData()) == tag::kNote) notes.push_back(walk.Offset());
    }
    return notes;
}

}  // namespace

// Moves accidentals one way only, from notes of the later stem to notes of the earlier one.
// Records are changed in place and keep their size, so the offsets collected for both stems stay
// valid throughout.
void CSplitStemAccidentalPass::MoveAccidentals(int previousStem, int stem, int next) {
    CEMFScore& score = Score();
    const int row = Row();
    for (const int a : NotesBetween(score, row, previousStem, stem)) {
        for (const int b : NotesBetween(score, row, stem, next)) {
            const auto first = RecordSpanOf(CScoreElement(&score, row, a).GetData());
            const auto second = RecordSpanOf(CScoreElement(&score, row, b).GetData());
            if (first.empty() || second.empty() || first[9] != second[9]) continue;
            const int own = first[12] & kAccidentalBits, other = second[12] & kAccidentalBits;
            // The note of the earlier stem must have no accidental and the other must have one.
            // Once filled, the first note is passed over for the remaining notes of the second
            // stem.
            if (own == other || own != 0) continue;
            // With bytes 0x01 and 0x0A the accidental bits are 0 and 0x08, so the bytes become
            // 0x09 and 0x02.
            first[12] = static_cast<std::uint8_t>(other | (first[12] & ~kAccidentalBits));
            second[12] = static_cast<std::uint8_t>(second[12] & ~kAccidentalBits);
            // The scaled value goes along with the accidental, and the note that lost it is left
            // with 0.
            SetField(first, rec::note::kScaledValue, GetField(second, rec::note::kScaledValue));
            SetField(second, rec::note::kScaledValue, 0);
        }
    }
}

int CSplitStemAccidentalPass::Process() {
    CEMFScore& score = Score();
    const int row = Row();
    ClearPositions();
    for (int at = m_scan.Next(0, tag::kStem); at >= 0; at = m_scan.Next(at, tag::kStem)) {
        const int stem = m_scan.m_nStem, chord = m_scan.m_nChord;
        bool pair = false;
        // Both stems must belong to the same chord; the first stem of a chord has no partner yet.
        if (m_nPrevStem >= 0 && m_nPrevChord >= 0 && m_nPrevChord == chord) {
            const auto p = RecordSpanOf(CScoreElement(&score, row, m_nPrevStem).GetData());
            const auto q = RecordSpanOf(CScoreElement(&score, row, stem).GetData());
            if (!p.empty() && !q.empty() && StemDirectionBits(p) != StemDirectionBits(q)) {
                const RECT pBox = RecordBoxRect(p.data());
                RECT qBox = RecordBoxRect(q.data());
                // Giving both boxes the same horizontal extent leaves the vertical overlap to
                // decide, so stems set side by side still form a pair.
                qBox.left = pBox.left;
                qBox.right = pBox.right;
                pair = !IsEmptyRect(IntersectRects(pBox, qBox));
            }
        }
        if (pair) {
            // A scan of its own looks for the next stem, so m_scan keeps its place in the loop.
            // Behind the last stem it finds none, and the second stem's notes then run to the end
            // of the staff.
            CStaffScan ahead;
            ahead.Init(&score, row);
            MoveAccidentals(m_nPrevStem, stem, ahead.Next(stem, tag::kStem));
        }
        m_nPrevStem = stem;
        m_nPrevChord = chord;
    }
    return 1;
}

}  // namespace lyr
