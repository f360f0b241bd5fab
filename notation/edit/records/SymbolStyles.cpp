/*
 * Rewrites the accidental style bits in the trill and ornament records on row 0's staff. Both
 * setters find their symbol from a page point with a CScoreElement walk, then scan forward through
 * the staff stream for the record that belongs to it: the trill's end, or the stem nearest the
 * point. The new code is merged into the old field value, so bits outside the style mask survive.
 * Only the trill path renders the staff's MIDI again.
 */
#include "notation/edit/records/SymbolStyles.h"

#include <cstdlib>

#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "notation/edit/records/RowRecords.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

constexpr int kPlainMode = 0x40;
constexpr int kSharpKey = 128;
constexpr int kFlatKey = 32;
constexpr int kNaturalKey = 8;
constexpr int kTrillStyleMask = 0x07;
constexpr int kOrnamentStyleMask = 0x0E;

// The mode is tested before the key, so mode 0x40 with key 128 still gives `other`. An unlisted
// key gives `other` too.
int StyleCode(int mode, int key, int sharp, int flat, int natural, int other) {
    if (mode == kPlainMode) return other;
    switch (key) {
        case kSharpKey: return sharp;
        case kFlatKey: return flat;
        case kNaturalKey: return natural;
        default: return other;
    }
}

}  // namespace

int TrillStyleCode(int mode, int key) { return StyleCode(mode, key, 2, 4, 6, 1); }

int OrnamentStyleCode(int mode, int key) { return StyleCode(mode, key, 2, 4, 8, 0); }

// Bit 0 and bits 4-7 are kept: 0x13 with the flat key becomes 0x11 | 4 = 0x15.
std::uint8_t OrnamentStyleByte(std::uint8_t byte, int mode, int key) {
    return static_cast<std::uint8_t>((byte & ~kOrnamentStyleMask) | OrnamentStyleCode(mode, key));
}

std::int32_t SetTrillStyle(CEMFScore& score, int mode, int key, int x, int y) {
    CScoreElement walk(&score, 0, -1);
    const int start = walk.FindAtStaffPoint(POINT{x, y}, tag::kTril);
    if (start < 0) return -1;
    const RecordSpan trill = RowRecord(score, 0, start);
    const int id = GetField(trill, rec::tril::kLinkId);
    const StaffStreamView view = RowStream(score, 0);
    int end = -1;
    // The end is matched by link id, so the ends of overlapping trills are passed over.
    for (int at = view.NextRecord(start); at >= 0 && end < 0; at = view.NextRecord(at)) {
        if (view.TypeAt(at) == kTypeTriEnd && GetField(RowRecord(score, 0, at), rec::tril::kLinkId) == id) end = at;
    }
    if (end < 0) return -1;
    // The end takes the start's whole value, not just the style bits, so both fields are equal
    // afterwards.
    const int value = (GetField(trill, rec::tril::kValue) & ~kTrillStyleMask) | TrillStyleCode(mode, key);
    SetField(RowRecord(score, 0, start), rec::tril::kValue, value);
    SetField(RowRecord(score, 0, end), rec::tril::kValue, value);
    ScoreMidiCalls().RenderStaff(score.GetData(), 0, score.GetCurStaff(0), score.GetCurSystem(0), score.GetCurPage(0),
                                 score.GetCurPart(0));
    return static_cast<std::int32_t>(end) << 16 | start;
}

int SetOrnamentStyle(CEMFScore& score, int mode, int key, int x, int y) {
    CScoreElement walk(&score, 0, -1);
    int chord = walk.FindAtStaffPoint(POINT{x, y}, tag::kVrte);
    if (chord < 0) {
        // Back to the -1 the walk was built with, so the grace chord search starts where the first
        // one did.
        walk.SetOffset(-1);
        chord = walk.FindAtStaffPoint(POINT{x, y}, tag::kGrcn);
    }
    if (chord < 0) return -1;
    const int staffY = walk.ToStaffCoords(x, y).y;
    const StaffStreamView view = RowStream(score, 0);
    int nearest = -1;
    int best = 0;
    for (int at = view.NextRecord(chord); at >= 0; at = view.NextRecord(at)) {
        const int type = view.TypeAt(at);
        // The next chord, grace chord or staff end closes this chord's run of stems.
        if (type == kTypeVrte || type == kTypeGrcn || type == kTypeSend) break;
        if (type != kTypeStem) continue;
        const RecordSpan stem = RowRecord(score, 0, at);
        if (StemNoteCount(stem) == 0) continue;
        const RECT box = BoxRect(stem);
        // Only the vertical distance to the box's middle counts: a box from 10 to 30 and a point
        // at 26 give 6. On a tie the earlier stem stays.
        const int distance = std::abs((box.top + box.bottom) / 2 - staffY);
        if (nearest < 0 || distance < best) {
            nearest = at;
            best = distance;
        }
    }
    if (nearest < 0) return -1;
    const RecordSpan stem = RowRecord(score, 0, nearest);
    for (const RecordField field : {rec::stem::kTurn, rec::stem::kMordent, rec::stem::kInvertedMordent}) {
        const int byte = GetField(stem, field);
        // A zero byte means this ornament is absent, so the next field is tried.
        if (byte == 0) continue;
        SetField(stem, field, OrnamentStyleByte(static_cast<std::uint8_t>(byte), mode, key));
        return nearest;
    }
    return -1;
}

}  // namespace lyr
