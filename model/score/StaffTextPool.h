#pragma once
// The text pool of a staff: the strings of the staff's "text" and chord
// records, kept at the end of the staff block so they travel with it (undo
// snapshots, files, block growth). An entry is named by its offset counted
// back from the block end; its 4-byte head (length, style index) lies there
// and its NUL-terminated string just below. Records refer to entries by
// offset ("text" at byte 16, "vrte" at byte 22; 0 or less: none).

#include <cstdint>
#include <span>
#include <string_view>

#include "model/score/TextStyleLib.h"

namespace lyr {

class CEMFScore;

class CStaffTextPool {
public:
    CStaffTextPool(CEMFScore* score, int row) : m_pScore(score), m_nRow(row) {}

    std::span<std::uint8_t> GetStaffBlock() const;
    // The entry's head; null when `o` does not name a place inside the pool.
    std::uint8_t* EntryAt(int o) const;
    int FirstEntry() const;
    // The head at `o`; `o` moves on to the next entry, or 0 when there is none.
    std::uint8_t* NextEntry(int& o) const;
    // The entry's string; null when `o` names no whole entry.
    const char* StringAt(int o) const;
    int Add(std::string_view text);
    int Remove(int o);
    int Replace(int o, const char* text);
    int Renumber(int o, int length);
    int GetStyle(int o, bool check) const;
    int SetStyle(int o, int index);
    int SetStyleByName(int o, std::string_view name);
    const TextStyle* GetStyleRecord(int o) const;
    int AddStyle(const TextStyle& style);

private:
    // The staff block's allocated size, pool size and free bytes, and the block.
    struct Pool {
        std::span<std::uint8_t> block;
        int size = 0;  // S
        int pool = 0;  // P
        int free = 0;  // F
        explicit operator bool() const { return !block.empty(); }
    };
    Pool Open() const;
    int EntryLength(const Pool& pool, int o) const;

    CEMFScore* m_pScore;
    int m_nRow;
};

}  // namespace lyr
