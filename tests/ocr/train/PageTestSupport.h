#pragma once
// Pages for the page-reading tests: white bilevel pages with lines of words
// set in a face by the renderer, boxes, frames and noise painted on them.

#include <algorithm>
#include <string>
#include <vector>

#include "imaging/library/ImageEdits.h"
#include "ocr/train/RenderedWords.h"

namespace lyr::test {

// A white bilevel page at the resolution; the caller frees its block.
inline ImageObject BlankPage(int width, int height, int dpi) {
    ImageObject page;
    EXPECT_EQ(ImgAlloc(&page, height, width, kImgBilevel), 0);
    ImgSetXDpi(&page, dpi);
    ImgSetYDpi(&page, dpi);
    return page;
}

// Every black pixel of the image onto the page with its top-left at (x, y).
inline void PasteInk(ImageObject& page, const ImageObject& ink, int x, int y) {
    for (int row = 0; row < ImgGetHeight(&ink); ++row) {
        const std::uint8_t* from = ImgGetRow(&ink, row);
        for (int column = 0; column < ImgGetWidth(&ink); ++column) {
            if (!(from[column / 8] & (0x80 >> (column % 8)))) continue;
            const int px = x + column;
            const int py = y + row;
            if (px < 0 || py < 0 || px >= ImgGetWidth(&page) || py >= ImgGetHeight(&page)) continue;
            std::uint8_t* to = ImgGetRow(&page, py);
            to[px / 8] = static_cast<std::uint8_t>(to[px / 8] | (0x80 >> (px % 8)));
        }
    }
}

// The words set on one line and pasted with the line image's top-left at
// (x, y) (the line image has a white margin of 20 pixels). Answers the line
// image's width and height.
inline std::pair<int, int> SetLine(ImageObject& page, GlyphRenderer& renderer, const std::vector<std::string>& words,
                                   int points, int x, int y) {
    OwnedImage line(RenderWordLine(renderer, words, points, ImgGetYDpi(&page) > 0 ? ImgGetYDpi(&page) : 300));
    EXPECT_TRUE(line);
    if (!line) return {0, 0};
    PasteInk(page, *line, x, y);
    return {ImgGetWidth(line.get()), ImgGetHeight(line.get())};
}

}  // namespace lyr::test

namespace lyr::test {

struct InkBox {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool Empty() const { return right < left; }
};

// The box of the black pixels inside the rectangle (right and bottom inclusive).
inline InkBox InkBounds(const ImageObject& image, int x0, int y0, int x1, int y1) {
    InkBox box;
    bool any = false;
    for (int y = std::max(0, y0); y <= std::min(y1, ImgGetHeight(&image) - 1); ++y) {
        const std::uint8_t* row = ImgGetRow(&image, y);
        for (int x = std::max(0, x0); x <= std::min(x1, ImgGetWidth(&image) - 1); ++x) {
            if (!(row[x / 8] & (0x80 >> (x % 8)))) continue;
            if (!any) box = {x, y, x, y};
            any = true;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

inline InkBox InkBounds(const ImageObject& image) {
    return InkBounds(image, 0, 0, ImgGetWidth(&image) - 1, ImgGetHeight(&image) - 1);
}

}  // namespace lyr::test
