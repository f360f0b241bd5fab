// The tie pass over the written notes of a page: tie mark pairs ("tieb" and
// "tie-" of one number) standing between two notes of the same pitch become
// ties between those notes; and the side of a tie read from the white space
// beside its end note's head.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/elements/StaffScans.h"
#include "model/score/OpenScores.h"
#include "recognition/localizer/CurveFinder.h"
#include "recognition/localizer/PageStaffSeek.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/notes/RunLookup.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/hooks/ScoreApiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {
namespace {

// The walk's state over one staff; cleared at every link.
struct TieWalk {
    int openMark = -1;  // tie number of the open "tieb"
    int startNote = -1;
    int startPosition = 0;
    int endNote = -1;
    int endPosition = 0;
    int tieEnd = -1;  // a "tie-" met before the end note
    int returnStem = -1;
    bool laterStem = false;
    int remaining = 0;
    int highest = 0;
    bool slurOpen = false;
    int slurWidth = 0;
};

int NoteCountOf(const StaffStreamView& view, int stem) {
    if (stem < 0 || view.TagAt(stem) != tag::kStem) return 0;
    return GetField(view.Stream().subspan(static_cast<std::size_t>(stem)), rec::stem::kStemBits) >> 4;
}

}  // namespace

int CCurveFinder::TieDirection(const AnalysisPage& runs, int x, int y) const {
    const int w = W();
    const PixelRun head = RowRunAt(runs, x, y);
    const int x0 = head.start - 1;
    if (x0 < 0) return 0;
    // Up and down the column left of the head, the white stretches' widths
    // against the first one: a tie's curve narrows them on its side.
    const auto count = [&](int dy, bool wider) {
        int first = -1;
        int rows = 0;
        for (int row = y; row >= 0 && row < runs.rowRuns.m_page.height; row += dy) {
            const PixelRun white = RowRunAt(runs, x0, row);
            if (!white.white) break;
            const int width = x0 - white.start;
            if (first < 0) {
                first = width;
                continue;
            }
            if (width < w && (wider ? width > first : width < first)) ++rows;
        }
        return rows;
    };
    const int up = count(-1, true);
    const int down = count(1, false);
    if (std::abs(up - down) < 4) return 0;
    return up < down ? 1 : -1;
}

void CCurveFinder::LinkNoteTies(const AnalysisPage& runs, ScoreData data, int row) {
    CEMFScore* score = GetScoreOfData(data);
    if (!score) return;
    for (int staff = 0; SeekPageStaff(data, row, staff); ++staff) {
        TieWalk s;
        // A link changes the stream; every step reads it afresh. The walk
        // goes back over the start's stem after a link, so a note linked
        // once starts no second tie, and the walk is bounded however the
        // links go.
        std::vector<int> linkedStarts;
        for (int at = 0, guard = 0; at >= 0 && guard < 65536; ++guard) {
            const StaffStreamView view = EmfStaffStreamView(data, row);
            const std::uint32_t tag = view.TagAt(at);
            if (tag == 0) break;
            const auto record = view.Stream().subspan(static_cast<std::size_t>(at));
            int next = view.NextRecord(at);
            bool linkHere = false;
            bool atNote = false;
            if (tag == tag::kStem) {
                if (!(s.openMark >= 0 && s.startNote >= 0 && s.tieEnd < 0)) {
                    s.openMark = s.startNote = s.tieEnd = -1;
                    s.laterStem = false;
                    s.returnStem = at;
                } else {
                    s.laterStem = true;
                }
                s.endNote = -1;
                s.highest = 0;
                s.remaining = NoteCountOf(view, s.returnStem);
            } else if (tag == tag::kNote) {
                const int position = GetField(record, rec::note::kStep);
                const int ties = GetField(record, rec::note::kTies);
                s.highest = std::max(s.highest, position);
                const bool linkedBefore =
                    std::find(linkedStarts.begin(), linkedStarts.end(), at) != linkedStarts.end();
                if (s.startNote < 0) {
                    if (ties <= 15 && !linkedBefore) {
                        s.startNote = at;
                        s.startPosition = position;
                    } else {
                        --s.remaining;
                    }
                } else if (!s.laterStem) {
                    --s.remaining;
                } else if (s.endNote < 0 && position == s.startPosition) {
                    s.endNote = at;
                    s.endPosition = position;
                    if (s.tieEnd >= 0) {
                        linkHere = true;
                        atNote = true;
                    }
                }
                if (s.remaining < 0) s.openMark = -1;
            } else if (tag == tag::kTieb) {
                if (s.openMark < 0) s.openMark = GetField(record, rec::curve::kLinkId);
            } else if (tag == tag::kSlur) {
                const CShortRect box = view.BoxAt(at);
                s.slurOpen = true;
                s.slurWidth = box.right - box.left;
            } else if (tag == tag::kSluEnd) {
                s.slurOpen = false;
            } else if (tag == tag::kTieEnd && s.openMark >= 0 && GetField(record, rec::curve::kLinkId) == s.openMark) {
                if (s.startNote < 0 || s.endNote < 0)
                    s.tieEnd = at;
                else
                    linkHere = true;
            }
            if (linkHere) {
                const int tieEnd = tag == tag::kTieEnd ? at : s.tieEnd;
                const CShortRect tieBox = view.BoxAt(tieEnd);
                const bool underSlur = s.slurOpen && (tieBox.right - tieBox.left) >= 0.8 * s.slurWidth;
                // Read before linking: a tie inserted into the staff may move
                // its records, and `record` with them.
                const int noteTies = atNote ? GetField(record, rec::note::kTies) : 0;
                const int notePosition = atNote ? GetField(record, rec::note::kStep) : 0;
                int linked = 0;
                if (!underSlur) {
                    const CStemScan head(score, row, s.endNote);
                    int direction = TieDirection(runs, head.m_nX, head.m_nY);
                    if (direction == 0) direction = s.endPosition == s.highest ? -1 : 1;
                    linked = ScoreApiCalls().LinkStems(data, s.startNote, s.endNote, direction, nullptr);
                }
                if (linked != 0) {
                    linkedStarts.push_back(s.startNote);
                    next = EmfStaffStreamView(data, row).NextRecord(s.returnStem);
                }
                s.openMark = s.startNote = s.endNote = s.tieEnd = -1;
                s.laterStem = false;
                s.remaining = NoteCountOf(EmfStaffStreamView(data, row), s.returnStem);
                if (atNote) {
                    if (linked == 0 && noteTies <= 15) {
                        s.startNote = at;
                        s.startPosition = notePosition;
                    } else {
                        --s.remaining;
                    }
                }
            }
            at = next;
        }
    }
    // The row keeps its page; the next system seek starts from the first.
    EmfReleaseSystem(data, row);
}

}  // namespace lyr
