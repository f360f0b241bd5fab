/*
 * Keeps the lines of the page list, each owning its page or group item, and turns them into the
 * final recognition list. Pages enter at a sorted place; moving, removing and grouping then work
 * on line indexes, which must be ascending and refer to the lines as they are now. Each of these
 * operations returns the selection to show next, because the old indexes may no longer fit.
 * TakeResult copies the items out and empties the lines.
 */
#include "document/recognition/RecognitionPageLines.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace lyr {

namespace {

// Case-insensitive text order, as the sorted list box compares its lines.
bool LessNoCase(const std::string& a, const std::string& b) {
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII letters,
    // hence the casts.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

// Page 3 of a 12-page "scans/waltz.tif" gives "waltz.tif p  3". Padding to two places makes page 3
// sort before page 10 as text; from page 100 on text order no longer follows page order.
std::string PageLineText(const std::string& path, int page, int pagesInFile) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string line = slash == std::string::npos ? path : path.substr(slash + 1);
    if (pagesInFile > 1) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, " p %2d", page);
        line += suffix;
    }
    return line;
}

std::string GroupLineText(const std::string& name) { return "PART: " + name; }

// For a page of a longer file the page suffix goes too, as it stands after the dot: "waltz.tif p
// 3" becomes "waltz".
std::string LineWithoutExtension(const std::string& line) {
    const std::size_t dot = line.find_last_of('.');
    return dot == std::string::npos ? line : line.substr(0, dot);
}

int RecognitionPageLines::AddSorted(std::string text, std::unique_ptr<RecognitionPageItem> item) {
    const auto at = std::upper_bound(m_lines.begin(), m_lines.end(), text,
                                     [](const std::string& t, const Line& line) { return LessNoCase(t, line.text); });
    // Taken before the insert, which invalidates the iterator.
    const auto index = at - m_lines.begin();
    m_lines.insert(at, Line{std::move(text), std::move(item)});
    return static_cast<int>(index);
}

int RecognitionPageLines::AddPage(const std::string& path, int page, int pagesInFile) {
    auto item = std::make_unique<RecognitionPageItem>();
    item->path = path;
    item->page = page;
    return AddSorted(PageLineText(path, page, pagesInFile), std::move(item));
}

// Going from the top lets a block move as one. With A B C D and {1, 2} selected, B passes A, then
// C passes A, giving B C A D and {0, 1}.
std::vector<int> RecognitionPageLines::MoveUp(const std::vector<int>& selected) {
    std::vector<int> result = selected;
    for (std::size_t i = 0; i < result.size(); ++i) {
        const int line = result[i];
        // Stops the whole walk, not just this line: with {0, 3} selected nothing moves. Lines of a
        // block at the top therefore don't swap among themselves.
        if (line <= 0 || line >= static_cast<int>(m_lines.size())) break;
        std::swap(m_lines[static_cast<std::size_t>(line)], m_lines[static_cast<std::size_t>(line - 1)]);
        result[i] = line - 1;
    }
    return result;
}

std::vector<int> RecognitionPageLines::MoveDown(const std::vector<int>& selected) {
    std::vector<int> result = selected;
    // Mirrors MoveUp from the last line: starting at the first would make adjacent selected lines
    // swap with each other. The decrement inside the condition ends the unsigned count at 0.
    for (std::size_t i = result.size(); i-- > 0;) {
        const int line = result[i];
        if (line < 0 || line + 1 >= static_cast<int>(m_lines.size())) break;
        std::swap(m_lines[static_cast<std::size_t>(line)], m_lines[static_cast<std::size_t>(line + 1)]);
        result[i] = line + 1;
    }
    return result;
}

int RecognitionPageLines::Remove(const std::vector<int>& selected) {
    if (selected.empty()) return m_lines.empty() ? -1 : 0;
    // Erasing from the back keeps the smaller indexes valid.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        if (*it >= 0 && *it < static_cast<int>(m_lines.size())) m_lines.erase(m_lines.begin() + *it);
    }
    if (m_lines.empty()) return -1;
    // Removing {3, 4} of five lines leaves three, so the answer is min(3, 2) = 2, the last line.
    return std::min(selected.front(), static_cast<int>(m_lines.size()) - 1);
}

// The selection must hold valid indexes of page lines, as they are not checked here; Enables
// offers grouping only for pages. Grouping {1, 3} of five lines leaves four, with the group at 1.
int RecognitionPageLines::Group(const std::vector<int>& selected, const std::string& name) {
    if (selected.empty()) return -1;
    auto group = std::make_unique<RecognitionPageItem>();
    group->path = name;
    group->pages = std::make_unique<RecognitionPageList>();
    // The pages are copied before the erase below destroys their items.
    for (int line : selected) {
        const RecognitionPageItem& page = Item(static_cast<std::size_t>(line));
        group->pages->AddPage(page.path, page.page);
    }
    const int first = selected.front();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) m_lines.erase(m_lines.begin() + *it);
    // `first` is still a valid place, since only lines at or after it were erased.
    m_lines.insert(m_lines.begin() + first, Line{GroupLineText(name), std::move(group)});
    return first;
}

int RecognitionPageLines::KindsOf(const std::vector<int>& lines) const {
    int kinds = 0;
    for (int line : lines) kinds |= Kind(static_cast<std::size_t>(line));
    return kinds;
}

std::vector<int> RecognitionPageLines::AllLines() const {
    std::vector<int> all(m_lines.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    return all;
}

// The move conditions match the points where MoveUp and MoveDown would stop at once. The kinds
// combine as bits, so groups together with single pages give 1 | 2 = 3, which equals neither kind
// and disables Begin.
PageListEnables RecognitionPageLines::Enables(const std::vector<int>& selected) const {
    PageListEnables e;
    const int n = static_cast<int>(m_lines.size());
    const bool any = !selected.empty();
    const int kinds = KindsOf(AllLines());
    e.remove = any;
    e.moveUp = any && selected.front() != 0;
    e.moveDown = any && selected.back() != n - 1;
    e.saveAs = n > 0;
    e.group = any && KindsOf(selected) == kPageLine;
    e.begin = n > 0 && (kinds == kGroupLine || kinds == kPageLine);
    return e;
}

// The check comes before anything is appended, so a refusal leaves both the result and the lines
// as they were. `partName` is used only when the lines are single pages; groups bring their own
// names, kept in the item's path.
bool RecognitionPageLines::TakeResult(RecognitionPageList& result, const std::string& partName) {
    const int kinds = KindsOf(AllLines());
    if (m_lines.empty() || (kinds != kGroupLine && kinds != kPageLine)) return false;
    if (kinds == kGroupLine) {
        for (const Line& line : m_lines) {
            result.AddGroup(line.item->path);
            RecognitionPageList& pages = *line.item->pages;
            for (std::size_t i = 0; i < pages.Size(); ++i) result.AddPage(pages.At(i).path, pages.At(i).page);
        }
    } else {
        result.AddGroup(partName);
        for (const Line& line : m_lines) result.AddPage(line.item->path, line.item->page);
    }
    m_lines.clear();
    return true;
}

// Unlike TakeResult this accepts a mix of groups and single pages, and leaves the lines in place.
std::vector<std::pair<std::string, int>> RecognitionPageLines::AllPages() const {
    std::vector<std::pair<std::string, int>> pages;
    for (const Line& line : m_lines) {
        if (!line.item->IsGroup()) {
            pages.emplace_back(line.item->path, line.item->page);
            continue;
        }
        const RecognitionPageList& group = *line.item->pages;
        for (std::size_t i = 0; i < group.Size(); ++i) pages.emplace_back(group.At(i).path, group.At(i).page);
    }
    return pages;
}

}  // namespace lyr
