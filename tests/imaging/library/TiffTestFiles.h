/*
 * Builds TIFF files for tests in two ways. A RawPage collects scanlines and tag values through
 * chained setters, and WriteRawTiff passes a list of such pages to libtiff, one directory for each
 * page. MiniTiff keeps a single strip and a sorted map of directory entries, and Build turns them
 * into bytes without libtiff, so that a test can set, change or drop tags libtiff would refuse.
 * Build must lay out its bytes exactly as IfdOffset computes them, since the header points there.
 */
#pragma once
// TIFF pages written for the tests: through libtiff with any tags the reader
// must cope with, or byte by byte for what libtiff would never write.

#include <tiffio.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "imaging/library/TiffErrors.h"

namespace lyr::test {

struct RawPage {
    RawPage(std::uint32_t w, std::uint32_t h, std::vector<std::vector<std::uint8_t>> lines)
        : width(w), height(h), scanlines(std::move(lines)) {}
    RawPage& Bits(std::uint16_t value) { bits = value; return *this; }
    RawPage& Samples(std::uint16_t value) { samples = value; return *this; }
    RawPage& Photometric(std::optional<std::uint16_t> value) { photometric = value; return *this; }
    RawPage& Orientation(std::optional<std::uint16_t> value) { orientation = value; return *this; }
    // The three values are independent; an empty one leaves its tag out of the file.
    RawPage& Resolution(std::optional<std::uint16_t> unit, std::optional<float> x, std::optional<float> y) {
        resolutionUnit = unit;
        xres = x;
        yres = y;
        return *this;
    }
    RawPage& ColorMap(std::vector<std::uint16_t> entries) { colormap = std::move(entries); return *this; }

    std::uint32_t width;
    std::uint32_t height;
    // One entry per row, packed as libtiff expects it: at 1 bit and 1 sample a width of 9 needs 2
    // bytes.
    std::vector<std::vector<std::uint8_t>> scanlines;  // in file order
    std::uint16_t bits = 1;
    std::uint16_t samples = 1;
    std::uint16_t compression = COMPRESSION_NONE;
    std::optional<std::uint16_t> photometric;
    std::optional<std::uint16_t> orientation;
    std::optional<std::uint16_t> resolutionUnit;
    std::optional<float> xres;
    std::optional<float> yres;
    std::vector<std::uint16_t> colormap;  // red, green then blue entries
};

// Writes the pages with libtiff; false when libtiff refused.
inline bool WriteRawTiff(const std::filesystem::path& path, const std::vector<RawPage>& pages) {
    const TiffRecovery recovery;  // libtiff's messages go to the trace recorder
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff) return false;
    bool ok = true;
    for (const RawPage& page : pages) {
        // Once a step fails, ok stays false and the && chains skip every later tag and page.
        // BitsPerSample has to be set before the colour map, because libtiff takes the map's
        // length from it. RowsPerStrip equal to the height puts the whole page in one strip.
        ok = ok && TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, page.width) && TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, page.height) &&
             TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, page.bits) &&
             TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, page.samples) &&
             TIFFSetField(tiff, TIFFTAG_COMPRESSION, page.compression) &&
             TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
             TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, page.height);
        if (page.photometric) ok = ok && TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, *page.photometric);
        if (page.orientation) ok = ok && TIFFSetField(tiff, TIFFTAG_ORIENTATION, *page.orientation);
        if (page.resolutionUnit) ok = ok && TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, *page.resolutionUnit);
        if (page.xres) ok = ok && TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<double>(*page.xres));
        if (page.yres) ok = ok && TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<double>(*page.yres));
        if (!page.colormap.empty()) {
            // Splits the map into thirds: the 6 entries of a 1-bit palette give n = 2, so red is 0
            // to 1, green 2 to 3 and blue 4 to 5. libtiff reads 2^bits entries from each pointer,
            // so the map must hold three times that many.
            const std::size_t n = page.colormap.size() / 3;
            std::vector<std::uint16_t> map = page.colormap;
            ok = ok && TIFFSetField(tiff, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
        }
        for (std::uint32_t y = 0; ok && y < page.height; ++y) {
            // A copy, because TIFFWriteScanline takes a non-const buffer. Fewer scanlines than the
            // height make at() throw.
            std::vector<std::uint8_t> line = page.scanlines.at(y);
            ok = TIFFWriteScanline(tiff, line.data(), y, 0) >= 0;
        }
        // Ends this page's directory and starts an empty one, so no tag carries over to the next
        // page.
        ok = ok && TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
    // Asked after the close, since closing can still write to the file.
    return ok && !recovery.Failed();
}

// A little-endian single-page TIFF laid out by hand: the header, the strip
// data at offset 8, then one directory. Entries are (type, value) by tag;
// StripOffsets and StripByteCounts are filled in unless set.
class MiniTiff {
public:
    // The default is an uncompressed page of one 1-bit sample per pixel, held in one strip. Type 3
    // is SHORT and 4 is LONG. The strip's length is not checked against the width and height.
    MiniTiff(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> strip) : m_strip(std::move(strip)) {
        Set(256, 4, width);
        Set(257, 4, height);
        Set(258, 3, 1);
        Set(259, 3, 1);
        Set(262, 3, 0);
        Set(277, 3, 1);
        Set(278, 4, height);
    }
    MiniTiff& Set(std::uint16_t tag, std::uint16_t type, std::uint32_t value, std::uint32_t count = 1) {
        // A second Set of a tag replaces the first. A count above 1 adds no array to the file:
        // value is written as it stands, and a reader takes it for an offset when the array does
        // not fit in four bytes.
        m_entries[tag] = {type, count, value};
        return *this;
    }
    MiniTiff& Remove(std::uint16_t tag) {
        // Removing 273 or 279 has no effect on the output, as Build fills them in again.
        m_entries.erase(tag);
        return *this;
    }
    // The next directory offset written after the entries (0: none).
    MiniTiff& NextIfd(std::uint32_t offset) {
        m_nextIfd = offset;
        return *this;
    }
    std::uint32_t IfdOffset() const {
        // A directory must start at an even offset, so an odd strip gets one pad byte: 5 bytes of
        // data give 8 + 5 + 1 = 14.
        return static_cast<std::uint32_t>(8 + m_strip.size() + (m_strip.size() % 2));
    }

    std::vector<std::uint8_t> Build() const {
        // Works on a copy, so the filled-in strip tags do not stay in the object and a later Set
        // still counts.
        std::map<std::uint16_t, Entry> entries = m_entries;
        if (!entries.count(273)) entries[273] = {4, 1, 8};
        if (!entries.count(279)) entries[279] = {4, 1, static_cast<std::uint32_t>(m_strip.size())};
        std::vector<std::uint8_t> out = {'I', 'I', 42, 0};
        Put(out, IfdOffset(), 4);
        out.insert(out.end(), m_strip.begin(), m_strip.end());
        if (m_strip.size() % 2) out.push_back(0);
        Put(out, entries.size(), 2);
        // The map yields the tags in ascending order, which TIFF demands of a directory.
        for (const auto& [tag, e] : entries) {
            Put(out, tag, 2);
            Put(out, e.type, 2);
            Put(out, e.count, 4);
            Put(out, e.value, 4);  // SHORT values sit in the low bytes
        }
        Put(out, m_nextIfd, 4);
        return out;
    }

private:
    struct Entry {
        std::uint16_t type;
        std::uint32_t count;
        std::uint32_t value;
    };
    static void Put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
        // Lowest byte first: 300 in two bytes becomes 2C 01. Bits beyond the given number of bytes
        // are dropped.
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }

    std::vector<std::uint8_t> m_strip;
    std::map<std::uint16_t, Entry> m_entries;
    std::uint32_t m_nextIfd = 0;
};

}  // namespace lyr::test
