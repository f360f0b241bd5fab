/*
 * Loads bitmaps and cursors from the program's resources at first request and keeps them by id.
 * The pointers handed out belong to the cache and hold until FreeAll. Loading registers a routine
 * that empties the cache when the Qt application ends; the cache's destructor frees what is left.
 */
#include "app/console/GdiCache.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <algorithm>
#include <cstring>

namespace lyr {
namespace {

QString PicturePath(UINT nID) { return QStringLiteral(":/console/%1.bmp").arg(nID); }
QString CursorPath(UINT nID) { return QStringLiteral(":/console/%1.png").arg(nID); }

void FreeCacheRoutine() { CGdiCache::Instance().FreeAll(); }

// The pixels of an image as a 32-bit bitmap; empty when it cannot be made.
std::unique_ptr<Bitmap> BitmapFromImage(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    auto bitmap = std::make_unique<Bitmap>(rgb.width(), rgb.height(), 32);
    if (bitmap->IsEmpty()) return nullptr;
    const auto rowBytes = static_cast<std::size_t>(rgb.width()) * 4;
    // Copied row by row, as the two images may pad their rows differently.
    for (int y = 0; y < rgb.height(); ++y) {
        std::memcpy(bitmap->Bits().data() + static_cast<std::size_t>(y) * bitmap->Stride(), rgb.constScanLine(y),
                    rowBytes);
    }
    return bitmap;
}

}  // namespace

CGdiCache& CGdiCache::Instance() {
    static CGdiCache cache;
    return cache;
}

CGdiCache::~CGdiCache() { FreeAll(); }

Bitmap* CGdiCache::GetBitmap(UINT nID, SIZE* size) {
    auto it = m_bitmaps.find(nID);
    if (it == m_bitmaps.end()) {
        // Counts attempts: a failed load is not remembered, so the next request tries again.
        ++m_nLoads;
        QImageReader reader(PicturePath(nID));
        const QSize header = reader.size();  // from the bitmap's header
        if (!header.isValid() || header.isEmpty()) return nullptr;
        const QImage image = reader.read();
        if (image.isNull()) return nullptr;
        std::unique_ptr<Bitmap> bitmap = BitmapFromImage(image);
        if (!bitmap) return nullptr;
        FreeAtApplicationEnd();
        it = m_bitmaps.emplace(nID, Picture{std::move(bitmap), header.width(), header.height()}).first;
    }
    if (size) *size = SIZE{it->second.width, it->second.height};
    return it->second.bitmap.get();
}

const QCursor* CGdiCache::GetCursor(UINT nID) {
    if (const auto it = m_cursors.find(nID); it != m_cursors.end()) return it->second.get();
    // A QPixmap needs a running GUI application; without one no cursor is made.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
    ++m_nLoads;
    const QImage image(CursorPath(nID));
    if (image.isNull()) return nullptr;
    // A missing or unreadable entry converts to 0. The clamp keeps the hot spot on the image: 40
    // on a 32-wide cursor becomes 31.
    const int hotX = std::clamp(image.text(QStringLiteral("HotSpotX")).toInt(), 0, image.width() - 1);
    const int hotY = std::clamp(image.text(QStringLiteral("HotSpotY")).toInt(), 0, image.height() - 1);
    FreeAtApplicationEnd();
    auto cursor = std::make_unique<QCursor>(QPixmap::fromImage(image), hotX, hotY);
    return m_cursors.emplace(nID, std::move(cursor)).first->second.get();
}

void CGdiCache::FreeAll() {
    m_bitmaps.clear();
    m_cursors.clear();
    if (m_bFreeAtEnd) {
        m_bFreeAtEnd = false;
        // Unregistered along with the flag, so a later load can register afresh without a second
        // entry.
        qRemovePostRoutine(&FreeCacheRoutine);
    }
}

void CGdiCache::FreeAtApplicationEnd() {
    // Registers once per filling; with no application there is no end to wait for.
    if (m_bFreeAtEnd || QCoreApplication::instance() == nullptr) return;
    m_bFreeAtEnd = true;
    qAddPostRoutine(&FreeCacheRoutine);
}

}  // namespace lyr
