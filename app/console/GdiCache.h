#pragma once
// The console's pictures and cursors, loaded once from the program's
// resources (resources/console, by resource id) and shared by every control
// that asks for them. The controls keep only the pointers; the cache owns
// what they point to until the program ends (the end of the application
// object), when it frees everything at once.
//
// A missing resource answers null and is not remembered: a later request
// tries again. User-interface thread only.

#include <QCursor>

#include <memory>
#include <unordered_map>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

class CGdiCache {
public:
    // The one cache of the process.
    static CGdiCache& Instance();

    CGdiCache(const CGdiCache&) = delete;
    CGdiCache& operator=(const CGdiCache&) = delete;
    ~CGdiCache();

    // The picture of a resource id (null when there is none); `size`, when
    // given, receives its width and height along with a picture.
    Bitmap* GetBitmap(UINT nID, SIZE* size = nullptr);
    // The cursor of a resource id; null when there is none or no GUI
    // application to make it for.
    const QCursor* GetCursor(UINT nID);

    // Frees every picture and cursor (at the application's end).
    void FreeAll();

    int BitmapCount() const { return static_cast<int>(m_bitmaps.size()); }
    int CursorCount() const { return static_cast<int>(m_cursors.size()); }
    // Resource reads so far (a cached id is answered without one).
    int Loads() const { return m_nLoads; }

private:
    CGdiCache() = default;

    struct Picture {
        std::unique_ptr<Bitmap> bitmap;
        int width = 0;
        int height = 0;
    };

    // Frees the cache when the application object goes (cursors must not
    // outlive it).
    void FreeAtApplicationEnd();

    std::unordered_map<UINT, Picture> m_bitmaps;
    std::unordered_map<UINT, std::unique_ptr<QCursor>> m_cursors;
    int m_nLoads = 0;
    bool m_bFreeAtEnd = false;
};

}  // namespace lyr
