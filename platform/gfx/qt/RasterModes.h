#pragma once
// The raster mixes of pens and brushes (SetROP2) and the raster operations
// of block transfers, as QPainter composition modes. Mixes and operations
// not listed have no mode: the device contexts refuse them.

#include <QPainter>

#include <cstdint>
#include <optional>

namespace lyr {

std::optional<QPainter::CompositionMode> MixMode(int mix);
std::optional<QPainter::CompositionMode> BlitMode(std::uint32_t rop);
// Whether a block transfer operation reads its source.
bool BlitReadsSource(std::uint32_t rop);
// Whether a paint engine can do a mode (printers and PDF files only copy).
bool EngineCanMix(QPainter& painter, QPainter::CompositionMode mode);

}  // namespace lyr
