/*
 * Keeps groups and pages in the order they were added and loads a page's image only on request.
 * Each list has a single cursor, which First resets and Next advances, so two walks over one list
 * disturb each other.
 */
#include "recognition/analysis/RecognitionPageList.h"

#include "imaging/interface/ImageHandle.h"
#include "imaging/library/ImageObject.h"

namespace lyr {

bool RecognitionPageItem::Load() {
    if (IsGroup()) return false;
    if (image.Image() != nullptr) return true;
    return image.LoadPageInItsDepth(path, page) == 0 && image.Image() != nullptr;
}

bool RecognitionPageItem::LoadBilevel(int threshold) {
    if (!Load()) return false;
    // Load keeps an image already held, so the threshold has no effect on a page that is at one
    // bit per pixel.
    return ImgGetBitCount(image.Image()) == 1 || ConvertImageToBilevel(image.Handle(), threshold) == 0;
}

RecognitionPageList::RecognitionPageList() = default;
RecognitionPageList::~RecognitionPageList() = default;

RecognitionPageItem& RecognitionPageList::AddGroup(std::string name) {
    auto item = std::make_unique<RecognitionPageItem>();
    item->path = std::move(name);
    item->pages = std::make_unique<RecognitionPageList>();
    m_items.push_back(std::move(item));
    // The vector holds pointers, so this reference stays valid when later additions make it grow.
    return *m_items.back();
}

RecognitionPageItem& RecognitionPageList::AddPage(std::string path, int page) {
    auto item = std::make_unique<RecognitionPageItem>();
    item->path = std::move(path);
    item->page = page;
    m_items.push_back(std::move(item));
    return *m_items.back();
}

RecognitionPageItem* RecognitionPageList::First() {
    m_next = 0;
    return Next();
}

RecognitionPageItem* RecognitionPageList::Next() {
    m_pCurrent = m_next < m_items.size() ? m_items[m_next++].get() : nullptr;
    return m_pCurrent;
}

}  // namespace lyr
