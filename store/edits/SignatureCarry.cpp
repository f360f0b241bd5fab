#include "store/edits/SignatureCarry.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "store/blocks/PageScale.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ClefRecords.h"
#include "store/edits/RecordsAtPoint.h"
#include "store/edits/StaffEditRow.h"
#include "store/edits/TimeSignatures.h"
#include "store/hooks/StoreHooks.h"
#include "store/spacing/SignatureAlignment.h"

namespace lyr {

using namespace layout;

namespace {


bool OnStaff(ScoreData data, int staff) { return EmfSeekStaff(data, kEditRow, staff) != 0; }

int StaffCount(ScoreData data) { return std::min(EmfStaffCount(data, kEditRow), kMaxStaves); }

std::int32_t StaffPoint(const EditStaff& s, int x) {
    const CShortRect rect = s.Rect();
    return PackStaffPoint(rect.left + x, (rect.top + rect.bottom) / 2);
}

// Deletes the record at `offset` of row 0's staff through the point edits,
// with MIDI synchronisation off (the passes render their spans themselves).
bool DeleteQuietly(ScoreData data, int type, int offset) {
    const MidiSyncOff quiet;
    const auto byOffset = static_cast<std::int32_t>(static_cast<std::uint32_t>(offset) << 16 | 0xFFFFu);
    return EmfDeleteRecordOfTypeAtPoint(data, type, byOffset) != kEditFailed;
}

// A record taken out of a staff, to be put back where it was.
struct RemovedRecord {
    int staff = 0;
    int offset = 0;
    std::vector<std::uint8_t> bytes;
};

// Deletes record `at` of `s`, staff `staff` of row 0, as DeleteQuietly does,
// keeping a copy in `removed` to be put back; false when nothing was deleted.
bool DeleteKeeping(ScoreData data, const EditStaff& s, int staff, int type, int at,
                   std::vector<RemovedRecord>& removed) {
    const std::span<const std::uint8_t> bytes = s.Record(at);
    RemovedRecord record{staff, at, {bytes.begin(), bytes.end()}};
    if (!DeleteQuietly(data, type, at)) return false;
    removed.push_back(std::move(record));
    return true;
}

// Puts the records back, last removed first, so that each goes in at the
// offset it had.
void PutBack(ScoreData data, const std::vector<RemovedRecord>& removed) {
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
        if (!OnStaff(data, it->staff)) continue;
        CursorRow(data, kEditRow).SetCurrentRecord(it->offset);
        std::uint8_t* record = EmfReserveRecordSpace(data, kEditRow, static_cast<int>(it->bytes.size()));
        if (record) std::copy(it->bytes.begin(), it->bytes.end(), record);
    }
}

// Visits every system of row 0's score part from (page, system) on.
template <typename Visit>
void ForEachSystemFrom(ScoreData data, int page, int system, Visit visit) {
    const int pages = EmfPageCount(data, kEditRow);
    for (; page < pages; ++page, system = 0) {
        if (EmfSeekPage(data, kEditRow, page) == 0) continue;
        const int systems = EmfSystemCount(data, kEditRow);
        for (; system < systems; ++system) {
            if (EmfSeekPage(data, kEditRow, page) == 0 || EmfSeekSystem(data, kEditRow, system) == 0) continue;
            visit();
        }
    }
}

// ---- Key signatures ----

// The key signatures the state asks for, with parts that had none at 0.
KeyColumn Requests(const KeyColumn& state) {
    KeyColumn column = state;
    for (std::size_t p = 0; p < column.types.size(); ++p) {
        if (column.types[p] == kNoStartKey) column.types[p] = column.counts[p] = 0;
    }
    return column;
}

bool Overlaps(const CShortRect& a, const CShortRect& b) { return a.left < b.right && b.left < a.right; }

// The first key signature of the staff whose position lies right of `after`.
int KeyAfter(const EditStaff& s, int after) {
    for (int at = 0; at >= 0; at = s.view.NextElement(at)) {
        if (s.TypeAt(at) == kTypeKysg && s.PositionAt(at) > after) return at;
    }
    return -1;
}

// Inserts the state's column at staff-relative x on every staff.
int InsertKeyColumn(ScoreData data, int x, const KeyColumn& state) {
    if (!OnStaff(data, 0)) return kEditFailed;
    return EmfInsertKeySignaturesPerPart(data, StaffPoint(OpenEditStaff(data, 0), x), Requests(state));
}

// Whether the state asks some part for accidentals.
bool ShowsAccidentals(const KeyColumn& state) {
    const KeyColumn column = Requests(state);
    return std::any_of(column.counts.begin(), column.counts.end(), [](std::uint8_t count) { return count != 0; });
}

// ---- Clefs ----

// The start clef of the staff, or -1. The walk passes over a barline close
// to the left edge and stops at the first clef, grace chord, key signature,
// chord or trill, at the first record beyond `reach` staff heights, and,
// when carrying, at a time signature.
int StartClefOf(const EditStaff& s, int reach, bool stopAtTime) {
    const int height = s.Height();
    int found = -1;
    for (int at = s.view.NextRecord(0); at >= 0; at = s.view.NextRecord(at)) {
        const int type = s.TypeAt(at);
        if (type == kTypeSend) break;
        const CShortRect box = s.BoxAt(at);
        if (type == kTypeBarl && box.left <= height / 2) continue;
        if (type == kTypeBarl || type == kTypeClef || type == kTypeGrcn || type == kTypeKysg || type == kTypeVrte ||
            type == kTypeTril || (stopAtTime && type == kTypeTmsg) ||
            (HasBox(s.view.TagAt(at)) && box.left > reach * height)) {
            found = at;
            break;
        }
    }
    if (found >= 0 && s.BoxAt(found).right >= 2 * height) found = s.RecordBefore(found);
    return s.TypeAt(found) == kTypeClef ? found : -1;
}

// The staff's start key signature, or -1.
int StartKeyOf(const EditStaff& s) {
    const int start = 2 * s.Height();
    for (int at = s.view.NextElement(0); at >= 0; at = s.view.NextElement(at)) {
        const int type = s.TypeAt(at);
        if (type == kTypeKysg) return at;
        // Only what stands beyond the staff start ends the search: a chord
        // inside it (read into the clef of a scanned page) is no reason to
        // take the staff for one without a key, which the unifying pass
        // would then delete there.
        if (IsStructuralType(type) && (type == kTypeSend || s.BoxAt(at).left > start)) return -1;
    }
    return -1;
}

}  // namespace

void EmfReadStartKeySignatures(ScoreData data, KeyColumn& state) {
    const int staves = StaffCount(data);
    for (int i = 0; i < staves; ++i) {
        if (!OnStaff(data, i)) continue;
        const int part = PartSlot(PartNumberOfStaff(data, 0, i));
        if (state.types[static_cast<std::size_t>(part)] != 0) continue;
        const EditStaff s = OpenEditStaff(data, 0);
        const int key = StartKeyOf(s);
        const auto p = static_cast<std::size_t>(part);
        if (key < 0) {
            state.types[p] = kNoStartKey;
            state.counts[p] = 0;
            continue;
        }
        const CShortRect box = s.BoxAt(key);
        state.types[p] = static_cast<std::uint8_t>(s.Field(key, rec::kysg::kKeyType));
        state.counts[p] = static_cast<std::uint8_t>(s.Field(key, rec::kysg::kAccidentalCount));
        state.widths[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(box.right - box.left);
    }
}

int EmfUnifySystemKeySignatures(ScoreData data, bool ownKeys, KeyColumn& state) {
    CursorRow row(data, kEditRow);
    if (!row || !row.Reaches(kLevelSystem)) return kEditFailed;
    const int staves = StaffCount(data);
    if (staves <= 0 || !OnStaff(data, 0)) return kEditFailed;
    for (int i = 0; i < staves; ++i) {
        if (state.widths[static_cast<std::size_t>(i)] == 0 && OnStaff(data, i)) {
            state.widths[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(OpenEditStaff(data, 0).Height());
        }
    }

    int done = INT_MIN;  // key signatures up to this position are processed
    for (bool firstPass = true;; firstPass = false) {
        // The leftmost key signature ahead on any staff.
        int column = -1;
        int columnStaff = -1;
        int position = INT_MAX;
        for (int i = 0; i < staves; ++i) {
            if (!OnStaff(data, i)) continue;
            const EditStaff s = OpenEditStaff(data, 0);
            const int at = KeyAfter(s, done);
            if (at >= 0 && s.PositionAt(at) < position) {
                position = s.PositionAt(at);
                column = at;
                columnStaff = i;
            }
        }
        OnStaff(data, 0);
        const EditStaff first = OpenEditStaff(data, 0);
        const int startReach = 2 * first.Height();
        if (firstPass && (column < 0 || position > startReach)) {
            // No start key signature: one behind the first clef of staff 0.
            int x = 5 * first.Height() / 4;
            for (int at = 0; at >= 0; at = first.view.NextElement(at)) {
                if (first.TypeAt(at) == kTypeClef) {
                    x = first.BoxAt(at).right;
                    break;
                }
            }
            InsertKeyColumn(data, x, state);
            done = std::max(done, x);
            continue;
        }
        if (column < 0) break;

        OnStaff(data, columnStaff);
        const CShortRect box = OpenEditStaff(data, 0).BoxAt(column);
        bool differs = false;
        if (position > startReach) {
            // A key change inside the system becomes the state.
            for (int i = 0; i < staves; ++i) {
                if (!ownKeys && i > 0) break;
                if (!OnStaff(data, i)) continue;
                const EditStaff s = OpenEditStaff(data, 0);
                const int at = KeyAfter(s, done);
                if (at < 0 || !Overlaps(s.BoxAt(at), box)) continue;
                const auto type = static_cast<std::uint8_t>(s.Field(at, rec::kysg::kKeyType));
                const auto count = static_cast<std::uint8_t>(s.Field(at, rec::kysg::kAccidentalCount));
                for (int p = 0; p < kMaxStaves; ++p) {
                    if (ownKeys && p != PartSlot(PartNumberOfStaff(data, 0, i))) continue;
                    const auto slot = static_cast<std::size_t>(p);
                    differs = differs || state.types[slot] != type || state.counts[slot] != count;
                    state.types[slot] = type;
                    state.counts[slot] = count;
                }
            }
        }
        std::vector<RemovedRecord> removed;
        for (int i = 0; i < staves; ++i) {
            if (!OnStaff(data, i)) continue;
            for (;;) {
                const EditStaff s = OpenEditStaff(data, 0);
                const int at = KeyAfter(s, done);
                if (at < 0 || !Overlaps(s.BoxAt(at), box)) break;
                state.widths[static_cast<std::size_t>(i)] =
                    static_cast<std::int16_t>(s.BoxAt(at).right - s.BoxAt(at).left);
                if (!DeleteKeeping(data, s, i, kTypeKysg, at, removed)) break;
            }
        }
        const int before = done;
        done = std::max(done, position);
        if (position <= startReach || differs) {
            OnStaff(data, columnStaff);
            // A column that shows accidentals but finds no place on some
            // staff (a chord already stands before it) keeps the signatures
            // it replaced: the key stays where it was read.
            if (InsertKeyColumn(data, position, state) == kEditFailed && ShowsAccidentals(state))
                PutBack(data, removed);
            // The alignment may have moved the new column on: pass it wherever it went.
            for (int i = 0; i < staves; ++i) {
                if (!OnStaff(data, i)) continue;
                const EditStaff s = OpenEditStaff(data, 0);
                const int at = KeyAfter(s, before);
                if (at >= 0 && s.PositionAt(at) <= position + s.Height()) done = std::max(done, s.PositionAt(at));
            }
        }
    }
    AlignSignaturesUnless(data, kModeNoAlignChange);
    return 0;
}

namespace {

// The start key every staff of row 0's system shows, when there are two
// staves or more and all read one key; else none.
std::optional<std::pair<int, int>> SystemStartKey(ScoreData data) {
    const int staves = StaffCount(data);
    if (staves < 2) return std::nullopt;
    std::optional<std::pair<int, int>> key;
    for (int i = 0; i < staves; ++i) {
        if (!OnStaff(data, i)) return std::nullopt;
        const EditStaff s = OpenEditStaff(data, 0);
        const int at = StartKeyOf(s);
        if (at < 0) return std::nullopt;
        const std::pair<int, int> here{s.Field(at, rec::kysg::kKeyType), s.Field(at, rec::kysg::kAccidentalCount)};
        if (key && *key != here) return std::nullopt;
        key = here;
    }
    return key;
}

// The key every staff reads at a system's start and again at the next
// system's replaces the carried key: a change at a system break is printed
// at every later system's start, where the courtesy key before it may be
// misread or missed behind the last barline (its naturals read as flats),
// while a start key misread on a worn copy seldom comes back the same on
// every staff of two systems.
void TakeStartKey(const std::optional<std::pair<int, int>>& here, const std::optional<std::pair<int, int>>& next,
                  KeyColumn& state) {
    if (!here || here != next) return;
    state.types.fill(static_cast<std::uint8_t>(here->first));
    state.counts.fill(static_cast<std::uint8_t>(here->second));
}

int RederiveStaffStarts(ScoreData data, bool ownKeys, bool startKeysRead) {
    CursorRow row(data, kEditRow);
    if (!row || !row.Reaches(kLevelPart)) return kEditFailed;
    const SavedRow saved = SaveRow(data, 0);
    KeyColumn state;
    if (EmfSeekPage(data, kEditRow, 0) != 0 && EmfSeekSystem(data, kEditRow, 0) != 0) {
        EmfReadStartKeySignatures(data, state);
        if (!ownKeys) {
            const auto first = static_cast<std::size_t>(PartSlot(PartNumberOfStaff(data, 0, 0)));
            state.types.fill(state.types[first]);
            state.counts.fill(state.counts[first]);
        }
        // The start keys as read, before the systems are made to agree.
        std::vector<std::optional<std::pair<int, int>>> read;
        if (startKeysRead) ForEachSystemFrom(data, 0, 0, [&] { read.push_back(SystemStartKey(data)); });
        std::size_t system = 0;
        ForEachSystemFrom(data, 0, 0, [&] {
            if (ownKeys) EmfReadStartKeySignatures(data, state);
            if (system + 1 < read.size()) TakeStartKey(read[system], read[system + 1], state);
            ++system;
            EmfUnifySystemKeySignatures(data, ownKeys, state);
        });
    }
    RestoreRow(data, 0, saved);
    return 0;
}

}  // namespace

int EmfRederiveStaffStarts(ScoreData data, bool ownKeys) { return RederiveStaffStarts(data, ownKeys, false); }

int EmfRederiveReadStaffStarts(ScoreData data) { return RederiveStaffStarts(data, true, true); }

namespace {

// Staff 0's start time signature into `time`; false when it has none.
bool FindStartTimeSignature(ScoreData data, CarriedTime& time) {
    if (!OnStaff(data, 0)) return false;
    const EditStaff s = OpenEditStaff(data, 0);
    const int reach = 4 * s.Height();
    for (int at = s.view.NextElement(0); at >= 0; at = s.view.NextElement(at)) {
        if (s.BoxAt(at).left > reach || s.TypeAt(at) == kTypeSend) return false;
        if (s.TypeAt(at) == kTypeTmsg) {
            time.numerator = s.Field(at, rec::tmsg::kNumerator);
            time.denominator = s.Field(at, rec::tmsg::kDenominator);
            return true;
        }
    }
    return false;
}

int RederiveTimeSignatures(ScoreData data, bool startChanges) {
    CursorRow row(data, kEditRow);
    if (!row || !row.Reaches(kLevelPart)) return kEditFailed;
    const SavedRow saved = SaveRow(data, 0);
    if (EmfSeekPage(data, kEditRow, 0) != 0 && EmfSeekSystem(data, kEditRow, 0) != 0) {
        CarriedTime time;
        EmfReadStartTimeSignature(data, time);
        time.carried = true;
        time.startChanges = startChanges;
        ForEachSystemFrom(data, 0, 0, [&] { EmfUnifySystemTimeSignatures(data, time); });
    }
    RestoreRow(data, 0, saved);
    return 0;
}

}  // namespace

void EmfReadStartTimeSignature(ScoreData data, CarriedTime& time) {
    if (FindStartTimeSignature(data, time)) return;
    time.numerator = 0;
    time.denominator = 4;
}

int EmfUnifySystemTimeSignatures(ScoreData data, CarriedTime& time) {
    CursorRow row(data, kEditRow);
    if (!row || !row.Reaches(kLevelSystem)) return kEditFailed;
    const int staves = StaffCount(data);
    if (staves <= 0) return kEditFailed;
    if (time.startChanges && !time.carried) {
        CarriedTime start;
        if (FindStartTimeSignature(data, start) &&
            (start.numerator != time.numerator || start.denominator != time.denominator)) {
            time.numerator = start.numerator;
            time.denominator = start.denominator;
            time.carried = true;
        }
    }

    // Start time signatures go; the carried one comes back below. When it
    // finds no place (a clef read twice at a recognised staff's start), the
    // ones taken out come back instead.
    std::vector<RemovedRecord> starts;
    for (int i = 0; i < staves; ++i) {
        if (!OnStaff(data, i)) continue;
        EditStaff s = OpenEditStaff(data, 0);
        const int reach = 4 * s.Height();
        for (int at = s.view.NextElement(0); at >= 0;) {
            const CShortRect box = s.BoxAt(at);
            if (s.TypeAt(at) == kTypeSend || box.left > reach) break;
            if (s.TypeAt(at) == kTypeTmsg && DeleteKeeping(data, s, i, kTypeTmsg, at, starts)) {
                s = OpenEditStaff(data, 0);
                continue;
            }
            at = s.view.NextElement(at);
        }
    }
    OnStaff(data, 0);
    EditStaff first = OpenEditStaff(data, 0);
    const int height = first.Height();
    if (time.carried) {
        if (EmfInsertTimeSignatureAtPoint(data, StaffPoint(first, height / 2), time.numerator, time.denominator, 0) ==
            kEditFailed)
            PutBack(data, starts);
        time.carried = false;
    }

    // Changes inside the system, as staff 0 has them, become columns.
    const int near = 8 * SnapDistance();
    for (int done = 4 * height;;) {
        OnStaff(data, 0);
        first = OpenEditStaff(data, 0);
        int change = -1;
        for (int at = 0; at >= 0; at = first.view.NextElement(at)) {
            if (first.TypeAt(at) == kTypeTmsg && first.BoxAt(at).left > done) {
                change = at;
                break;
            }
        }
        if (change < 0) break;
        const int position = first.PositionAt(change);
        time.numerator = first.Field(change, rec::tmsg::kNumerator);
        time.denominator = first.Field(change, rec::tmsg::kDenominator);
        bool atEnd = true;
        for (int at = first.view.NextElement(change); at >= 0; at = first.view.NextElement(at)) {
            const int type = first.TypeAt(at);
            if (type == kTypeSend) break;
            if (type != kTypeClef && type != kTypeKysg) atEnd = false;
        }
        // A change at the very end of the system is repeated at the next one's start.
        if (atEnd) time.carried = true;
        std::vector<RemovedRecord> removed;
        for (int i = 0; i < staves; ++i) {
            if (!OnStaff(data, i)) continue;
            for (bool again = true; again;) {
                again = false;
                const EditStaff s = OpenEditStaff(data, 0);
                for (int at = 0; at >= 0; at = s.view.NextElement(at)) {
                    if (s.TypeAt(at) == kTypeTmsg && std::abs(s.PositionAt(at) - position) <= near) {
                        again = DeleteKeeping(data, s, i, kTypeTmsg, at, removed);
                        break;
                    }
                }
            }
        }
        OnStaff(data, 0);
        const int inserted = EmfInsertTimeSignatureAtPoint(data, StaffPoint(OpenEditStaff(data, 0), position),
                                                           time.numerator, time.denominator, 0);
        // A column that finds no place on some staff keeps the signatures
        // it replaced: the change stays where it was read.
        if (inserted == kEditFailed) PutBack(data, removed);
        // Past the new column, wherever the alignment put it.
        const int before = done;
        done = position + near;
        first = OpenEditStaff(data, 0);
        for (int at = 0; at >= 0; at = first.view.NextElement(at)) {
            if (first.TypeAt(at) != kTypeTmsg || first.BoxAt(at).left <= before) continue;
            if (first.PositionAt(at) <= position + near + first.Height()) {
                done = std::max(done, static_cast<int>(first.BoxAt(at).left));
            }
            break;
        }
    }
    EmfAlignSignatures(data);
    return 0;
}

int EmfRederiveTimeSignatures(ScoreData data, bool /*flag*/) { return RederiveTimeSignatures(data, false); }

int EmfRederiveReadTimeSignatures(ScoreData data) { return RederiveTimeSignatures(data, true); }

void EmfCollectStartClefs(ScoreData data, std::array<std::uint8_t, kMaxStaves>& kinds) {
    const int staves = StaffCount(data);
    for (int i = 0; i < staves; ++i) {
        if (!OnStaff(data, i)) continue;
        const EditStaff s = OpenEditStaff(data, 0);
        const int clef = StartClefOf(s, 4, false);
        auto& kind = kinds[static_cast<std::size_t>(PartSlot(PartNumberOfStaff(data, 0, i)))];
        if (clef >= 0 && kind == 0) {
            kind = static_cast<std::uint8_t>(s.Field(clef, rec::clef::kKind) & rec::clef::kKindMask);
        }
    }
}

int EmfCarryStartClefs(ScoreData data, bool carry, std::array<std::uint8_t, kMaxStaves>& kinds, std::uint64_t keep) {
    const int staves = StaffCount(data);
    for (int i = 0; i < staves; ++i) {
        if (!OnStaff(data, i)) continue;
        auto& kind = kinds[static_cast<std::size_t>(PartSlot(PartNumberOfStaff(data, 0, i)))];
        EditStaff s = OpenEditStaff(data, 0);
        const int height = s.Height();
        const int space = (height + 2) / 4;
        int clef = StartClefOf(s, 2, true);
        if (clef < 0) {
            const int made = EmfInsertClef(data, StaffPoint(s, space), kind != 0 ? kind : rec::clef::kTreble);
            OnStaff(data, i);
            s = OpenEditStaff(data, 0);
            if (made != kEditFailed && s.TypeAt(made) == kTypeClef) {
                clef = made;
                CShortRect box = s.BoxAt(clef);
                box.right = static_cast<std::int16_t>(box.left + (height + 1) / 2);
                WriteRect16(s.Record(clef), rec::hdr::kBoxOffset, box);
            }
        } else if (kind == 0 || (keep >> i & 1) != 0) {
            kind = static_cast<std::uint8_t>(s.Field(clef, rec::clef::kKind) & rec::clef::kKindMask);
        }
        if (clef < 0) continue;
        s.SetRecordField(clef, rec::clef::kKind, kind != 0 ? kind : rec::clef::kTreble);
        NotationLayoutCalls().LayoutClef(data, clef, space, 0);

        // The clefs behind the start clef.
        for (int at = clef;;) {
            s = OpenEditStaff(data, 0);
            at = s.view.NextElement(at);
            while (at >= 0 && s.TypeAt(at) != kTypeClef) at = s.view.NextElement(at);
            if (at < 0) break;
            if (carry) {
                kind = static_cast<std::uint8_t>(s.Field(at, rec::clef::kKind) & rec::clef::kKindMask);
                continue;
            }
            const CShortRect box = s.BoxAt(at);
            const CShortRect rect = s.Rect();
            const std::int32_t middle = PackStaffPoint(rect.left + (box.left + box.right) / 2,
                                                       rect.top + (box.top + box.bottom) / 2);
            OnStaff(data, i);
            if (EmfDeleteClefAtPoint(data, middle) == kEditFailed) continue;
            OnStaff(data, i);
            at = clef;  // look again from the start clef
        }
    }
    return 0;
}

namespace {

int CarryClefs(ScoreData data, bool carry, std::span<const StaffStartPlace> kept) {
    CursorRow row(data, kEditRow);
    if (!row || !row.Reaches(carry ? kLevelPart : kLevelSystem)) return kEditFailed;
    const int page = carry ? 0 : row.Index(kLevelPage);
    const int system = carry ? 0 : row.Index(kLevelSystem);
    const SavedRow saved = SaveRow(data, 0);
    std::array<std::uint8_t, kMaxStaves> kinds{};
    bool first = true;
    ForEachSystemFrom(data, page, system, [&] {
        if (first) EmfCollectStartClefs(data, kinds);
        first = false;
        const CursorRow at(data, kEditRow);
        const int atPage = at.Index(kLevelPage), atSystem = at.Index(kLevelSystem);
        std::uint64_t keep = 0;
        static_assert(kMaxStaves <= 64, "a staff's bit in the kept mask");
        for (const StaffStartPlace& place : kept) {
            if (place.page == atPage && place.system == atSystem && place.staff >= 0 && place.staff < kMaxStaves)
                keep |= std::uint64_t{1} << place.staff;
        }
        EmfCarryStartClefs(data, carry, kinds, keep);
    });
    RestoreRow(data, 0, saved);
    return 0;
}

}  // namespace

int EmfCarryClefsAllSystems(ScoreData data, bool carry) { return CarryClefs(data, carry, {}); }

int EmfCarryReadClefs(ScoreData data, std::span<const StaffStartPlace> kept) { return CarryClefs(data, true, kept); }

}  // namespace lyr
