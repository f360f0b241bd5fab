#pragma once
// The framework's growable array: a vector whose room grows by a set step or,
// without one, by an eighth of its size (at least 4, at most 1024 elements,
// or straight to the size asked for when that is more). New elements take
// the array's fill value. An index outside the array throws
// std::invalid_argument.

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace lyr {

template <class T>
class GrowableArray {
public:
    explicit GrowableArray(T fill = T{}) : m_fill(fill) {}

    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // The room the array holds before it must grow again.
    int Room() const { return m_room; }
    // A grow step of 0 or less brings back the eighth-of-the-size rule.
    void SetGrowBy(int step) { m_growBy = step; }

    void SetSize(int size) {
        if (size < 0) throw std::invalid_argument("negative array size");
        if (size > m_room) {
            int step = m_growBy;
            if (step <= 0) step = std::clamp(GetSize() / 8, 4, 1024);
            m_room = std::max(size, m_room + step);
            m_items.reserve(static_cast<std::size_t>(m_room));
        }
        m_items.resize(static_cast<std::size_t>(size), m_fill);
    }
    int Add(const T& value) {
        const int at = GetSize();
        SetSize(at + 1);
        m_items[static_cast<std::size_t>(at)] = value;
        return at;
    }
    void RemoveAll() {
        m_items.clear();
        m_items.shrink_to_fit();
        m_room = 0;
    }

    T& operator[](int index) { return m_items[Checked(index)]; }
    const T& operator[](int index) const { return m_items[Checked(index)]; }

    const std::vector<T>& Items() const { return m_items; }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::size_t Checked(int index) const {
        if (index < 0 || index >= GetSize()) throw std::invalid_argument("array index out of range");
        return static_cast<std::size_t>(index);
    }

    std::vector<T> m_items;
    int m_room = 0;
    int m_growBy = 0;
    T m_fill;
};

}  // namespace lyr
