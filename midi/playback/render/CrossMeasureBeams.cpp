// Each pass changes at most one beam and then walks the staff again from its
// start: the records move under every insert and removal, and a beam may
// cross several barlines.

#include "midi/playback/render/CrossMeasureBeams.h"

#include <algorithm>
#include <vector>

#include "store/blocks/BlockLayouts.h"
#include "store/edits/BeamRecords.h"
#include "store/hooks/NotationLayoutHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {
// Its own namespace: the unity build shares file-local names.
namespace crossbeams {
namespace {

constexpr int kStoreFailed = 0xFFFF;
constexpr int kRunsOn = 0x0F;       // byte 31: the beam continues into the next measure
constexpr int kComesFrom = 0xF0;    // it continues from the previous measure
constexpr int kNewBeamValue = 5;    // value nibble 2, as note input writes it

struct Rec {
    int at = 0;
    int type = -1;
};

// The staff's records in stream order; `complete` false when a record of
// unknown type cut the walk short.
std::vector<Rec> Records(ScoreData data, int row, bool* complete = nullptr) {
    std::vector<Rec> found;
    const StaffStreamView view(EmfCurrentStaffBlock(data, row));
    if (complete) *complete = true;
    if (!view) return found;
    int type = view.TypeAt(0);
    for (int at = 0; at >= 0;) {
        if (type < 0) {
            if (complete) *complete = false;
            break;
        }
        found.push_back({at, type});
        if (type == kTypeSend) break;
        at = view.NextRecord(at, type);
    }
    return found;
}

int Byte(ScoreData data, int row, int at, RecordField field) {
    const StaffStreamView view(EmfCurrentStaffBlock(data, row));
    const std::span<const std::uint8_t> stream = view.Stream();
    if (at < 0 || at >= view.Used()) return 0;
    return GetField(stream.subspan(static_cast<std::size_t>(at)), field);
}
void SetByte(ScoreData data, int row, int at, RecordField field, int value) {
    const std::span<std::uint8_t> block = EmfCurrentStaffBlock(data, row);
    const StaffStreamView view(block);
    if (at < 0 || at >= view.Used()) return;
    SetField(block.subspan(layout::staff::kStream + static_cast<std::size_t>(at)), field, value);
}

int IdOf(ScoreData data, int row, const Rec& r) {
    return EmfBeamOrTupletId(EmfCurrentStaffBlock(data, row), r.at, r.type);
}

// A beam record with the stem it stands behind.
struct Member {
    int stem = 0;
    Rec record;
};

// The members of the beam `id` in stream order, the "beam" first when it leads.
std::vector<Member> MembersOf(ScoreData data, int row, const std::vector<Rec>& records, int id) {
    std::vector<Member> members;
    int stem = -1;
    for (const Rec& r : records) {
        if (r.type == kTypeStem) stem = r.at;
        if ((r.type == kTypeBeam || r.type == kTypeBeaMember) && stem >= 0 && IdOf(data, row, r) == id) {
            members.push_back({stem, r});
        }
    }
    return members;
}

// Gives the members the id, the count and indices from 0 (the "beam") on.
void Renumber(ScoreData data, int row, int id, int oldId) {
    const std::vector<Rec> records = Records(data, row);
    std::vector<Member> members = MembersOf(data, row, records, id);
    if (oldId != id) {
        std::vector<Member> more = MembersOf(data, row, records, oldId);
        members.insert(members.end(), more.begin(), more.end());
        std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) { return a.stem < b.stem; });
    }
    const int count = static_cast<int>(members.size());
    const std::span<std::uint8_t> block = EmfCurrentStaffBlock(data, row);
    int index = 0;
    for (const Member& m : members) {
        if (m.record.type == kTypeBeam) {
            const int value = (Byte(data, row, m.record.at, rec::beam::kValue) & 0x0F) + 3;
            EmfSetBeamOrTupletFields(block, m.record.at, kTypeBeam, id, count, 0, value);
        } else {
            EmfSetBeamOrTupletFields(block, m.record.at, kTypeBeaMember, id, count, index, 0);
        }
        ++index;
    }
}

// Swaps the stem's beam record for one of the other kind; false when the
// store had no room (nothing changed then).
bool Swap(ScoreData data, int row, const Member& m, int type, int id, int count, int index, int value) {
    const int added = EmfAddBeamOrTuplet(data, row, m.stem, type, id, count, index, value);
    if (added == kStoreFailed) return false;
    const int old = m.record.at + TypeSize(type);
    EmfRemoveBeamOrTuplet(data, row, m.stem, old, m.record.type);
    // The store clears the beamed bit with the old record; the new one keeps it.
    SetByte(data, row, m.stem, rec::stem::kStemBits,
            Byte(data, row, m.stem, rec::stem::kStemBits) | rec::stem::kBeamFollows);
    return true;
}

bool JoinOnce(ScoreData data, int row) {
    const std::vector<Rec> records = Records(data, row);
    int openId = 0;
    int openVoice = -1;
    int stem = -1;
    for (const Rec& r : records) {
        if (r.type == kTypeStem) {
            stem = r.at;
            continue;
        }
        if ((r.type != kTypeBeam && r.type != kTypeBeaMember) || stem < 0) continue;
        const int across = Byte(data, row, stem, rec::stem::kBeamAcrossBar);
        const int id = IdOf(data, row, r);
        if (r.type == kTypeBeam && openId != 0 && id != openId && (across & kComesFrom) &&
            Byte(data, row, stem, rec::stem::kVoice) == openVoice) {
            const int value = (Byte(data, row, r.at, rec::beam::kValue) & 0x0F) + 3;
            if (!Swap(data, row, {stem, r}, kTypeBeaMember, openId, 0, 0, value)) return false;
            Renumber(data, row, openId, id);
            return true;
        }
        if (across & kRunsOn) {
            const std::vector<Member> members = MembersOf(data, row, records, id);
            if (!members.empty() && members.front().record.type == kTypeBeam) {
                openId = id;
                openVoice = Byte(data, row, members.front().stem, rec::stem::kVoice);
            }
        }
    }
    return false;
}

bool SplitOnce(ScoreData data, int row) {
    const std::vector<Rec> records = Records(data, row);
    for (const Rec& r : records) {
        if (r.type != kTypeBeam) continue;
        const int id = IdOf(data, row, r);
        const std::vector<Member> members = MembersOf(data, row, records, id);
        if (members.size() < 2 || members.front().record.at != r.at) continue;
        // The first member behind a barline.
        std::size_t cut = 0;
        for (const Rec& other : records) {
            if (other.type != kTypeBarl || other.at < members.front().stem) continue;
            for (std::size_t m = 1; m < members.size(); ++m) {
                if (members[m].stem > other.at) {
                    cut = m;
                    break;
                }
            }
            break;
        }
        if (cut == 0) continue;
        const Member& before = members[cut - 1];
        const Member& after = members[cut];
        const int newId = EmfNextId();
        const int beforeStem = before.stem;
        const int afterStem = after.stem;
        if (!Swap(data, row, after, kTypeBeam, newId, 0, 0, kNewBeamValue)) continue;
        // The members behind the cut follow the new beam.
        const std::vector<Rec> now = Records(data, row);
        for (const Member& m : MembersOf(data, row, now, id)) {
            if (m.stem > afterStem) {
                EmfSetBeamOrTupletFields(EmfCurrentStaffBlock(data, row), m.record.at, kTypeBeaMember, newId, 0, 0, 0);
            }
        }
        Renumber(data, row, id, id);
        Renumber(data, row, newId, newId);
        // No beams across the barline any more.
        if (Byte(data, row, beforeStem, rec::stem::kBeamAcrossBar) & kRunsOn) {
            SetByte(data, row, beforeStem, rec::stem::kBeamCounts,
                    Byte(data, row, beforeStem, rec::stem::kBeamCounts) & 0xF0);
        }
        // (The swap leaves the stems where they were.)
        if (Byte(data, row, afterStem, rec::stem::kBeamAcrossBar) & kComesFrom) {
            SetByte(data, row, afterStem, rec::stem::kBeamCounts,
                    Byte(data, row, afterStem, rec::stem::kBeamCounts) & 0x0F);
        }
        return true;
    }
    return false;
}

}  // namespace
}  // namespace crossbeams

using namespace crossbeams;

int EmfUpdateCrossMeasureBeams(ScoreData data, int row, bool on) {
    if (!on || !EmfStaffStreamView(data, row)) return 0;
    int joined = 0;
    while (JoinOnce(data, row)) joined = 1;
    return joined;
}

int EmfSplitCrossMeasureBeams(ScoreData data, int row) {
    if (!EmfStaffStreamView(data, row)) return 0;
    while (SplitOnce(data, row)) {
    }
    return 0;
}

int EmfRelayoutCrossMeasureBeams(ScoreData data, int row) {
    bool complete = true;
    const std::vector<Rec> records = Records(data, row, &complete);
    std::vector<int> chords;
    int chord = -1;
    for (const Rec& r : records) {
        if (r.type == kTypeVrte || r.type == kTypeGrcn) chord = r.at;
        if (r.type == kTypeStem && chord >= 0 && (Byte(data, row, r.at, rec::stem::kBeamAcrossBar) & kComesFrom) &&
            (chords.empty() || chords.back() != chord)) {
            chords.push_back(chord);
        }
    }
    for (int at : chords) NotationLayoutCalls().LayoutChord(data, at, kLayoutAfterEdit);
    return complete ? 1 : 0;
}

}  // namespace lyr
