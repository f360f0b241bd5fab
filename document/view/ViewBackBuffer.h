#pragma once
// The score view's back buffer of double buffering: a memory DC made
// compatible with the painting DC on first use, drawing into one bitmap that
// the view sizes to its client when it is resized. Both are kept from paint
// to paint: the bitmap is made again in its own memory when the size asked
// changes, the DC when the painting DC's resolution does (the window moved
// to another screen).

#include <memory>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"

namespace lyr {

class ViewBackBuffer {
public:
    ViewBackBuffer() = default;
    ~ViewBackBuffer() { Free(); }
    ViewBackBuffer(const ViewBackBuffer&) = delete;
    ViewBackBuffer& operator=(const ViewBackBuffer&) = delete;

    // The memory DC drawing into a cx by cy bitmap, compatible with `dc`
    // (null: the DC made before); null when no DC or no bitmap of that size
    // can be made.
    DeviceContext* MemoryDC(DeviceContext* dc, int cx, int cy);
    // The buffer for a paint on `dc`: covering the client area (client
    // pixels) and the paint rectangle (logical units of `dc`), its state
    // saved and its origin set so that it draws in the same logical units as
    // `dc`; the caller restores the state. Null when there is none.
    DeviceContext* ForPaint(DeviceContext& dc, int clientWidth, int clientHeight, const RECT& paint);
    // The bitmap at cx by cy, made when there is none.
    void Size(int cx, int cy);
    // The bitmap given up (a pane that paints without it); the next use makes one.
    void DropBitmap() { SetBitmap(nullptr); }
    // The DC and the bitmap given up.
    void Free();
    const Bitmap* GetBitmap() const { return m_bitmap.get(); }

private:
    // Puts `bitmap` in place of the buffer's (into the DC, when there is one).
    void SetBitmap(std::unique_ptr<Bitmap> bitmap);

    std::unique_ptr<DeviceContext> m_dc;
    std::unique_ptr<Bitmap> m_bitmap;
    Bitmap* m_dcOwnBitmap = nullptr;  // the DC's bitmap before ours, given back when the DC goes
};

}  // namespace lyr
