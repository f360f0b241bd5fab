/*
 * Turns calls that carry only a score data block into operations on the score object that owns it.
 * A hook call enters through EditingScoreApi, goes on to the flat function of the same meaning
 * and, for the layout calls, through WithScore, which finds the object and guards the caller's
 * score context. Arguments that cannot work are refused before that lookup. The one state kept
 * here is the count of running note insertions, which NoteInsertionScope raises and lowers and
 * ScoreApiSoundOnInsert reads.
 */
#include "notation/edit/operations/ScoreApi.h"

#include "model/elements/StaffScans.h"
#include "model/score/DocumentSettings.h"
#include "model/score/EMFScore.h"
#include "model/score/OpenScores.h"
#include "model/score/ScoreObjectLink.h"
#include "notation/edit/layout/BeamLayout.h"
#include "notation/edit/operations/TieLinking.h"
#include "notation/edit/operations/ScoreNotes.h"
#include "notation/edit/operations/SlurShaping.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "notation/edit/operations/Ties.h"
#include "notation/layout/ChordLayout.h"

namespace lyr {

namespace {

constexpr int kNoScore = -1;
constexpr int kSoundOnInsertOption = 0x80;  // "VOVDocument" word 38

// A count and not a flag, so that nested insertion scopes work: when an inner scope ends the count
// falls from 2 to 1 and the outer insertion still reads as running.
int& NoteInsertions() {
    static int running = 0;
    return running;
}

// Runs `call` with the score object of the block (null: the active block of
// the current score context); kNoScore when no open document owns it. The
// caller's score context is kept.
template <typename Call>
int WithScore(ScoreData context, Call call) {
    // Built before the lookup and destroyed after the call has returned, so the caller's context
    // comes back only when the operation is done. Keep it the first statement.
    const KeepCurrentScore keep;
    CEMFScore* score = GetScoreOfCurrent(context);
    return score ? call(*score) : kNoScore;
}

}  // namespace

// Constructor and destructor change the count in pairs, so it also falls back when an insertion
// leaves early by a return. Copying is deleted because a copy would lower the count without having
// raised it.
NoteInsertionScope::NoteInsertionScope() { ++NoteInsertions(); }
NoteInsertionScope::~NoteInsertionScope() { --NoteInsertions(); }

int ScoreApiCountMeasures(ScoreData context, int row) {
    return WithScore(context, [&](CEMFScore& score) {
        CStaffScan scan;
        scan.Init(&score, row);
        return scan.CountAllMeasures();
    });
}

int ScoreApiLayoutBeam(ScoreData context, int chord, int direction) {
    // Only the exact values -1 and 1 ask for a flip; any other number, 0 included, keeps the
    // directions.
    const int mode = direction == -1 ? kBeamFlipRising : direction == 1 ? kBeamFlipHanging : kBeamKeepDirections;
    return WithScore(context, [&](CEMFScore& score) { return LayoutBeam(score, chord, mode, 0); });
}

// The answer -1 has two sources here: no open document owns the block, or UpdateArpeggioAt was
// given a negative offset.
int ScoreApiLayoutArpeggio(ScoreData context, int offset) {
    return WithScore(context, [&](CEMFScore& score) { return UpdateArpeggioAt(score, offset); });
}

int ScoreApiShapeTie(ScoreData context, int startOffset, int endOffset, int x1, int y1, int x2, int y2, int below) {
    return WithScore(context, [&](CEMFScore& score) {
        return ShapeTie(score, startOffset, endOffset, x1, y1, x2, y2, below);
    });
}

int ScoreApiLayoutChord(ScoreData context, int chord) {
    return WithScore(context, [&](CEMFScore& score) { return LayoutChord(&score, chord, 1, 0, 0); });
}

// The unnamed argument is dropped; it stays in the signature because the hook table passes one in
// that place.
int ScoreApiRelayoutRowChords(ScoreData context, int /*unused*/, int all) {
    return WithScore(context, [&](CEMFScore& score) { return RelayoutRowChords(&score, all, 1, 0); });
}

int ScoreApiLayoutVerticalEvent(ScoreData context, int offset, int x) {
    return WithScore(context, [&](CEMFScore& score) { return LayoutVerticalEvent(score, offset, x, 0); });
}

// The negative offset is turned away before the score is looked up, so nothing is touched.
// Otherwise the offset itself is the answer, whatever the layout did, and -1 still reports a block
// without a score object. The key and time signature calls below follow the same pattern.
int ScoreApiLayoutClef(ScoreData context, int offset, int x, int row) {
    if (offset < 0) return -1;
    return WithScore(context, [&](CEMFScore& score) {
        LayoutClef(score, offset, x, row);
        return offset;
    });
}

int ScoreApiLayoutKeySignature(ScoreData context, int offset, int x, int row) {
    if (offset < 0) return -1;
    return WithScore(context, [&](CEMFScore& score) {
        LayoutKeySignature(score, offset, x, row);
        return offset;
    });
}

int ScoreApiLayoutTimeSignature(ScoreData context, int offset, int x, int row) {
    if (offset < 0) return -1;
    return WithScore(context, [&](CEMFScore& score) {
        LayoutTimeSignature(score, offset, x, row);
        return offset;
    });
}

int ScoreApiLinkStems(ScoreData context, int first, int second, int direction, int* out) {
    const int linked = WithScore(context, [&](CEMFScore& score) {
        const CStemScan left(&score, 0, first);
        CStemScan right;
        // With a negative second offset the right scan stays default-constructed, which is how
        // LinkStems is told to find the partner itself.
        if (second >= 0) right = CStemScan(&score, 0, second);
        TieLinkOffsets offsets;
        const int result = LinkStems(score, left, right, direction, &offsets, 0);
        // The offsets are copied out whatever the result, so a caller that passes an array needs
        // room for three ints. When no score object is found this block does not run and the array
        // keeps its old contents.
        if (out) {
            out[0] = offsets.start;
            out[1] = offsets.end;
            out[2] = offsets.nextStaff;
        }
        return result;
    });
    // Callers of this function read 0 as failure, so the -1 for a missing score object is
    // translated, unlike in the other calls here.
    return linked == kNoScore ? 0 : linked;
}

int ScoreApiShapeSlur(ScoreData context, int start, int end, const RECT* area, int side, const std::int16_t* ends) {
    // A slur needs at least one description of its shape, the area or the end points; with neither
    // there is nothing to pass on.
    if (start < 0 || (!area && !ends)) return -1;
    return WithScore(context, [&](CEMFScore& score) {
        // The four numbers are two x, y pairs: 10, 20, 90, 25 become the points (10, 20) and (90,
        // 25). Without them ShapeSlur gets a null pointer and not two points at zero, so a real
        // end at (0, 0) can be told from no ends. A missing area is passed as an empty rectangle.
        const POINT given[2] = {ends ? POINT{ends[0], ends[1]} : POINT{}, ends ? POINT{ends[2], ends[3]} : POINT{}};
        return ShapeSlur(score, start, end, area ? *area : RECT{}, side, ends ? given : nullptr, nullptr);
    });
}

int ScoreApiSoundOnInsert() {
    // Both conditions must hold: the option bit is set and at least one NoteInsertionScope is
    // alive. Notes built through this interface outside such a scope therefore answer 0.
    return (DocumentSettings().Word(38) & kSoundOnInsertOption) != 0 && NoteInsertions() > 0 ? 1 : 0;
}

// ---- The store's hook table ----

int EditingScoreApi::CountMeasures(ScoreData data, int row) { return ScoreApiCountMeasures(data, row); }
std::int32_t EditingScoreApi::InsertTieAtPoint(ScoreData data, std::int32_t point, int marks) {
    return ScoreApiInsertTieAtPoint(data, point, marks);
}
std::int32_t EditingScoreApi::InsertTieAfterNote(ScoreData data, int note, int marks) {
    return ScoreApiInsertTieAfterNote(data, note, marks);
}
int EditingScoreApi::DeleteRecord(ScoreData data, int row, int offset) { return ScoreApiDeleteRecord(data, row, offset); }
int EditingScoreApi::RemoveTieRecords(ScoreData data, int row, int tieId) {
    return ScoreApiRemoveTieRecords(data, row, tieId);
}
int EditingScoreApi::RemoveTie(ScoreData data, int tieId) { return ScoreApiRemoveTie(data, tieId); }
// The member hides the free LayoutBeam inside this class, so an unqualified call by that name
// would come back here. The overrides avoid this by calling the names with the ScoreApi prefix.
int EditingScoreApi::LayoutBeam(ScoreData data, int chord, int direction) {
    return ScoreApiLayoutBeam(data, chord, direction);
}
int EditingScoreApi::LayoutArpeggio(ScoreData data, int offset) { return ScoreApiLayoutArpeggio(data, offset); }
int EditingScoreApi::ShapeTie(ScoreData data, int startOffset, int endOffset, int x1, int y1, int x2, int y2,
                              int below) {
    return ScoreApiShapeTie(data, startOffset, endOffset, x1, y1, x2, y2, below);
}
int EditingScoreApi::LayoutChord(ScoreData data, int chord) { return ScoreApiLayoutChord(data, chord); }
int EditingScoreApi::RelayoutRowChords(ScoreData data, int unused, int all) {
    return ScoreApiRelayoutRowChords(data, unused, all);
}
int EditingScoreApi::LayoutVerticalEvent(ScoreData data, int offset, int x) {
    return ScoreApiLayoutVerticalEvent(data, offset, x);
}
int EditingScoreApi::LayoutClef(ScoreData data, int offset, int x, int row) {
    return ScoreApiLayoutClef(data, offset, x, row);
}
int EditingScoreApi::LayoutKeySignature(ScoreData data, int offset, int x, int row) {
    return ScoreApiLayoutKeySignature(data, offset, x, row);
}
int EditingScoreApi::LayoutTimeSignature(ScoreData data, int offset, int x, int row) {
    return ScoreApiLayoutTimeSignature(data, offset, x, row);
}
int EditingScoreApi::LinkStems(ScoreData data, int first, int second, int direction, int* out) {
    return ScoreApiLinkStems(data, first, second, direction, out);
}
int EditingScoreApi::ShapeSlur(ScoreData data, int start, int end, const RECT* area, int side,
                               const std::int16_t* ends) {
    return ScoreApiShapeSlur(data, start, end, area, side, ends);
}
int EditingScoreApi::SoundOnInsert() { return ScoreApiSoundOnInsert(); }

ScoreApiHooks& EditingScoreApiCalls() {
    // Created on the first call and shared by later ones, so the reference stays valid for whoever
    // installs it as the hook table.
    static EditingScoreApi calls;
    return calls;
}

}  // namespace lyr
