// A multi-measure rest written down the whole system into an empty measure.

#include <algorithm>
#include <vector>

#include "store/cursor/ScoreCursor.h"
#include "store/edits/MeasureNumbers.h"
#include "store/edits/NoteInserts.h"
#include "store/edits/NotesAtPoint.h"
#include "store/edits/StaffEditRow.h"
#include "store/edits/StreamGaps.h"
#include "store/hooks/StoreHooks.h"

namespace lyr {

using namespace layout;

namespace {

constexpr bool IsSpannerOrText(int type) { return type >= kTypeTril && type <= kTypeText; }

// What may stand between the rest and the barline after it, and before it.
constexpr bool MayFollow(int type) { return IsSpannerOrText(type) || type == kTypeSend; }
constexpr bool MayPrecede(int type) {
    return IsSpannerOrText(type) || IsSignatureType(type) || type == kTypeSbeg || type == kTypeDyns ||
           type == kTypeTemp;
}

struct MeasureLimits {
    int left = 1;
    int right = 0;
};

// Checks the measure at x on the staff of row 0 and widens the limits by it;
// false when something other than spanners, texts and signatures stands in it.
bool MeasureIsEmpty(ScoreData data, int x, MeasureLimits& limits) {
    if (!EmfSeekRecordAtX(data, kEditRow, x)) return false;
    const EditStaff s = OpenEditStaff(data, 0);
    const int at = s.Current();
    limits.right = s.Width() - 2;
    for (int e = at; e >= 0; e = s.view.NextElement(e)) {
        const int type = s.TypeAt(e);
        if (type == kTypeBarl) {
            limits.right = s.BoxAt(e).left;
            break;
        }
        if (!MayFollow(type)) return false;
        if (type == kTypeSend) break;
    }
    const std::vector<int> elements = [&] {
        std::vector<int> all;
        for (int e = 0; e >= 0 && e < at; e = s.view.NextElement(e)) all.push_back(e);
        return all;
    }();
    for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
        const int type = s.TypeAt(*e);
        if (type == kTypeBarl || IsSignatureType(type)) limits.left = std::max(limits.left, int{s.BoxAt(*e).right});
        if (type == kTypeBarl) break;
        if (!MayPrecede(type)) return false;
    }
    return true;
}

// The rest on row 0's staff: a zero-size chord and its stem; the chord offset or -1.
int WriteRest(ScoreData data, int xMid, int pageY, int code, int width) {
    const int chord = NewElementAtX(data, 0, xMid, kTypeVrte);
    if (chord < 0) return -1;
    EditStaff s = OpenEditStaff(data, 0);
    const auto y = static_cast<std::int16_t>(pageY - s.Rect().top);
    const auto left = static_cast<std::int16_t>(xMid - width);
    const CShortRect box{left, y, left, y};
    WriteRect16(s.Record(chord), rec::hdr::kBoxOffset, box);
    // Its position stays where it was put in x order.
    s.SetRecordField(chord, rec::hdr::kAnchor, width);
    NewStem rest;
    rest.duration = code | rec::stem::kMultiMeasureRest;
    rest.box = box;
    if (InsertStemRecord(data, 0, chord, chord + TypeSize(kTypeVrte), rest) < 0) {
        RemoveChordGroup(data, 0, chord);
        return -1;
    }
    SetRowChord(data, 0, chord, 0);
    NotationLayoutCalls().LayoutChord(data, chord, kLayoutAfterEdit);
    ScoreMidiCalls().RenderStaffFrom(data, 0, chord);
    return chord;
}

}  // namespace

int EmfPutMultiRest(ScoreData data, std::int32_t point, int code, int width) {
    CursorRow row(data, kEditRow);
    if (!row || !row.Reaches(kLevelStaff)) return kEditFailed;
    const SavedRow saved = SaveRow(data, 0);
    EmfCopyCursor(data, kEditRow, kScratchRow);
    const int home = row.Index(kLevelStaff);
    const int staves = EmfStaffCount(data, kEditRow);

    // Every staff is checked, and given room for the rest, before anything is written.
    MeasureLimits limits;
    bool empty = true;
    for (int i = 0; i < staves && empty; ++i) {
        empty = EmfSeekStaff(data, kEditRow, i) != 0 &&
                MeasureIsEmpty(data, PointX(point) - OpenEditStaff(data, 0).Rect().left, limits) &&
                EnsureStreamRoom(data, 0, TypeSize(kTypeVrte) + TypeSize(kTypeStem));
    }
    if (!empty) {
        RestoreRow(data, 0, saved);
        return kEditFailed;
    }
    const int xMid = (limits.left + limits.right) / 2;
    int result = kEditFailed;
    for (int i = 0; i < staves; ++i) {
        if (EmfSeekStaff(data, kEditRow, i) == 0) continue;
        const int chord = WriteRest(data, xMid, PointY(point), code, width);
        if (i == home && chord >= 0) result = chord;
    }
    EmfRestoreCursor(data, kEditRow, saved.position);
    if (result != kEditFailed) {
        CursorRow restored(data, kEditRow);
        StandOnElement(restored, result, 0);
    }
    EmfNumberMeasures(data, row.Index(kLevelPart));
    return result;
}

}  // namespace lyr
