#pragma once
// The lines of the Begin Recognition list: one line per page of an image
// file or per score-part group, each with its item. Lines added from files
// take their place in case-insensitive text order, as a sorted list box
// places them; moving and grouping put lines at explicit places.

#include <memory>
#include <string>
#include <vector>

#include "recognition/analysis/RecognitionPageList.h"

namespace lyr {

// The kinds of lines, as bits of a union.
inline constexpr int kGroupLine = 1;
inline constexpr int kPageLine = 2;

// Which of the list's buttons can be used.
struct PageListEnables {
    bool remove = false;
    bool moveUp = false;
    bool moveDown = false;
    bool saveAs = false;
    bool group = false;
    bool begin = false;
    friend bool operator==(const PageListEnables&, const PageListEnables&) = default;
};

// The line of a page: the file name (after the last '/' or '\'), followed
// by " p %2d" with the page number for a file of several pages.
std::string PageLineText(const std::string& path, int page, int pagesInFile);
// The line of a group: "PART: " and its name.
std::string GroupLineText(const std::string& name);
// A line without its extension (the text up to its last '.').
std::string LineWithoutExtension(const std::string& line);

class RecognitionPageLines {
public:
    std::size_t Size() const { return m_lines.size(); }
    const std::string& Text(std::size_t line) const { return m_lines[line].text; }
    RecognitionPageItem& Item(std::size_t line) const { return *m_lines[line].item; }
    int Kind(std::size_t line) const { return Item(line).IsGroup() ? kGroupLine : kPageLine; }

    // Adds a line at its sorted place (after lines that compare equal); its index.
    int AddSorted(std::string text, std::unique_ptr<RecognitionPageItem> item);
    // A page item of a file, its line at its sorted place; its index.
    int AddPage(const std::string& path, int page, int pagesInFile);

    // `selected` in ascending order. Each selected line from the first
    // changes place with the line above (below, from the last) and stays
    // selected; the walk stops at the first (last) line. The new selection.
    std::vector<int> MoveUp(const std::vector<int>& selected);
    std::vector<int> MoveDown(const std::vector<int>& selected);
    // Removes the selected lines; the line to select then (the one now at
    // the first removed place, else the last), −1 when none is left.
    int Remove(const std::vector<int>& selected);
    // Moves the selected pages into a new group named `name`, whose line
    // takes the first selected place; its index.
    int Group(const std::vector<int>& selected, const std::string& name);

    PageListEnables Enables(const std::vector<int>& selected) const;

    // The result for Begin Recognition: every line a group: each group and
    // its pages; every line a page: one group named `partName` and every
    // page. The lines are emptied. False (nothing appended) for a mix or
    // no lines.
    bool TakeResult(RecognitionPageList& result, const std::string& partName);
    // Every page in list order, a group's pages in theirs: path and page.
    std::vector<std::pair<std::string, int>> AllPages() const;
    void Clear() { m_lines.clear(); }

private:
    struct Line {
        std::string text;
        std::unique_ptr<RecognitionPageItem> item;
    };
    int KindsOf(const std::vector<int>& lines) const;
    std::vector<int> AllLines() const;

    std::vector<Line> m_lines;
};

}  // namespace lyr
