#pragma once
// A 300-dpi A4 page of music in the page analysis polarity (a set bit is
// white) for the recognition benchmarks: twelve slightly skewed staves with
// barlines, note heads with stems, and specks. With `pianoPairs` the staves
// form six systems of two, their barlines joining each pair.

#include <cstdint>
#include <random>
#include <vector>

#include "imaging/library/DibHeader.h"
#include "recognition/analysis/PageHeader.h"

namespace lyr::bench {

struct A4MusicPage {
    static constexpr int kWidth = 2480;
    static constexpr int kHeight = 3508;

    lyr::PageHeader header = lyr::MakePageHeader(kWidth, kHeight, lyr::kSetBitWhite);
    std::vector<std::uint8_t> bits = std::vector<std::uint8_t>(header.imageSize, 0xFF);

    void Black(int x, int y) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        bits[std::size_t(kHeight - 1 - y) * header.bytesPerLine + x / 8] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
    }
    // The info header of the page as a 1-bit DIB at 300 dpi.
    static lyr::BitmapInfoHeader DibInfo() {
        lyr::BitmapInfoHeader info;
        info.biWidth = kWidth;
        info.biHeight = kHeight;
        info.biBitCount = 1;
        info.biXPelsPerMeter = info.biYPelsPerMeter = 11811;
        return info;
    }

    void Fill(int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) Black(x, y);
        }
    }

    explicit A4MusicPage(bool pianoPairs) {
        std::mt19937 random(1);
        for (int stave = 0; stave < 12; ++stave) {
            const int top = 200 + stave * 270;
            for (int line = 0; line < 5; ++line) {
                for (int x = 150; x < 2330; ++x) Fill(x, top + line * 25 + x / 600, x + 1, top + line * 25 + x / 600 + 3);
            }
            const bool joinsBelow = pianoPairs && stave % 2 == 0;
            const int barBottom = joinsBelow ? top + 270 + 104 : top + 104;
            for (int bar = 150; bar <= 2330; bar += 545) Fill(bar, top, bar + 4, barBottom);
            for (int note = 0; note < 24; ++note) {
                const int cx = 220 + note * 88;
                const int cy = top + static_cast<int>(random() % 9) * 12 + 6;
                Fill(cx - 15, cy - 11, cx + 15, cy + 11);
                Fill(cx + 13, cy - 85, cx + 16, cy);
            }
        }
        for (int i = 0; i < 20000; ++i) Black(static_cast<int>(random() % kWidth), static_cast<int>(random() % kHeight));
    }
};

}  // namespace lyr::bench
