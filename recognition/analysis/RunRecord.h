#pragma once
// One line of a run image: the black runs of a pixel row (row image) or of a
// pixel column (column image) as a record of 16-bit little-endian words.
//
//   word 0      length of the record in words, header included
//   word 1      length of the previous record of the same image (0 for the first)
//   word 2      black pixels in the line
//   words 3-7   0
//   word 8 ...  boundary pairs (start, end) of the black runs, increasing; a
//               line that ends white is closed by the empty pair (L, L), so the
//               last boundary is always the stored line length L
//
// Lengths and positions are read as unsigned 16-bit values so that the lines
// of the widest page the imaging library makes (a stored row of 32,768 pixels)
// stay readable; below 32,768 they are the same as the signed words.

#include <cstddef>
#include <cstdint>

namespace lyr {

inline constexpr int kRunHeaderWords = 8;

// Word access inside a run image block (bytes, little-endian).
inline int LoadRunWord(const std::uint8_t* words, std::size_t index) {
    const std::uint8_t* p = words + 2 * index;
    return p[0] | (p[1] << 8);
}
inline void StoreRunWord(std::uint8_t* words, std::size_t index, int value) {
    std::uint8_t* p = words + 2 * index;
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

// A view of one record inside a run image; null when the line does not exist.
// The view is only made over a record that lies wholly inside its image.
class RunRecord {
public:
    RunRecord() = default;
    // `limit` is the part of the line that belongs to the page: the page width
    // for a row, the page height for a column.
    RunRecord(std::uint8_t* words, int limit) : m_pWords(words), m_nLimit(limit) {}

    explicit operator bool() const { return m_pWords != nullptr; }

    int Word(int index) const { return LoadRunWord(m_pWords, static_cast<std::size_t>(index)); }
    int Length() const { return Word(0); }
    int PreviousLength() const { return Word(1); }
    int BlackCount() const { return Word(2); }

    int PairCount() const { return (Length() - kRunHeaderWords) / 2; }
    int Start(int pair) const { return Word(kRunHeaderWords + 2 * pair); }
    int End(int pair) const { return Word(kRunHeaderWords + 2 * pair + 1); }
    void SetEnd(int pair, int value) {
        StoreRunWord(m_pWords, static_cast<std::size_t>(kRunHeaderWords + 2 * pair + 1), value);
    }
    int LastBoundary() const { return Word(Length() - 1); }
    // Index of the first pair whose end lies beyond `pos`, or the pair count
    // (the pairs of a line are in order, so their ends are too).
    int FirstPairEndingAfter(int pos) const {
        int lo = 0;
        int hi = PairCount();
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (End(mid) > pos) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        return lo;
    }

    // The record of the following line, which the caller knows to exist.
    RunRecord Next() const { return RunRecord(m_pWords + 2 * static_cast<std::size_t>(Length()), m_nLimit); }

    int Limit() const { return m_nLimit; }
    const std::uint8_t* Data() const { return m_pWords; }

private:
    std::uint8_t* m_pWords = nullptr;
    int m_nLimit = 0;
};

}  // namespace lyr
