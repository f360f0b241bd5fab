#pragma once
// Barlines as thin and thick columns with repeat dots; on the first staff of
// a system with their ending bracket or their measure number.

namespace lyr {

class CEMFScore;
class CStaffGeometry;
class DeviceContext;
struct NotationDrawOptions;

// The column pattern of a barline kind (bits 0 and 1 repeat dots left and
// right, bits 2 and up one unit-wide column each, filled where set); 0 for
// a kind that is no barline.
int BarlinePattern(int kind);

// 1.
int DrawBarline(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& geometry,
                const NotationDrawOptions& options);

}  // namespace lyr
