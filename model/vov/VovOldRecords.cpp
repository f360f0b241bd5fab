/*
 * Rebuilds a two-point tie or slur record in place: it reads both end points, has
 * CurveControlPoints work out the two inner points, then overwrites all four point slots in
 * running order.
 */
#include "model/vov/VovOldRecords.h"

#include "model/vov/CurveShape.h"
#include "store/records/RecordLayouts.h"

namespace lyr::vov {

void ConvertOldCurve(std::span<std::uint8_t> record, bool tie) {
    if (record.size() < static_cast<std::size_t>(TypeSize(kTypeTieb))) return;
    const POINT first{GetField(record, CurvePointX(2)), GetField(record, CurvePointY(2))};
    const POINT second{GetField(record, CurvePointX(3)), GetField(record, CurvePointY(3))};
    const int top = GetField(record, rec::hdr::kBoxTop);
    const bool above = first.y == top || second.y == top;

    POINT nearFirst;
    POINT nearSecond;
    CurveControlPoints(first.x, first.y, second.x, second.y, above, nearFirst, nearSecond, tie);

    // Both ends were copied out first, as the loop below overwrites the slots that held them. When
    // the curve is not above, the whole order turns round, control points included.
    const POINT points[4] = {
        above ? first : second,
        above ? nearFirst : nearSecond,
        above ? nearSecond : nearFirst,
        above ? second : first,
    };
    for (int i = 0; i < 4; ++i) {
        SetField(record, CurvePointX(i), points[i].x);
        SetField(record, CurvePointY(i), points[i].y);
    }
}

}  // namespace lyr::vov
