/*
 * Keeps the chord library as a list of entries, each the part of a chord record that follows its
 * first 16 bytes. Records are cut down to entries on the way in, and GetEntry copies an entry back
 * into a caller's record. Searches run through the list from front to back and don't need it
 * sorted; adding and changing entries doesn't sort it either, so Sort has to be called for the
 * library's order. Inserting, removing and sorting can change which chord an index stands for.
 */
#include "tools/libraries/GuchLibrary.h"

#include <algorithm>
#include <cstring>

#include "tools/libraries/ChordOrder.h"

namespace lyr {

namespace {

constexpr std::size_t kPayload = 16;  // where a record's entry begins
constexpr int kBarreRowShift = 8;
constexpr std::uint16_t kBarreRowBits = 0x0F00;

}  // namespace

// A record too short to hold a full entry gives an entry of zeros, not a partial copy.
GuitarChordEntry EntryOfRecord(std::span<const std::uint8_t> record) {
    GuitarChordEntry entry{};
    if (record.size() >= kPayload + entry.size()) std::memcpy(entry.data(), record.data() + kPayload, entry.size());
    return entry;
}

int CGuchLibrary::GetEntry(int index, std::span<std::uint8_t> record) const {
    // A short record is refused before anything is written. On success its first 16 bytes stay as
    // the caller had them.
    if (index < 0 || index >= GetSize() || record.size() < kPayload + kGuitarChordEntrySize) return -1;
    std::memcpy(record.data() + kPayload, m_entries[static_cast<std::size_t>(index)].data(), kGuitarChordEntrySize);
    return index;
}

int CGuchLibrary::SetEntry(int index, std::span<const std::uint8_t> record) {
    if (index < 0 || index >= GetSize()) return -1;
    m_entries[static_cast<std::size_t>(index)] = EntryOfRecord(record);
    return index;
}

int CGuchLibrary::InsertEntry(int index, std::span<const std::uint8_t> record) {
    // An index equal to the size is allowed, unlike in SetEntry, and appends; AddEntry relies on
    // this.
    if (index < 0 || index > GetSize()) return -1;
    m_entries.insert(m_entries.begin() + index, EntryOfRecord(record));
    return index;
}

int CGuchLibrary::AddEntry(std::span<const std::uint8_t> record) { return InsertEntry(GetSize(), record); }

bool CGuchLibrary::RemoveAt(int index) {
    if (index < 0 || index >= GetSize()) return false;
    m_entries.erase(m_entries.begin() + index);
    return true;
}

// To step through the chords of one label, pass the last result plus 1 as the start. A negative
// start searches from the first entry.
int CGuchLibrary::FindLabel(std::span<const std::uint8_t> record, int start) const {
    const GuitarChordEntry wanted = EntryOfRecord(record);
    for (int i = std::max(start, 0); i < GetSize(); ++i) {
        if (CompareChordLabels(&m_entries[static_cast<std::size_t>(i)], &wanted) == 0) return i;
    }
    return -1;
}

int CGuchLibrary::FindChord(std::span<const std::uint8_t> record) const {
    const GuitarChordEntry wanted = EntryOfRecord(record);
    for (int i = 0; i < GetSize(); ++i) {
        // The primary mark takes no part, so a chord is found whether or not its entry carries it.
        if (CompareChords(&m_entries[static_cast<std::size_t>(i)], &wanted) == 0) return i;
    }
    return -1;
}

int CGuchLibrary::CountLabel(int index, int& rank) const {
    rank = -1;
    if (index < 0 || index >= GetSize()) return 0;
    const GuitarChordEntry& label = m_entries[static_cast<std::size_t>(index)];
    int count = 0;
    for (int i = 0; i < GetSize(); ++i) {
        if (CompareChordLabels(&m_entries[static_cast<std::size_t>(i)], &label) != 0) continue;
        // The rank is the number of entries with this label met before the index. With labels A,
        // B, A, index 2 gives a count of 2 and a rank of 1.
        if (i == index) rank = count;
        ++count;
    }
    return count;
}

int CGuchLibrary::SetPrimary(int index) {
    if (index < 0 || index >= GetSize()) return 0;
    const GuitarChordEntry label = m_entries[static_cast<std::size_t>(index)];
    int count = 0;
    for (int i = 0; i < GetSize(); ++i) {
        GuitarChordEntry& entry = m_entries[static_cast<std::size_t>(i)];
        if (CompareChordLabels(&entry, &label) != 0) continue;
        ++count;
        // Setting the mark on one entry and clearing it on the others of the same label leaves
        // exactly one primary chord per call's label. The position and the other flag bits are
        // kept.
        if (i == index) entry[chord_entry::kPosition] |= chord_entry::kPrimary;
        else entry[chord_entry::kPosition] &= static_cast<std::uint8_t>(~chord_entry::kPrimary);
    }
    return count;
}

void CGuchLibrary::Sort() {
    // std::sort doesn't keep the order of entries that compare equal, such as two that differ only
    // in the letter case of their augmentation.
    std::sort(m_entries.begin(), m_entries.end(),
              [](const GuitarChordEntry& a, const GuitarChordEntry& b) { return CompareChordsForSort(&a, &b) < 0; });
}

void CGuchLibrary::ShiftBarreRows(int direction) {
    for (GuitarChordEntry& entry : m_entries) {
        const int strings = std::min(StringCountOf(entry), chord_entry::kStringItems);
        const int rows = FretRowsOf(entry);
        for (int string = 0; string < strings; ++string) {
            const std::uint16_t item = StringItemOf(entry, string);
            // Only an item that starts a barre holds a row to shift here; the others are left as
            // they are.
            if (!(item & chord_entry::kBarreStarts)) continue;
            int row = (item & kBarreRowBits) >> kBarreRowShift;
            if (direction < 0) {
                // The row stops at 0 going down and at the last fret row going up. With 5 rows,
                // moving up turns item 0x0280 into 0x0380, while 0x0480 stays. A direction of 0
                // counts as up.
                if (row > 0) --row;
            } else if (row < rows - 1) {
                ++row;
            }
            SetStringItem(entry, string,
                          static_cast<std::uint16_t>((item & ~kBarreRowBits) | row << kBarreRowShift));
        }
    }
}

}  // namespace lyr
