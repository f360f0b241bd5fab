// Packed positions, row alignment and the neighbours of the current system.
#include <algorithm>
#include <cstring>

#include "model/score/EMFScore.h"
#include "model/score/ScorePos.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/GlissandoReach.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;

namespace {

// The error value of the seek-to and compare operations.
constexpr int kPackedRefused = 0x8000;

// Level flags: what a seek to a packed position had to renew.
constexpr int kFlagPart = 32;
constexpr int kFlagPage = 64;
constexpr int kFlagSystem = 128;
constexpr int kFlagStaff = 256;

// Callers that pass row -1 borrow this row and get it put back.

struct Unpacked {
    int part, page, system, staff;
};

// Eight bits per level from the top down: 0x01020304 gives part 1, page 2, system 3, staff 4. Tag
// bits in the top byte come out as part of the part number.
Unpacked Split(std::uint32_t packed) {
    return {static_cast<int>(packed >> 24), static_cast<int>((packed >> 16) & 0xFF),
            static_cast<int>((packed >> 8) & 0xFF), static_cast<int>(packed & 0xFF)};
}

// Entries in use of a staff table, kept within its 36 places.
int EntryCount(std::span<std::uint8_t> table) {
    // The count comes from the table's own bytes, so it is clamped before loops and index checks
    // rely on it.
    const int count = fld::I16(table, stafftable::kCount);
    return count < 0 ? 0 : (count > kMaxStaves ? kMaxStaves : count);
}

int EntryPart(std::span<std::uint8_t> table, int index) {
    return fld::U8(table, stafftable::Entry(index) + stafftable::kPartNumber);
}

// The staff of the previous or next system that matches the staff at
// `packed`: the same part (matchByPart) or the same index. Row -1 borrows the
// scratch row and seeks it back to `packed` afterwards. Only the previous
// system's search leaves the row on the staff it found.
int NeighbourStaffPos(const CEMFScore& score, std::uint32_t packed, std::uint32_t* out, int matchByPart, int row,
                      bool next) {
    const int r = row == -1 ? kScratchRow : row;
    const Unpacked u = Split(packed);
    if (!score.SeekPacked(packed, r)) return 0;
    if (score.GetVoiceTable(r).empty()) return 0;
    // Read before the row leaves the system, because the part may stand at another index in the
    // neighbour's table. For a staff index outside the table this is -1, which no entry byte
    // equals, so the search by part then finds nothing.
    const int partNumber = score.GetVoiceEntryByte(r, u.staff);

    int found = -1;
    if (next ? score.SeekNextSystemAcrossPages(r) : score.SeekPrevSystemAcrossPages(r)) {
        // If part 4 is staff 2 here and staff 1 in the neighbour, matching by part gives 1;
        // matching by index gives 2, provided the neighbour has at least three staves.
        found = matchByPart ? score.GetVoiceEntry(r, partNumber)
                            : (score.GetVoiceEntryByte(r, u.staff) >= 0 ? u.staff : -1);
        if (found >= 0) {
            if (out) *out = PackStaffPosition(score.GetCurPart(r), score.GetCurPage(r), score.GetCurSystem(r), found);
            if (!next) score.SeekStaff(r, found);
        }
    }
    // The part needs no seek, since the walk crosses pages but not parts.
    if (row == -1) {
        (void)(score.SeekPage(r, u.page) && score.SeekSystem(r, u.system) && score.SeekStaff(r, u.staff));
    }
    return found >= 0 ? 1 : 0;
}

}  // namespace

std::uint32_t CEMFScore::GetPackedPos(int row) const {
    const CursorRow r(Data(), row);
    if (!r) return PackStaffPosition(-1, -1, -1, -1);
    return PackStaffPosition(r.Index(kLevelPart), r.Index(kLevelPage), r.Index(kLevelSystem), r.Index(kLevelStaff));
}

// Puts the low two bits of the row into bits 30 and 31. Part 1 on row 2 gives the top byte 0x81;
// Split reads that as 129, and the 0x1F mask in UnpackPos brings back 1.
std::uint32_t CEMFScore::GetRowTaggedPos(int row) const {
    return GetPackedPos(row) | (static_cast<std::uint32_t>(row) & 3u) << 30;
}

// The outputs may be null and get the raw fields, the part unmasked, before the seeks run, so they
// are filled even when 0 comes back. Row -1 asks for the decoding alone. The seeks go from part to
// staff and stop at the first failure, without undoing the earlier ones.
int CEMFScore::UnpackPos(int* part, int* page, int* system, int* staff, std::uint32_t packed, int row) const {
    const Unpacked u = Split(packed);
    if (part) *part = u.part;
    if (page) *page = u.page;
    if (system) *system = u.system;
    if (staff) *staff = u.staff;
    if (row == -1) return 1;
    // Bits 29-31 of the top byte carry other subsystems' tags.
    return SeekPart(row, u.part & 0x1F) && SeekPage(row, u.page) && SeekSystem(row, u.system) &&
                   SeekStaff(row, u.staff)
               ? 1
               : 0;
}

int CEMFScore::SeekPacked(std::uint32_t packed, int row) const {
    int part = 0, page = 0, system = 0, staff = 0;
    return UnpackPos(&part, &page, &system, &staff, packed, row);
}

// Seeks just the levels that differ and returns the sum of their flags, 0 when the row already
// stands there. A refusal halfway leaves the earlier seeks in place.
int CEMFScore::SeekToPackedPos(int row, std::uint32_t packed) const {
    const Unpacked u = Split(packed);
    if (u.part != m_nPackedPart) return kPackedRefused;
    int flags = 0;
    if (GetCurPart(row) != u.part) {
        if (!SeekPart(row, u.part)) return kPackedRefused;
        flags += kFlagPart;
    }
    // Read after the seek above, so a page index which that seek dropped or changed is seen to
    // differ and is sought too. The levels below work the same way.
    if (GetCurPage(row) != u.page) {
        if (!SeekPage(row, u.page)) return kPackedRefused;
        flags += kFlagPage;
    }
    if (GetCurSystem(row) != u.system) {
        if (!SeekSystem(row, u.system)) return kPackedRefused;
        flags += kFlagSystem;
    }
    if (GetCurStaff(row) != u.staff) {
        if (!SeekStaff(row, u.staff)) return kPackedRefused;
        flags += kFlagStaff;
    }
    return flags;
}

// Moves nothing. The first level that differs counts together with those below it, since their
// indexes mean nothing under another parent: another page gives 64 + 128 + 256 = 448.
int CEMFScore::ComparePackedPos(int row, std::uint32_t packed) const {
    const Unpacked u = Split(packed);
    if (u.part != m_nPackedPart) return kPackedRefused;
    if (GetCurPart(row) != u.part) return kFlagPart | kFlagPage | kFlagSystem | kFlagStaff;
    if (GetCurPage(row) != u.page) return kFlagPage | kFlagSystem | kFlagStaff;
    if (GetCurSystem(row) != u.system) return kFlagSystem | kFlagStaff;
    if (GetCurStaff(row) != u.staff) return kFlagStaff;
    return 0;
}

int CEMFScore::SeekByPackedSteps(std::uint32_t packed, int row) const {
    if (row == -1) return 1;
    const Unpacked u = Split(packed);
    if (!SeekPart(row, 0)) return 0;
    for (int i = 0; i < u.part; ++i) {
        if (!SeekPart(row, kSeekNext)) return 0;
    }
    if (!SeekPage(row, 0)) return 0;
    for (int i = 0; i < u.page; ++i) {
        if (!SeekPage(row, kSeekNext)) return 0;
    }
    // Systems are counted on across page ends.
    if (!SeekSystem(row, 0)) return 0;
    // With three systems on this page and on the next, a system field of 5 steps to 1 and 2, then
    // over the page end to 0, 1 and 2. The row then ends on a later page than the page field
    // names.
    for (int i = 0; i < u.system; ++i) {
        if (!SeekNextSystemAcrossPages(row)) return 0;
    }
    if (!SeekStaff(row, 0)) return 0;
    for (int i = 0; i < u.staff; ++i) {
        if (!SeekStaff(row, kSeekNext)) return 0;
    }
    return 1;
}

int CEMFScore::PrevSystemStaffPos(std::uint32_t packed, std::uint32_t* out, int matchByPart, int row) const {
    return NeighbourStaffPos(*this, packed, out, matchByPart, row, false);
}

int CEMFScore::NextSystemStaffPos(std::uint32_t packed, std::uint32_t* out, int matchByPart, int row) const {
    return NeighbourStaffPos(*this, packed, out, matchByPart, row, true);
}

// Both outputs start as -1, so they are defined even when the seek fails. A result of 1 means the
// position was reached, not that a neighbour was found.
int CEMFScore::FindGlissandoNeighbours(int row, std::uint32_t packed, std::int32_t* previous, std::int32_t* next) {
    if (previous) *previous = -1;
    if (next) *next = -1;
    const CScorePos keep(this, row, 0);
    if (!SeekPacked(packed, row)) return 0;
    const GlissandoReach reach = StaffGlissandoReach(EmfCurrentStaffBlock(Data(), row));
    std::uint32_t found = 0;
    // Row -1 makes the search walk on the scratch row, so `row` stays on its staff. The match is
    // by part because the staff's index can differ between systems.
    if (previous && reach.fromPreviousSystem && PrevSystemStaffPos(packed, &found, 1, -1))
        *previous = static_cast<std::int32_t>(found);
    if (next && reach.intoNextSystem && NextSystemStaffPos(packed, &found, 1, -1))
        *next = static_cast<std::int32_t>(found);
    return 1;
}

// Moves rowA to the indexes of rowB, which is only read. Gives depth back on success, and 0 when
// rowB lacks a level or rowA cannot be sought there.
int CEMFScore::SyncRow(int rowA, int rowB, int depth) const {
    if (depth < kDepthPart) return depth;
    using Index = int (CEMFScore::*)(int) const;
    using Seek = int (CEMFScore::*)(int, int) const;
    // Ordered from part to staff: a page index has meaning only under its part, and the break on
    // depth relies on the rising order.
    const struct {
        int depth;
        Index index;
        Seek seek;
    } levels[] = {{kDepthPart, &CEMFScore::GetCurPart, &CEMFScore::SeekPart},
                  {kDepthPage, &CEMFScore::GetCurPage, &CEMFScore::SeekPage},
                  {kDepthSystem, &CEMFScore::GetCurSystem, &CEMFScore::SeekSystem},
                  {kDepthStaff, &CEMFScore::GetCurStaff, &CEMFScore::SeekStaff}};
    for (const auto& level : levels) {
        if (level.depth > depth) break;
        const int index = (this->*level.index)(rowB);
        if (index < 0 || !(this->*level.seek)(rowA, index)) return 0;
    }
    return depth;
}

// The highest level that differs decides, so the sign gives the order in the score: page 2 against
// page 3 is -1 whatever the systems are. A depth above the part level compares nothing and gives
// 0.
int CEMFScore::CompareRows(int rowA, int rowB, int depth) const {
    using Index = int (CEMFScore::*)(int) const;
    const struct {
        int depth;
        Index index;
    } levels[] = {{kDepthPart, &CEMFScore::GetCurPart},
                  {kDepthPage, &CEMFScore::GetCurPage},
                  {kDepthSystem, &CEMFScore::GetCurSystem},
                  {kDepthStaff, &CEMFScore::GetCurStaff}};
    int difference = 0;
    for (const auto& level : levels) {
        if (level.depth > depth) break;
        difference = (this->*level.index)(rowA) - (this->*level.index)(rowB);
        if (difference != 0) break;
    }
    return difference;
}

int CEMFScore::SeekNextSystemAcrossPages(int row) const {
    const int system = GetCurSystem(row);
    if (system < 0) return 0;
    if (system < GetSystemCount(row) - 1) return SeekSystem(row, system + 1);
    const int page = GetCurPage(row);
    // Stays within the part. If the last seek below fails, the row is left on the new page, so a
    // caller that needs the old place has to seek back.
    if (page >= GetPageCount(row) - 1 || !SeekPage(row, page + 1)) return 0;
    return SeekSystem(row, 0);
}

int CEMFScore::SeekPrevSystemAcrossPages(int row) const {
    const int system = GetCurSystem(row);
    if (system < 0) return 0;
    if (system > 0) return SeekSystem(row, system - 1);
    const int page = GetCurPage(row);
    if (page <= 0 || !SeekPage(row, page - 1)) return 0;
    // Counted after the page seek, as the last index depends on the page now held. A previous page
    // without systems ends the search with 0; it is not skipped.
    const int count = GetSystemCount(row);
    return count > 0 ? SeekSystem(row, count - 1) : 0;
}

int CEMFScore::CountPartSystems(int row) const {
    const int pages = GetPageCount(row);
    if (pages <= 0) return 0;
    const int page = GetCurPage(row);
    const int system = GetCurSystem(row);
    const int staff = GetCurStaff(row);

    int total = 0;
    for (int p = 0; p < pages; ++p) {
        if (SeekPage(row, p)) total += std::max(GetSystemCount(row), 0);
    }

    // Goes back only as deep as the row stood before, so a row that held no staff does not come
    // back with one.
    if (page < 0) {
        ReleaseLevel(row, kDepthPart);
    } else if (SeekPage(row, page) && system >= 0 && SeekSystem(row, system) && staff >= 0) {
        SeekStaff(row, staff);
    }
    return total;
}

// Zero-based across the part: system 1 on page 2, after pages with 3 and 4 systems, gives 1 + 3 +
// 4 = 8.
int CEMFScore::GetSystemOrdinal(int row) const {
    const int page = GetCurPage(row);
    const int system = GetCurSystem(row);
    const int staff = GetCurStaff(row);
    if (system < 0) return -1;

    // Seeking the pages drops the per-staff record entries of the system;
    // they are kept aside and written back once the row stands there again.
    std::uint8_t entries[kMaxStaves * cursor::kStaffEntrySize];
    const auto image = CursorRow(Data(), row).Image();
    std::memcpy(entries, image.data() + cursor::kStaffEntries, sizeof entries);

    int ordinal = system;
    for (int p = 0; p < page; ++p) {
        if (SeekPage(row, p)) ordinal += std::max(GetSystemCount(row), 0);
    }

    // The saved entries belong to this one system, so they are written back only if the seeks
    // reached it again.
    if (SeekPage(row, page) && SeekSystem(row, system) && (staff < 0 || SeekStaff(row, staff))) {
        std::memcpy(CursorRow(Data(), row).Image().data() + cursor::kStaffEntries, entries, sizeof entries);
    }
    return ordinal;
}

int CEMFScore::GetVoiceEntryByte(int row, int index) const {
    const auto table = GetVoiceTable(row);
    if (table.empty() || index < 0 || index >= EntryCount(table)) return -1;
    return EntryPart(table, index);
}

// If a part occurs twice in the table, the lowest index wins.
int CEMFScore::GetVoiceEntry(int row, int part) const {
    const auto table = GetVoiceTable(row);
    const int count = EntryCount(table);
    for (int i = 0; i < count; ++i) {
        if (EntryPart(table, i) == part) return i;
    }
    return -1;
}

int CEMFScore::SeekStaffOfPart(int row, int part) const {
    if (GetCurSystem(row) < 0) return -1;
    const int index = GetVoiceEntry(row, part);
    if (index >= 0) SeekStaff(row, index);
    return index;
}

int CEMFScore::GetCursorBounds(int row, RECT* staffRect, RECT* band) const {
    if (!staffRect || !band) return 0;
    const int system = GetCurSystem(row);
    const int staff = GetCurStaff(row);
    if (system < 0 || staff < 0 || !GetStaffRect(row, staffRect)) return 0;

    // Read before the row moves: the record may live in a block the seeks touch.
    const auto frame = GetFrameInfo(row);
    const int frameWidth = fld::U16(frame, frame::kWidth);
    const int frameHeight = fld::U16(frame, frame::kHeight);
    band->left = 0;
    band->right = frameWidth;

    // Only what moved is sought back: a system seek would also drop the
    // per-staff record entries of the row.
    const auto seekBack = [&] {
        // System before staff: the staff index is compared after the system seek, which may have
        // changed it.
        if (GetCurSystem(row) != system) SeekSystem(row, system);
        if (GetCurStaff(row) != staff) SeekStaff(row, staff);
    };

    RECT neighbour{};
    // Nearest first: the staff above in the same system, then the system above, else the frame's
    // top. A staff above that ends at 300 starts the band at 300.
    if (SeekStaff(row, -1) && GetStaffRect(row, &neighbour)) {
        band->top = neighbour.bottom;
    } else if (SeekSystem(row, -1) && GetSystemRect(row, &neighbour)) {
        band->top = neighbour.bottom;
    } else {
        band->top = 0;
    }
    // The search downwards has to start from the original staff, not from the neighbour just
    // measured.
    seekBack();

    if (SeekStaff(row, kSeekNext) && GetStaffRect(row, &neighbour)) {
        band->bottom = neighbour.top;
    } else if (SeekSystem(row, kSeekNext) && GetSystemRect(row, &neighbour)) {
        band->bottom = neighbour.top;
    } else {
        // The last line inside the frame: a height of 800 gives 799.
        band->bottom = frameHeight - 1;
    }
    seekBack();
    return 1;
}

}  // namespace lyr
