/*
 * Turns one character of an open face into a black-and-white shape by way of a finer gray drawing
 * from FreeType. Once Open has loaded a face, Render measures the line's top and bottom from
 * plainly drawn letters, reduces the wanted glyph to page pixels, paints it into an image, turns,
 * resamples and speckles that image as asked, and collects its black pixels. Size, stretch, slant
 * and height are shared state that the reducing step reads, so Render sets them in a strict order:
 * plain for the band, then varied for the glyph.
 */
#include "ocr/train/GlyphRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "imaging/library/Rotation.h"
#include "imaging/library/Threshold.h"
#include "ocr/train/TrainRandom.h"

namespace lyr {

namespace {

constexpr int kOversampling = 4;
constexpr int kMargin = 3;

// Rounds towards minus infinity, where plain division rounds towards zero and would fold the fine
// columns on both sides of the pen into one page column. With by = 4, -1 and -4 give -1, -5 gives
// -2 and 3 gives 0. The divisor must be positive.
int FloorDiv(int value, int by) { return value >= 0 ? value / by : -((-value + by - 1) / by); }

// ASCII and the codes from 0xA0 up are the same in Windows-1252 and Unicode, so they pass
// unchanged; 0x9C, the oe ligature, lies elsewhere in Unicode.
FT_ULong Unicode(std::uint8_t code) { return code == 0x9C ? 0x0153 : code; }

// A glyph reduced to black and white in page pixels; (left, top) is the
// pixel of column 0, row 0 relative to the pen on the base line.
struct Bilevel {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> black;
};

// The highest bit of a byte is its leftmost pixel: x = 10 tests mask 0x20 of byte 1.
bool IsSet(const ImageObject* image, int x, int y) { return (ImgGetRow(image, y)[x / 8] & (0x80 >> (x % 8))) != 0; }

// Toggles instead of setting, so it can paint on a cleared image and also turn black to white for
// the speckle. Painting the same pixel twice would erase it.
void Flip(ImageObject* image, int x, int y) {
    std::uint8_t* row = ImgGetRow(image, y);
    row[x / 8] = static_cast<std::uint8_t>(row[x / 8] ^ (0x80 >> (x % 8)));
}

}  // namespace

struct GlyphRenderer::Library {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::pair<int, int> size{0, 0};
    double stretch = 1.0;
    double slant = 0.0;
    double height = 1.0;
    // The line's top and bottom in page rows below the base line, per size.
    std::map<std::pair<int, int>, std::pair<int, int>> bands;

    // The face goes first: closing the library also destroys the faces still open in it, and the
    // face's handle would then dangle.
    ~Library() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    // FreeType takes the size in 1/64 points, hence the 64. The size is remembered only after
    // success, so a refused size is tried again next time. 10 points at 300 dpi are drawn at 1200
    // dpi, an em of about 167 fine pixels or 42 page pixels.
    bool SetSize(int points, int dpi) {
        if (size == std::pair{points, dpi}) return true;
        if (FT_Set_Char_Size(face, 0, points * 64, static_cast<FT_UInt>(dpi * kOversampling),
                             static_cast<FT_UInt>(dpi * kOversampling)) != 0) {
            return false;
        }
        size = {points, dpi};
        return true;
    }

    bool Reduce(std::uint8_t code, int phaseX, int phaseY, double threshold, Bilevel& out) {
        const FT_UInt index = FT_Get_Char_Index(face, Unicode(code));
        // In 16.16 fixed point: x becomes stretch * x + slant * y, and y becomes height * y. The
        // outline's y grows upwards from the base line, so a positive slant leans right and the
        // base line stays in place. It must be set before the glyph is loaded, since loading
        // applies it.
        FT_Matrix matrix{static_cast<FT_Fixed>(std::lround(stretch * 65536)), static_cast<FT_Fixed>(std::lround(slant * 65536)), 0,
                         static_cast<FT_Fixed>(std::lround(height * 65536))};
        FT_Set_Transform(face, &matrix, nullptr);
        // Index 0 is the face's missing-glyph box, which must not pass for the symbol.
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
        FT_GlyphSlot slot = face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
        // 64 outline units are one fine pixel, a quarter of a page pixel. The phase is added after
        // the transform, so it is not stretched; phaseY is negated because the outline's y points
        // up while page rows go down.
        FT_Outline_Translate(&slot->outline, phaseX * 64, -phaseY * 64);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.rows == 0 || bitmap.width == 0) return false;
        const int fineLeft = slot->bitmap_left;
        const int fineTop = -slot->bitmap_top;
        const int fineWidth = static_cast<int>(bitmap.width);
        const int fineHeight = static_cast<int>(bitmap.rows);
        // The box is widened outwards to whole page pixels. A fine left of -3 and width of 10
        // cover fine columns -3 to 6, so left is -1, the last page column is 1 and the width is 3.
        out.left = FloorDiv(fineLeft, kOversampling);
        out.top = FloorDiv(fineTop, kOversampling);
        out.width = FloorDiv(fineLeft + fineWidth - 1, kOversampling) - out.left + 1;
        out.height = FloorDiv(fineTop + fineHeight - 1, kOversampling) - out.top + 1;
        std::vector<int> ink(static_cast<std::size_t>(out.width * out.height), 0);
        for (int row = 0; row < fineHeight; ++row) {
            const unsigned char* gray = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            const int y = FloorDiv(fineTop + row, kOversampling) - out.top;
            for (int column = 0; column < fineWidth; ++column) {
                const int x = FloorDiv(fineLeft + column, kOversampling) - out.left;
                ink[static_cast<std::size_t>(y * out.width + x)] += gray[column];
            }
        }
        // A page pixel gathers 16 fine ones of up to 255 each, 4080 in all. At threshold 0.5 the
        // limit is 2040, and a pixel must exceed it to be black, so untouched pixels stay white
        // even at threshold 0.
        const int full = 255 * kOversampling * kOversampling;
        const auto limit = static_cast<int>(threshold * full);
        out.black.assign(ink.size(), 0);
        for (std::size_t k = 0; k < ink.size(); ++k) out.black[k] = ink[k] > limit;
        return true;
    }

    // The face's u with the tail of its j: the j's rows from its base line
    // down, moved across so that its stem meets the u's right stem, and that
    // stem carried down to the tail.
    bool TailedY(int phaseX, int phaseY, double threshold, Bilevel& out) {
        Bilevel u, j;
        if (!Reduce('u', phaseX, phaseY, threshold, u) || !Reduce('j', phaseX, phaseY, threshold, j)) return false;
        // Half way down the u its last ink is taken as the right edge of the right stem.
        const int middle = (FirstInkRow(u) + LastInkRow(u)) / 2;
        // -j.top is the j's own row at the base line: with j.top = -30 the search starts at row
        // 30. It goes down to the first row with a single run of ink, which is taken as the stem.
        int tailRow = std::max(0, -j.top);
        while (tailRow < j.height && InkRuns(j, tailRow) != 1) ++tailRow;
        if (tailRow >= j.height || LastInkColumn(u, middle) < 0) return false;
        const int stemRight = LastInkColumn(j, tailRow);
        int stemLeft = stemRight;
        while (stemLeft > 0 && j.black[static_cast<std::size_t>(tailRow * j.width + stemLeft - 1)]) --stemLeft;
        // Brings the right edges of both stems to the same column. If the u's edge is at column 19
        // from the pen and the j's at 7, the j moves 12 to the right.
        const int shift = u.left + LastInkColumn(u, middle) - (j.left + stemRight);
        out.left = std::min(u.left, j.left + shift);
        // The box starts at the u's top, since the j's dot and upper stem are not copied.
        out.top = u.top;
        out.width = std::max(u.left + u.width, j.left + shift + j.width) - out.left;
        out.height = std::max(u.top + u.height, j.top + j.height) - out.top;
        out.black.assign(static_cast<std::size_t>(out.width * out.height), 0);
        const auto set = [&out](int x, int y) { out.black[static_cast<std::size_t>((y - out.top) * out.width + x - out.left)] = 1; };
        for (int y = 0; y < u.height; ++y) {
            for (int x = 0; x < u.width; ++x) {
                if (u.black[static_cast<std::size_t>(y * u.width + x)]) set(u.left + x, u.top + y);
            }
        }
        // Fills the rows between the u's middle and the tail at the width of the j's stem, so the
        // two parts join.
        for (int y = u.top + middle; y < j.top + tailRow; ++y) {
            for (int x = stemLeft; x <= stemRight; ++x) set(j.left + shift + x, y);
        }
        for (int y = tailRow; y < j.height; ++y) {
            for (int x = 0; x < j.width; ++x) {
                if (j.black[static_cast<std::size_t>(y * j.width + x)]) set(j.left + shift + x, j.top + y);
            }
        }
        return true;
    }

    // A run begins at an ink pixel in column 0 or with white to its left, so 0110100 counts as 2.
    static int InkRuns(const Bilevel& glyph, int row) {
        int runs = 0;
        for (int x = 0; x < glyph.width; ++x) {
            const bool ink = glyph.black[static_cast<std::size_t>(row * glyph.width + x)];
            runs += ink && (x == 0 || !glyph.black[static_cast<std::size_t>(row * glyph.width + x - 1)]);
        }
        return runs;
    }

    // Gives -1 for a white row, which TailedY checks for the u's middle before using the column.
    static int LastInkColumn(const Bilevel& glyph, int row) {
        for (int x = glyph.width - 1; x >= 0; --x) {
            if (glyph.black[static_cast<std::size_t>(row * glyph.width + x)]) return x;
        }
        return -1;
    }

    // The top of 'l' and the lowest ink of 'x', drawn plainly.
    std::pair<int, int> Band(int points, int dpi) {
        // Reduce draws with the face's present size and design, so the caller must have set this
        // same size and a plain design; otherwise a wrong band would be kept under the key until
        // the next Open.
        const auto key = std::pair{points, dpi};
        const auto found = bands.find(key);
        if (found != bands.end()) return found->second;
        // Stands in when the face lacks either letter: seven tenths of the em above the base line.
        // 10 points at 300 dpi give -41 and then -28.
        std::pair<int, int> band{-(points * dpi) / 72 * 7 / 10, -1};
        Bilevel tall, small;
        if (Reduce('l', 0, 0, 0.5, tall) && Reduce('x', 0, 0, 0.5, small)) {
            band = {tall.top + FirstInkRow(tall), small.top + LastInkRow(small)};
        }
        bands.emplace(key, band);
        return band;
    }

    // The outer rows of a reduced glyph can be white, because faint edges fall below the
    // threshold; the box alone would put the line too high. A wholly white glyph gives row 0.
    static int FirstInkRow(const Bilevel& glyph) {
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                if (glyph.black[static_cast<std::size_t>(y * glyph.width + x)]) return y;
            }
        }
        return 0;
    }

    static int LastInkRow(const Bilevel& glyph) {
        for (int y = glyph.height - 1; y >= 0; --y) {
            for (int x = 0; x < glyph.width; ++x) {
                if (glyph.black[static_cast<std::size_t>(y * glyph.width + x)]) return y;
            }
        }
        return glyph.height - 1;
    }
};

GlyphRenderer::GlyphRenderer() : m_library(std::make_unique<Library>()) {
    if (FT_Init_FreeType(&m_library->library) != 0) m_library->library = nullptr;
}

// Defined here because the unique_ptr needs the complete Library to delete it.
GlyphRenderer::~GlyphRenderer() = default;

bool GlyphRenderer::Open(std::string_view path, std::string* error) {
    Library& lib = *m_library;
    if (!lib.library) {
        if (error) *error = "FreeType cannot start";
        return false;
    }
    if (lib.face) FT_Done_Face(lib.face);
    lib.face = nullptr;
    // The remembered size and the bands belong to the old face; kept, they would skip sizing the
    // new one and give it the wrong lines.
    lib.size = {0, 0};
    lib.bands.clear();
    const std::string file(path);
    if (FT_New_Face(lib.library, file.c_str(), 0, &lib.face) != 0) {
        lib.face = nullptr;
        if (error) *error = "cannot read " + file;
        return false;
    }
    return true;
}

bool GlyphRenderer::Render(std::uint8_t code, const GlyphVariation& variation, RenderedGlyph& out) {
    Library& lib = *m_library;
    if (!lib.face || !lib.SetSize(variation.points, variation.dpi)) return false;
    // The band describes the line and not this symbol, so it is measured undistorted and at the
    // final resolution. A symbol drawn taller then really stands above its line.
    lib.stretch = 1.0;
    lib.slant = 0.0;
    lib.height = 1.0;
    const std::pair<int, int> band = lib.Band(variation.points, variation.dpi);
    const bool scanned = variation.scannedDpi > 0 && variation.scannedDpi != variation.dpi;
    // From here the face is sized for the finer drawing; the next call sets it back through
    // SetSize.
    if (scanned && !lib.SetSize(variation.points, variation.scannedDpi)) return false;
    lib.stretch = variation.stretch;
    lib.slant = variation.slant;
    lib.height = variation.height;
    Bilevel glyph;
    const bool reduced = variation.tailedY && code == 'y'
                           ? lib.TailedY(variation.phaseX, variation.phaseY, variation.threshold, glyph)
                           : lib.Reduce(code, variation.phaseX, variation.phaseY, variation.threshold, glyph);
    if (!reduced) return false;

    OwnedImage drawn(ImgNew());
    const int left = kMargin + (scanned ? variation.gridX : 0);
    const int above = kMargin + (scanned ? variation.gridY : 0);
    const int width = glyph.width + left + kMargin;
    const int height = glyph.height + above + kMargin;
    if (!drawn || ImgAlloc(drawn.get(), height, width, kImgBilevel) != 0) return false;
    // Flip only toggles, so the image has to start all white.
    for (int y = 0; y < height; ++y) std::memset(ImgGetRow(drawn.get(), y), 0, static_cast<std::size_t>(drawn->m_nBytesPerLine));
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            if (glyph.black[static_cast<std::size_t>(y * glyph.width + x)]) Flip(drawn.get(), x + left, y + above);
        }
    }
    // Rows of the drawn image: the base line's pixel row 0 lies at originY.
    double originY = above - glyph.top;
    OwnedImage page;
    if (variation.degrees != 0.0) {
        page.reset(ImgNew());
        if (!page || Rotate(page.get(), drawn.get(), variation.degrees, 1) != 0) return false;
        // The turn keeps the centres together.
        originY += (ImgGetHeight(page.get()) - height) / 2.0;
    } else {
        page = std::move(drawn);
    }
    if (scanned) {
        // From 450 to 300 dpi the scale is 2/3, so 60 rows become 40.
        const double scale = static_cast<double>(variation.dpi) / variation.scannedDpi;
        const int fineWidth = ImgGetWidth(page.get());
        const int fineHeight = ImgGetHeight(page.get());
        const int coarseWidth = std::max(1, static_cast<int>(std::lround(fineWidth * scale)));
        const int coarseHeight = std::max(1, static_cast<int>(std::lround(fineHeight * scale)));
        // A block is black below this gray: 255 less the share of it inked.
        const int level = static_cast<int>(std::lround(255.0 * (1.0 - variation.resampleLevel)));
        page.reset(ImgScaleBilevel(page.get(), coarseWidth, coarseHeight, level));
        if (!page) return false;
        // Uses the ratio of the rounded heights, which can differ slightly from scale, so the base
        // line follows the image really made.
        originY *= static_cast<double>(coarseHeight) / fineHeight;
    }

    const int pageWidth = ImgGetWidth(page.get());
    const int pageHeight = ImgGetHeight(page.get());
    // These starting values let the first black pixel set all four bounds, and xmax stays -1 on a
    // blank image.
    int xmin = pageWidth, ymin = pageHeight, xmax = -1, ymax = -1;
    for (int y = 0; y < pageHeight; ++y) {
        for (int x = 0; x < pageWidth; ++x) {
            if (!IsSet(page.get(), x, y)) continue;
            xmin = std::min(xmin, x);
            xmax = std::max(xmax, x);
            ymin = std::min(ymin, y);
            ymax = std::max(ymax, y);
        }
    }
    if (xmax < 0) return false;
    // One random number is drawn for each pixel of the box in a fixed order, so a seed repeats its
    // speckle. Keeping to the box stops specks from widening the shape.
    if (variation.speckle > 0.0) {
        TrainRandom random(variation.seed);
        for (int y = ymin; y <= ymax; ++y) {
            for (int x = xmin; x <= xmax; ++x) {
                if (random.Real() < variation.speckle) Flip(page.get(), x, y);
            }
        }
    }
    OwnedShape shape(NewShape());
    if (!shape) return false;
    for (int y = ymin; y <= ymax; ++y) {
        for (int x = xmin; x <= xmax; ++x) {
            if (IsSet(page.get(), x, y) && AddPoint(shape.get(), x, y) != 0) return false;
        }
    }
    // The speckle may have erased the last black pixels. The result is written only after this
    // check, so a failed call leaves out as it was.
    if (shape->points.empty()) return false;
    out.shape = std::move(shape);
    out.baseline = originY;
    out.top = originY + band.first;
    out.bottom = originY + band.second;
    return true;
}

std::string GlyphRenderer::FreeTypeVersion() const {
    // Stays 0.0.0 when FreeType did not start.
    FT_Int major = 0, minor = 0, patch = 0;
    if (m_library->library) FT_Library_Version(m_library->library, &major, &minor, &patch);
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

}  // namespace lyr
