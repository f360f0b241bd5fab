/*
 * Produces the texts shown for score pages and image pages, and moves image pages out of the item
 * list into the score's rows. AddFile fills the list, SelectRow and SelectItem set the two
 * indices, and Associate uses both. The rows belong to the caller and are changed in place, so
 * that vector must outlive the walk.
 */
#include "tools/dialogs/ImageAssociationWalk.h"

#include <algorithm>
#include <cstdio>

namespace lyr {

std::string PageRowText(const ImageAssociation& entry, int parts) {
    char text[48];
    if (parts < 2) {
        std::snprintf(text, sizeof text, "page %d", entry.page + 1);
    } else {
        std::snprintf(text, sizeof text, "part %d, page %d", entry.part + 1, entry.page + 1);
    }
    return text;
}

std::string ImageFileName(const std::string& path) {
    // Paths stored by other systems may use backslashes.
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string ImageText(const ImageAssociation& entry) {
    if (entry.filePages < 1) return {};
    if (entry.filePages == 1) return ImageFileName(entry.path);
    return ImageFileName(entry.path) + ", p. " + std::to_string(entry.imagePage);
}

ImageAssociationWalk::ImageAssociationWalk(std::vector<ImageAssociation>& rows, int parts)
    : m_rows(rows), m_parts(parts), m_row(rows.empty() ? -1 : 0) {}

int ImageAssociationWalk::AddFile(const std::string& path, int pages) {
    for (int page = 1; page <= pages; ++page) {
        // Image pages count from 1, while a row's part and page count from 0 and are shown plus
        // one. The two zeros mean nothing here, as Associate does not copy them.
        const ImageAssociation item{path, static_cast<std::uint16_t>(page), static_cast<std::uint16_t>(pages), 0, 0};
        const std::string text = ImageText(item);
        // Texts compare character by character, so "a.tif, p. 10" sorts before "a.tif, p. 2".
        // Equal texts keep the order in which they were added.
        const auto at = std::upper_bound(m_items.begin(), m_items.end(), text,
                                         [](const std::string& key, const ImageAssociation& other) {
                                             return key < ImageText(other);
                                         });
        m_items.insert(at, item);
    }
    return std::max(pages, 0);
}

void ImageAssociationWalk::SelectRow(int row) { m_row = row >= 0 && row < static_cast<int>(m_rows.size()) ? row : -1; }

void ImageAssociationWalk::SelectItem(int item) {
    m_item = item >= 0 && item < static_cast<int>(m_items.size()) ? item : -1;
}

bool ImageAssociationWalk::Associate() {
    if (m_row < 0 || m_item < 0) return false;
    ImageAssociation& row = m_rows[static_cast<std::size_t>(m_row)];
    const ImageAssociation& item = m_items[static_cast<std::size_t>(m_item)];
    row.path = item.path;
    row.imagePage = item.imagePage;
    row.filePages = item.filePages;
    m_items.erase(m_items.begin() + m_item);
    // After the erase the same index names the following item; taking index 2 of 3 items leaves
    // none there, hence -1.
    if (m_item >= static_cast<int>(m_items.size())) m_item = -1;
    if (m_row + 1 < static_cast<int>(m_rows.size())) ++m_row;
    return true;
}

}  // namespace lyr
