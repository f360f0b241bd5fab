#pragma once
// The page images a recognition works through, grouped into score parts: a
// group item (its name, page 0, a list of its own) starts a score part, the
// page items after it are its pages (an image file and a page in it). The
// Begin Recognition dialog fills the list, or the score document does for
// one handed-over file; the score document walks it as the page source of
// the recognition job.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "imaging/interface/ImageBuffer.h"

namespace lyr {

class RecognitionPageList;

// The level gray pages are made black and white at when nobody chose one.
inline constexpr int kMiddleGreyLevel = 128;

struct RecognitionPageItem {
    std::string path;  // the image file, or the group's name
    ImageBuffer image; // the page, loaded on demand
    int page = 0;      // within its file, from 1; 0 for a group
    std::unique_ptr<RecognitionPageList> pages;  // a group's own list

    bool IsGroup() const { return pages != nullptr; }
    // Loads the page in its own depth (a gray page stays gray) when the
    // holder has none; false when it cannot be.
    bool Load();
    // Loads the page and makes it black and white at `threshold` (0-255)
    // when it has more bits per pixel, as recognition reads it; false when
    // it cannot be loaded or converted.
    bool LoadBilevel(int threshold);
};

class RecognitionPageList {
public:
    RecognitionPageList();
    ~RecognitionPageList();
    RecognitionPageList(const RecognitionPageList&) = delete;
    RecognitionPageList& operator=(const RecognitionPageList&) = delete;

    // A group starting a score part named `name`.
    RecognitionPageItem& AddGroup(std::string name);
    // Page `page` (from 1) of the image file at `path`.
    RecognitionPageItem& AddPage(std::string path, int page);

    // The walk: the first item (from the head again), the item after the
    // current one, the current one; null at the end or before the first.
    RecognitionPageItem* First();
    RecognitionPageItem* Next();
    RecognitionPageItem* Current() const { return m_pCurrent; }

    std::size_t Size() const { return m_items.size(); }
    RecognitionPageItem& At(std::size_t index) const { return *m_items[index]; }

    // The largest page of the list's pages, in inches.
    double largestWidth = 0.0;
    double largestHeight = 0.0;

private:
    std::vector<std::unique_ptr<RecognitionPageItem>> m_items;
    std::size_t m_next = 0;
    RecognitionPageItem* m_pCurrent = nullptr;
};

}  // namespace lyr
