#pragma once
// Associate Image Files without its window: the score pages' rows with the
// image each shows, the loaded image pages not yet given to a page (kept in
// the order of their texts, as the sorted list shows them), the two
// selections, and Associate, which hands the selected image page to the
// selected score page and walks both selections on so that repeated clicks
// go down the pages.

#include <cstddef>
#include <string>
#include <vector>

#include "document/ImageAssociation.h"

namespace lyr {

// The longest image path a score page holds.
inline constexpr std::size_t kImagePathLimit = 255;

// "page n" for a score of one score part, else "part n, page m".
std::string PageRowText(const ImageAssociation& entry, int parts);
// The file name of a path (after the last separator).
std::string ImageFileName(const std::string& path);
// The image column: nothing without an image, the file name for a file of
// one page, "name, p. n" for a page of a longer one.
std::string ImageText(const ImageAssociation& entry);

class ImageAssociationWalk {
public:
    ImageAssociationWalk(std::vector<ImageAssociation>& rows, int parts);

    std::vector<ImageAssociation>& Rows() { return m_rows; }
    const std::vector<ImageAssociation>& Items() const { return m_items; }
    int Parts() const { return m_parts; }

    // Adds an item for every page of a file of `pages` pages (none for 0)
    // and answers how many.
    int AddFile(const std::string& path, int pages);

    // -1 when nothing is selected.
    int SelectedRow() const { return m_row; }
    int SelectedItem() const { return m_item; }
    void SelectRow(int row);
    void SelectItem(int item);

    // The selected item's image goes to the selected row (its score part and
    // page stay); the item leaves the list, the item now at its place and the
    // next row become selected. False when either selection is missing.
    bool Associate();

private:
    std::vector<ImageAssociation>& m_rows;
    std::vector<ImageAssociation> m_items;
    int m_parts;
    int m_row;
    int m_item = -1;
};

}  // namespace lyr
