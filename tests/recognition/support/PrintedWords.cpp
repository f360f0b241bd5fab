/*
 * Loads the listed words of a test page and carries their boxes over to a turned or resampled
 * copy, where SharedArea can measure how far two boxes overlap. Boxes include their right and
 * bottom pixels, which is why 1 is added before measuring or placing and taken off again
 * afterwards.
 */
#include "tests/recognition/support/PrintedWords.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "imaging/library/ImageObject.h"
#include "tests/support/TestPaths.h"

namespace lyr::test {

std::vector<PrintedWord> PrintedWordsOf(const std::string& name) {
    std::vector<PrintedWord> words;
    // A file that can't be opened yields no lines and so an empty list, not an error.
    std::ifstream file(SourcePath("tests/data/recognition") / (name + ".words"));
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string tag;
        PrintedWord word;
        // The tag is read only to step past it; a line without a tag, a text and four numbers is
        // skipped.
        if (fields >> tag >> word.text >> word.box.left >> word.box.top >> word.box.right >> word.box.bottom) words.push_back(word);
    }
    return words;
}

WordBox PlacedBox(const WordBox& box, const PagePlacement& placement) {
    WordBox out{1e9, 1e9, -1e9, -1e9};
    // Places the outer edges of the box: columns 10 to 19 at scale 0.5 have edges 10 and 20, which
    // become 5 and 10, so right ends as 9.
    for (const double x : {box.left, box.right + 1}) {
        for (const double y : {box.top, box.bottom + 1}) {
            const PagePoint p = PlacePoint(placement, x, y);
            out = {std::min(out.left, p.x), std::min(out.top, p.y), std::max(out.right, p.x), std::max(out.bottom, p.y)};
        }
    }
    out.right -= 1;
    out.bottom -= 1;
    return out;
}

// Bounds the placed black pixels rather than the placed box, since turning a box also turns its
// empty corners and makes the result too large.
WordBox PlacedInkBox(const ImageObject& page, const WordBox& box, const PagePlacement& placement) {
    WordBox out{1e9, 1e9, -1e9, -1e9};
    const int right = std::min(static_cast<int>(box.right), ImgGetWidth(&page) - 1);
    const int bottom = std::min(static_cast<int>(box.bottom), ImgGetHeight(&page) - 1);
    for (int y = std::max(0, static_cast<int>(box.top)); y <= bottom; ++y) {
        const std::uint8_t* row = ImgGetRow(&page, y);
        for (int x = std::max(0, static_cast<int>(box.left)); x <= right; ++x) {
            if (!(row[x / 8] & (0x80 >> (x % 8)))) continue;
            const WordBox pixel = PlacedBox({static_cast<double>(x), static_cast<double>(y), static_cast<double>(x),
                                             static_cast<double>(y)},
                                            placement);
            out = {std::min(out.left, pixel.left), std::min(out.top, pixel.top), std::max(out.right, pixel.right),
                   std::max(out.bottom, pixel.bottom)};
        }
    }
    // Without ink the inverted starting box is left over, and the whole box is placed instead.
    return out.right < out.left ? PlacedBox(box, placement) : out;
}

double SharedArea(const WordBox& a, const WordBox& b) {
    const double w = std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
    const double h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top) + 1;
    // Both sides are tested because two negative ones would multiply to a positive area. Columns
    // 10 to 19 and 15 to 24 share 5; 10 to 19 and 20 to 29 share 0.
    return w > 0 && h > 0 ? w * h : 0.0;
}

}  // namespace lyr::test
