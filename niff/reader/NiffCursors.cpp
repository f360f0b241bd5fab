// The reader's eight cursors: page, system and staff moves, the walk of a
// staff's chunks and the tags of the chunk it stands on; and the tables'
// entries by cursor and by index.
#include <algorithm>

#include "niff/reader/NiffReader.h"

namespace lyr {

namespace {

// The order matters: Seek unsets whatever has a higher number than the level it moves.
constexpr int kLevelPage = 0, kLevelSystem = 1, kLevelStaff = 2;

// Swaps the sides where needed, so a rectangle given from any corner is stored with left <= right
// and top <= bottom.
NiffRect Ordered(NiffRect rect) {
    if (rect.left > rect.right) std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
    return rect;
}

}  // namespace

NiffCursor* CNiffReader::CursorAt(int n) {
    return IsCursorValid(n) ? &m_cursors[static_cast<std::size_t>(n)] : nullptr;
}

const NiffCursor* CNiffReader::CursorAt(int n) const {
    return IsCursorValid(n) ? &m_cursors[static_cast<std::size_t>(n)] : nullptr;
}

// Hands out the lowest free slot, cleared of its former position, or -3 when all are taken.
int CNiffReader::NewCursor() {
    for (int n = 0; n < kMaxCursors; ++n) {
        NiffCursor& cursor = m_cursors[static_cast<std::size_t>(n)];
        if (cursor.inUse) continue;
        cursor = NiffCursor{};
        cursor.inUse = true;
        return n;
    }
    return -3;
}

int CNiffReader::FreeCursor(int n) {
    NiffCursor* cursor = CursorAt(n);
    // Drops the position, chunk and tag together with the in-use mark, so the number can be handed
    // out again.
    if (!cursor) return -2;
    *cursor = NiffCursor{};
    return 0;
}

int CNiffReader::CloneCursor(int n) {
    const NiffCursor* source = CursorAt(n);
    if (!source) return -2;
    // The copy is taken before NewCursor changes the cursor array.
    const NiffCursor copy = *source;
    const int clone = NewCursor();
    if (clone < 0) return clone;
    m_cursors[static_cast<std::size_t>(clone)] = copy;
    // The clone keeps the chunk but not the tag, so its tag walk begins afresh on that chunk.
    m_cursors[static_cast<std::size_t>(clone)].tag = {};
    return clone;
}

const NiffSystemEntry* CNiffReader::SystemEntry(int page, int system) const {
    if (page < 0 || page >= GetPageCount()) return nullptr;
    const NiffPageEntry& entry = m_pages[static_cast<std::size_t>(page)];
    if (system < 0 || system >= entry.systems) return nullptr;
    // The systems of a page lie side by side in one table for the whole file. With firstSystem 4,
    // system 2 of the page is entry 6. The local index is tested first, or it would run into the
    // next page's systems.
    return &m_systems[static_cast<std::size_t>(entry.firstSystem + system)];
}

const NiffStaffEntry* CNiffReader::StaffEntry(int page, int system, int staff) const {
    // A bad page or system ends here as null, so only the staff index is left to test. Unset
    // cursor levels, being negative, come out as null the same way.
    const NiffSystemEntry* entry = SystemEntry(page, system);
    if (!entry || staff < 0 || staff >= entry->staves) return nullptr;
    return &m_staves[static_cast<std::size_t>(entry->firstStaff + staff)];
}

NiffSystemEntry* CNiffReader::MutableSystem(int page, int system) {
    // Reuses the range checks of the const lookup; the cast is valid because this method itself is
    // not const.
    return const_cast<NiffSystemEntry*>(SystemEntry(page, system));
}

NiffStaffEntry* CNiffReader::MutableStaff(int page, int system, int staff) {
    return const_cast<NiffStaffEntry*>(StaffEntry(page, system, staff));
}

// Moves one level of a cursor to an index or by a seek code, and returns the new index. The target
// is worked out and tested before anything is stored, so a failed move leaves the cursor where it
// was.
int CNiffReader::Seek(NiffCursor& cursor, int level, int where) {
    // An unset parent counts as the first one, here only for counting; the cursor itself is filled
    // in once the move is known to succeed.
    const int page = cursor.page < 0 ? 0 : cursor.page;
    const int system = cursor.system < 0 ? 0 : cursor.system;
    // The counts answer -1 for a missing parent; the clamp makes that an empty level.
    const int count = level == kLevelPage     ? GetPageCount()
                      : level == kLevelSystem ? std::max(GetSystemCountOfPage(page), 0)
                                              : std::max(GetStaffCountOfSystem(page, system), 0);
    int& index = level == kLevelPage ? cursor.page : level == kLevelSystem ? cursor.system : cursor.staff;
    if (where >= count) return kNiffSeekReset;
    // Seeking the place it already stands on changes nothing, so the lower levels and the chunk
    // walk go on undisturbed.
    if (where >= 0 && where == index) return index;
    // A lower position means nothing under a new parent. Moving a page unsets system and staff,
    // moving a system the staff; the chunk and tag go in either case, and also when only the staff
    // moves.
    auto unsetBelow = [&](int from) {
        if (from <= kLevelSystem) cursor.system = -1;
        if (from <= kLevelStaff) cursor.staff = -1;
        cursor.chunk = {};
        cursor.tag = {};
    };
    if (where == kNiffSeekReset) {
        index = -1;
        unsetBelow(level + 1);
        return -1;
    }
    int target = where;
    if (where == kNiffSeekLast) target = count - 1;
    // Next from an unset level is the first entry, previous the last. There is no wrapping: on
    // index 2 of 3, next gives 3, which fails the range test below and returns -1.
    if (where == kNiffSeekNext) target = index < 0 ? 0 : index + 1;
    if (where == kNiffSeekPrevious) target = index < 0 ? count - 1 : index - 1;
    if (where < kNiffSeekReset || target < 0 || target >= count) return -1;
    // Stores the parents assumed above, so that the new index belongs to the page and system it
    // was counted in.
    if (level >= kLevelSystem && cursor.page < 0) cursor.page = 0;
    if (level >= kLevelStaff && cursor.system < 0) cursor.system = 0;
    index = target;
    unsetBelow(level + 1);
    return target;
}

int CNiffReader::SeekPage(int n, int where) {
    NiffCursor* cursor = CursorAt(n);
    // The three seeks answer -2 for an invalid cursor, apart from the -1 of a reset or failed
    // move.
    return cursor ? Seek(*cursor, kLevelPage, where) : -2;
}

int CNiffReader::SeekSystem(int n, int where) {
    NiffCursor* cursor = CursorAt(n);
    return cursor ? Seek(*cursor, kLevelSystem, where) : -2;
}

int CNiffReader::SeekStaff(int n, int where) {
    NiffCursor* cursor = CursorAt(n);
    return cursor ? Seek(*cursor, kLevelStaff, where) : -2;
}

NiffChunk CNiffReader::NextStaffChunk(int n, int how) {
    NiffCursor* cursor = CursorAt(n);
    if (!cursor) return {};
    // The tag belongs to the chunk being left, so it goes even when no next chunk is found.
    cursor->tag = {};
    if (how == kNiffSeekReset) {
        cursor->chunk = {};
        return {};
    }
    // Unset levels become the first ones here, so a walk can start without any seek.
    if (cursor->page < 0) cursor->page = 0;
    if (cursor->system < 0) cursor->system = 0;
    if (cursor->staff < 0) cursor->staff = 0;
    const NiffStaffEntry* staff = StaffEntry(cursor->page, cursor->system, cursor->staff);
    if (!staff) return cursor->chunk = {};
    if (how == 0) {
        // 0 starts over at the second child: the inner call finds the first, the outer one the
        // child after it. Other values go on from the current chunk.
        cursor->chunk = NextChild(staff->list, NextChild(staff->list));
    } else {
        cursor->chunk = NextChild(staff->list, cursor->chunk);
    }
    return cursor->chunk;
}

NiffChunk CNiffReader::GetCurrentChunk(int n) const {
    const NiffCursor* cursor = CursorAt(n);
    return cursor ? cursor->chunk : NiffChunk{};
}

NiffTag CNiffReader::FindCurrentTag(int n, std::uint8_t id, std::size_t need) const {
    return FindTag(GetCurrentChunk(n), id, need);
}

NiffTag CNiffReader::NextCurrentTag(int n, int how) {
    NiffCursor* cursor = CursorAt(n);
    if (!cursor) return {};
    // A reset only forgets the tag and returns none; any other value steps on from the tag held by
    // the cursor.
    cursor->tag = how == kNiffSeekReset ? NiffTag{} : NextTag(cursor->chunk, cursor->tag);
    return cursor->tag;
}

int CNiffReader::GetCurrentPlacement(int n, POINT& point) const {
    point = {};
    // Asks for 4 bytes, two 16-bit values for x and y. An invalid cursor, no chunk and no such tag
    // all give 0 with the point at zero.
    const NiffTag placement = FindCurrentTag(n, nifftag::kAbsPlacement, 4);
    if (!placement) return 0;
    point = {placement.I16(0).value_or(0), placement.I16(2).value_or(0)};
    return 1;
}

int CNiffReader::GetCurrentPlacementAndSize(int n, POINT& point, POINT& size) const {
    point = {};
    size = {};
    // Tests the cursor apart from the chunk, as GetCurrentChunk answers none for both.
    if (!IsCursorValid(n)) return -2;
    const NiffChunk chunk = GetCurrentChunk(n);
    if (!chunk) return -1;
    GetCurrentPlacement(n, point);
    // Width goes to x and height to y. A missing tag reads as 0 and the result is still 0, so
    // success does not prove that a size was given.
    size = {FindTag(chunk, nifftag::kWidth, 2).I16(0).value_or(0), FindTag(chunk, nifftag::kHeight, 2).I16(0).value_or(0)};
    return 0;
}

// ---- by cursor ----

int CNiffReader::CursorPage(int n) const {
    const NiffCursor* cursor = CursorAt(n);
    // -1 means the level is unset, -2 that the cursor is invalid.
    return cursor ? cursor->page : -2;
}

int CNiffReader::CursorSystem(int n) const {
    const NiffCursor* cursor = CursorAt(n);
    return cursor ? cursor->system : -2;
}

int CNiffReader::CursorStaff(int n) const {
    const NiffCursor* cursor = CursorAt(n);
    return cursor ? cursor->staff : -2;
}

const NiffPageEntry* CNiffReader::CursorPageEntry(int n) const {
    const NiffCursor* cursor = CursorAt(n);
    if (!cursor || cursor->page < 0 || cursor->page >= GetPageCount()) return nullptr;
    return &m_pages[static_cast<std::size_t>(cursor->page)];
}

const NiffSystemEntry* CNiffReader::CursorSystemEntry(int n) const {
    const NiffCursor* cursor = CursorAt(n);
    // An unset page or system fails the range checks of SystemEntry and gives null.
    return cursor ? SystemEntry(cursor->page, cursor->system) : nullptr;
}

const NiffStaffEntry* CNiffReader::CursorStaffEntry(int n) const {
    const NiffCursor* cursor = CursorAt(n);
    return cursor ? StaffEntry(cursor->page, cursor->system, cursor->staff) : nullptr;
}

NiffChunk CNiffReader::FirstPageChild(int n) const {
    const NiffPageEntry* page = CursorPageEntry(n);
    // Starts at the head of the list and leaves the cursor's own chunk walk untouched.
    return page ? NextChild(page->list) : NiffChunk{};
}

NiffChunk CNiffReader::FirstSystemChild(int n) const {
    const NiffSystemEntry* system = CursorSystemEntry(n);
    return system ? NextChild(system->list) : NiffChunk{};
}

NiffChunk CNiffReader::FirstStaffChild(int n) const {
    const NiffStaffEntry* staff = CursorStaffEntry(n);
    return staff ? NextChild(staff->list) : NiffChunk{};
}

NiffTag CNiffReader::CurrentTag(int n) const {
    const NiffCursor* cursor = CursorAt(n);
    return cursor ? cursor->tag : NiffTag{};
}

int CNiffReader::CursorSystemCount(int n) const {
    const NiffCursor* cursor = CursorAt(n);
    if (!cursor) return -2;
    // Unlike a seek, the counts do not take an unset level for the first one; they answer -1.
    return cursor->page < 0 ? -1 : GetSystemCountOfPage(cursor->page);
}

int CNiffReader::CursorStaffCount(int n) const {
    const NiffCursor* cursor = CursorAt(n);
    if (!cursor) return -2;
    return cursor->system < 0 ? -1 : GetStaffCountOfSystem(cursor->page, cursor->system);
}

POINT CNiffReader::CursorPageSize(int n) const {
    const NiffCursor* cursor = CursorAt(n);
    return cursor ? GetPageSize(cursor->page) : POINT{};
}

NiffRect CNiffReader::CursorSystemRect(int n) const {
    const NiffSystemEntry* system = CursorSystemEntry(n);
    return system ? system->rect : NiffRect{};
}

NiffRect CNiffReader::CursorStaffRect(int n) const {
    const NiffStaffEntry* staff = CursorStaffEntry(n);
    return staff ? staff->rect : NiffRect{};
}

NiffRect CNiffReader::CursorSystemSpare(int n) const {
    const NiffSystemEntry* system = CursorSystemEntry(n);
    return system ? system->spare : NiffRect{};
}

NiffRect CNiffReader::CursorStaffSpare(int n) const {
    const NiffStaffEntry* staff = CursorStaffEntry(n);
    return staff ? staff->spare : NiffRect{};
}

int CNiffReader::SetCursorSystemSpare(int n, NiffRect rect) {
    const NiffCursor* cursor = CursorAt(n);
    // -2 stands for the cursor alone; an unset page or system gives the -1 of SetSystemSpare.
    return cursor ? SetSystemSpare(cursor->page, cursor->system, rect) : -2;
}

int CNiffReader::SetCursorStaffSpare(int n, NiffRect rect) {
    const NiffCursor* cursor = CursorAt(n);
    return cursor ? SetStaffSpare(cursor->page, cursor->system, cursor->staff, rect) : -2;
}

int CNiffReader::CursorStaffPartId(int n) const {
    const NiffStaffEntry* staff = CursorStaffEntry(n);
    // -2 also covers a valid cursor that stands on no staff.
    return staff ? staff->partId : -2;
}

int CNiffReader::CursorStaffLines(int n) const {
    const NiffStaffEntry* staff = CursorStaffEntry(n);
    return staff ? staff->lines : -2;
}

int CNiffReader::CursorStaffId(int n) const {
    const NiffStaffEntry* staff = CursorStaffEntry(n);
    return staff ? staff->id : -2;
}

// ---- by index ----

int CNiffReader::GetSystemCountOfPage(int page) const {
    // -1 is no such page, while 0 is a page without systems.
    return page >= 0 && page < GetPageCount() ? m_pages[static_cast<std::size_t>(page)].systems : -1;
}

int CNiffReader::GetStaffCountOfSystem(int page, int system) const {
    const NiffSystemEntry* entry = SystemEntry(page, system);
    return entry ? entry->staves : -1;
}

int CNiffReader::GetStaffLines(int page, int system, int staff) const {
    const NiffStaffEntry* entry = StaffEntry(page, system, staff);
    return entry ? entry->lines : -1;
}

POINT CNiffReader::GetPageSize(int page) const {
    if (page < 0 || page >= GetPageCount()) return {};
    const NiffPageEntry& entry = m_pages[static_cast<std::size_t>(page)];
    return {entry.width, entry.height};
}

NiffRect CNiffReader::GetSystemRect(int page, int system) const {
    const NiffSystemEntry* entry = SystemEntry(page, system);
    return entry ? entry->rect : NiffRect{};
}

NiffRect CNiffReader::GetStaffRect(int page, int system, int staff) const {
    const NiffStaffEntry* entry = StaffEntry(page, system, staff);
    return entry ? entry->rect : NiffRect{};
}

NiffRect CNiffReader::GetSystemSpare(int page, int system) const {
    const NiffSystemEntry* entry = SystemEntry(page, system);
    return entry ? entry->spare : NiffRect{};
}

NiffRect CNiffReader::GetStaffSpare(int page, int system, int staff) const {
    const NiffStaffEntry* entry = StaffEntry(page, system, staff);
    return entry ? entry->spare : NiffRect{};
}

int CNiffReader::SetSystemSpare(int page, int system, NiffRect rect) {
    NiffSystemEntry* entry = MutableSystem(page, system);
    if (!entry) return -1;
    // Kept in the system's table entry and not in a cursor, so every cursor on this system sees
    // it.
    entry->spare = Ordered(rect);
    return 0;
}

int CNiffReader::SetStaffSpare(int page, int system, int staff, NiffRect rect) {
    NiffStaffEntry* entry = MutableStaff(page, system, staff);
    if (!entry) return -1;
    entry->spare = Ordered(rect);
    return 0;
}

void CNiffReader::ClearSpares(int page) {
    for (NiffSystemEntry& system : m_systems) {
        // A negative page clears the spares of the whole file.
        if (page < 0 || system.page == page) system.spare = {};
    }
    for (NiffStaffEntry& staff : m_staves) {
        // A staff entry knows its page only through its system, an index into the table of all
        // systems.
        if (page < 0 || m_systems[static_cast<std::size_t>(staff.system)].page == page) staff.spare = {};
    }
}

}  // namespace lyr
