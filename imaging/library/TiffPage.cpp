/*
 * Converts between libtiff's current directory and an ImageObject in the library's form, where a
 * set bilevel bit is black and gray runs up from 0 for black. LoadTIFF checks the tags first, then
 * allocates, has LoadTiff read the scanlines, and last turns the pixels to that form. CompressTIFF
 * sets the tags before the rows, as libtiff needs them to set up encoding. Neither moves to
 * another directory, so stepping through pages is the caller's work. The software text is shared
 * state that CompressTIFF puts into each page.
 */
#include "imaging/library/TiffPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "imaging/library/ErrorReport.h"
#include "imaging/library/ImageInvert.h"
#include "imaging/library/ImageResults.h"
#include "platform/core/MemBlock.h"

namespace lyr {

namespace {

constexpr std::size_t kSoftwareTextMax = 256;
char g_softwareText[kSoftwareTextMax + 1] = " TIFFCOMMENT ";

constexpr const char* kOnlyBilevelAndGray = "Image N&B et 256 niveaux de gris seulement\n";

// The dpi of a page's resolution tags (ResolutionUnit applied), rounded; 200 when unknown.
struct PageDpi {
    int x;
    int y;
};

int WholeDpi(double value) {
    // A missing or zero tag lands here, and a value below 0.5 would round to 0. So 0.4 gives the
    // default and 299.7 gives 300.
    if (!std::isfinite(value) || value < 0.5 || value > 1e6) return kDefaultDpi;
    return static_cast<int>(std::lround(value));
}

PageDpi ReadPageDpi(TIFF* tiff, std::uint32_t width) {
    float xres = 0.0f;
    float yres = 0.0f;
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &xres);
    TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &yres);
    double x = xres;
    double y = yres;
    std::uint16_t unit = 0;
    if (TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &unit)) {
        if (unit == RESUNIT_NONE) {
            // Only the aspect ratio is known: take a page a quarter of its width in dpi.
            const double assumed = static_cast<double>(width / 4);
            // A 1,700-pixel page gets 425 dpi down; with tags 2 and 1 the 2:1 ratio makes 850
            // across. Below 4 pixels wide the assumed value is 0, which WholeDpi replaces.
            x = y > 0.0 ? x * assumed / y : assumed;
            y = assumed;
        } else if (unit == RESUNIT_CENTIMETER) {
            x *= 2.54;
            y *= 2.54;
        }
    }
    return {WholeDpi(x), WholeDpi(y)};
}

// Gray value of colour map entries; libtiff hands out 16-bit entries, but old
// writers stored 8-bit values in them.
struct ColorMap {
    // The three tables belong to the libtiff handle and are not freed here.
    const std::uint16_t* red = nullptr;
    const std::uint16_t* green = nullptr;
    const std::uint16_t* blue = nullptr;
    int entries = 0;
    int shift = 8;

    // A pure red entry gives 85 either way: 65,535 / 3 = 21,845, shifted right by 8, or 255 / 3
    // with shift 0.
    int Gray(int i) const { return ((red[i] + green[i] + blue[i]) / 3) >> shift; }
    int Sum(int i) const { return red[i] + green[i] + blue[i]; }
};

bool ReadColorMap(TIFF* tiff, int bits, ColorMap& map) {
    std::uint16_t* red = nullptr;
    std::uint16_t* green = nullptr;
    std::uint16_t* blue = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue) return false;
    map.red = red;
    map.green = green;
    map.blue = blue;
    map.entries = 1 << bits;
    bool wide = false;
    // One component above 255 marks the whole map as 16-bit. An all-black map counts as narrow,
    // with the same result.
    for (int i = 0; i < map.entries; ++i) wide = wide || red[i] > 255 || green[i] > 255 || blue[i] > 255;
    map.shift = wide ? 8 : 0;
    return true;
}

// Looks up all 256 values, so the map must come from an 8-bit page, as it does in LoadTIFF.
void MapToGray(ImageObject* image, const ColorMap& map) {
    std::uint8_t gray[256];
    for (int i = 0; i < 256; ++i) gray[i] = static_cast<std::uint8_t>(map.Gray(i));
    const int width = ImgGetWidth(image);
    const int height = ImgGetHeight(image);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = ImgGetRow(image, y);
        for (int x = 0; x < width; ++x) row[x] = gray[row[x]];
    }
}

}  // namespace

// The caller's image is written only on success; until then the pixels live in a local object,
// which a failed read frees.
int LoadTIFF(TIFF* tiff, ImageObject* image) {
    std::uint32_t height = 0;
    std::uint32_t width = 0;
    std::uint16_t photometric = 0;
    std::uint16_t bits = 1;
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    // A page without this tag is accepted, but its pixels are then kept as stored.
    const bool hasPhotometric = TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 1;
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    if (bits != 1 && bits != 8) {
        ImgTrace("LoadTIFF", kTraceError, kOnlyBilevelAndGray);
        return kImgUnsupported;
    }
    std::uint16_t samples = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    const bool knownPhotometric = !hasPhotometric || photometric == PHOTOMETRIC_MINISWHITE ||
                                  photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_PALETTE;
    if (samples != 1 || !knownPhotometric) {
        ImgTrace("LoadTIFF", kTraceError, kOnlyBilevelAndGray);
        return kImgUnsupported;
    }
    if (width < 1 || height < 1 || width > static_cast<std::uint32_t>(kMaxImageSide) ||
        height > static_cast<std::uint32_t>(kMaxImageSide)) {
        ImgTrace("LoadTIFF", kTraceError, "Image size not handled: %u x %u", width, height);
        return kImgUnsupported;
    }
    // Each scanline goes straight into a row: it must be exactly the pixels of one row.
    if (TIFFScanlineSize64(tiff) != (std::uint64_t{width} * bits + 7) / 8) {
        // A larger scanline would overrun the row. For 1,700 bilevel pixels both sides of the test
        // must be 213 bytes.
        ImgTrace("LoadTIFF", kTraceError, "Scanline size not handled");
        return kImgUnsupported;
    }
    ColorMap map;
    // Fetched before allocating, so that a palette page without a map fails with nothing to
    // release.
    if (hasPhotometric && photometric == PHOTOMETRIC_PALETTE && !ReadColorMap(tiff, bits, map)) {
        ImgTrace("LoadTIFF", kTraceError, "Palette image without a colour map");
        return kImgUnsupported;
    }
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    const PageDpi dpi = ReadPageDpi(tiff, width);

    ImageObject out;
    const int result = ImgAlloc(&out, static_cast<int>(height), static_cast<int>(width), bits == 1 ? kImgBilevel : kImgGray);
    if (result != kImgOk) return result;
    ImgSetXDpi(&out, dpi.x);
    ImgSetYDpi(&out, dpi.y);
    if (LoadTiff(orientation, tiff, &out) != kImgOk) {
        ImgFreeData(&out);
        return kImgTiffFailed;
    }

    if (hasPhotometric) {
        if (bits == 1) {
            // A set bit is black: MinIsWhite as stored; MinIsBlack, or a colour
            // map whose entry 0 is the darker, the other way round.
            if (photometric == PHOTOMETRIC_MINISBLACK ||
                (photometric == PHOTOMETRIC_PALETTE && map.Sum(0) < map.Sum(1))) {
                Invert(&out);
            }
        } else if (photometric == PHOTOMETRIC_MINISWHITE) {
            // Gray counts up from black, so MinIsWhite is turned round, while MinIsBlack already
            // fits.
            Invert(&out);
        } else if (photometric == PHOTOMETRIC_PALETTE) {
            MapToGray(&out, map);
        }
    }
    *image = out;
    return kImgOk;
}

// Works from the tags alone, so the size of a page is known before decoding; a depth other than 1
// counts as 8.
std::uint64_t TiffPagePixelBytes(TIFF* tiff) {
    std::uint32_t height = 0;
    std::uint32_t width = 0;
    std::uint16_t bits = 1;
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    // Rows of whole 32-bit words, as ImgAlloc lays them out.
    const std::uint64_t rowBytes = (std::uint64_t{width} * (bits == 1 ? 1 : 8) + 31) / 32 * 4;
    // For 1,700 bilevel pixels a row takes 54 words, 216 bytes. The 64-bit arithmetic keeps huge
    // tag values from wrapping; absent size tags leave 0.
    return rowBytes * height;
}

int LoadTiff(int orientation, TIFF* tiff, ImageObject* image) {
    const int height = ImgGetHeight(image);
    if (orientation != ORIENTATION_TOPLEFT && orientation != ORIENTATION_BOTLEFT) {
        // Only a warning: such a page is still stored in file order, first scanline on top.
        ImgTrace("LoadTiff", kTraceWarning, "Orientation non geree: %d", orientation);
    }
    for (int i = 0; i < height; ++i) {
        // Scanlines are fetched in file order, since compressed data cannot in general be read at
        // random, and the flip is made in the target: with 100 rows, scanline 0 goes to row 99.
        const int y = orientation == ORIENTATION_BOTLEFT ? height - 1 - i : i;
        if (TIFFReadScanline(tiff, ImgGetRow(image, y), static_cast<std::uint32_t>(i), 0) < 0) return kImgTiffFailed;
    }
    return kImgOk;
}

int CompressTIFF(const ImageObject* image, TIFF* tiff, std::uint16_t compression) {
    const int type = ImgGetType(image);
    if (type != kImgBilevel && type != kImgGray) {
        ImgTrace("CompressTIFF", kTraceError, "Ne gere pas ce type d'image");
        return kImgUnsupported;
    }
    const auto width = static_cast<std::uint32_t>(ImgGetWidth(image));
    const auto height = static_cast<std::uint32_t>(ImgGetHeight(image));
    const bool bilevel = type == kImgBilevel;
    const std::string dateTime = TiffDateTimeText();
    // MinIsWhite suits rows whose set bits are black, so no pixel is changed, and one strip holds
    // the whole page. The chain stops at the first tag libtiff refuses.
    bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width) && TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height) &&
              TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression) &&
              TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1) &&
              TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bilevel ? 1 : 8) &&
              TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, bilevel ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK) &&
              TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height) &&
              TIFFSetField(tiff, TIFFTAG_DATETIME, dateTime.c_str()) &&
              TIFFSetField(tiff, TIFFTAG_SOFTWARE, g_softwareText);
    const int xdpi = ImgGetXDpi(image);
    const int ydpi = ImgGetYDpi(image);
    if (ok && xdpi != 0 && ydpi != 0) {
        ok = TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<double>(xdpi)) &&
             TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<double>(ydpi));
    }
    if (!ok) return kImgTiffFailed;

    // libtiff may work on the scanline it is given; hand it a copy of each row.
    const auto rowBytes = static_cast<std::size_t>(image->m_nBytesPerLine);
    const MemBlock scratch = MemBlock::Alloc(rowBytes);
    if (!scratch) return kImgNoMemory;
    std::uint8_t* line = scratch.Bytes().data();
    int result = kImgOk;
    // The loop test stops it at the first failure, so the scratch row is freed on either path.
    for (std::uint32_t y = 0; y < height && result == kImgOk; ++y) {
        std::memcpy(line, ImgGetRow(image, static_cast<int>(y)), rowBytes);
        if (TIFFWriteScanline(tiff, line, y, 0) < 0) result = kImgTiffFailed;
    }
    scratch.Free();
    return result;
}

void SetTiffSoftwareText(std::string_view text) {
    // Longer text is cut to 256 bytes; pages already written keep the old text.
    const std::size_t count = std::min(text.size(), kSoftwareTextMax);
    std::memcpy(g_softwareText, text.data(), count);
    g_softwareText[count] = '\0';
}

const char* TiffSoftwareText() { return g_softwareText; }

std::string TiffDateTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return FormatTiffDateTime(local);
}

std::string FormatTiffDateTime(const std::tm& time) {
    char text[64];
    // tm counts years from 1900 and months from 0, so 124 and 0 print as 2024:01; a normal date
    // fills the 19 characters TIFF expects.
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", time.tm_year + 1900, time.tm_mon + 1,
                  time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    return text;
}

}  // namespace lyr
