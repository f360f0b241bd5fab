#pragma once
// The image documents' and views' settings: the "ImageDocument" block (12
// bytes: 1 the Image Info unit, 2 the tool of the last document closed, 3 the
// width, 4 the selection mode, 8 the pen colour) and the "ImageView" block
// (2 bytes: 1 the zoom index of new views). The program points them at its
// settings blocks at start-up; until then built-in defaults serve.

#include <cstddef>
#include <cstdint>
#include <span>

namespace lyr {

namespace imagesettings {
inline constexpr std::size_t kDocumentSize = 12;
inline constexpr std::size_t kViewSize = 2;
inline constexpr std::size_t kUnit = 1;
inline constexpr std::size_t kTool = 2;
inline constexpr std::size_t kWidth = 3;
inline constexpr std::size_t kSelectionMode = 4;  // 32-bit
inline constexpr std::size_t kPenColour = 8;      // 32-bit
inline constexpr std::size_t kZoomIndex = 1;
}  // namespace imagesettings

using ImageDocumentBytes = std::span<std::uint8_t, imagesettings::kDocumentSize>;
using ImageViewBytes = std::span<std::uint8_t, imagesettings::kViewSize>;

ImageDocumentBytes ImageDocumentSettingsBytes();
ImageViewBytes ImageViewSettingsBytes();
// Points the settings at the program's blocks (they must outlive their use).
void SetImageSettingsStorage(ImageDocumentBytes document, ImageViewBytes view);
// Back to the built-in defaults' own storage, refilled with the defaults.
void ResetImageSettingsStorage();

std::uint32_t ReadSettingsDWord(std::span<const std::uint8_t> bytes, std::size_t at);
void WriteSettingsDWord(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value);

}  // namespace lyr
