/*
 * Translates between a packed 60-byte font record and a QFont. Both directions use the same byte
 * offsets and convert sizes between pixels at 96 per inch and points at 72. Storing writes a
 * negative height, which reads back without the cell-height reduction, and leaves the bytes
 * between the known fields untouched.
 */
#include "platform/gfx/qt/QtLogFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace lyr {

namespace {

// The face fills the record's end: 28 + 32 = 60 bytes. A change to these offsets alters how
// existing records are read.
constexpr std::size_t kHeight = 0, kWeight = 16, kItalic = 20, kUnderline = 21, kStrikeOut = 22, kFace = 28;
constexpr std::size_t kFaceSize = 32;
constexpr double kPixelsPerPoint = 96.0 / 72.0;

// Low byte first, whatever the machine's order: F4 FF FF FF reads as -12.
std::int32_t Int(std::span<const std::uint8_t, kLogFontSize> bytes, std::size_t at) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
                                     static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
                                     static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

void SetInt(std::span<std::uint8_t, kLogFontSize> bytes, std::size_t at, std::int32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

}  // namespace

QFont QFontOfLogFont(std::span<const std::uint8_t, kLogFontSize> logFont) {
    std::string face(reinterpret_cast<const char*>(logFont.data() + kFace), kFaceSize);
    // Cuts the face at its first zero. A name filling all 32 bytes is still safe to measure, as
    // std::string adds its own terminator.
    face.resize(std::strlen(face.c_str()));
    QFont font(QString::fromLatin1(face));
    const std::int32_t height = Int(logFont, kHeight);
    // A cell height (positive) is about a fifth more than the character's.
    const int pixels = height < 0 ? -height : height > 0 ? std::max(1, height * 5 / 6) : 16;
    // A height of -16 gives 12 points; a cell height of 24 gives 24 * 5 / 6 = 20 pixels, so 15
    // points.
    font.setPointSizeF(pixels / kPixelsPerPoint);
    const std::int32_t weight = Int(logFont, kWeight);
    font.setWeight(weight > 0 ? static_cast<QFont::Weight>(std::clamp(weight, 100, 900)) : QFont::Normal);
    font.setItalic(logFont[kItalic] != 0);
    font.setUnderline(logFont[kUnderline] != 0);
    font.setStrikeOut(logFont[kStrikeOut] != 0);
    return font;
}

void StoreQFontInLogFont(const QFont& font, std::span<std::uint8_t, kLogFontSize> logFont) {
    // pointSizeF() is -1 for a font sized in pixels, so the pixel size is used then. 12 points are
    // stored as -16.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() / kPixelsPerPoint;
    SetInt(logFont, kHeight, -static_cast<std::int32_t>(std::lround(points * kPixelsPerPoint)));
    SetInt(logFont, kWeight, static_cast<std::int32_t>(font.weight()));
    logFont[kItalic] = font.italic() ? 1 : 0;
    logFont[kUnderline] = font.underline() ? 1 : 0;
    logFont[kStrikeOut] = font.strikeOut() ? 1 : 0;
    // At most 31 characters are kept, so the zeroed field always ends in a terminator.
    const QByteArray face = font.family().toLatin1().left(static_cast<int>(kFaceSize) - 1);
    std::memset(logFont.data() + kFace, 0, kFaceSize);
    std::memcpy(logFont.data() + kFace, face.constData(), static_cast<std::size_t>(face.size()));
}

}  // namespace lyr
