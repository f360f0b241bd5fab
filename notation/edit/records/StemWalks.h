#pragma once
// The walks the stem, beam and voice operations share: every staff of row
// 0's score part with its selection marks, the chords and stems of a
// staff's stream, and the MIDI rendering of a staff an operation changed.

#include <vector>

#include "model/score/EMFScore.h"
#include "model/score/ScorePos.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/records/RowWalks.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordTags.h"

namespace lyr {

// Where an operation stands: the staff's system is selected whole, or the
// staff holds selected records.
struct StaffMarks {
    bool systemSelected = false;
    bool staffMarked = false;
    bool Chosen() const { return systemSelected || staffMarked; }
};

// Puts row 0 on every system of every page of its score part and calls
// `visit()` (row 0 is not put back).
template <class Visit>
void ForEachSystemOfPart(CEMFScore& score, Visit visit) {
    const int pages = score.GetPageCount(0);
    for (int page = 0; page < pages; ++page) {
        if (!score.SeekPage(0, page)) break;
        const int systems = score.GetSystemCount(0);
        for (int system = 0; system < systems; ++system) {
            if (!score.SeekSystem(0, system)) break;
            visit();
        }
    }
}

// Puts row 0 on every staff of every system of every page of its score part
// and calls `visit(marks)`; row 0 is put back afterwards.
template <class Visit>
void ForEachStaffOfPart(CEMFScore& score, Visit visit) {
    CScorePos keep(&score, 0, 0);
    ForEachSystemOfPart(score, [&] {
        const bool whole = HasFlag(LevelFlags(score, 0, layout::kLevelSystem), kSystemSelected);
        const int staves = score.GetStaffCount(0);
        for (int staff = 0; staff < staves; ++staff) {
            if (!score.SeekStaff(0, staff)) break;
            visit(StaffMarks{whole, HasFlag(LevelFlags(score, 0, layout::kLevelStaff), kStaffHoldsSelection)});
        }
    });
}

// Renders row 0's staff into the linked MIDI document again.
inline void RenderRowStaff(CEMFScore& score) {
    score.SelectContext();
    ScoreMidiCalls().RenderStaff(score.GetData(), 0, score.GetCurStaff(0), score.GetCurSystem(0),
                                 score.GetCurPage(0), score.GetCurPart(0));
}

// A stem of row 0's staff and the chord it belongs to.
struct StemAt {
    int offset = -1;
    int chord = -1;
    bool grace = false;
};

// The stems of row 0's staff in stream order.
inline std::vector<StemAt> RowStems(CEMFScore& score) {
    score.SelectContext();
    const StaffStreamView view = RowStream(score, 0);
    std::vector<StemAt> stems;
    int chord = -1;
    bool grace = false;
    for (int at = 0; view && at >= 0 && at != view.SendOffset(); at = view.NextRecord(at)) {
        const std::uint32_t tag = view.TagAt(at);
        if (tag == tag::kVrte || tag == tag::kGrcn) {
            chord = at;
            grace = tag == tag::kGrcn;
        } else if (tag == tag::kStem) {
            stems.push_back(StemAt{at, chord, grace});
        }
    }
    return stems;
}

// The chords ("vrte" and "grcn") of row 0's staff in stream order.
inline std::vector<int> RowChords(CEMFScore& score) {
    score.SelectContext();
    const StaffStreamView view = RowStream(score, 0);
    std::vector<int> chords;
    for (int at = 0; view && at >= 0 && at != view.SendOffset(); at = view.NextRecord(at)) {
        const std::uint32_t tag = view.TagAt(at);
        if (tag == tag::kVrte || tag == tag::kGrcn) chords.push_back(at);
    }
    return chords;
}

// The stems of the chord at `chord` of row 0's staff.
inline std::vector<int> ChordStems(CEMFScore& score, int chord) {
    std::vector<int> stems;
    for (const StemAt& stem : RowStems(score)) {
        if (stem.chord == chord) stems.push_back(stem.offset);
    }
    return stems;
}

}  // namespace lyr
