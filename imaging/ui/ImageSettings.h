#pragma once
// The image documents' and views' settings: the "ImageDocument" block (12
// bytes: 1 the Image Info unit, 2 the tool of the last document closed, 3 the
// width, 4 the selection mode, 8 the pen colour) and the "ImageView" block
// (2 bytes: 1 the zoom index of new views), and the remembered image folder,
// where the image file dialogs start and which they remember. The program
// points them at its settings at start-up; until then defaults of their own
// serve (built-in blocks, an empty folder).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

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
// Back to the built-in defaults' own storage, refilled with the defaults
// (the folder emptied).
void ResetImageSettingsStorage();

// The remembered image folder ("DirSaveImage").
std::string& RememberedImageFolder();
// Points it at the program's string (it must outlive its use).
void SetImageFolderStorage(std::string& folder);

std::uint32_t ReadSettingsDWord(std::span<const std::uint8_t> bytes, std::size_t at);
void WriteSettingsDWord(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value);

}  // namespace lyr
