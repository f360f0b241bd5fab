#pragma once
// The work list on which the conversion of a MIDI file into notation lines
// up the notes, rests and markers of one voice, in time order: a singly
// linked chain of conversion items with a cursor and a trailing "previous"
// item, and the passes that prepare notes for notation (cutting chords into
// segments that start and end together, marking long-short pairs). The
// conversion quantises the chain itself (MidiToScore_Quantize).
//
// The chain owns its items: removing one deletes it. It is written against
// what it needs of the conversion's item and settings records (the concepts
// below), which the conversion defines.
//
// Stepping the cursor (Advance) removes, on the way, a note that quantising
// has left without length, unless it is the last item.

#include <array>
#include <concepts>
#include <cstdint>
#include <new>
#include <vector>

namespace lyr {

// A conversion item as the chain uses it.
template <typename Item>
concept EventChainItem = requires(Item item, const Item citem, std::int32_t tick, std::uint8_t pitch) {
    requires std::same_as<decltype(item.next), Item*>;
    item.kind;       // bit 0 marker item, bit 1 note item
    item.pitch;      // byte
    item.pitchCopy;  // 32-bit copy of the pitch
    item.velocity;   // byte
    item.start;      // quantised start and end ticks
    item.end;
    item.firstPair;  // pair values, duration class and pair flags of the pairing pass
    item.secondPair;
    item.durationClass;
    item.pairFlags;
    item.flagWord;  // compared between the notes of a pair
    item.source;    // reference to the source event
    { citem.SourceStart() } -> std::convertible_to<std::int32_t>;
    { citem.SourceEnd() } -> std::convertible_to<std::int32_t>;
    { citem.Length() } -> std::convertible_to<std::int32_t>;  // end - start, 0 when not positive
    // A note item (kind note, velocity 85, the pitch in both pitch fields).
    new (std::nothrow) Item(std::uint32_t{0}, tick, tick, pitch);
};

// The conversion settings the passes read, and its table of 150 entries
// (settings entries 63 to 212) that the column helpers set.
template <typename Settings>
concept EventChainSettings = requires(Settings settings) {
    settings.regionStart;     // ticks
    settings.regionEnd;
    settings.placeholderSource;  // source reference of items made by splitting
    settings.gridDivision;       // bytes
    settings.secondDivision;
    settings.loosePairing;
    settings.pairTable[0];  // 150 entries
};

inline constexpr int kPairTableEntries = 150;

// Sets to 1 one column of the settings' 12 x 12 table: the entries c + 63,
// c + 75, ..., c + 195 of the settings record. A column outside 0 to 11
// changes nothing.
template <EventChainSettings Settings>
void MarkSettingsColumn(Settings& settings, int column) {
    if (column < 0 || column > 11) return;
    for (int row = 0; row < 12; ++row) settings.pairTable[column + 12 * row] = 1;
}

// Clears the whole table (settings entries 63 to 212).
template <EventChainSettings Settings>
void ClearSettingsTable(Settings& settings) {
    for (int i = 0; i < kPairTableEntries; ++i) settings.pairTable[i] = 0;
}

template <EventChainItem Item>
class CEventChain {
public:
    static constexpr std::uint32_t kMarker = 1;
    static constexpr std::uint32_t kNote = 2;

    // The six leading fields belong to the chain's users: the first five
    // start at 0, the sixth at `value`.
    explicit CEventChain(std::int32_t value = 0) : m_userFields{0, 0, 0, 0, 0, value} {}
    ~CEventChain() { DeleteAll(); }
    CEventChain(const CEventChain&) = delete;
    CEventChain& operator=(const CEventChain&) = delete;

    std::array<std::int32_t, 6> m_userFields;

    // Links the item (owned from now on) after the tail; it becomes the
    // cursor, the old tail the previous item (the item itself when it is
    // the first). True.
    bool Append(Item* item) {
        item->next = nullptr;
        if (!m_pHead) {
            m_pHead = m_pTail = m_pCurrent = m_pPrevious = item;
            return true;
        }
        m_pTail->next = item;
        m_pPrevious = m_pTail;
        m_pTail = m_pCurrent = item;
        return true;
    }

    // Inserts before the cursor when it is the head or follows the previous
    // item, and makes the item the cursor; at the end of the chain appends.
    // False (the item not taken) when cursor and previous do not fit.
    bool InsertAtCursor(Item* item) {
        if (!m_pCurrent) return Append(item);
        if (m_pCurrent == m_pHead) {
            item->next = m_pHead;
            m_pHead = item;
        } else if (m_pPrevious && m_pPrevious->next == m_pCurrent) {
            item->next = m_pCurrent;
            m_pPrevious->next = item;
        } else {
            return false;
        }
        m_pCurrent = item;
        return true;
    }

    // Cursor and previous to the head; false when the chain is empty.
    bool Rewind() {
        m_pCurrent = m_pPrevious = m_pHead;
        return m_pHead != nullptr;
    }

    // One item on; a note of length 0 under the cursor that is not the last
    // item is removed and deleted instead. True while the cursor is on an
    // item.
    bool Advance() {
        if (!m_pCurrent || !m_pCurrent->next) {
            m_pPrevious = m_pCurrent;
            m_pCurrent = nullptr;
            return false;
        }
        if (IsNote(*m_pCurrent) && m_pCurrent->Length() == 0) {
            Unlink();
            return m_pCurrent != nullptr;
        }
        m_pPrevious = m_pCurrent;
        m_pCurrent = m_pCurrent->next;
        return true;
    }

    // Unlinks and deletes the cursor item; false on an empty chain, and when
    // the head was the last item.
    bool DeleteCurrent() {
        if (!m_pHead || !m_pCurrent) return false;
        if (m_pCurrent == m_pHead) {
            Unlink();
            return m_pHead != nullptr;
        }
        if (m_pCurrent == m_pTail) {
            Item* old = m_pCurrent;
            if (m_pPrevious && m_pPrevious->next == old) {
                m_pPrevious->next = nullptr;
                m_pTail = m_pPrevious;
            } else {
                m_pTail = PredecessorOf(old);
                m_pTail->next = nullptr;
                m_pPrevious = m_pTail;
            }
            m_pCurrent = nullptr;
            delete old;
            return true;
        }
        Unlink();
        return true;
    }

    // Deletes every item; how many.
    int DeleteAll() {
        int count = 0;
        for (Item* item = m_pHead; item;) {
            Item* next = item->next;
            delete item;
            item = next;
            ++count;
        }
        m_pHead = m_pTail = m_pCurrent = m_pPrevious = nullptr;
        return count;
    }

    // Links the item (owned from now on) right after `after` (null: at the
    // head); the cursor and the previous item stay where they are.
    void InsertAfter(Item* after, Item* item) {
        if (!after) {
            item->next = m_pHead;
            m_pHead = item;
            if (!m_pTail) m_pTail = item;
            return;
        }
        item->next = after->next;
        after->next = item;
        if (m_pTail == after) m_pTail = item;
    }

    // Hands every item over to the caller, still linked by `next` from the
    // returned head; the chain is left empty and frees none of them.
    Item* ReleaseAll() {
        Item* head = m_pHead;
        m_pHead = m_pTail = m_pCurrent = m_pPrevious = nullptr;
        return head;
    }

    bool AtEnd() const { return m_pCurrent == nullptr; }
    bool HasNext() const { return m_pCurrent && m_pCurrent->next; }
    Item* GetCurrent() const { return m_pCurrent; }
    Item* GetHead() const { return m_pHead; }
    Item* GetTail() const { return m_pTail; }
    Item* GetPrevious() const { return m_pPrevious; }
    void SetCurrent(Item* item) { m_pCurrent = item; }
    void SetPrevious(Item* item) { m_pPrevious = item; }

    // Cuts the notes of every chord at its earliest end (or at the start of
    // a following note that starts before then), so that every chord ends
    // up as segments whose notes start and end together.
    template <EventChainSettings Settings>
    void SplitChords(const Settings& settings) {
        SplitChordsOver(settings, 1);
    }

    // The same, only for chords of more notes than `voices` (or exactly as
    // many, whose last note ends late); at most size - voices + 1 of their
    // notes are cut.
    template <EventChainSettings Settings>
    void SplitChordsAbove(const Settings& settings, int voices) {
        SplitChordsOver(settings, voices);
    }

    // Marks adjacent long-short note groups from the cursor on. A settings
    // unit of 0 (no region or no grid division) changes nothing.
    template <EventChainSettings Settings>
    void MarkPairs(const Settings& settings);

    // From the head, for every item whose source start is not `tick` and
    // whose next item has no first-pair value, clears its second-pair value.
    void ClearUnpairedSeconds(std::int32_t tick) {
        if (!Rewind()) return;
        do {
            Item& item = *m_pCurrent;
            if (item.next && item.SourceStart() != tick && item.next->firstPair == 0) item.secondPair = 0;
        } while (Advance());
    }

private:
    static bool IsNote(const Item& item) { return (item.kind & kNote) != 0; }

    // One item on without removing anything; false past the last item.
    bool StepOn() {
        m_pPrevious = m_pCurrent;
        m_pCurrent = m_pCurrent ? m_pCurrent->next : nullptr;
        return m_pCurrent != nullptr;
    }

    Item* PredecessorOf(Item* item) const {
        Item* before = m_pHead;
        while (before && before->next != item) before = before->next;
        return before;
    }

    // Takes the cursor item out and deletes it; the cursor moves to the next
    // item (previous becomes none when the head went).
    void Unlink() {
        Item* old = m_pCurrent;
        if (old == m_pHead) {
            m_pHead = m_pCurrent = old->next;
            m_pPrevious = nullptr;
            if (!m_pHead) m_pTail = nullptr;
        } else {
            Item* before = m_pPrevious && m_pPrevious->next == old ? m_pPrevious : PredecessorOf(old);
            before->next = old->next;
            m_pPrevious = before;
            m_pCurrent = old->next;
            if (m_pTail == old) m_pTail = before;
        }
        delete old;
    }

    template <EventChainSettings Settings>
    void SplitChordsOver(const Settings& settings, int voices);

    Item* m_pCurrent = nullptr;
    Item* m_pHead = nullptr;
    Item* m_pTail = nullptr;
    Item* m_pPrevious = nullptr;
};

template <EventChainItem Item>
template <EventChainSettings Settings>
void CEventChain<Item>::SplitChordsOver(const Settings& settings, int voices) {
    if (!Rewind()) return;
    while (m_pCurrent && !IsNote(*m_pCurrent)) {
        if (!Advance()) return;
    }
    std::vector<Item*> chord;
    while (m_pCurrent) {
        // The chord: the cursor item and the notes right after it with its start.
        chord.assign(1, m_pCurrent);
        while (chord.back()->next && IsNote(*chord.back()->next) && chord.back()->next->start == chord.back()->start) {
            chord.push_back(chord.back()->next);
        }
        Item* after = chord.back()->next;
        std::int32_t cut = chord.front()->end;
        for (const Item* item : chord) cut = std::min(cut, item->end);
        if (after && IsNote(*after)) cut = std::min(cut, after->start);

        const int size = static_cast<int>(chord.size());
        const bool split = voices <= 1 ? size > 1 || chord.front()->end > cut
                                       : size > voices || (size == voices && chord.back()->end > cut);
        int budget = voices <= 1 ? size : size - voices + 1;
        Item* link = chord.back();
        if (split) {
            for (Item* item : chord) {
                if (budget <= 0) break;
                if (item->end <= cut) continue;
                Item* rest = new (std::nothrow)
                    Item(static_cast<std::uint32_t>(settings.placeholderSource), cut, item->end, item->pitch);
                if (!rest) continue;  // that note stays whole
                --budget;
                rest->start = cut;
                rest->end = item->end;
                rest->pitch = item->pitch;
                rest->pitchCopy = item->pitch;
                rest->velocity = 85;
                rest->kind = kNote;
                rest->source = settings.placeholderSource;
                rest->next = link->next;
                link->next = rest;
                if (m_pTail == link) m_pTail = rest;
                link = rest;
                item->end = cut;
            }
        }
        // On to the item after the chord, whatever its kind: the pieces cut
        // off form the next chord.
        bool more = true;
        for (int i = 0; i < size && more; ++i) more = Advance();
        if (!more) break;
    }
}

template <EventChainItem Item>
template <EventChainSettings Settings>
void CEventChain<Item>::MarkPairs(const Settings& settings) {
    if (settings.gridDivision == 0) return;
    std::int32_t unit = (static_cast<std::int32_t>(settings.regionEnd) - static_cast<std::int32_t>(settings.regionStart)) /
                        static_cast<std::int32_t>(settings.gridDivision);
    if (settings.secondDivision == 2) unit /= 2;
    if (unit == 0) return;
    const std::int32_t regionStart = settings.regionStart;

    // The run of notes from the cursor with equal start and end, pair values
    // cleared; the cursor ends on its last note.
    auto group = [this](std::vector<Item*>& notes) {
        notes.assign(1, m_pCurrent);
        while (m_pCurrent->next && IsNote(*m_pCurrent->next) && m_pCurrent->next->start == notes.front()->start &&
               m_pCurrent->next->end == notes.front()->end) {
            StepOn();
            notes.push_back(m_pCurrent);
        }
        for (Item* note : notes) note->firstPair = note->secondPair = 0;
    };
    auto skipNonNotes = [this] {
        while (m_pCurrent && !IsNote(*m_pCurrent)) {
            if (!Advance()) return false;
        }
        return m_pCurrent != nullptr;
    };
    auto copyPairs = [](const std::vector<Item*>& notes, const Item& from) {
        for (Item* note : notes) {
            note->firstPair = from.firstPair;
            note->secondPair = from.secondPair;
            note->pairFlags = from.pairFlags;
        }
    };
    auto multiple = [unit](std::int32_t v) { return v % unit == 0; };
    auto evenMultiple = [unit](std::int32_t v) { return v % unit == 0 && (v / unit) % 2 == 0; };

    while (m_pCurrent && IsNote(*m_pCurrent) && m_pCurrent->start < regionStart) {
        if (!Advance()) return;
    }
    if (!skipNonNotes()) return;
    std::vector<Item*> first;
    std::vector<Item*> second;
    group(first);

    const int grid = settings.gridDivision;
    const int division = settings.secondDivision;
    const bool strictPairs = settings.loosePairing == 0 &&
                             ((grid == 4 && division == 4) || division == 2 ||
                              ((grid == 4 || grid == 6 || grid == 8 || grid == 10 || grid == 12) && division == 8));
    while (true) {
        // The groups are held by pointer: this walk removes nothing.
        if (!StepOn()) return;
        if ((m_pCurrent->kind & kMarker) != 0) return;
        while (!IsNote(*m_pCurrent)) {
            if (!StepOn()) return;
        }
        Item* const beforeGroup = m_pPrevious;
        group(second);
        Item* before = second.size() == 1 ? beforeGroup : second[second.size() - 2];
        if (before && IsNote(*before)) {
            Item& firstHead = *first.front();
            Item& firstLast = *first.back();
            Item& secondHead = *second.front();
            Item& secondLast = *second.back();
            const bool sameFlags = (firstHead.flagWord == 0) == (secondLast.flagWord == 0);
            if (firstHead.durationClass > 4 && secondHead.durationClass > 4 && secondHead.start == firstLast.end &&
                sameFlags) {
                const std::int32_t p = firstHead.start - regionStart;
                const std::int32_t q = secondHead.start - regionStart;
                bool mark;
                if (strictPairs) {
                    mark = evenMultiple(p) || (!evenMultiple(q) && (multiple(p) || firstLast.firstPair != 0));
                } else {
                    mark = multiple(p) || (!multiple(q) && firstLast.firstPair != 0);
                }
                if (mark) {
                    firstLast.pairFlags = (firstLast.pairFlags | 2u) & ~1u;
                    firstLast.secondPair = firstHead.durationClass - 4;
                    secondHead.pairFlags = (secondHead.pairFlags | 2u) & ~1u;
                    secondHead.firstPair = secondHead.durationClass - 4;
                }
            }
            copyPairs(first, firstLast);
            copyPairs(second, secondHead);
        }
        first.swap(second);
    }
}

}  // namespace lyr
