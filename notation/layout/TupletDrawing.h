#pragma once
// Tuplets: their number or ratio with a bracket in the document's style,
// above or below the notes as their layout placed them.

#include <string>

namespace lyr {

class CEMFScore;
class CStaffGeometry;
class DeviceContext;
struct NotationDrawOptions;

// The number alone for the common ratios (actual:normal 2:3, 3:2, 4:3, 5:4,
// 6:4, 7:2), else "actual:normal"; always the ratio with `fullRatio`.
std::string TupletText(int actual, int normal, bool fullRatio);

// 1.
int DrawTuplet(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& geometry,
               const NotationDrawOptions& options);

}  // namespace lyr
