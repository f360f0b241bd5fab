/*
 * Builds and edits lists of four-word entries in fixed-size word buffers: runs cut from a profile
 * are appended, three such lists are merged into one, and finished bands become rectangles that
 * can be inserted, tested and compacted. Word 0 carries the state between calls, since appending
 * writes at that index and then advances it, so a list must hold 4 there before its first append.
 * Segments and rectangles fill the same slots, and the caller has to know which kind a list holds.
 */
#include "recognition/notes/ShortLists.h"

#include <algorithm>
#include <utility>

#include "store/records/Rect16.h"

namespace lyr {
namespace {

// Threshold 3 and origin 10 over the values 0, 5, 7, 0, 3 append (11, 2, 7, 0) and (14, 1, 3, 0).
int SegmentRuns(int threshold, int origin, int count, const std::int16_t* profile, std::uint16_t* list) {
    std::int16_t* w = ListWords(list);
    int i = 0;
    while (i < count) {
        if (profile[i] < threshold) {
            ++i;
            continue;
        }
        const int start = i;
        int largest = profile[i];
        while (i < count && profile[i] >= threshold) largest = std::max<int>(largest, profile[i++]);
        const int end = static_cast<std::uint16_t>(w[0]);
        // A full list drops the run, but i already stands past it, so the scan still ends.
        if (end >= kShortListWords) continue;
        w[end] = static_cast<std::int16_t>(origin + start);
        w[end + 1] = static_cast<std::int16_t>(i - start);
        w[end + 2] = static_cast<std::int16_t>(largest);
        w[end + 3] = 0;
        w[0] = static_cast<std::int16_t>(end + 4);
    }
    return ListEntries(list);
}

}  // namespace

CShortRect& ListRect(std::uint16_t* list, int i) {
    return *reinterpret_cast<CShortRect*>(list + kListHeaderWords + 4 * i);
}

const CShortRect& ListRect(const std::uint16_t* list, int i) {
    return *reinterpret_cast<const CShortRect*>(list + kListHeaderWords + 4 * i);
}

// The lower bound makes a list whose word 0 is still zero count as empty.
int ListEntries(const std::uint16_t* list) { return std::max(0, (list[0] - kListHeaderWords) / 4); }

// The half height rounds down on both sides: height 7 around middle 20 gives top 17 and bottom 23.
CShortRect BandBox(const std::uint16_t* list, int i) {
    const auto* w = reinterpret_cast<const std::int16_t*>(list) + kListHeaderWords + 4 * i;
    const int start = w[0], length = w[1], height = w[2], middle = w[3];
    return MakeShortRect(start, middle - (height >> 1), start + length, middle + (height >> 1));
}

void BandBoxes(const std::uint16_t* bands, std::uint16_t* boxes, int capacityWords) {
    const int n = std::min(ListEntries(bands), (capacityWords - kListHeaderWords) / 4);
    for (int i = 0; i < n; ++i) ListRect(boxes, i) = BandBox(bands, i);
    boxes[0] = static_cast<std::uint16_t>(kListHeaderWords + 4 * n);
    boxes[1] = 0;
    boxes[2] = boxes[3] = 0;
}

int SegmentColumns(int threshold, const CShortRect& box, const std::int16_t* profile, std::uint16_t* list) {
    return SegmentRuns(threshold, box.left, box.right - box.left, profile, list);
}

int SegmentRows(int threshold, const CShortRect& box, const std::int16_t* profile, std::uint16_t* list) {
    return SegmentRuns(threshold, box.top, box.bottom - box.top, profile, list);
}

// The boxes must share rows as well as columns, yet each common column loses B's whole count, and
// the difference is not held at zero.
int SubtractProfile(const CShortRect& a, std::int16_t* profileA, const CShortRect& b, const std::int16_t* profileB) {
    const int left = std::max(a.left, b.left);
    const int right = std::min(a.right, b.right);
    if (left >= right || std::max(a.top, b.top) >= std::min(a.bottom, b.bottom)) return 0;
    for (int x = left; x < right; ++x)
        profileA[x - a.left] = static_cast<std::int16_t>(profileA[x - a.left] - profileB[x - b.left]);
    return 1;
}

int MergeSegmentLists(std::uint16_t* merged, std::uint16_t* list1, std::uint16_t* list2, std::uint16_t* list3,
                      int unit) {
    std::uint16_t* lists[3] = {list2, list3, list1};  // the order in which equal starts are taken
    int head[3];
    for (int k = 0; k < 3; ++k) {
        std::int16_t* w = ListWords(lists[k]);
        // The end mark goes into the word after the last entry, so each source buffer needs room
        // for it even when full. Word 0 does not count it.
        w[static_cast<std::uint16_t>(w[0])] = 0x7FFF;
        head[k] = lists[k][1];
    }
    std::int16_t* out = ListWords(merged);
    const int first = static_cast<std::uint16_t>(out[0]);
    const int half = unit / 2;
    const int t = std::max(2, half);
    int merges = 0;
    for (;;) {
        int best = -1;
        for (int k = 0; k < 3; ++k) {
            const std::int16_t x = ListWords(lists[k])[head[k]];
            if (x == 0x7FFF) continue;
            if (best < 0 || x < ListWords(lists[best])[head[best]]) best = k;
        }
        if (best < 0) break;
        const std::int16_t* e = ListWords(lists[best]) + head[best];
        head[best] += 4;
        const int x = e[0];
        const int end = x + e[1] + half;
        const int end0 = static_cast<std::uint16_t>(out[0]);
        // Joining is limited to entries appended by this call; those already in `merged` stay as
        // they are.
        std::int16_t* last = end0 > first ? out + end0 - 4 : nullptr;
        // With unit 8, a segment at 20 of length 10 is stored as 16 to 34. A next start of 30
        // joins it, as 38 does not exceed 34 + 4, while 31 opens a new entry.
        if (!last || x + unit > last[0] + last[1] + t) {
            if (end0 >= kShortListWords) continue;
            out[end0] = static_cast<std::int16_t>(x - half);
            out[end0 + 1] = static_cast<std::int16_t>(e[1] + 2 * half);
            out[end0 + 2] = static_cast<std::int16_t>(std::max(2 * unit, e[2] / 4));
            out[end0 + 3] = e[3];
            out[0] = static_cast<std::int16_t>(end0 + 4);
            ++merges;
        } else {
            const int start = std::min<int>(last[0], x - half);
            const int stop = std::max<int>(last[0] + last[1], end);
            last[0] = static_cast<std::int16_t>(start);
            last[1] = static_cast<std::int16_t>(stop - start);
            last[2] = static_cast<std::int16_t>(std::max<int>(last[2], e[2] / 4));
        }
    }
    return merges;
}

int InsertSortedRect(const CShortRect& rect, std::uint16_t* list, int capacityWords) {
    const int end = list[0];
    if (end >= kSortedRectWords || end + 4 > capacityWords) return 0;
    int n = ListEntries(list);
    int i = n;
    // An equal rectangle is shifted too, so a duplicate lands before it. `rect` must not refer to
    // an entry of this list, because the shift could overwrite it.
    while (i > 0) {
        const CShortRect& r = ListRect(list, i - 1);
        if (r.left < rect.left || (r.left == rect.left && r.top < rect.top)) break;
        ListRect(list, i) = r;
        --i;
    }
    ListRect(list, i) = rect;
    list[0] = static_cast<std::uint16_t>(end + 4);
    list[1] = static_cast<std::uint16_t>(kListHeaderWords + 4 * i);
    return 1;
}

bool RectHitsList(const CShortRect& box, std::uint16_t* list) {
    for (int i = 0; i < ListEntries(list); ++i) {
        CShortRect meet{};
        if (IntersectRect16(&meet, &box, &ListRect(list, i))) return true;
    }
    return false;
}

void CompactSortedRects(std::uint16_t* list) {
    int n = ListEntries(list);
    // Going backwards, each shift moves only entries that were already tested.
    for (int i = n - 1; i >= 0; --i) {
        if (!IsRectEmpty16(&ListRect(list, i))) continue;
        for (int j = i; j + 1 < n; ++j) ListRect(list, j) = ListRect(list, j + 1);
        --n;
    }
    list[0] = static_cast<std::uint16_t>(kListHeaderWords + 4 * n);
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 0; i + 1 < n; ++i) {
            CShortRect& a = ListRect(list, i);
            CShortRect& b = ListRect(list, i + 1);
            // Strict comparisons leave equal pairs alone; otherwise the swapping would never end.
            if (a.left > b.left || (a.left == b.left && a.top > b.top)) {
                std::swap(a, b);
                swapped = true;
            }
        }
    }
}

}  // namespace lyr
