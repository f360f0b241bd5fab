/*
 * Keeps one memory DC and one 32-bit bitmap between paints and hands them out ready to draw into.
 * ForPaint works out the area needed, MemoryDC makes or renews the DC, and Size fits the bitmap to
 * it. The DC's own bitmap is remembered so that ours can be taken out before the DC is destroyed.
 */
#include "document/view/ViewBackBuffer.h"

#include <algorithm>

namespace lyr {

DeviceContext* ViewBackBuffer::MemoryDC(DeviceContext* dc, int cx, int cy) {
    // A DC made for another resolution is made again, the bitmap kept.
    if (m_dc != nullptr && dc != nullptr && m_dc->LogPixelsY() != dc->LogPixelsY()) {
        m_dc->SelectBitmap(m_dcOwnBitmap);
        m_dc.reset();
        m_dcOwnBitmap = nullptr;
    }
    if (m_dc == nullptr) {
        if (dc == nullptr) return nullptr;
        m_dc = dc->CreateCompatibleDC();
        if (m_dc == nullptr) return nullptr;
        if (m_bitmap != nullptr) m_dcOwnBitmap = m_dc->SelectBitmap(m_bitmap.get());
    }
    Size(cx, cy);
    return m_bitmap->IsEmpty() ? nullptr : m_dc.get();
}

DeviceContext* ViewBackBuffer::ForPaint(DeviceContext& dc, int clientWidth, int clientHeight, const RECT& paint) {
    POINT corners[2] = {{0, 0}, {clientWidth, clientHeight}};
    dc.DPtoLP(corners, 2);
    // With a viewport origin of (0, -200) and no scaling, an 800 by 600 client spans y 200 to 800.
    // The origin set below then puts y 200 on the buffer's row 0.
    corners[0] = POINT{std::min(corners[0].x, paint.left), std::min(corners[0].y, paint.top)};
    corners[1] = POINT{std::max(corners[1].x, paint.right), std::max(corners[1].y, paint.bottom)};
    DeviceContext* memory = MemoryDC(&dc, corners[1].x - corners[0].x, corners[1].y - corners[0].y);
    if (memory == nullptr) return nullptr;
    // Every paint starts from the DC's first state.
    memory->SaveDC();
    memory->SetViewportOrg(-corners[0].x, -corners[0].y);
    return memory;
}

void ViewBackBuffer::Size(int cx, int cy) {
    if (m_bitmap == nullptr || m_bitmap->IsEmpty()) {
        SetBitmap(std::make_unique<Bitmap>(cx, cy, 32));
    } else if (m_bitmap->Width() != cx || m_bitmap->Height() != cy) {
        // In its own memory when that is large enough; the DC takes its pixels again.
        m_bitmap->Resize(cx, cy);
        if (m_dc != nullptr) m_dc->SelectBitmap(m_bitmap.get());
    }
}

void ViewBackBuffer::SetBitmap(std::unique_ptr<Bitmap> bitmap) {
    if (m_dc != nullptr) {
        Bitmap* previous = m_dc->SelectBitmap(bitmap.get());
        // Only with no buffer bitmap yet is the returned one the DC's own. The old bitmap is freed
        // below, after the DC has let go of it.
        if (m_bitmap == nullptr) m_dcOwnBitmap = previous;
    }
    m_bitmap = std::move(bitmap);
}

void ViewBackBuffer::Free() {
    if (m_dc != nullptr) m_dc->SelectBitmap(m_dcOwnBitmap);
    m_dc.reset();
    m_bitmap.reset();
    m_dcOwnBitmap = nullptr;
}

}  // namespace lyr
