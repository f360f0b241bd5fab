// Small questions about symbols: the default stem direction of a new note,
// a record's box, the kind of a handle's record.

#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/TextEditHooks.h"
#include "platform/core/KeyState.h"
#include "store/records/RecordTypeTable.h"

namespace lyr {

namespace {

constexpr int kMiddleLineStep = 132;
constexpr int kFlipStems = 0x01;  // bit 0 of the tool state

}  // namespace

bool DefaultStemDown(const CStaffGeometry& geometry, int y) {
    const bool right = IsKeyDown(kVkRButton);
    if (geometry.m_bOneLine) return right;
    // Steps grow upwards, so a y on the middle line counts as high. The page y is made relative to
    // the staff first.
    const bool high = StaffStepFromY(geometry.m_nHeight, y - geometry.m_nTop) >= kMiddleLineStep;
    const bool flipped = (ToolState().ToolState() & kFlipStems) != 0;
    // Each condition reverses the one before it: a high note gets its stem down, the right button
    // turns it up, and the tool bit on top of that turns it down again.
    return (high != right) != flipped;
}

int GetRecordRect(const std::uint8_t* record, RECT* out) {
    // The rectangle is cleared before the record is examined, so a null record or one without a
    // box leaves it empty, not stale.
    if (!out) return 0;
    *out = RECT{};
    if (!record || TagHasNoBox(RecordTag(record))) return 0;
    *out = RecordBoxRect(record);
    return out->right - out->left;
}

int IsElementOfKind(const CScoreElement& handle, int type) {
    const std::uint8_t* record = handle.GetData();
    // The range test must come before TypeTagValue, which is asked only about known types.
    if (!record || type < 0 || type >= kRecordTypeCount) return 0;
    return RecordTag(record) == TypeTagValue(type) ? 1 : 0;
}

int IsBeforeLastOfTag(CEMFScore& score, int row, int x, std::uint32_t tag) {
    if (score.IsLastSystemOfPart(row)) return 1;
    const StaffStreamView view = RowStream(score, row);
    int last = -1;
    for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
        if (view.TagAt(at) == tag) last = at;
    }
    RECT staff{};
    if (last < 0 || !score.GetStaffRect(row, &staff)) return 0;
    // The box is relative to the staff while x is a page position: with x 130, staff left 100 and
    // box left 40, 30 < 40 answers 1.
    return x - staff.left < GetField(RowRecord(score, row, last), rec::hdr::kBoxLeft) ? 1 : 0;
}

}  // namespace lyr
