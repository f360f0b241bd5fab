#pragma once
// A page cut into zones that each read as one block of text: a coarse map of
// tiles a few millimetres wide, black where they hold ink, whose groups of
// connected black tiles are cleaned of noise and bars, merged where they
// belong together, taken in reading order and cut again with smaller tiles
// until a zone is small, one paragraph, or cannot be cut further. Dense
// blocks (pictures, inverse text) are reported as pictures and dropped.

#include <vector>

#include "imaging/library/ImageObject.h"
#include "imaging/library/ImageShell.h"
#include "ocr/engine/Shapes.h"

namespace lyr {

// The tiles of a page at its resolution (0 dpi reads as 300).
int StartTileWidth(const ImageObject* page);
int StartTileHeight(const ImageObject* page);

// Appends the zones of the image to the shell in reading order. Answers 1
// when the image itself was appended as the one zone (the shell then shares
// its pixels), 0 when it was cut into zones, or dropped as a picture. A map or
// zone image that cannot be made leaves the image whole as one zone.
int FindZones(ImageObject* image, int level, int tileW, int tileH, ImageShell* shell);

// One pixel per tile, black when the tile holds ink; the last row and column
// of tiles clipped to the image. 0, or −1 when the map cannot be allocated.
int BuildTileMap(ImageObject* map, const ImageObject* image, int tileW, int tileH);

// Zones are shapes of the tile map: their points are tiles, their box in tiles.
// A vertical bar, or a sparse group of tiles with little ink and no two
// letter-sized shapes.
bool IsNoiseZone(const Shapestruct* zone, const ImageObject* image, int tileW, int tileH);
void PurgeZones(ShapeList* zones, const ImageObject* image, int tileW, int tileH);
// Unites zones side by side on one band, nested zones and overlapping ones.
void MergeZones(ShapeList* zones, int tileW, int tileH, int pageWidth);
// The next zone in reading order after `previous` (null: the first), marked
// in `taken` (one entry a zone); null when every zone is taken.
Shapestruct* NextZone(const ShapeList* zones, const Shapestruct* previous, std::vector<char>& taken);

// The zone's tiles copied into a new white image of its box, placed on the
// source's page. 0, or −1 when the image cannot be allocated.
int ExtractZoneImage(ImageObject* out, const ImageObject* image, const Shapestruct* zone, int tileW, int tileH);

// 0 a paragraph, 1 a dense block, 2 anything else.
inline constexpr int kZoneParagraph = 0;
inline constexpr int kZoneDense = 1;
inline constexpr int kZoneOther = 2;
int ClassifyZone(const ImageObject* image);

// The lines of text a row profile shows and the largest gap between them;
// 0 lines when an inked run is too tall for text.
struct TextLineCount {
    int lines = 0;
    int largestGap = 0;
};
TextLineCount CountTextLines(const int* profile, int rows);

}  // namespace lyr
