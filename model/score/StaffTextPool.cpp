/*
 * Stores, replaces and removes a staff's strings at the tail of its block and keeps the offsets
 * held in the staff's records in step. The pool grows downward: a new entry goes below the
 * existing ones, and a 4-byte closing head is pushed further down to mark the low end. Pool
 * operations reach the block through Open, so they start from its current place and sizes. Removal
 * slides the lower entries up and then calls Renumber, while the style methods link the index in
 * an entry's head to the score's style table.
 */
#include "model/score/StaffTextPool.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "model/score/EMFScore.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;

namespace {

// The closing head has this size too, so an empty pool measures 4 bytes and its first entry gets
// offset 4.
constexpr int kHeadSize = 4;
constexpr int kTextWord = 16;   // "text": pool offset of its string
constexpr int kLyricWord = 22;  // "vrte": pool offset of its lyric

}  // namespace

// A missing score, a row outside 0 to 3 or inconsistent sizes give an empty Pool, which tests
// false. The sizes are a snapshot: open again after anything that can resize the block.
CStaffTextPool::Pool CStaffTextPool::Open() const {
    if (!m_pScore || m_nRow < 0 || m_nRow > 3) return {};
    m_pScore->SelectContext();
    auto block = CursorRow(m_pScore->GetData(), m_nRow).LevelBytes(kLevelStaff);
    Pool pool;
    if (block.size() < staff::kStream) return {};
    pool.size = static_cast<int>(block.size());
    pool.pool = fld::U16(block, staff::kPoolSize);
    pool.free = fld::U16(block, staff::kFree);
    // A pool that claims more than the block holds is treated as empty.
    if (pool.pool < kHeadSize || pool.pool > pool.size - static_cast<int>(staff::kStream)) return {};
    pool.block = block;
    return pool;
}

std::span<std::uint8_t> CStaffTextPool::GetStaffBlock() const { return Open().block; }

std::uint8_t* CStaffTextPool::EntryAt(int o) const {
    Pool pool = Open();
    // An offset equal to the pool size passes; it names the closing head, which has no string.
    if (!pool || o < kHeadSize || o > pool.pool) return nullptr;
    return pool.block.data() + (pool.size - o);
}

// The length of the entry at `o` when it lies whole inside the pool, else 0.
int CStaffTextPool::EntryLength(const Pool& pool, int o) const {
    if (o < kHeadSize || o > pool.pool - kHeadSize) return 0;
    const int length = fld::U16(pool.block, static_cast<std::size_t>(pool.size - o));
    // The length counts head, string and NUL. In a pool of 12, an entry at 4 of length 8 just fits
    // above the closing head, while a length of 9 gives 0.
    if (length <= kHeadSize || o + length - kHeadSize > pool.pool - kHeadSize) return 0;
    return length;
}

int CStaffTextPool::FirstEntry() const {
    Pool pool = Open();
    return pool && pool.pool > kHeadSize ? kHeadSize : 0;
}

std::uint8_t* CStaffTextPool::NextEntry(int& o) const {
    Pool pool = Open();
    if (!pool || o < kHeadSize || o >= pool.pool) return nullptr;
    std::uint8_t* head = pool.block.data() + (pool.size - o);
    const int length = EntryLength(pool, o);
    // A broken length ends the walk as the last entry does: the head is still returned, but `o`
    // becomes 0.
    o = (length == 0 || o + length >= pool.pool) ? 0 : o + length;
    return head;
}

const char* CStaffTextPool::StringAt(int o) const {
    Pool pool = Open();
    const int length = pool ? EntryLength(pool, o) : 0;
    if (length == 0) return nullptr;
    const int start = pool.size - o - (length - kHeadSize);
    // The string must end with its NUL inside the entry.
    if (pool.block[static_cast<std::size_t>(pool.size - o - 1)] != 0) return nullptr;
    return reinterpret_cast<const char*>(pool.block.data() + start);
}

// Returns the new entry's offset, which is the old pool size, or 0 when the text is too long or no
// room can be made.
int CStaffTextPool::Add(std::string_view text) {
    const auto n = static_cast<int>(text.size());
    const int length = n + kHeadSize + 1;
    if (length > 0x7FFF) return 0;
    Pool pool = Open();
    if (!pool) return 0;
    // The length must stay below the free count, so an exact fit also grows the block. The pool is
    // opened again after each growth because the old span and sizes no longer hold.
    while (length >= pool.free) {
        if (EmfGrowStaffBlock(m_pScore->GetData(), m_nRow) == 0) break;
        pool = Open();
        if (!pool) return 0;
    }
    if (length >= pool.free) return 0;

    const int o = pool.pool;
    const int terminator = pool.size - pool.pool;
    std::uint8_t* bytes = pool.block.data();
    // The closing head moves first, since the new head overwrites its old place. Adding "abc" to
    // an empty pool gives length 8, text at size - 8, head at size - 4 and a closing head at size
    // - 12.
    std::memmove(bytes + terminator - length, bytes + terminator, kHeadSize);
    fld::SetU16(pool.block, static_cast<std::size_t>(terminator), static_cast<std::uint16_t>(length));
    fld::SetU16(pool.block, static_cast<std::size_t>(terminator + 2), 0);
    std::memcpy(bytes + terminator - n - 1, text.data(), text.size());
    bytes[terminator - 1] = 0;
    fld::SetU16(pool.block, staff::kFree, static_cast<std::uint16_t>(pool.free - length));
    fld::SetU16(pool.block, staff::kPoolSize, static_cast<std::uint16_t>(pool.pool + length));
    return o;
}

// Returns the bytes freed. A record still holding `o` is not changed, and the next entry, if there
// is one, now sits at that offset.
int CStaffTextPool::Remove(int o) {
    Pool pool = Open();
    const int length = (pool && o >= 1) ? EntryLength(pool, o) : 0;
    if (length == 0) return 0;
    const int poolStart = pool.size - pool.pool;
    const int stringStart = pool.size - o - (length - kHeadSize);
    std::uint8_t* bytes = pool.block.data();
    // The closing head and the entries below the removed one slide up by its length; the ranges
    // can overlap, hence memmove.
    std::memmove(bytes + poolStart + length, bytes + poolStart, static_cast<std::size_t>(stringStart - poolStart));
    std::memset(bytes + poolStart, 0, static_cast<std::size_t>(length));
    fld::SetU16(pool.block, staff::kFree, static_cast<std::uint16_t>(pool.free + length));
    fld::SetU16(pool.block, staff::kPoolSize, static_cast<std::uint16_t>(pool.pool - length));
    Renumber(o, length);
    return length;
}

// Returns the offset the text has afterwards. It can differ from `o`, so the caller must store it
// in the record.
int CStaffTextPool::Replace(int o, const char* text) {
    if (o <= 0) return 0;
    if (!text) {
        Remove(o);
        return 0;
    }
    Pool pool = Open();
    const int length = pool ? EntryLength(pool, o) : 0;
    if (length == 0) return 0;
    const std::size_t n = std::strlen(text);
    // With equal length the NUL, style and offset stay valid, and no record needs renumbering.
    if (static_cast<int>(n) + kHeadSize + 1 == length) {
        std::memcpy(pool.block.data() + (pool.size - o - (length - kHeadSize)), text, n);
        return o;
    }
    // Read before Remove slides other bytes over this head; unchecked, so the index is carried
    // over as stored.
    const int style = GetStyle(o, false);
    if (Remove(o) == 0) return 0;
    const int added = Add(text);
    if (added != 0) {
        // Add sets style 0 and may have grown the block, so the pool is opened again before the
        // old style is restored.
        Pool now = Open();
        fld::SetU16(now.block, static_cast<std::size_t>(now.size - added + 2), static_cast<std::uint16_t>(style));
    }
    return added;
}

// Returns the number of records changed. After removing length 8 at offset 4, a record's 12
// becomes 4 and 22 becomes 14.
int CStaffTextPool::Renumber(int o, int length) {
    if (!m_pScore) return 0;
    m_pScore->SelectContext();
    const ScoreData data = m_pScore->GetData();
    StaffStreamView view = EmfStaffStreamView(data, m_nRow);
    if (!view) return 0;
    auto stream = CursorRow(data, m_nRow).LevelBytes(kLevelStaff).subspan(staff::kStream);
    int changed = 0;
    for (int offset = 0; offset >= 0; offset = view.NextRecord(offset)) {
        const int type = view.TypeAt(offset);
        const int word = type == kTypeVrte ? kLyricWord : type == kTypeText ? kTextWord : -1;
        if (word < 0) continue;
        const auto at = static_cast<std::size_t>(offset + word);
        // Read as signed, so with a positive `o` the "none" values of 0 or less are left alone.
        const int value = fld::I16(stream, at);
        if (value > o) {
            fld::SetI16(stream, at, static_cast<std::int16_t>(value - length));
            ++changed;
        }
    }
    return changed;
}

int CStaffTextPool::GetStyle(int o, bool check) const {
    Pool pool = Open();
    if (!pool || EntryLength(pool, o) == 0) return 0;
    const int style = fld::U16(pool.block, static_cast<std::size_t>(pool.size - o + 2));
    if (check && style >= m_pScore->TextStyles().GetSize()) return 0;
    return style;
}

// A result of 0 means either that style 0 was set or that nothing was written.
int CStaffTextPool::SetStyle(int o, int index) {
    Pool pool = Open();
    if (!pool || EntryLength(pool, o) == 0) return 0;
    if (index < 0 || index >= m_pScore->TextStyles().GetSize()) return 0;
    fld::SetU16(pool.block, static_cast<std::size_t>(pool.size - o + 2), static_cast<std::uint16_t>(index));
    return index;
}

int CStaffTextPool::SetStyleByName(int o, std::string_view name) {
    if (!m_pScore) return 0;
    const CTextStyleLib& styles = m_pScore->TextStyles();
    int index = 0;
    for (int i = 0; i < styles.GetSize(); ++i) {
        const std::string_view candidate = styles.GetAt(i).Name();
        // The sizes must match first, or strncasecmp would accept a mere prefix. The first match
        // wins; without one, style 0 is used.
        if (candidate.size() == name.size() && strncasecmp(candidate.data(), name.data(), name.size()) == 0) {
            index = i;
            break;
        }
    }
    SetStyle(o, index);
    return index;
}

const TextStyle* CStaffTextPool::GetStyleRecord(int o) const {
    Pool pool = Open();
    if (!pool || EntryLength(pool, o) == 0) return nullptr;
    const int style = fld::U16(pool.block, static_cast<std::size_t>(pool.size - o + 2));
    if (style >= m_pScore->TextStyles().GetSize()) return nullptr;
    // Points into the style table, so adding or removing styles can invalidate it.
    return &m_pScore->TextStyles().GetAt(style);
}

int CStaffTextPool::AddStyle(const TextStyle& style) {
    if (!m_pScore) return 0;
    return m_pScore->TextStyles().Add(style);
}

}  // namespace lyr
