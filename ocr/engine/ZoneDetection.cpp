#include "ocr/engine/ZoneDetection.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "imaging/library/ErrorReport.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/Projections.h"
#include "ocr/engine/BilevelBits.h"
#include "ocr/engine/Blobify.h"
#include "ocr/engine/OcrOutput.h"
#include "ocr/engine/ReadingResolution.h"

namespace lyr {

namespace {

constexpr int kSmallestTile = 8;
constexpr int kWholeBelowRows = 500;
constexpr int kMostZones = 25;
constexpr int kParagraphGap = 64;
constexpr double kDenseShare = 0.8;

// The page width of the recursion's level 1.
int g_pageWidth = 0;

int ZoneWidth(const Shapestruct* zone) { return zone->xmax - zone->xmin + 1; }
int ZoneHeight(const Shapestruct* zone) { return zone->ymax - zone->ymin + 1; }

double Overlap(int a0, int a1, int b0, int b1) {
    const int shared = std::min(a1, b1) - std::max(a0, b0) + 1;
    if (shared <= 0) return 0.0;
    return static_cast<double>(shared) / std::min(a1 - a0 + 1, b1 - b0 + 1);
}
double OverlapV(const Shapestruct* a, const Shapestruct* b) { return Overlap(a->ymin, a->ymax, b->ymin, b->ymax); }
double OverlapH(const Shapestruct* a, const Shapestruct* b) { return Overlap(a->xmin, a->xmax, b->xmin, b->xmax); }

// The black pixels of one tile, clipped to the image.
int TileInk(const ImageObject* image, int column, int row, int tileW, int tileH) {
    const int x0 = column * tileW;
    const int y0 = row * tileH;
    const int x1 = std::min(ImgGetWidth(image), x0 + tileW);
    const int y1 = std::min(ImgGetHeight(image), y0 + tileH);
    int ink = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) ink += BlackPixel(image, x, y) ? 1 : 0;
    }
    return ink;
}

bool Inside(const Shapestruct* inner, const Shapestruct* outer, int margin) {
    return inner->xmin >= outer->xmin - margin && inner->xmax <= outer->xmax + margin &&
           inner->ymin >= outer->ymin - margin && inner->ymax <= outer->ymax + margin;
}

bool SideBySide(const Shapestruct* r, const Shapestruct* q) {
    const int right = q->xmin - r->xmax;
    const int left = r->xmin - q->xmax;
    return (right >= 1 && right <= 4) || (left >= 1 && left <= 4);
}

bool Small(const Shapestruct* zone, int tileW, int tileH, int pageWidth) {
    return tileH * ZoneHeight(zone) < 50 || tileW * ZoneWidth(zone) < pageWidth / 6;
}

bool ZonesMerge(const Shapestruct* r, const Shapestruct* q, int tileW, int tileH, int pageWidth) {
    const double ovV = OverlapV(r, q);
    const double ovH = OverlapH(r, q);
    if (ovV > 0.8 && SideBySide(r, q) && (Small(r, tileW, tileH, pageWidth) || Small(q, tileW, tileH, pageWidth))) return true;
    if (Inside(r, q, 4) || Inside(q, r, 4)) return true;
    return (ovV > 0.6 && ovH > 0.1) || (ovH > 0.6 && ovV > 0.1);
}

// Topmost untaken zone, leftmost among those on its band.
int TopLeftZone(const ShapeList* zones, const std::vector<char>& taken) {
    int pick = -1;
    for (int k = 0; k < ShapeListCount(zones); ++k) {
        if (taken[static_cast<std::size_t>(k)]) continue;
        if (pick < 0) {
            pick = k;
            continue;
        }
        const Shapestruct* z = ShapeListGet(zones, k);
        const Shapestruct* p = ShapeListGet(zones, pick);
        if (z->ymin < p->ymin - 2 || (OverlapV(z, p) > 0.5 && z->xmin < p->xmin)) pick = k;
    }
    return pick;
}

long ZoneDistance(const Shapestruct* z, const Shapestruct* p) {
    if (z->ymin > p->ymax) return std::max(z->ymin - p->ymax, std::abs(z->xmin - p->xmin));
    if (OverlapV(z, p) > 0.8 && z->xmin > p->xmax) return z->xmin - p->xmax;
    if (z->ymax < p->ymin && z->xmin <= p->xmax) return 0;
    return 1000000;
}

// Lettering an area can read is at least this tall; a letter of a word spans
// at most this many tiles either way.
constexpr int kLetterRows = 8;
constexpr int kLetterTiles = 3;
constexpr int kLettersOfALine = 4;

// Specks of a scanned copy: shapes this small on either side are far below
// any lettering an area can read.
constexpr int kSpeckPixels = 3;

bool IsSpeck(const Shapestruct* shape) {
    return ShapeHeight(shape) <= kSpeckPixels && ShapeWidth(shape) <= kSpeckPixels;
}

// The shapes of a letter's size in a zone, and its tiles by what they hold.
struct ZoneLetters {
    int letters = 0;
    long lettered = 0;  // tiles holding a letter's ink
    long inked = 0;     // tiles holding more than specks
};

ZoneLetters LettersOf(const Shapestruct* zone, const ImageObject* image, int tileW, int tileH) {
    ZoneLetters found;
    ImageObject ink;
    if (ExtractZoneImage(&ink, image, zone, tileW, tileH) != kImgOk) return found;
    OwnedShapeList shapes(Blobify(&ink));
    ImgFreeData(&ink);
    if (!shapes) return found;
    const int columns = ZoneWidth(zone);
    // Per tile: 0 no ink but specks, 1 other ink, 2 a letter's ink.
    std::vector<char> tiles(static_cast<std::size_t>(columns) * static_cast<std::size_t>(ZoneHeight(zone)), 0);
    for (const Shapestruct* shape : shapes->items) {
        if (IsSpeck(shape)) continue;
        const int height = ShapeHeight(shape);
        const bool letter =
            height >= kLetterRows && height <= kLetterTiles * tileH && ShapeWidth(shape) <= kLetterTiles * tileW;
        found.letters += letter ? 1 : 0;
        for (const ShapePoint& p : shape->points) {
            char& tile = tiles[static_cast<std::size_t>(p.y / tileH * columns + p.x / tileW)];
            tile = std::max(tile, static_cast<char>(letter ? 2 : 1));
        }
    }
    found.lettered = std::count(tiles.begin(), tiles.end(), 2);
    found.inked = found.lettered + std::count(tiles.begin(), tiles.end(), 1);
    return found;
}

// A short word of thin small type that straddles a row of tiles fills under a
// tenth of them ("Cello" at 200 dpi, 22 pixels tall, over three rows of
// 16-pixel tiles) and would be purged with the dust. It is told from dust and
// from a lone stroke by its shapes: two or more of a letter's size, whose ink
// lies in at least half of the zone's tiles that hold more than specks. On a
// speckled copy the specks around a word join its tiles into a web many
// times the word's size, of a few percent of ink; the tiles only specks
// reach are no part of what the word is judged by.
bool HoldsLetters(const Shapestruct* zone, const ImageObject* image, int tileW, int tileH) {
    const ZoneLetters found = LettersOf(zone, image, tileW, tileH);
    return found.letters >= 2 && 2 * found.lettered >= found.inked;
}

// A zone whose tiles fill half its box, neither a sliver nor a speck's few
// tiles, is a block of lettering or music whatever its ink.
bool FillsItsBox(int w, int h, int n) { return n >= w * h / 2 && w / h <= 10 && w * h > 16; }

int TakeWhole(ImageObject* image, ImageShell* shell) {
    if (PutInShell(shell, image) != kImgOk) {
        ImgTrace("FindZones", kTraceError, "Out of memory for the zone list");
        return 0;
    }
    return 1;
}

}  // namespace

int StartTileWidth(const ImageObject* page) { return std::max(kSmallestTile, ReadingXDpi(page) * 8 / 100); }
int StartTileHeight(const ImageObject* page) { return std::max(kSmallestTile, ReadingYDpi(page) * 8 / 100); }

TextLineCount CountTextLines(const int* profile, int rows) {
    TextLineCount count;
    int gap = 0;
    int y = 0;
    while (y < rows) {
        if (profile[y] <= 16) {
            if (count.lines > 0) ++gap;
            ++y;
            continue;
        }
        const int start = y;
        int most = 0;
        while (y < rows && profile[y] > 16) most = std::max(most, profile[y++]);
        const int height = y - start;
        if (height > kParagraphGap || (height >= kParagraphGap && y == rows)) return {};
        count.largestGap = std::max(count.largestGap, gap);
        gap = 0;
        if (height >= 8 && most >= 100) ++count.lines;
    }
    return count;
}

int ClassifyZone(const ImageObject* image) {
    int* profile = VertHisto(image);
    if (!profile) return kZoneOther;
    const int rows = ImgGetHeight(image);
    const TextLineCount lines = CountTextLines(profile, rows);
    long long total = 0;
    for (int y = 0; y < rows; ++y) total += profile[y];
    HistoFree(profile);
    if (lines.lines >= 2 && lines.largestGap < kParagraphGap) return kZoneParagraph;
    const double density = static_cast<double>(total) / (static_cast<double>(ImgGetWidth(image)) * rows);
    return density > kDenseShare ? kZoneDense : kZoneOther;
}

int BuildTileMap(ImageObject* map, const ImageObject* image, int tileW, int tileH) {
    const int width = ImgGetWidth(image);
    const int height = ImgGetHeight(image);
    const int columns = (width + tileW - 1) / tileW;
    const int rows = (height + tileH - 1) / tileH;
    if (ImgAlloc(map, rows, columns, kImgBilevel) != kImgOk) return kImgNoMemory;
    // A black byte marks the tiles of its black pixels; the pad bits past the
    // last column are never looked at.
    const int bytes = (width + 7) / 8;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = ImgGetRow(image, y);
        const int tileRow = y / tileH;
        for (int b = 0; b < bytes; ++b) {
            const std::uint8_t byte = row[b];
            if (!byte) continue;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = b * 8 + bit;
                if (x < width && (byte & (0x80 >> bit))) SetBlackPixel(map, x / tileW, tileRow);
            }
        }
    }
    return kImgOk;
}

bool IsNoiseZone(const Shapestruct* zone, const ImageObject* image, int tileW, int tileH) {
    const int w = ZoneWidth(zone);
    const int h = ZoneHeight(zone);
    const int n = ShapePointCount(zone);
    if (h / w > 10) return true;
    if (FillsItsBox(w, h, n)) return false;
    long long ink = 0;
    int heavy = 0;  // tiles holding more than a speck, and their box
    int left = zone->xmax, right = zone->xmin, top = zone->ymax, bottom = zone->ymin;
    for (const ShapePoint& tile : zone->points) {
        const int tileInk = TileInk(image, tile.x, tile.y, tileW, tileH);
        ink += tileInk;
        if (tileInk <= kSpeckPixels * kSpeckPixels) continue;
        ++heavy;
        left = std::min(left, tile.x);
        right = std::max(right, tile.x);
        top = std::min(top, tile.y);
        bottom = std::max(bottom, tile.y);
    }
    if (ink * 100 / (static_cast<long long>(tileW) * tileH * n) > 10) return false;
    // A zone of up to 16 tiles comes to the density test by its size alone:
    // a short word is kept there by its letters. On a speckled copy the
    // specks around a word join its tiles into a web many times its size;
    // the word's own size and shape are those of the tiles holding more than
    // a speck ("Anna Berg" over two rows of tiles, its web seven rows tall).
    // Sparse line art of many tiles is purged, unless it holds a line's worth
    // of shapes of a letter's size: a system of staves is such line art, and
    // the lyrics and words printed close under it join its zone. Whether the
    // system passed the density test depended on its music font (a face of
    // small heads inks a tenth of the tiles), and with it went its words.
    if (heavy > 16 && !FillsItsBox(right - left + 1, bottom - top + 1, heavy)) {
        return LettersOf(zone, image, tileW, tileH).letters < kLettersOfALine;
    }
    return !HoldsLetters(zone, image, tileW, tileH);
}

void PurgeZones(ShapeList* zones, const ImageObject* image, int tileW, int tileH) {
    for (int k = ShapeListCount(zones) - 1; k >= 0; --k) {
        if (IsNoiseZone(ShapeListGet(zones, k), image, tileW, tileH)) ShapeListRemove(zones, k);
    }
}

void MergeZones(ShapeList* zones, int tileW, int tileH, int pageWidth) {
    for (int r = 0; r < ShapeListCount(zones); ++r) {
        for (int q = r + 1; q < ShapeListCount(zones);) {
            Shapestruct* zr = ShapeListGet(zones, r);
            const Shapestruct* zq = ShapeListGet(zones, q);
            if (!ZonesMerge(zr, zq, tileW, tileH, pageWidth)) {
                ++q;
                continue;
            }
            if (MixShapes(zq, zr) != 0) return;  // memory: keep the zones as they are
            ShapeListRemove(zones, q);
            q = r + 1;
        }
    }
}

Shapestruct* NextZone(const ShapeList* zones, const Shapestruct* previous, std::vector<char>& taken) {
    const int count = ShapeListCount(zones);
    taken.resize(static_cast<std::size_t>(count), 0);
    int pick = -1;
    if (previous) {
        long best = 0;
        for (int k = 0; k < count; ++k) {
            if (taken[static_cast<std::size_t>(k)]) continue;
            const long d = ZoneDistance(ShapeListGet(zones, k), previous);
            if (pick < 0 || d < best) {
                pick = k;
                best = d;
            }
        }
        if (pick >= 0 && best > 4) pick = TopLeftZone(zones, taken);
    } else {
        pick = TopLeftZone(zones, taken);
    }
    if (pick < 0) return nullptr;
    taken[static_cast<std::size_t>(pick)] = 1;
    return ShapeListGet(zones, pick);
}

int ExtractZoneImage(ImageObject* out, const ImageObject* image, const Shapestruct* zone, int tileW, int tileH) {
    ImageObject zoneImage;
    if (ImgAlloc(&zoneImage, tileH * ZoneHeight(zone), tileW * ZoneWidth(zone), kImgBilevel) != kImgOk) return kImgNoMemory;
    ImgSetXDpi(&zoneImage, ImgGetXDpi(image));
    ImgSetYDpi(&zoneImage, ImgGetYDpi(image));
    const int left = zone->xmin * tileW;
    const int top = zone->ymin * tileH;
    ImgComposePlacement(image, &zoneImage, -left, -top, 0.0);
    const int width = ImgGetWidth(image);
    const int height = ImgGetHeight(image);
    for (const ShapePoint& tile : zone->points) {
        const int x0 = tile.x * tileW;
        const int y0 = tile.y * tileH;
        for (int y = y0; y < std::min(height, y0 + tileH); ++y) {
            for (int x = x0; x < std::min(width, x0 + tileW); ++x) {
                if (BlackPixel(image, x, y)) SetBlackPixel(&zoneImage, x - left, y - top);
            }
        }
    }
    *out = zoneImage;
    return kImgOk;
}

int FindZones(ImageObject* image, int level, int tileW, int tileH, ImageShell* shell) {
    if (level == 1) {
        g_pageWidth = ImgGetWidth(image);
    }
    for (;; ++level, --tileW, --tileH) {
        if (level >= 2) {
            if (ImgGetHeight(image) < kWholeBelowRows) return TakeWhole(image, shell);
            const int kind = ClassifyZone(image);
            if (kind == kZoneParagraph) return TakeWhole(image, shell);
            if (kind == kZoneDense) {
                OcrNotify(kOcrPicture, reinterpret_cast<std::intptr_t>(image));
                return 0;
            }
        }
        if (tileW <= kSmallestTile || tileH <= kSmallestTile) return TakeWhole(image, shell);

        ImageObject map;
        if (BuildTileMap(&map, image, tileW, tileH) != kImgOk) {
            ImgTrace("FindZones", kTraceError, "Out of memory for the tile map");
            return TakeWhole(image, shell);
        }
        OwnedShapeList zones(Blobify(&map));
        ImgFreeData(&map);
        if (!zones) {
            ImgTrace("FindZones", kTraceError, "The tile map could not be labelled");
            return TakeWhole(image, shell);
        }
        PurgeZones(zones.get(), image, tileW, tileH);
        MergeZones(zones.get(), tileW, tileH, g_pageWidth);

        const int count = ShapeListCount(zones.get());
        if (count == 1) continue;  // the same image again, with smaller tiles
        if (count > kMostZones && level >= 2) return TakeWhole(image, shell);

        // Every zone image first: when one cannot be made the image is read
        // whole rather than losing a zone.
        std::vector<char> taken(static_cast<std::size_t>(count), 0);
        std::vector<ImageObject> pieces;
        pieces.reserve(static_cast<std::size_t>(count));
        for (const Shapestruct* zone = NextZone(zones.get(), nullptr, taken); zone;
             zone = NextZone(zones.get(), zone, taken)) {
            ImageObject piece;
            if (ExtractZoneImage(&piece, image, zone, tileW, tileH) != kImgOk) {
                ImgTrace("FindZones", kTraceError, "Out of memory for a zone image");
                for (ImageObject& made : pieces) ImgFreeData(&made);
                return TakeWhole(image, shell);
            }
            pieces.push_back(piece);
        }
        zones.reset();
        for (ImageObject& piece : pieces) {
            if (FindZones(&piece, level + 1, tileW - 1, tileH - 1, shell) == 0) ImgFreeData(&piece);
        }
        return 0;
    }
}

}  // namespace lyr
