/*
 * Holds the size and drawing data of the symbol codes in two constant tables and answers lookups
 * by code. Glyph codes index the first table directly, while text symbol codes are shifted down by
 * kTextSymbolFirst before they index the second. The width and height lookups try the glyph table
 * first and then the text table, so callers need not know which kind of code they hold. Codes in
 * neither range give 0 or null, and nothing here changes at run time.
 */
#include "notation/layout/GlyphTables.h"

#include <array>

namespace lyr {

namespace {

// A row's position is its code, so inserting or removing one in the middle renumbers the symbols
// after it. An extra row does not compile, but a missing one does: the last code would then be all
// zeros. Percentages may pass 100, as for code 91, which is 153 wide and 19 high.
struct GlyphRow {
    unsigned char ch;
    std::int16_t width, height;
};

// Code 0..138: music-font character, width %, height %. The characters are
// those resources/fonts/make_vireli.py puts the glyphs at.
constexpr std::array<GlyphRow, kGlyphCodeCount> kGlyphs = {{
    {0x30, 43, 52}, {0x31, 28, 53}, {0x32, 40, 53}, {0x33, 37, 53},
    {0x34, 39, 53}, {0x35, 36, 57}, {0x36, 41, 53}, {0x37, 36, 55},
    {0x38, 41, 53}, {0x39, 40, 53}, {0x45, 68, 38}, {0x44, 43, 27},
    {0x4F, 34, 29}, {0x4D, 30, 25}, {0x46, 33, 82}, {0x47, 32, 85},
    {0x48, 32, 101}, {0x49, 31, 107}, {0x4A, 33, 128}, {0x54, 32, 72},
    {0x55, 32, 91}, {0x56, 32, 107}, {0x57, 32, 119}, {0x58, 32, 137},
    {0x6F, 62, 172}, {0x70, 75, 83}, {0x71, 69, 102}, {0x6C, 41, 113},
    {0x6D, 55, 62}, {0x6E, 45, 67}, {0x43, 12, 41}, {0x72, 27, 70},
    {0xA0, 54, 74}, {0x73, 35, 35}, {0xA1, 62, 43}, {0x74, 23, 62},
    {0xA2, 54, 66}, {0x75, 42, 62}, {0xA3, 68, 66}, {0x76, 19, 72},
    {0xA4, 53, 73}, {0x6A, 47, 57}, {0x6B, 47, 93}, {0x62, 45, 45},
    {0x61, 73, 17}, {0x63, 73, 17}, {0x64, 25, 74}, {0x65, 31, 55},
    {0x66, 36, 63}, {0x67, 41, 78}, {0x68, 42, 93}, {0x69, 47, 108},
    {0x42, 12, 12}, {0x50, 37, 5}, {0x51, 36, 31}, {0x52, 36, 31},
    {0x53, 44, 29}, {0x77, 45, 19}, {0x78, 45, 31}, {0x93, 82, 31},
    {0x94, 57, 31}, {0x95, 31, 31}, {0x96, 55, 31}, {0x97, 53, 38},
    {0x98, 35, 43}, {0x99, 55, 43}, {0x9A, 75, 43}, {0x7E, 49, 65},
    {0x7C, 47, 27}, {0x7A, 48, 27}, {0x9B, 41, 33}, {0x9C, 41, 63},
    {0x9D, 41, 63}, {0x9E, 41, 63}, {0x8F, 33, 25}, {0x90, 33, 37},
    {0x91, 33, 53}, {0x92, 33, 67}, {0x26, 21, 25}, {0x27, 13, 25},
    {0x28, 21, 25}, {0x29, 20, 25}, {0x2A, 19, 25}, {0x2B, 21, 26},
    {0x2C, 19, 25}, {0x2D, 20, 25}, {0x2E, 21, 25}, {0x2F, 20, 25},
    {0x5B, 15, 13}, {0x3A, 29, 43}, {0x3B, 31, 35}, {0x7B, 153, 19},
    {0x24, 28, 21}, {0x25, 28, 21}, {0x5E, 20, 9}, {0xA5, 13, 36},
    {0xA6, 17, 18}, {0xA7, 12, 31}, {0xA8, 21, 31}, {0xA9, 9, 36},
    {0xAA, 28, 35}, {0xAB, 25, 18}, {0xAC, 27, 31}, {0xAD, 34, 31},
    {0xAE, 27, 36}, {0x81, 66, 66}, {0x82, 66, 66}, {0x83, 66, 66},
    {0x84, 66, 66}, {0x85, 66, 66}, {0x86, 66, 66}, {0x87, 66, 66},
    {0x88, 66, 66}, {0x89, 66, 66}, {0x8A, 66, 66}, {0x4B, 91, 52},
    {0x59, 42, 40}, {0x7D, 60, 59}, {0x8B, 69, 59}, {0xB3, 20, 53},
    {0x79, 47, 27}, {0xB1, 42, 42}, {0xB2, 42, 42}, {0x21, 16, 28},
    {0xB4, 16, 43}, {0xB5, 16, 46}, {0xB6, 16, 43}, {0xB7, 16, 46},
    {0x60, 16, 69}, {0xBA, 66, 66}, {0xBB, 66, 66}, {0xBC, 66, 66},
    {0xBD, 66, 66}, {0xBE, 66, 66}, {0xBF, 66, 66}, {0xC0, 66, 66},
    {0xC1, 66, 66}, {0xC2, 66, 66}, {0xC3, 66, 66},
}};

// Code 1000..1036.
constexpr std::array<TextSymbol, kTextSymbolCount> kTextSymbols = {{
    {"Lento", 127, 36, -1, 13},
    {"Largo", 134, 47, -1, 13},
    {"Adagio", 161, 48, -4, 12},
    {"Andante", 190, 37, -4, 12},
    {"Allegro", 167, 48, -4, 12},
    {"Allegretto", 216, 48, -4, 12},
    {"Presto", 139, 36, -1, 13},
    {"Prestissimo", 251, 37, -1, 12},
    {"rit.", 76, 36, -4, 12},
    {"accel.", 128, 36, -4, 12},
    {"decel.", 128, 36, -4, 12},
    {"sf", 50, 48, -4, 12},
    {"sfz", 64, 48, -4, 12},
    {"crescendo", 218, 37, 1, 12},
    {"decrescendo", 269, 37, 1, 12},
    {"d.c. al coda", 254, 37, 1, 12},
    {"d.s. al coda", 254, 37, 1, 12},
    {"d.c. al fine", 229, 48, 1, 12},
    {"d.c. al segno", 270, 48, 1, 12},
    {"Fine", 103, 37, 0, 12},
    {"d.s al fine", 216, 48, 1, 12},
    {"To Coda", 250, 60, 0, 0},
    {"pppp", 116, 50, -8, 12},
    {"ppp", 90, 50, -8, 12},
    {"pp", 64, 50, -8, 12},
    {"p", 34, 50, -8, 12},
    {"mp", 68, 50, 0, 12},
    {"fp", 68, 50, 0, 12},
    {"mf", 70, 50, 0, 12},
    {"f", 40, 50, -10, 12},
    {"ff", 58, 50, -10, 12},
    {"fff", 76, 50, -10, 12},
    {"ffff", 92, 50, -10, 12},
    {"8va", 92, 36, -4, 12},
    {"8vb", 92, 36, -4, 12},
    {"D.C.", 92, 37, 1, 12},
    {"D.S.", 92, 37, 1, 12},
}};

}  // namespace

// The range check comes before the cast, because a negative code would turn into a huge index. No
// row uses character 0, so 0 clearly means that there is no character.
unsigned char GlyphChar(int code) {
    return IsGlyphCode(code) ? kGlyphs[static_cast<std::size_t>(code)].ch : 0;
}

// Code 1003 becomes index 3, the "Andante" row. The pointer leads into the constant table, so it
// stays valid for the whole run and must not be freed.
const TextSymbol* TextSymbolOf(int code) {
    return IsTextSymbolCode(code) ? &kTextSymbols[static_cast<std::size_t>(code - kTextSymbolFirst)] : nullptr;
}

// Code 13 gives 30 from the glyph table and code 1003 gives 190 from the text table; code 500 lies
// between the ranges and gives 0.
int SymbolWidthPercent(int code) {
    if (IsGlyphCode(code)) return kGlyphs[static_cast<std::size_t>(code)].width;
    const TextSymbol* text = TextSymbolOf(code);
    return text ? text->width : 0;
}

int SymbolHeightPercent(int code) {
    if (IsGlyphCode(code)) return kGlyphs[static_cast<std::size_t>(code)].height;
    // The two ranges do not overlap, so the order of the lookups cannot change the answer; code
    // 1003 gives 37 here.
    const TextSymbol* text = TextSymbolOf(code);
    return text ? text->height : 0;
}

}  // namespace lyr
