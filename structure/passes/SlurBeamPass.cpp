// An upward slur that cuts through a beam is lifted above the beam, and its
// end record with it.
#include <algorithm>
#include <array>
#include <cstdint>

#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "notation/edit/operations/Ties.h"
#include "platform/gfx/GdiGeometry.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "structure/passes/CleanUpPasses.h"

namespace lyr {

namespace {

constexpr int kSlurBendsDown = 1;
constexpr int kSlurBendsUp = 0;

// The last two records of one kind met on the staff.
struct RecentPair {
    std::array<int, 2> offsets{-1, -1};
    int next = 0;
    int count = 0;
    // The slot to write alternates between 0 and 1, so a third offset replaces the oldest: 10, 20,
    // 30 leaves 30 and 20. The array is therefore not in stream order.
    void Add(int offset) {
        offsets[static_cast<std::size_t>(next)] = offset;
        next ^= 1;
        count = std::min(count + 1, 2);
    }
};

// Heights grow downwards, so a negative w raises the curve.
void LiftCurve(std::span<std::uint8_t> record, int w) {
    for (int i = 0; i < rec::curve::kPointCount; ++i) SetField(record, CurvePointY(i), GetField(record, CurvePointY(i)) + w);
}

// Lifts the slur at `slur` clear of the beam at `beam` when it bends up across it.
void LiftOverBeam(CEMFScore& score, int row, int beam, int slur) {
    const int side = CurveBendsDown(score, row, slur);
    // An answer that is neither direction leaves the slur and its end record untouched.
    if (side != kSlurBendsDown && side != kSlurBendsUp) return;
    const RECT beamBox = RecordBoxRect(CScoreElement(&score, row, beam).GetData());
    const auto s = RecordSpanOf(CScoreElement(&score, row, slur).GetData());
    int w = 0;
    for (int i = 0; i < rec::curve::kPointCount; ++i) {
        const int x = GetField(s, CurvePointX(i));
        if (x < beamBox.left || x > beamBox.right) continue;
        // Keeps the largest lift needed by a curve point within the beam's width, and never goes
        // above 0. With the beam's top at 100, points at 110 and 95 ask for -10 and 5, so w is -10
        // and they end at 100 and 85. A slur that bends down keeps w at 0.
        w = side == kSlurBendsDown ? 0 : std::min(w, static_cast<int>(beamBox.top) - GetField(s, CurvePointY(i)));
    }
    // The slur's own box has to move before the walk below, which copies it into the end record.
    SetField(s, rec::hdr::kBoxTop, GetField(s, rec::hdr::kBoxTop) + w);
    SetField(s, rec::hdr::kBoxBottom, GetField(s, rec::hdr::kBoxBottom) + w);
    LiftCurve(s, w);

    const int id = GetField(s, rec::curve::kLinkId);
    // Searches forward from the slur to the end of the staff and stops at the first slur end with
    // the same link id.
    CScoreElement walk(&score, row, slur);
    while (walk.Next() >= 0) {
        const auto e = RecordSpanOf(walk.GetData());
        if (e.empty() || RecordTag(e.data()) != tag::kSluEnd || GetField(e, rec::curve::kLinkId) != id) continue;
        for (const RecordField field : {rec::hdr::kBoxLeft, rec::hdr::kBoxTop, rec::hdr::kBoxRight, rec::hdr::kBoxBottom})
            SetField(e, field, GetField(s, field));
        // The end record takes over the slur's box whole, but its curve points are its own and are
        // shifted by the same amount.
        LiftCurve(e, w);
        break;
    }
}

}  // namespace

int CSlurBeamPass::Process() {
    CEMFScore& score = Score();
    const int row = Row();
    RecentPair beams, slurs;
    CScoreElement walk(&score, row, 0);
    while (walk.Next() >= 0) {
        const std::uint32_t here = RecordTag(walk.GetData());
        if (here == tag::kBeam) {
            beams.Add(walk.Offset());
        } else if (here == tag::kSlur) {
            slurs.Add(walk.Offset());
        } else {
            continue;
        }
        if (beams.count == 0 || slurs.count == 0) continue;
        // The lambda lets one return leave both loops, so each beam or slur met causes at most one
        // lift. The search runs again at the next beam or slur, which covers a slur that comes
        // before its beam as well as one after it.
        [&] {
            for (int b = 0; b < beams.count; ++b) {
                for (int s = 0; s < slurs.count; ++s) {
                    const int beam = beams.offsets[static_cast<std::size_t>(b)];
                    const int slur = slurs.offsets[static_cast<std::size_t>(s)];
                    const RECT beamBox = RecordBoxRect(CScoreElement(&score, row, beam).GetData());
                    const RECT slurBox = RecordBoxRect(CScoreElement(&score, row, slur).GetData());
                    if (IsEmptyRect(IntersectRects(OrderedRect(beamBox), OrderedRect(slurBox)))) continue;
                    LiftOverBeam(score, row, beam, slur);
                    return;
                }
            }
        }();
    }
    return 1;
}

}  // namespace lyr
