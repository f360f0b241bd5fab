/*
 * Redistributes the records of one staff horizontally, and rescales them after a height change.
 * EmfRespaceStaff turns a RespaceMap into factors, then walks the stream, moving points whole,
 * mapping both edges of spans, rewriting line ends as distances from their start and reshaping
 * ties. The walk depends on stream order: stems and notes must come before the ties that use them,
 * and starts before their ends. EmfSpaceStaffFrom and EmfMakeRoomForClef build maps for it, while
 * EmfScaleStaffHeight makes a similar walk of its own. Both walks also store the current stem and
 * note in the row, where EmfNotePoint reads such entries.
 */
#include "store/spacing/StaffRespacing.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "store/cursor/ScoreCursor.h"
#include "store/edits/StaffEditRow.h"
#include "store/hooks/StoreHooks.h"
#include "store/spacing/RecordScaling.h"

namespace lyr {

using namespace layout;

namespace {

// EmfStretchSpanX and the left side of the point records treat a factor below this as missing and
// leave the coordinate, so a zero factor does not collapse a box.
constexpr double kNoFactor = 0.001;

int Trunc(double v) { return static_cast<int>(v); }

// The factors of a map: U compresses the part left of the split, P maps the
// rest anchored at (x1, y1), X is the shift of the kept records.
struct Factors {
    double left = 0;
    double right = 0;
    int kept = 0;
};

bool ComputeFactors(const RespaceMap& map, Factors& f) {
    const int d1 = map.x1 - map.x0;
    const int d2 = map.y1 - map.y0;
    const int gap = map.extra + 2 * map.unit;
    if (map.at == -1) {
        if (map.x1 == 0) return false;
        // A plain stretch of x0..x1 onto y0..y1: 100..180 onto 120..180 gives 60 / 80 = 0.75.
        f.right = d1 != 0 ? static_cast<double>(d2) / d1 : 0;
        return true;
    }
    if (d1 == 0 || map.at == 0) return false;
    if (d1 > map.at) {
        // The gap is shared between the sides by where `at` lies. With d1 400, at 100, extra 12
        // and unit 4 the gap is 20, kept is 110 * 20 / 400 cut to 5, and both factors are 0.95:
        // position 100 maps to 95 from the left and to 115 from the right, 20 apart.
        f.kept = Trunc(static_cast<double>((gap + 1) / 2 + map.at) * gap / d1);
        f.left = static_cast<double>(map.at - f.kept) / map.at;
        f.right = static_cast<double>(d1 - (gap - f.kept) - map.at) / (d1 - map.at);
    } else {
        // The range is no longer than `at`, so the left side gives up the whole gap and the right
        // factor of 0 sends what remains to y1.
        f.kept = std::max(gap - 2 * map.unit, 0);
        f.left = static_cast<double>(map.at - gap) / map.at;
        f.right = 0;
    }
    return true;
}

int MapLeft(int p, double left) { return Trunc(p * left); }
int MapRight(int p, int x1, int y1, double right) { return y1 - Trunc((x1 - p) * right); }

// m(p): positions before x0 stay.
int MapPosition(const RespaceMap& map, const Factors& f, int p) {
    if (p < map.x0) return p;
    if (map.split != -1 && p < map.split) return MapLeft(p, f.left);
    return MapRight(p, map.x1, map.y1, f.right);
}

bool IsOneOf(int type, std::initializer_list<int> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// These move as a whole and keep their width; what is mapped is their position, box left plus
// anchor.
bool IsPointRecord(int type) {
    return IsOneOf(type, {kTypeArpg, kTypeBarl, kTypeClef, kTypeGrcn, kTypeKysg, kTypeStem, kTypeTmsg, kTypeVrte,
                          kTypeDyns, kTypeTemp, kTypeRepe, kTypeText, kTypeGuch, kTypePedl, kTypeFing, kTypeTemk});
}

// Both edges of these are mapped separately, so their width can change. The line starts among them
// are also remembered for their ends.
bool IsSpanRecord(int type) {
    return IsOneOf(type, {kTypeBeam, kTypeTupl, kTypeTril, kTypeTriEnd, kTypeDyna, kTypeDynEnd, kTypeAll8, kTypeRept,
                          kTypeRepEnd, kTypePedd, kTypeSfzd, kTypeRitt, kTypeAcct, kTypeCres});
}

bool IsLineStart(int type) {
    return IsOneOf(type, {kTypeAll8, kTypePedd, kTypeSfzd, kTypeRitt, kTypeAcct, kTypeCres});
}

bool IsLineEnd(int type) {
    return IsOneOf(type, {kTypeAllEnd, kTypePedEnd, kTypeSfzEnd, kTypeRitEnd, kTypeAccEnd, kTypeCreEnd});
}

POINT NotePointOf(const EditStaff& s, int stem, int note) {
    const CShortRect rect = s.Rect();
    const int height = rect.bottom - rect.top;
    POINT point;
    point.x = s.PositionAt(stem) + rect.left;
    if (s.Field(stem, rec::stem::kStemBits) & rec::stem::kStemUp) point.x += (height + 2) >> 2;
    point.x += (s.Field(note, rec::note::kHead) & rec::note::kHeadRight) ? 1 : -1;
    // Step 128 lies on the bottom edge and each step is an eighth of the height: height 40 and
    // step 130 give a point 10 above it.
    point.y = rect.bottom - ((height * (s.Field(note, rec::note::kStep) - 128)) >> 3);
    return point;
}

// Both lefts are needed: the old one finds where the end stood, the new one is what its distance
// is counted from afterwards.
struct LineStart {
    int link;
    int oldLeft;
    int newLeft;
};

struct TieStart {
    int link;
    int offset;
    POINT point;
};

// The tie starts of one walk; a staff may hold any number of them.
struct TieStarts {
    std::vector<TieStart> starts;

    void Remember(int link, int offset, POINT point) { starts.push_back({link, offset, point}); }
    const TieStart* Find(int link) const {
        // Searched from the back so that a link id used again finds its latest start.
        for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
            if (it->link == link) return &*it;
        }
        return nullptr;
    }
};

// Shapes the tie end at `end` between its remembered start's note and the
// row's current note; false when its start is not known.
bool ShapeTieEnd(ScoreData data, const EditStaff& s, const TieStarts& ties, int end, int stem, int note) {
    const TieStart* start = ties.Find(s.Field(end, rec::curve::kLinkId));
    if (!start) return false;
    const POINT to = NotePointOf(s, stem, note);
    // The end's words at 36 and 10 agree when both notes are on this staff.
    const int same = s.Field(end, rec::U16(36)) == s.Field(end, rec::U16(10)) ? 1 : 0;
    NotationLayoutCalls().ShapeTieBetween(data, start->offset, end, start->point.x, start->point.y, to.x, to.y, same);
    return true;
}

}  // namespace

// The side is chosen from the old box, so a box wholly on one side takes its control points along
// by the same map even where they lie across the split. A straddling box maps each coordinate by
// its own side: with split 100, both factors 0.95 and x1 and y1 at 400, 80..200 becomes 76..210. A
// left edge before x0 and a right edge past x1 stay.
void EmfStretchSpanX(std::span<std::uint8_t> record, int x0, int x1, int split, int y1, double left, double right) {
    if (record.size() < static_cast<std::size_t>(rec::hdr::kBoxedPayload)) return;
    auto mapLeft = [&](int v) { return left > kNoFactor ? MapLeft(v, left) : v; };
    auto mapRight = [&](int v) { return right > kNoFactor ? MapRight(v, x1, y1, right) : v; };
    CShortRect box = ReadRect16(record, rec::hdr::kBoxOffset);
    const bool whollyLeft = split != -1 && box.right < split;
    const bool whollyRight = split == -1 || box.left >= split;
    auto map = [&](int v) {
        if (whollyLeft) return mapLeft(v);
        if (whollyRight) return mapRight(v);
        return v < split ? mapLeft(v) : mapRight(v);
    };
    const int newLeft = box.left < x0 ? box.left : map(box.left);
    const int newRight = box.right > x1 ? box.right : map(box.right);
    box.left = static_cast<std::int16_t>(newLeft);
    box.right = static_cast<std::int16_t>(newRight);
    WriteRect16(record, rec::hdr::kBoxOffset, box);
    for (int i = 0; i < rec::curve::kPointCount; ++i) {
        const RecordField field = CurvePointX(i);
        if (field.offset + field.width > record.size()) continue;
        SetField(record, field, map(GetField(record, field)));
    }
}

void EmfRespaceStaff(ScoreData data, const RespaceMap& map) {
    Factors f;
    if (!ComputeFactors(map, f)) return;
    EditStaff s = OpenEditStaff(data, 0);
    if (!s) return;
    const int width = s.Width();
    auto isKept = [&](int offset) { return std::find(map.keep.begin(), map.keep.end(), offset) != map.keep.end(); };
    int lowest = width;
    std::vector<LineStart> lines;
    TieStarts ties;
    // A run starts at a barline, a signature or a staff-start clef; signatures that follow reuse
    // its shift, so the group keeps its spacing.
    bool runOpen = false;
    int runShift = 0;
    int stem = -1;
    int note = -1;

    for (int at = 0; at >= 0; at = s.view.NextRecord(at)) {
        const int type = s.TypeAt(at);
        const std::uint32_t tag = s.view.TagAt(at);
        const bool boxed = HasBox(tag);
        const CShortRect box = boxed ? s.BoxAt(at) : CShortRect{};
        if (type == kTypeNote) {
            note = at;
            s.row.SetCurEntry(cursor::kCurNote, at);
            runOpen = false;
            continue;
        }
        if (type == kTypeBeaMember || type == kTypeTupMember) {
            runOpen = false;
            continue;
        }
        if (boxed && box.right < map.x0) continue;
        if (isKept(at)) {
            // Limited by the box as well as by the computed shift: a shift of 5 with a box at 3
            // gives 3, so the later move stops at the staff start.
            lowest = std::min({lowest, f.kept, static_cast<int>(box.left)});
            continue;
        }

        if (type == kTypeSend) {
            // The system end follows growth only; when the range shrinks it stays.
            if (map.y1 - map.y0 > map.x1 - map.x0) s.MoveBox(at, (map.y1 - map.y0) - (map.x1 - map.x0));
        } else if (IsPointRecord(type)) {
            const int p = box.left + s.Field(at, rec::hdr::kAnchor);
            if (type == kTypeStem) {
                stem = at;
                s.row.SetCurEntry(cursor::kCurStem, at);
            }
            int d = 0;
            const bool signature = type == kTypeKysg || type == kTypeTmsg;
            // A clef at the staff start stays, and its run shift of 0 holds the signatures behind
            // it too.
            if (type == kTypeClef && !(s.Field(at, rec::clef::kKind) & rec::clef::kNotAtStaffStart)) {
                runOpen = true;
                runShift = 0;
                continue;
            }
            if (type == kTypeBarl && box.left < 0) {
                runOpen = true;
                runShift = 0;
                continue;
            }
            if (type == kTypeBarl && box.right >= map.x1) {
                // A barline at the end of the range follows that end in a plain stretch and stays
                // put when there is a split.
                d = map.split == -1 ? map.y1 - map.x1 : 0;
                runOpen = true;
                runShift = d;
            } else if (signature && runOpen) {
                d = runShift;
            } else if (box.right < map.x1) {
                // With a kept barline, stream order decides the side, not the position.
                const bool leftSide = map.keep[0] >= 0 ? at < map.keep[0] : map.split != -1 && p < map.split;
                if (leftSide) {
                    d = f.left < kNoFactor ? 0 : MapLeft(p, f.left) - p;
                } else if (map.x1 == map.y1) {
                    // Equal ends are the fixed point: p 100 with both ends at 180 and factor 0.75
                    // moves by 80 * 0.25 = 20.
                    d = Trunc((map.x1 - p) * (1 - f.right));
                } else {
                    // Otherwise the position scales about 0: p 80 with factor 1.25 moves by 20.
                    d = Trunc(p * (f.right - 1));
                }
                d = std::clamp(p + d, 0, std::max(map.y1, 0)) - p;
                if (signature || type == kTypeBarl) {
                    runOpen = true;
                    runShift = d;
                } else {
                    runOpen = false;
                }
            } else {
                runOpen = false;
            }
            // Comes last so that a shift taken over from a run is held to the staff's width too; a
            // box already past it may still move left.
            d = std::min(d, std::max(width - static_cast<int>(box.right), 0));
            if (d != 0) s.MoveBox(at, d);
        } else if (IsSpanRecord(type)) {
            runOpen = false;
            int newLeft = box.left;
            if (box.right < map.x1) {
                CShortRect moved = box;
                newLeft = box.left < map.x0 ? box.left : MapPosition(map, f, box.left);
                moved.left = static_cast<std::int16_t>(newLeft);
                moved.right = static_cast<std::int16_t>(MapPosition(map, f, box.right));
                WriteRect16(s.Record(at), rec::hdr::kBoxOffset, moved);
            }
            if (IsLineStart(type)) lines.push_back({s.Field(at, rec::line::kGroupId), box.left, newLeft});
        } else if (IsLineEnd(type)) {
            const int link = s.Field(at, rec::caret::kLinkId);
            const LineStart* start = nullptr;
            for (auto it = lines.rbegin(); it != lines.rend() && !start; ++it) {
                if (it->link == link) start = &*it;
            }
            // This is also the case when the start lies wholly before x0, since the walk skipped
            // it; the distance then stays.
            if (!start) continue;
            const int old = start->oldLeft + s.Field(at, rec::caret::kDistance);
            // An end past x1 keeps its place even when its start moved.
            const int moved = old < map.x1 && old >= map.x0 ? MapPosition(map, f, old) : old;
            // A start going from 80 to 76 and an end going from 200 to 210 turn the distance 120
            // into 134.
            s.SetRecordField(at, rec::caret::kDistance, moved - start->newLeft);
        } else if (type == kTypeTieb) {
            runOpen = false;
            if (stem >= 0 && note >= 0) ties.Remember(s.Field(at, rec::curve::kLinkId), at, NotePointOf(s, stem, note));
            EmfStretchSpanX(s.Record(at), map.x0, map.x1, map.split, map.y1, f.left, f.right);
        } else if (type == kTypeTieEnd) {
            runOpen = false;
            const bool shaped = stem >= 0 && note >= 0 && ShapeTieEnd(data, s, ties, at, stem, note);
            // The hook works on the score itself, so the staff is opened again before the walk
            // reads on.
            s = OpenEditStaff(data, 0);
            if (!shaped) EmfStretchSpanX(s.Record(at), map.x0, map.x1, map.split, map.y1, f.left, f.right);
        } else if (type == kTypeSlur || type == kTypeSluEnd) {
            runOpen = false;
            EmfStretchSpanX(s.Record(at), map.x0, map.x1, map.split, map.y1, f.left, f.right);
        }
    }

    // Done after the walk because the common shift is known only once the kept records have been
    // seen.
    if (map.shiftKept && lowest < width) {
        for (int offset : map.keep) {
            if (offset >= 0 && s.view.IsKnownAt(offset)) s.MoveBox(offset, -lowest);
        }
    }
}

int EmfSpaceStaffFrom(ScoreData data, int growth) {
    const EditStaff s = OpenEditStaff(data, 0);
    if (!s) return -1;
    const int current = s.Current();
    const int width = s.Width();
    RespaceMap map;
    // The staff already has its new width, so the old range ended at width minus growth.
    map.x1 = width - growth;
    map.y1 = width;
    map.unit = (width + 2) >> 2;
    map.shiftKept = true;
    EmfRespaceStaff(data, map);
    // Respacing changes the row's stem and note entries; this puts the row back on its record.
    return EmfSeekRecordAtOffset(data, kEditRow, current);
}

int EmfMakeRoomForClef(ScoreData data) {
    const EditStaff s = OpenEditStaff(data, 0);
    if (!s) return -1;
    const int clef = s.Current();
    if (!s.view.IsKnownAt(clef)) return -1;
    const int space = s.Height() / 4;
    auto nextStop = [&](int from) {
        for (int at = s.view.NextElement(from); at >= 0; at = s.view.NextElement(at)) {
            if (IsOneOf(s.TypeAt(at), {kTypeVrte, kTypeGrcn, kTypeClef, kTypeKysg, kTypeTmsg, kTypeBarl, kTypeSend})) {
                return at;
            }
        }
        return -1;
    };

    int previous = -1;
    s.ElementOf(clef, &previous);
    CShortRect box = s.BoxAt(clef);
    if (previous >= 0 &&
        IsOneOf(s.TypeAt(previous), {kTypeBarl, kTypeClef, kTypeGrcn, kTypeKysg, kTypeStem, kTypeTmsg, kTypeVrte}) &&
        s.BoxAt(previous).right > box.left) {
        const int reach = s.BoxAt(previous).right;
        // Puts the left edge one space behind the neighbour: with its right at 60, a box 50..70
        // and space 10 shift by 20 to 70..90. If the next stop is at 84, the centred shift is 72 -
        // 60 = 12, giving 62..82.
        int shift = space + (reach - box.left);
        const int next = nextStop(clef);
        if (next >= 0 && s.BoxAt(next).left < shift + box.right) {
            // Nearer to centre it between its neighbours.
            shift = (s.BoxAt(next).left + reach) / 2 - (box.right + box.left) / 2;
        }
        if (shift > 0) s.MoveBox(clef, shift);
        box = s.BoxAt(clef);
    }

    int next = nextStop(clef);
    int joined = -1;
    int edge = box.right;
    if (s.TypeAt(clef) == kTypeKysg && next >= 0 && s.TypeAt(next) == kTypeTmsg) {
        const CShortRect time = s.BoxAt(next);
        // A time signature clear of the key joins it and stays too; one that overlaps it remains
        // the next stop and is moved away.
        if (!(time.left < box.right && box.left < time.right)) {
            joined = next;
            edge = time.right;
            next = nextStop(next);
        }
    }
    if (next >= 0 && edge >= s.BoxAt(next).left) {
        int barline = -1;
        for (int at = clef; at >= 0 && barline < 0; at = s.view.NextElement(at)) {
            if (s.TypeAt(at) == kTypeBarl || s.TypeAt(at) == kTypeSend) barline = at;
        }
        // The measure's barline fixes the right end, so later measures keep their place.
        const int barLeft = s.BoxAt(barline).left;
        RespaceMap map;
        map.keep = {clef, joined, -1, -1};
        map.x0 = s.BoxAt(next).left;
        map.x1 = barLeft;
        map.y0 = edge + space;
        map.y1 = barLeft;
        map.unit = space;
        EmfRespaceStaff(data, map);
    }
    return EmfSeekRecordAtOffset(data, kEditRow, clef);
}

void EmfScaleStaffHeight(ScoreData data, int change) {
    EditStaff s = OpenEditStaff(data, 0);
    if (!s) return;
    const int height = s.Height();
    // The rect already holds the new height: 48 with a change of 8 gives old 40 and ratio 1.2.
    const int old = height - change;
    if (old <= 0) return;
    const double ratio = static_cast<double>(height) / old;
    TieStarts ties;
    int chord = -1;
    int stem = -1;
    int note = -1;
    for (int at = 0; at >= 0; at = s.view.NextRecord(at)) {
        const int type = s.TypeAt(at);
        if (IsChordRecordType(type)) {
            chord = at;
            s.row.SetCurEntry(cursor::kCurElement, at);
        }
        if (type == kTypeStem) {
            stem = at;
            s.row.SetCurEntry(cursor::kCurStem, at);
        }
        if (type == kTypeNote) {
            note = at;
            s.row.SetCurEntry(cursor::kCurNote, at);
        }
        EmfScaleRecordToStaff(s.block, s.Record(at), chord >= 0 ? s.Record(chord) : std::span<std::uint8_t>{}, ratio);
        // Ties need a stem and a note for their points; without both, the scaling above is all
        // they get.
        if (stem < 0 || note < 0) continue;
        if (type == kTypeTieb) {
            ties.Remember(s.Field(at, rec::curve::kLinkId), at, NotePointOf(s, stem, note));
        } else if (type == kTypeTieEnd) {
            ShapeTieEnd(data, s, ties, at, stem, note);
            s = OpenEditStaff(data, 0);
        }
    }
}

bool EmfNotePoint(ScoreData data, int row, POINT& point) {
    const EditStaff s = OpenEditStaff(data, row);
    if (!s) return false;
    const int stem = s.row.CurEntry(cursor::kCurStem);
    const int note = s.row.CurEntry(cursor::kCurNote);
    // The row's entries need not point at a stem and a note, so both types are checked first; on
    // false `point` is left as it was.
    if (s.TypeAt(stem) != kTypeStem || s.TypeAt(note) != kTypeNote) return false;
    point = NotePointOf(s, stem, note);
    return true;
}

}  // namespace lyr
