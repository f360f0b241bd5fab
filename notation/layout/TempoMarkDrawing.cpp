/*
 * Draws a tempo mark from left to right along the bottom line of a box. The record's low beat byte
 * picks the music-font characters, the next byte gives the dots, and the following word the number
 * printed as text. Each piece is placed by its measured black box, so its font must be selected
 * before it is measured. A failed output clears the result, but drawing goes on with the remaining
 * pieces.
 */
#include "notation/layout/TempoMarkDrawing.h"

#include <cstdio>
#include <string>

#include "notation/layout/GlyphTables.h"
#include "notation/layout/MusicFontDC.h"
#include "platform/gfx/PointFont.h"

namespace lyr {

namespace {

// The music-font characters of a beat unit: the note, and its flag when it has one.
struct BeatChars {
    int code;
    char first, second;
};
constexpr char kQuarter = static_cast<char>(kTempoQuarterChar);
constexpr BeatChars kBeats[] = {
    {2, 'D', 0},
    {3, static_cast<char>(kTempoHalfChar), 0},
    {4, kQuarter, 0},
    {5, kQuarter, 'F'},
    {6, kQuarter, 'G'},
    {7, kQuarter, 'H'},
    {8, kQuarter, 'I'},
    {9, kQuarter, 'J'},
    {10, kQuarter, 'J'},
    {255, 0, 0},
};
constexpr char kDot = 'B';

BeatChars CharsOf(int code) {
    for (const BeatChars& beat : kBeats) {
        if (beat.code == code) return beat;
    }
    // A code outside the table falls back to a plain quarter, whereas code 255 matches an entry
    // without characters and draws no note.
    return BeatChars{code, kQuarter, 0};
}

int Word(const std::uint8_t* record, int at) { return record[at] | record[at + 1] << 8; }

}  // namespace

POINT GlyphOriginOffset(DeviceContext* dc, int x, int y, unsigned char ch, GlyphMetrics* metrics) {
    GlyphMetrics gm;
    if (!dc || !dc->GetGlyphMetrics(ch, &gm)) return POINT{x, y};
    if (metrics) *metrics = gm;
    return POINT{x - gm.glyphOrigin.x, y + gm.glyphOrigin.y - static_cast<int>(gm.blackBoxY)};
}

int Draw(const CTempoMarkElement& mark, DeviceContext* dc, const RECT& box, COLORREF colour, int bkMode) {
    const std::uint8_t* record = mark.GetTempoMark();
    if (!dc || !record || record[4] < CTempoMarkElement::kSize) return 0;
    // This little-endian word holds the beat code in byte 16 and the dot count in the low half of
    // byte 17.
    const int beat = Word(record, 16);
    const int bpm = Word(record, 18);
    if (beat == 0 || bpm == 0) return 0;

    const int d = (box.bottom - box.top) / 4;
    MusicFontDC music(dc, 0, d, colour, bkMode);
    int result = music.IsSelected() ? 1 : 0;

    int x = box.left;
    const int y = box.bottom;
    const BeatChars chars = CharsOf(beat & 0xFF);
    GlyphMetrics first{};
    if (chars.first) {
        const auto ch = static_cast<unsigned char>(chars.first);
        const POINT at = GlyphOriginOffset(dc, x, y, ch, &first);
        result &= dc->TextOut(at.x, at.y, std::string(1, chars.first)) ? 1 : 0;
        if (chars.second) {
            GlyphMetrics flag{};
            const auto ch2 = static_cast<unsigned char>(chars.second);
            // The flag hangs from the top of the note's stem, which is flush
            // with the note's right edge and a tenth of its width thick.
            const int width = static_cast<int>(first.blackBoxX);
            // For a note 20 wide the stem takes (20 + 5) / 10 = 2, so the flag starts at x + 18.
            // The line below then lifts its top to that of the note.
            POINT at2 = GlyphOriginOffset(dc, x + width - (width + 5) / 10, y, ch2, &flag);
            at2.y += static_cast<int>(flag.blackBoxY) - static_cast<int>(first.blackBoxY);
            result &= dc->TextOut(at2.x, at2.y, std::string(1, chars.second)) ? 1 : 0;
        }
        x += first.cellIncX;
    }

    const int dots = record[17] & 0x0F;
    if (dots > 0) {
        const int advance = first.cellIncX;
        // Dots are spaced from the note's left edge: with an advance of 10 they land at 15 and 30,
        // and the text position becomes 40.
        int dotX = x - advance;
        for (int i = 0; i < dots; ++i) {
            dotX += advance * 3 / 2;
            const POINT at = GlyphOriginOffset(dc, dotX, y, static_cast<unsigned char>(kDot), nullptr);
            result &= dc->TextOut(at.x, at.y, std::string(1, kDot)) ? 1 : 0;
        }
        x = dotX + advance;
    }

    FontDesc text;
    FontDesc previous;
    // Sized at screen resolution on every device, as the music font is: d is
    // already in the device's pixels.
    const bool made = CreatePointFontFromName(&text, 2 * d * 10, "Times New Roman Bold Italic", nullptr);
    const bool selected = made && dc->SelectFont(text, &previous);
    result &= selected ? 1 : 0;
    if (selected) {
        // A 16-bit bpm has at most five digits, so the text needs ten characters at most.
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, " = %d  ", bpm);
        const POINT at = GlyphOriginOffset(dc, x + static_cast<int>(first.blackBoxX) / 2, y, '0', nullptr);
        result &= dc->TextOut(at.x, at.y, buffer) ? 1 : 0;
        // Puts back the font that was selected before the text font.
        dc->SelectFont(previous, nullptr);
    }
    return result;
}

}  // namespace lyr
