#include "platform/gfx/qt/RasterModes.h"

#include <QPaintEngine>

#include "platform/gfx/GdiTypes.h"

namespace lyr {

std::optional<QPainter::CompositionMode> MixMode(int mix) {
    // The sixteen mixes of the pen colour P with the destination D.
    switch (mix) {
        case 1: return QPainter::RasterOp_ClearDestination;               // black
        case 2: return QPainter::RasterOp_NotSourceAndNotDestination;     // not (P or D)
        case 3: return QPainter::RasterOp_NotSourceAndDestination;        // not P and D
        case 4: return QPainter::RasterOp_NotSource;                      // not P
        case 5: return QPainter::RasterOp_SourceAndNotDestination;        // P and not D
        case gdi::R2_NOT: return QPainter::RasterOp_NotDestination;
        case gdi::R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
        case 8: return QPainter::RasterOp_NotSourceOrNotDestination;      // not (P and D)
        case 9: return QPainter::RasterOp_SourceAndDestination;           // P and D
        case gdi::R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
        case 12: return QPainter::RasterOp_NotSourceOrDestination;        // not P or D
        case gdi::R2_COPYPEN: return QPainter::CompositionMode_SourceOver;
        case 14: return QPainter::RasterOp_SourceOrNotDestination;        // P or not D
        case 15: return QPainter::RasterOp_SourceOrDestination;           // P or D
        case 16: return QPainter::RasterOp_SetDestination;                // white
        default: return std::nullopt;  // 11 (leave D) is handled by the callers
    }
}

std::optional<QPainter::CompositionMode> BlitMode(std::uint32_t rop) {
    switch (rop) {
        case gdi::SRCCOPY: return QPainter::CompositionMode_Source;
        case gdi::SRCAND: return QPainter::RasterOp_SourceAndDestination;
        case gdi::SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
        case gdi::SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
        case gdi::SRCERASE: return QPainter::RasterOp_SourceAndNotDestination;
        case gdi::NOTSRCCOPY: return QPainter::RasterOp_NotSource;
        case gdi::NOTSRCERASE: return QPainter::RasterOp_NotSourceAndNotDestination;
        case gdi::MERGEPAINT: return QPainter::RasterOp_NotSourceOrDestination;
        case 0x00220326: return QPainter::RasterOp_NotSourceAndDestination;  // not source and destination
        case gdi::DSTINVERT: return QPainter::RasterOp_NotDestination;
        case gdi::BLACKNESS: return QPainter::RasterOp_ClearDestination;
        case gdi::WHITENESS: return QPainter::RasterOp_SetDestination;
        default: return std::nullopt;
    }
}

bool BlitReadsSource(std::uint32_t rop) {
    // The source's place in the operation code: the result must depend on it.
    const std::uint32_t code = (rop >> 16) & 0xFF;
    return ((code >> 2) & 0x33) != (code & 0x33);
}

bool EngineCanMix(QPainter& painter, QPainter::CompositionMode mode) {
    if (mode == QPainter::CompositionMode_SourceOver || mode == QPainter::CompositionMode_Source) return true;
    // Only the raster engine mixes pixels; the PDF writer claims the feature
    // but draws the plain colour.
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster;
}

}  // namespace lyr
