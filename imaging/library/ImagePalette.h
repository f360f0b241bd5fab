#pragma once
// The palette of an image: 4-byte entries blue, green, red, 0 right after the
// info header. The entry accessors do not check their index.

#include <cstdint>
#include <span>

#include "imaging/library/ImageObject.h"

namespace lyr {

// First palette entry (DIB block + biSize); null for an empty record.
std::uint8_t* ImgGetPalette(const ImageObject* image);

// The number of palette entries: biClrUsed, or 2^bits when it is 0 (0 above 8 bits).
int ImgPaletteEntryCount(const ImageObject* image);

// Copies that many 4-byte entries into the palette of an image of 8 bits or
// fewer; −4 when the image has no palette or `entries` holds fewer.
int ImgSetPalette(ImageObject* image, std::span<const std::uint8_t> entries);

// True when the image has 256 entries forming the identity gray ramp.
bool IsGrayRamp(const ImageObject* image);

void ImgSetPaletteRed(std::uint8_t* palette, int index, std::uint8_t red);
void ImgSetPaletteGreen(std::uint8_t* palette, int index, std::uint8_t green);
void ImgSetPaletteBlue(std::uint8_t* palette, int index, std::uint8_t blue);
void ImgSetPaletteEntry(std::uint8_t* palette, int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
std::uint8_t ImgGetPaletteRed(const std::uint8_t* palette, int index);
std::uint8_t ImgGetPaletteGreen(const std::uint8_t* palette, int index);
std::uint8_t ImgGetPaletteBlue(const std::uint8_t* palette, int index);
void ImgGetPaletteEntry(const std::uint8_t* palette, int index, std::uint8_t* red, std::uint8_t* green,
                        std::uint8_t* blue);

}  // namespace lyr
